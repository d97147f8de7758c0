#pragma once
// The decisions of the data-set window: import from the meter, save, save as, open from a file,
// export, print and the question before the window closes, with their messages and dialogs, the
// data set itself, its modified flag and the grid's content. The window draws and wires; it tells
// the flow what the user chose and shows what the flow hands it through IDocumentHost.
#include "datasets/DataSetTableModel.h"
#include "datasets/DocumentServices.h"
#include "datasets/MValsRecord.h"

#include <QString>

class IClock;
class IFileDialogs;
class IMessageBox;

// The five value labels of the window's header frame (all empty: cleared).
struct DocumentHeader {
    QString meter, serNo, user, date, time;
    bool operator==(const DocumentHeader&) const = default;
};

// What the flow asks of the window that carries it, and of the main window through it.
class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;

    // The main window's SetMousePointer (11 hourglass, 0 default); it passes the pointer on to
    // every data-set window, this one included.
    virtual void setMousePointer(int code) = 0;
    // Shows the modeless wait window over the main window and gives it the text of `textId`;
    // returns what its SetText returned. The wait window is open afterwards in either case.
    virtual bool showWait(int textId) = 0;
    // Unloads the wait window if it is still loaded, which stops the serial link (its cancel).
    virtual void closeWait() = 0;
    // True while a meter dialogue holds the serial link (a search, another read-out).
    virtual bool isLinkBusy() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void showHeader(const DocumentHeader& header) = 0;
    // The window was asked to close while a command of this flow was running (from one of its
    // yields); the flow refused then and calls this once the command has ended. The window closes
    // itself again, after the current call stack has unwound (queued), which asks the question.
    virtual void closeLater() = 0;
    // A command of the flow has started (true) or ended (false). Commands that arrive meanwhile
    // are refused, so the window shows them disabled for the length of the command.
    virtual void busyChanged(bool busy) = 0;
};

class DocumentFlow {
public:
    DocumentFlow(IDocumentHost& host, IDocumentServices& services, IMessageBox& box,
                 IFileDialogs& dialogs, IClock& clock);

    // The window's commands. Each returns true when it did what it was asked; a command that
    // arrives while another one of this window runs is refused (false, nothing shown).
    bool MenuImport();
    bool MenuFileSave();
    bool MenuFileSaveAs();
    bool MenuExport();
    bool MenuFilePrint();
    // Opens the measured-value file into this (new) window.
    bool FillFromFile(const QString& strPath);

    // The close question, asked whenever the window is about to close. True when the window must
    // stay open (the save failed or was cancelled, the user chose Cancel, or a command is still
    // running and the close was deferred); false when it may close.
    bool IsModified();

    const MValsRecord& record() const { return m_record; }
    const QString& filePath() const { return m_filePath; }
    bool modified() const { return m_modified; }
    // A command is running; its yields can deliver other commands, which are refused.
    bool busy() const { return m_busy != Busy::None; }
    bool importing() const { return m_busy == Busy::Import; }
    DataSetTableModel& model() { return m_model; }
    const DataSetTableModel& model() const { return m_model; }
    // What the header labels show now.
    const DocumentHeader& header() const { return m_header; }

    // The part of a path after its last folder separator ("\" or "/"); the whole path without one.
    static QString captionFromPath(const QString& path);

private:
    enum class Busy { None, Import, Save, Export, Print, Open };
    class BusyScope;
    template <typename F> bool trapped(bool failure, F&& command);

    bool import();
    bool save(bool toKnownFile);
    bool exportXls();
    bool ShowDocument(bool fShow);
    bool SaveDocument(bool fSaveToKnownFile, QString& strPath);
    bool PrintDocument();
    bool fillFromFile(const QString& strPath);
    bool closeQuestion();
    void setHeader(const DocumentHeader& header);
    void saved(const QString& path);
    void error(int textId);
    void noDataSets();

    IDocumentHost& m_host;
    IDocumentServices& m_services;
    IMessageBox& m_box;
    IFileDialogs& m_dialogs;
    IClock& m_clock;

    MValsRecord m_record;
    QString m_filePath;
    bool m_modified = false;
    DocumentHeader m_header;
    DataSetTableModel m_model;

    Busy m_busy = Busy::None;
    bool m_closeDeferred = false;
};
