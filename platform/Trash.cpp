#include "platform/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {
// True when the file lies in the "files" folder of a desktop trash: the home trash under the data
// folder, or the trash of another volume (".Trash-<uid>" or ".Trash/<uid>" at its top), where
// Qt puts files that live on a volume other than the home folder's.
bool isInTrash(const QString& trashedAt, const QString& data) {
    const QFileInfo trashed(trashedAt);
    if (!trashed.exists())
        return false;
    QDir trash = trashed.absoluteDir();
    if (trash.dirName() != QLatin1String("files") || !trash.cdUp())
        return false;
    if (QDir::cleanPath(trash.absolutePath()) ==
        QDir::cleanPath(QDir(data).absoluteFilePath(QStringLiteral("Trash"))))
        return true;
    const QString uid = QString::number(::getuid());
    if (trash.dirName() == QStringLiteral(".Trash-") + uid)
        return true;
    return trash.dirName() == uid && trash.cdUp() && trash.dirName() == QLatin1String(".Trash");
}
} // namespace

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
    // Belt and braces: the file must be gone and must have landed in a trash.
    if (QFileInfo::exists(path) || !isInTrash(file.fileName(), data)) {
        if (error)
            *error = QStringLiteral("The file was not moved to the trash.");
        return false;
    }
    return true;
}
