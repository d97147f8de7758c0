#pragma once
// Window sizes and places are designed in twips (1440 to the inch); the screen's logical DPI turns
// them into pixels, so a window keeps its designed proportions under any font scaling.
#include <QGuiApplication>
#include <QPaintDevice>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QtMath>

namespace Twips {

constexpr int PerInch = 1440;

inline qreal dpiX(const QPaintDevice* device = nullptr) {
    if (device)
        return device->logicalDpiX();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

inline qreal dpiY(const QPaintDevice* device = nullptr) {
    if (device)
        return device->logicalDpiY();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

inline int toPixelsX(int twips, const QPaintDevice* device = nullptr) {
    return qRound(twips * dpiX(device) / PerInch);
}

inline int toPixelsY(int twips, const QPaintDevice* device = nullptr) {
    return qRound(twips * dpiY(device) / PerInch);
}

inline int fromPixelsX(int pixels, const QPaintDevice* device = nullptr) {
    return qRound(pixels * PerInch / dpiX(device));
}

inline int fromPixelsY(int pixels, const QPaintDevice* device = nullptr) {
    return qRound(pixels * PerInch / dpiY(device));
}

inline QSize toSize(int width, int height, const QPaintDevice* device = nullptr) {
    return {toPixelsX(width, device), toPixelsY(height, device)};
}

// Left, top, width, height in twips, as the designs give them.
inline QRect toRect(int left, int top, int width, int height,
                    const QPaintDevice* device = nullptr) {
    return {toPixelsX(left, device), toPixelsY(top, device), toPixelsX(width, device),
            toPixelsY(height, device)};
}

} // namespace Twips
