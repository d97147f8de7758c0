#pragma once
// The working directory, kept in the per-user file "KolvarConfig.ini" of the application-data
// folder as the one text "Dir = " followed by the path (Windows-1252, no line end). The file is
// read on every request and nothing is cached, so every reader sees the latest setting.
#include <QString>
#include <optional>

class IMessageBox;
class ISpecialFolders;

class CConfig {
public:
    CConfig(ISpecialFolders& folders, IMessageBox& box) : m_folders(folders), m_box(box) {}

    // The working directory. A missing or empty file is (re)written pointing at the documents
    // folder first; when the working directory is the documents folder and that does not exist
    // yet, it is made. Empty after an error, which the standard error box has reported.
    QString WorkDir() const;
    // Replaces the file by one holding "Dir = " and the path. The old file stays as it was until
    // the new one is complete, even when it is read-only. False after an error (error box shown).
    // Either way a path with characters outside Windows-1252 is an error, not a file holding "?".
    bool setWorkDir(const QString& strWorkDir);

    // Where the file lies; empty when the application-data folder is unknown.
    QString configFilePath() const;

private:
    bool WriteConfigFile(const QString& path, const QString& text) const;
    // nullopt after an error (box shown); an empty optional string for an empty file.
    std::optional<QString> ReadConfigFile(const QString& path) const;

    ISpecialFolders& m_folders;
    IMessageBox& m_box;
};
