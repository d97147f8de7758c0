#pragma once
// The decisions of the program console: its two lists (the meter's programs and the program files
// of the working directory), the one selection that spans both, the button rules, the refresh of
// the directory list, and the commands behind its buttons (copy, copy all, erase, erase all, New,
// Modify, change working directory) with their questions and messages. The window draws the lists
// and the detail frame and tells the flow what the user clicked; the flow talks back through
// IProgConsoleHost.
//
// One command at a time: a command that arrives while another runs (from a yield of a meter
// exchange) is refused, and the refresh waits for the console to be idle, so neither lists nor
// message boxes pile up.
#include "programs/ConsoleRules.h"
#include "programs/ProgramFields.h"
#include "programs/ProgramRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class IFileDialogs;
class IMessageBox;
class IProgramSession;
class IProgramStore;

// What the program editor asks of the console beneath it.
class IProgConsoleLink {
public:
    virtual ~IProgConsoleLink() = default;
    // The selected program: its number when a meter entry is selected, else its file name.
    virtual bool GetSelProgram(QString& strProgNum, QString& strFileName,
                               bool& fMeterSelected) const = 0;
    // The program to select once the editor has closed.
    virtual bool RequestSelProgram(const QString& strProgNum, const QString& strFileName,
                                   bool fMeterSelected) = 0;
    // The editor was opened by New (else by Modify).
    virtual bool NewProgramPressed() const = 0;
};

// What the console flow asks of its window (and, through it, of the main window).
class IProgConsoleHost : public IProgramFields {
public:
    // The lists or the selection changed: show them as the flow holds them.
    virtual void listsChanged() = 0;
    virtual void selectionChanged() = 0;
    virtual void setButtons(const ConsoleButtons& buttons) = 0;
    virtual void showWorkDir(const QString& caption, const QString& toolTip) = 0;
    // 11 hourglass on the main window and the console, 0 the default pointer. While the hourglass
    // shows, a meter exchange runs and the console takes no input.
    virtual void setMousePointer(int code) = 0;
    // The wait window over the main window with the text of `textId`; what its SetText returned.
    virtual bool showWait(int textId) = 0;
    virtual void closeWait() = 0;
    // The erase confirmation (frmConfirm): True only for Yes and OK.
    virtual bool confirm(const QString& text) = 0;
    // The directory chooser (frmChangeDir): the chosen folder, or "" when cancelled.
    virtual QString chooseDirectory(const QString& startDir) = 0;
    // The program editor, modally; returns when it has closed.
    virtual void showEditor() = 0;
};

class ProgConsoleFlow : public IProgConsoleLink {
public:
    enum class List { None, Meter, PC };
    struct PcEntry {
        QString number;
        QString fileName;
        bool operator==(const PcEntry&) const = default;
    };

    // What changes whenever a file of a folder is added, removed or renamed (the folder's own
    // times); empty when the folder cannot be looked at.
    using FolderStamp = std::function<QString(const QString& folder)>;
    // The refresh lists the folder anew at least this often, also when its stamp stands still:
    // a file edited in place, or a change on a network share, shows within this many ticks.
    static constexpr int FullListingTicks = 6;

    ProgConsoleFlow(IProgConsoleHost& host, IProgramStore& store, IProgramSession& session,
                    IMessageBox& box, IFileDialogs& dialogs, FolderStamp folderStamp = {});
    static QString StampOfFolder(const QString& folder);

    // The load: reads the meter's programs under the wait window, fills both lists, shows the
    // working directory and selects the first program.
    void Load();

    // A click on an entry (also a selection the console makes itself).
    void ClickMeter(int index);
    void ClickPC(int index);
    // The timer's tick: refills the directory list when it changed and restores the selection.
    void Refresh();

    void ChangeWorkDir();
    void DeleteMeter();
    void DeleteAllMeter();
    void DeletePC();
    void DeleteAllPC();
    void CopyToPC();
    void CopyToPCAll();
    void CopyToMeter();
    void CopyToMeterAll();
    void NewProgram();
    void ModifyProgram();

    // IProgConsoleLink
    bool GetSelProgram(QString& strProgNum, QString& strFileName,
                       bool& fMeterSelected) const override;
    bool RequestSelProgram(const QString& strProgNum, const QString& strFileName,
                           bool fMeterSelected) override;
    bool NewProgramPressed() const override { return m_fNewPressed; }

    const QStringList& meterList() const { return m_meter; }
    const QList<PcEntry>& pcList() const { return m_pc; }
    List selectedList() const { return m_selList; }
    int selectedIndex() const { return m_selIndex; }
    bool progsLoaded() const { return m_fProgsLoaded; }
    // A command (or the load, or a refresh) is running.
    bool busy() const { return m_busy; }
    bool refreshPaused() const { return m_refreshPaused > 0; }
    // What the buttons show now.
    const ConsoleButtons& buttons() const { return m_buttons; }

private:
    class Command;
    struct Noted {
        QString progNum, fileName;
        bool meter = false;
        bool ok = false;
    };

    bool LoadProgsMeter();
    bool FillListMeter();
    bool FillListPC();
    bool ListPC(QList<PcEntry>& entries);
    void ShowWorkDir();
    bool ShowProgram(const ProgramRecord& record);
    void ClearProgram();
    bool FindAndSelect(bool fMeterList, const QString& strKey);
    bool SelectProgram(bool fSelectFirst, bool fPreferMeter, const QString& strKey);
    bool UpdateConsoleButtons(bool fSelectFirst, bool fPreferMeter, const QString& strKey);
    void Select(List list, int index);
    void ClearSelection();
    void Reselect(const Noted& noted);
    Noted NoteSelection() const;
    bool MeterCommandAllowed() const;
    template <typename F> bool WithHourglass(F&& storeCall);
    enum class CopyOutcome { Copied, Missing, Cancelled, SaveFailed };
    CopyOutcome CopyMeterProgramToPC(const QString& number);
    enum class SendOutcome { Sent, Skipped, Unreadable, Failed, Cancelled };
    SendOutcome SendFileToMeter(const QString& fileName, bool inCopyAll);
    void ShowEditorAndReselect();

    void Error(int textId);
    void Warning(const QString& text);
    void Information(int textId);

    IProgConsoleHost& m_host;
    IProgramStore& m_store;
    IProgramSession& m_session;
    IMessageBox& m_box;
    IFileDialogs& m_dialogs;

    QStringList m_meter;
    QList<PcEntry> m_pc;
    List m_selList = List::None;
    int m_selIndex = -1;
    ConsoleButtons m_buttons;

    bool m_fProgsLoaded = false;
    bool m_fNewPressed = false;
    bool m_fSelMeter = false;
    QString m_strSelProgNum;
    QString m_strSelFileName;

    bool m_busy = false;
    int m_refreshPaused = 0;
    FolderStamp m_folderStamp;
    QString m_listedStamp;
    int m_ticksSinceListing = 0;
};
