#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool QtTrash::moveToTrash(const QString& path, QString* error) {
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The file does not exist.");
        return false;
    }
    // Qt 6.4 reports success but moves the file into "files/" under the current directory when
    // the desktop's data folder is missing, so make sure the trash has somewhere real to go.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data)) {
        if (error)
            *error = QStringLiteral("The desktop's data folder cannot be created.");
        return false;
    }
    QFile file(path);
    if (!file.moveToTrash()) {
        if (error)
            *error = file.errorString().isEmpty()
                         ? QStringLiteral("The file cannot be moved to the trash.")
                         : file.errorString();
        return false;
    }
    const QString trashedAt = file.fileName();
    // Belt and braces: the file must be gone and must have landed inside the data folder.
    if (QFileInfo::exists(path) ||
        !QFileInfo(trashedAt).absoluteFilePath().startsWith(QDir(data).absolutePath())) {
        if (error)
            *error = QStringLiteral("The file was not moved to the trash.");
        return false;
    }
    return true;
}
