#include "base/CCSVFile.h"

#include "base/ErrorBox.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool CCSVFile::WriteFile(const QString& fileName, const QByteArray& stream) {
    QSaveFile file(fileName);
    // A read-only target would be silently replaced by the rename; refuse it as Windows does.
    QFileInfo info(fileName);
    if (info.exists() && !info.isWritable()) {
        ShowErrorBox(m_box, QStringLiteral("Permission denied"));
        return false;
    }
    if (!file.open(QIODevice::WriteOnly)) {
        ShowErrorBox(m_box, file.errorString());
        return false;
    }
    // Qt 6.4's commit() reports success even when the bytes still in its buffer could not be
    // written (a full disk), and would put a cut file in place of the old one: flush and check
    // the size on disk before the rename.
    if (file.write(stream) != stream.size() || !file.flush() || file.size() != stream.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        ShowErrorBox(m_box, why);
        return false;
    }
    if (!file.commit()) {
        ShowErrorBox(m_box, file.errorString());
        return false;
    }
    return true;
}

bool CCSVFile::ReadFile(QByteArray& stream, const QString& fileName) {
    QFile file(fileName);
    if (!QFileInfo::exists(fileName)) {
        ShowErrorBox(m_box, QStringLiteral("File not found"));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorBox(m_box, file.errorString());
        return false;
    }
    QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ShowErrorBox(m_box, file.errorString());
        return false;
    }
    if (all.isEmpty()) {
        ShowErrorBox(m_box, QStringLiteral("Input past end of file"));
        return false;
    }
    stream = std::move(all);
    return true;
}
