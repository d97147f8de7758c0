#pragma once
// Directory chooser for the working directory. The drive list of the classic design becomes a list
// of places to start from (the file-system root, the home folder, mounted media); the directory
// list shows the open folder under its parents with its subfolders below it. A single click
// highlights an entry, a double click (or Enter) opens it. Used as: construct, read Path (shows it
// modally).
#include <QDialog>

class IMessageBox;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmChangeDir : public QDialog {
    Q_OBJECT
public:
    // startDir: the program store's working directory; a folder that does not exist starts the
    // chooser at the file-system root.
    frmChangeDir(QWidget* owner, IMessageBox& box, const QString& programFolder,
                 const QString& startDir);

    // Shows the dialog modally: the chosen folder's full path, or "" when the user cancelled.
    QString Path();

    // The folder the directory list has open, and the highlighted entry (the open folder when no
    // other entry is highlighted).
    QString openFolder() const { return m_openFolder; }
    QString highlightedEntry() const;
    // Opens a folder in the directory list, as a double click does; false (with the reason in
    // *error) when it cannot be read, and the list stays where it was.
    bool OpenFolder(const QString& path, QString* error = nullptr);

    static constexpr const char* RootFolder = "/";

public Q_SLOTS:
    void reject() override;

private:
    void Load(const QString& startDir);
    void FillDrives();
    void SelectDriveOf(const QString& path);
    void DriveChanged(int index);
    void NewDir();

    IMessageBox& m_box;
    QString m_programFolder;
    QString m_openFolder;
    QString m_chosenPath;
    bool m_settingDrive = false;

    QComboBox* drv;
    QTreeWidget* dir;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdNewDir;
};
