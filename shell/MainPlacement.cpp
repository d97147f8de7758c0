#include "shell/MainPlacement.h"

#include "base/ui/Twips.h"
#include "platform/SettingsStore.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

#include <cmath>
#include <optional>

namespace {
const QString kSection = QStringLiteral("Settings");
const char* const kPlacementKeys[4] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};

// A placement value as the store holds it: text, read as a number in the user's locale (the
// program writes plain digits, which every locale reads).
std::optional<int> placementNumber(const QVariant& value) {
    const QString text = value.toString().trimmed();
    bool ok = false;
    double number = QLocale().toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number) || std::abs(number) > 10'000'000)
        return std::nullopt;
    return int(std::lround(number));
}

// A place the user can reach: a good part of the window lies on one of the screens.
bool onSomeScreen(const QRect& pixels) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return true;
    for (const QScreen* screen : screens) {
        const QRect common = screen->availableGeometry().intersected(pixels);
        if (common.width() >= qMin(100, pixels.width()) &&
            common.height() >= qMin(50, pixels.height()))
            return true;
    }
    return false;
}
} // namespace

namespace MainPlacement {

QRect Stored(const ISettingsStore& settings, const QRect& fallback) {
    const int defaults[4] = {fallback.left(), fallback.top(), fallback.width(), fallback.height()};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const QVariant stored = settings.value(kSection, QLatin1String(kPlacementKeys[i]),
                                               QString::number(defaults[i]));
        const auto number = placementNumber(stored);
        if (!number)
            return fallback;
        values[i] = *number;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return fallback;
    if (!onSomeScreen(Twips::toRect(values[0], values[1], values[2], values[3])))
        return fallback;
    return QRect(values[0], values[1], values[2], values[3]);
}

void Store(ISettingsStore& settings, const QRect& twips) {
    const int values[4] = {twips.left(), twips.top(), twips.width(), twips.height()};
    for (int i = 0; i < 4; ++i)
        settings.setValue(kSection, QLatin1String(kPlacementKeys[i]), QString::number(values[i]));
}

} // namespace MainPlacement
