#pragma once
// The data-set window: one data set (a read-out of the meter or a measured-value file) shown as
// five header values and a grid, in a child window of the main window, with the commands that
// work on it (Import, Save, Save As, Export, Print) and the question before it closes.
//
// The decisions live in DocumentFlow; this window builds the controls, wires the menus to the
// flow and to the main window's forwarders, and draws what the flow hands it.
//
// What the main window relies on:
//   - construction builds the window; Load() runs the load (the main window counts the window
//     from before Load() on, so the menu state sees it);
//   - FillFromFile, MenuFileSave, MenuFilePrint, MenuImport, MenuExport, SetMousePointer;
//   - QueryClose() asks whether the window may close; closeEvent() refuses while another meter
//     dialogue holds the link or while one of this window's commands runs (that command is
//     cancelled when it is the read-out, and the window closes by itself once it has ended),
//     else asks QueryClose() and, when the window does close, calls
//     MainHost::UpdateMenuAndToolbar(false) while it is still counted;
//   - Busy(): one of the window's commands is running (it yields to the window system, so the
//     main window's commands can arrive meanwhile); CloseMayBeRetried(): after a refused close,
//     whether asking again makes sense (the user wanted to save and the save did not happen);
//   - Menus(): the top-level menus of its own menu bar, which the main window shows in place of
//     its own while this window is active; the items mnuImport, mnuCalProtPH, mnuCalProtTurb,
//     mnuPrograms, mnuDeviceSearch, mnuFileNew, mnuFileOpen and mnuFileClose are QAction / QMenu
//     descendants of this window with those object names (the main window sets their state);
//   - HelpContextID() for F1.
// It reaches the main window only through MainHost.
#include "base/WindowServices.h"
#include "datasets/DocumentFlow.h"
#include "datasets/DocumentServices.h"
#include "datasets/MValsRecord.h"
#include "platform/MessageBox.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

class MainHost;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QTableView;
class QToolBar;
class frmWait;

class frmDocument : public QWidget, private IDocumentHost {
    Q_OBJECT
public:
    static constexpr int HelpContext = 10000;

    // The shell hands in what the window uses: the program's services and the wiring of its
    // commands to the read-out, the files, the export and the printer.
    frmDocument(MainHost& host, const WindowServices& services,
                std::unique_ptr<IDocumentServices> documentServices, QWidget* parent = nullptr);
    ~frmDocument() override;

    void Load();

    void FillFromFile(const QString& strPath);
    void MenuFileSave();
    void MenuFileSaveAs();
    void MenuFilePrint();
    void MenuImport();
    void MenuExport();
    // 11 hourglass, 0 default: this window's pointer and its grid's.
    void SetMousePointer(int intMousePointerVal);
    // The close question; false keeps the window open.
    bool QueryClose();
    bool Busy() const { return m_flow.busy(); }
    bool CloseMayBeRetried() const { return m_closeMayBeRetried; }
    int HelpContextID() const { return m_helpContextID; }
    QList<QMenu*> Menus() const;

    const MValsRecord& Record() const { return m_flow.record(); }
    const QString& FilePath() const { return m_flow.filePath(); }
    bool Modified() const { return m_flow.modified(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Passes every box on to the program's and keeps the answer to the first one shown while it
    // listens: during the close question that is the question's own answer.
    class AnswerWatch : public IMessageBox {
    public:
        explicit AnswerWatch(IMessageBox& box) : m_box(box) {}
        MsgButton show(const MessageRequest& request) override;
        std::optional<QString> input(const QString& prompt, const QString& title,
                                     const QString& defaultText) override {
            return m_box.input(prompt, title, defaultText);
        }
        void listen() {
            m_listening = true;
            m_first = MsgButton::None;
        }
        MsgButton stop() {
            m_listening = false;
            return m_first;
        }

    private:
        IMessageBox& m_box;
        bool m_listening = false;
        MsgButton m_first = MsgButton::None;
    };

    // IDocumentHost
    void setMousePointer(int code) override;
    bool showWait(int textId) override;
    void closeWait() override;
    bool isLinkBusy() const override;
    void setCaption(const QString& caption) override;
    void showHeader(const DocumentHeader& header) override;
    void closeLater() override;
    void busyChanged(bool busy) override;

    void BuildControls();
    void BuildHeader();
    void FitBanner();
    void BuildGrid();
    void BuildMenus();
    bool LoadPictures();
    void ApplyColumnWidths();
    void LayOut();
    void CloseFrame();

    MainHost& m_host;
    WindowServices m_services;
    AnswerWatch m_box;
    std::unique_ptr<IDocumentServices> m_svc;
    DocumentFlow m_flow;
    QPointer<frmWait> m_wait;
    bool m_closeMayBeRetried = false;
    int m_helpContextID = 0;

    QMenuBar* m_menuBar;
    QToolBar* Toolbar1;
    QLabel* picHead;
    QLabel* imgLogo;
    QPixmap m_banner;
    QGroupBox* fraHeader;
    QWidget* m_headerFields;
    QLabel* lblMeter;
    QLabel* lblMeterValue;
    QLabel* lblSerNo;
    QLabel* lblSerNoValue;
    QLabel* lblUser;
    QLabel* lblUserValue;
    QLabel* lblPCDate;
    QLabel* lblPCDateValue;
    QLabel* lblPCTime;
    QLabel* lblPCTimeValue;
    QTableView* hfgMVals;
};
