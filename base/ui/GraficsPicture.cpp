/*
 * Builds paths into the program folder's "Grafics" subfolder and loads a picture from them, either
 * as a pixmap or as an icon with every frame. On a missing file or an undecodable picture, both
 * loaders return a null value. When error is given, they also write a description that shows the
 * path with native separators.
 */
#include "base/ui/GraficsPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

QString GraficsPath(const QString& programFolder, const QString& fileName) {
    // For example, "/opt/app" and "Main.ico" give "/opt/app/Grafics/Main.ico".
    return QDir(programFolder).filePath(QStringLiteral("Grafics/") + fileName);
}

namespace {
bool readable(const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

void invalid(const QString& path, const QString& reason, QString* error) {
    if (error)
        *error =
            QStringLiteral("Invalid picture: %1 (%2)").arg(QDir::toNativeSeparators(path), reason);
}
} // namespace

QPixmap LoadGraficsPixmap(const QString& programFolder, const QString& fileName, QString* error) {
    const QString path = GraficsPath(programFolder, fileName);
    if (!readable(path, error))
        return {};
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        invalid(path, reader.errorString(), error);
        return {};
    }
    return QPixmap::fromImage(image);
}

QIcon LoadGraficsIcon(const QString& programFolder, const QString& fileName, QString* error) {
    const QString path = GraficsPath(programFolder, fileName);
    if (!readable(path, error))
        return {};
    // An .ico holds several sizes; QIcon keeps them all when every frame is added.
    QImageReader reader(path);
    QIcon icon;
    // imageCount() can report 0 for formats that do not count frames, so at least one read is
    // always tried. An .ico with three sizes gives three frames.
    const int frames = qMax(1, reader.imageCount());
    for (int i = 0; i < frames; ++i) {
        // If the reader cannot move to a frame, the loop stops. Frames already added stay in the
        // icon.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage frame = reader.read();
        if (!frame.isNull())
            icon.addPixmap(QPixmap::fromImage(frame));
    }
    // The icon is null only when no frame decoded. The reason given is the reader's last error.
    if (icon.isNull()) {
        invalid(path, reader.errorString(), error);
        return {};
    }
    return icon;
}
