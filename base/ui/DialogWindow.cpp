#include "base/ui/DialogWindow.h"

#include "base/ErrorBox.h"
#include "base/ui/GraficsPicture.h"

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
