/*
 * Builds a throw-away program folder with a Grafics subfolder of solid 32×32 pictures, Main.ico by
 * default. addPicture saves each one in the format its suffix names, so "Logo.png" is written as
 * PNG.
 */
#pragma once
// A throw-away program folder with the pictures a window loads from Grafics/.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

struct GraficsFixture {
    QTemporaryDir dir;
    explicit GraficsFixture(const QStringList& pictures = {QStringLiteral("Main.ico")}) {
        QDir(dir.path()).mkpath(QStringLiteral("Grafics"));
        for (const QString& name : pictures)
            addPicture(name);
    }
    void addPicture(const QString& name, QSize size = QSize(32, 32)) {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        const QByteArray format = QFileInfo(name).suffix().toUpper().toLatin1();
        picture.save(dir.filePath(QStringLiteral("Grafics/") + name), format.constData());
    }
    QString path() const { return dir.path(); }
};
