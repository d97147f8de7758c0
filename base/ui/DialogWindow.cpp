/*
 * Loads the two pictures the dialogs share and reports a failed load through the standard error
 * box. LoadMainIcon sets the icon only when the picture loaded. LoadLogo does nothing when
 * LogoPath finds no file, and otherwise reads it with QImageReader so that the reader's error text
 * can be shown.
 */
#include "base/ui/DialogWindow.h"

#include "base/ErrorBox.h"
#include "base/LogoRule.h"
#include "base/ui/GraficsPicture.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QWidget>

bool LoadMainIcon(QWidget& window, IMessageBox& box, const QString& programFolder) {
    QString error;
    const QIcon icon = LoadGraficsIcon(programFolder, QStringLiteral("Main.ico"), &error);
    if (icon.isNull()) {
        ShowErrorBox(box, error);
        return false;
    }
    window.setWindowIcon(icon);
    return true;
}

LogoLoad LoadLogo(QLabel& imgLogo, IMessageBox& box, const CIni& ini, const QString& programFolder,
                  LogoLabel label) {
    const QString logo = LogoPath(ini, programFolder);
    if (logo.isEmpty())
        return LogoLoad::None;
    QImageReader reader(logo);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        ShowErrorBox(box, QStringLiteral("Invalid picture: %1 (%2)")
                              .arg(QDir::toNativeSeparators(logo), reader.errorString()));
        return LogoLoad::Invalid;
    }
    imgLogo.setPixmap(QPixmap::fromImage(picture));
    // KeepsSize leaves a fixed frame's label at its own size.
    if (label == LogoLabel::FitsPicture)
        imgLogo.resize(picture.size());
    return LogoLoad::Loaded;
}
