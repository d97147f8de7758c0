#pragma once
// The program console: the meter's user-defined programs beside the program files of the working
// directory, the selected program's fields read-only below, and the copy, erase, New, Modify and
// change-directory commands. A modal dialog of the main window, made anew for every opening.
//
// The decisions live in ProgConsoleFlow; this window builds the controls, hands clicks and the
// timer to the flow and shows what the flow holds. It stays open while one of its commands runs
// (a meter exchange, a box, the editor), so nothing a command uses goes away beneath it.
//
//   frmProgConsole console(mainHost, windowServices, programServices, mainWindow);
//   console.Load();   // reads the meter's programs under the wait window
//   console.exec();
#include "base/WindowServices.h"
#include "programs/ProgConsoleFlow.h"
#include "programs/ProgramServices.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class InputHold;
class MainHost;
class ProgramFieldWidgets;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class frmWait;

class frmProgConsole : public QDialog, private IProgConsoleHost {
    Q_OBJECT
public:
    static constexpr int HelpContext = 20000;
    static constexpr int RefreshMs = 5000;

    frmProgConsole(MainHost& host, const WindowServices& services, const ProgramServices& programs,
                   QWidget* parent = nullptr);
    ~frmProgConsole() override;

    // The load: texts, pictures, the fixed lists, the refresh timer, then the flow's load.
    void Load();

    int HelpContextID() const { return HelpContext; }
    ProgConsoleFlow& flow() { return m_flow; }

public Q_SLOTS:
    // Closing waits for a running command.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // IProgConsoleHost
    QString field(int index) const override;
    void setField(int index, const QString& text) override;
    void listsChanged() override;
    void selectionChanged() override;
    void setButtons(const ConsoleButtons& buttons) override;
    void showWorkDir(const QString& caption, const QString& toolTip) override;
    void setMousePointer(int code) override;
    bool showWait(int textId) override;
    void closeWait() override;
    bool confirm(const QString& text) override;
    QString chooseDirectory(const QString& startDir) override;
    void showEditor() override;

    void BuildControls();
    QGroupBox* BuildMeterFrame();
    QGroupBox* BuildPCFrame();
    QWidget* BuildCopyButtons();
    QGroupBox* BuildProgramFrame();
    QWidget* BuildBottomRow();
    void WireCommands();
    void SetTexts();
    void LoadPictures();
    void SetTabOrder();

    MainHost& m_host;
    WindowServices m_services;
    ProgramServices m_programs;
    ProgConsoleFlow m_flow;
    InputHold* m_hold;
    std::unique_ptr<frmWait> m_wait;
    QTimer* timUpdate;

    QLabel* imgHead;
    QLabel* imgLogo;
    QGroupBox* fraProgsMeter;
    QListWidget* lstProgsMeter;
    QGroupBox* fraProgsPC;
    QListWidget* lstProgsPC;
    QPushButton* cmdChangeWorkDir;
    QPushButton* cmdCopyToPC;
    QPushButton* cmdCopyToMeter;
    QPushButton* cmdCopyToPCAll;
    QPushButton* cmdCopyToMeterAll;
    QPushButton* cmdDeleteMeter;
    QPushButton* cmdDeleteAllMeter;
    QPushButton* cmdDeletePC;
    QPushButton* cmdDeleteAllPC;
    QGroupBox* fraProgram;
    QPushButton* cmdCancel;
    QPushButton* cmdModifyProgram;
    QPushButton* cmdNewProgram;

    // The detail frame's fields by record index.
    std::unique_ptr<ProgramFieldWidgets> m_fields;
};
