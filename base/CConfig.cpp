#include "base/CConfig.h"

#include "base/AtomicFile.h"
#include "base/ErrorBox.h"
#include "base/SettingsFile.h"
#include "platform/Ansi.h"
#include "platform/SpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kPrefix = QStringLiteral("Dir = ");
constexpr qsizetype kPrefixLength = 6; // dropped whatever the six characters are
} // namespace

QString CConfig::configFilePath() const {
    const QString folder = m_folders.appData();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("KolvarConfig.ini"));
}

QString CConfig::WorkDir() const {
    const QString path = configFilePath();
    if (path.isEmpty()) {
        ShowErrorBox(m_box, QStringLiteral("The application-data folder cannot be found."));
        return QString();
    }
    const QString defaultText = kPrefix + m_folders.documents();
    if (!QFileInfo::exists(path) && !WriteConfigFile(path, defaultText))
        return QString();

    std::optional<QString> text = ReadConfigFile(path);
    if (!text)
        return QString();
    if (text->isEmpty()) {
        // An empty file holds no setting at all (for instance a write that was cut short), so it
        // is treated like a missing one rather than leaving the program without a directory.
        if (!WriteConfigFile(path, defaultText))
            return QString();
        text = defaultText;
    }
    if (text->size() <= kPrefixLength)
        return QString();
    QString dir = text->mid(kPrefixLength);
    // A line end typed after the path by someone editing the file is not part of the path.
    for (qsizetype i = 0; i < dir.size(); ++i) {
        if (dir[i] == u'\r' || dir[i] == u'\n') {
            dir.truncate(i);
            break;
        }
    }
    // The desktop makes the documents folder for a new account; where none did, the folder the
    // program proposed would greet the user with a failing listing. A folder the user chose that
    // has gone is left for the user to see.
    if (!dir.isEmpty() && dir == m_folders.documents() && !QFileInfo::exists(dir))
        QDir().mkpath(dir);
    return dir;
}

bool CConfig::setWorkDir(const QString& strWorkDir) {
    const QString path = configFilePath();
    if (path.isEmpty()) {
        ShowErrorBox(m_box, QStringLiteral("The application-data folder cannot be found."));
        return false;
    }
    return WriteConfigFile(path, kPrefix + strWorkDir);
}

bool CConfig::WriteConfigFile(const QString& path, const QString& text) const {
    if (!Ansi::canEncode(text)) {
        // The file holds Windows-1252 text; a path that does not fit would come back as a
        // different, wrong folder. This holds for the documents folder written as the default
        // as much as for a folder the user chose.
        ShowErrorBox(m_box, QStringLiteral("The path %1 cannot be stored: it holds characters "
                                           "outside the Windows-1252 character set.")
                                .arg(QDir::toNativeSeparators(text.mid(kPrefixLength))));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The new file replaces the old one by a rename, so a read-only old file must not stop it;
    // its permission is lifted only for the replacement and put back if that fails.
    const QFileInfo old(path);
    const bool lifted = old.exists() && !old.isWritable();
    const QFileDevice::Permissions oldPermissions =
        old.exists() ? old.permissions() : QFileDevice::Permissions();
    if (lifted && !QFile::setPermissions(path, oldPermissions | QFileDevice::WriteOwner)) {
        ShowErrorBox(m_box, QStringLiteral("Permission denied"));
        return false;
    }
    // No one else names a file after Kolvar's settings file: what Qt's save left beside it when
    // an earlier version was killed goes too.
    AtomicFile::removeStaleTemporaries(path, AtomicFile::OwnAndQtForms);
    AtomicFile file(path);
    const QByteArray bytes = Ansi::encode(text);
    if (file.open() && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (lifted)
        QFile::setPermissions(path, oldPermissions);
    ShowErrorBox(m_box, file.errorString());
    return false;
}

std::optional<QString> CConfig::ReadConfigFile(const QString& path) const {
    QString why;
    const std::optional<QByteArray> bytes = SettingsFile::read(path, &why);
    if (!bytes) {
        ShowErrorBox(m_box, why);
        return std::nullopt;
    }
    return Ansi::decode(*bytes);
}
