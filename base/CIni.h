#pragma once
// Single values from an installation INI file ("Settings.ini"), read the way the Windows profile
// reader reads them, so that a file written for the original program gives the same values here.
#include <QString>

class IMessageBox;

class CIni {
public:
    explicit CIni(IMessageBox& box) : m_box(box) {}

    // The value of key `Titel` in section `Sektion` of `INIFile`, or `Vorgabe` (less its trailing
    // blanks) when the file, the section or the key is missing; at most nSize - 1 characters.
    //
    // The file is read as Windows-1252 bytes (a leading UTF-8 byte-order mark switches to UTF-8),
    // once a run: its text is kept until the file changes. Only a regular file of at most 1 MB is
    // read; anything else in its place (a FIFO, a device, a huge file) counts as a missing file.
    // Sections and keys match without regard to case; keys and values lose their surrounding blanks
    // and tabs; one pair of matching outer quotes ('' or "") is taken off a value. When a section
    // or key appears twice, the first one counts, and a key missing from the first of two equal
    // sections is missing. Lines whose first non-blank character is ";" are comments. Lines end in
    // CR LF or LF.
    QString GetIniString(const QString& Sektion, const QString& Titel, const QString& Vorgabe,
                         const QString& INIFile, int nSize) const;

private:
    IMessageBox& m_box;
};
