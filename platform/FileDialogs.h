#pragma once
#include <QString>
#include <optional>

struct FileDialogRequest {
    QString title;
    // Pairs of description and pattern in the classic form "CSV (*.csv)|*.csv|All files|*.*".
    QString filter;
    QString fileName;     // proposed name, with or without folder
    QString initialDir;   // folder to start in when fileName has none
    QString defaultSuffix; // appended to a typed name without one, e.g. "csv"
    bool overwritePrompt = true;
    bool fileMustExist = true;
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    // nullopt when the user cancelled.
    virtual std::optional<QString> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileDialogRequest& request) = 0;
};
