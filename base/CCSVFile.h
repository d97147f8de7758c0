#pragma once
// Whole-file text input and output for every CSV format of the program. The text is "ANSI"
// bytes: nothing is added, removed or translated on either side.
#include <QByteArray>
#include <QString>

class IMessageBox;

class CCSVFile {
public:
    explicit CCSVFile(IMessageBox& box) : m_box(box) {}

    // Replaces the file with exactly these bytes (AtomicFile: the old file stays as it was until
    // the new one is whole on disk). Shows the error box with the system's reason and returns
    // false on any failure; a read-only file is refused.
    bool WriteFile(const QString& fileName, const QByteArray& stream);
    // Reads the existing file whole. A missing or empty file fails with the error box, and
    // `stream` then keeps what it held.
    bool ReadFile(QByteArray& stream, const QString& fileName);

private:
    IMessageBox& m_box;
};
