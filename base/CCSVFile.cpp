/*
 * Writes a byte stream whole through AtomicFile and reads a file whole through QFile. Each failure
 * shows the error box with one reason and returns false.
 */
#include "base/CCSVFile.h"

#include "base/AtomicFile.h"
#include "base/ErrorBox.h"

#include <QFile>
#include <QFileInfo>

bool CCSVFile::WriteFile(const QString& fileName, const QByteArray& stream) {
    AtomicFile file(fileName);
    if (file.open() && file.write(stream) == stream.size() && file.commit())
        return true;
    ShowErrorBox(m_box, file.errorString());
    return false;
}

bool CCSVFile::ReadFile(QByteArray& stream, const QString& fileName) {
    QFile file(fileName);
    // Checked before opening, so a missing file gets this message rather than Qt's own open error.
    if (!QFileInfo::exists(fileName)) {
        ShowErrorBox(m_box, QStringLiteral("File not found"));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ShowErrorBox(m_box, file.errorString());
        return false;
    }
    QByteArray all = file.readAll();
    // A read can stop part way with an error, so the bytes are not trusted until the device
    // reports none.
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
