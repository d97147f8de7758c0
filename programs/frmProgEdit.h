#pragma once
// The program editor: one user-defined program's fields, sent to the meter or saved as a program
// file, and, right of a divider, the calibration-line view with ten value pairs, the graph and the
// results. A modal dialog of the program console, made anew for every New or Modify.
//
// The decisions live in ProgEditFlow; this window builds the controls, applies the typing rules
// as text arrives (typed, pasted or dropped), hands the events to the flow and draws what it
// holds. It stays open while one of its commands runs.
//
//   frmProgEdit editor(mainHost, windowServices, programServices, console, consoleWindow);
//   editor.Load();
//   editor.exec();
#include "base/WindowServices.h"
#include "programs/ProgEditFlow.h"
#include "programs/ProgramServices.h"

#include <QDialog>
#include <memory>

class CalGraphWidget;
class IProgConsoleLink;
class InputHold;
class MainHost;
class ProgramFieldWidgets;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmProgEdit : public QDialog, private IProgEditHost {
    Q_OBJECT
public:
    // The designed sizes in twips, collapsed and with the calibration view open.
    static constexpr int CollapsedWidth = 6075, CollapsedHeight = 6550;
    static constexpr int ExpandedWidth = 13770, ExpandedHeight = 8895;
    static constexpr int Divider = 6000;

    frmProgEdit(MainHost& host, const WindowServices& services, const ProgramServices& programs,
                IProgConsoleLink& console, QWidget* parent = nullptr);
    ~frmProgEdit() override;

    void Load();

    int HelpContextID() const { return m_flow.HelpContextID(); }
    ProgEditFlow& flow() { return m_flow; }

public Q_SLOTS:
    // Closing waits for a running command; nothing is saved or sent on closing.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // IProgEditHost
    QString field(int index) const override;
    void setField(int index, const QString& text) override;
    void setMousePointer(int code) override;
    void setProgNumEnabled(bool enabled) override;
    void setSaveDeviceEnabled(bool enabled) override;
    void setCalLineBoxesEnabled(bool enabled) override;
    void calibrationChanged() override;

    void BuildControls();
    QWidget* BuildProgramPart();
    void BuildPairs();
    void BuildGraph();
    void BuildResults();
    void WireCommands();
    void WireTypingRules(QLineEdit* box, int index);
    void TextEdited(QLineEdit* box, int index, const QString& text);
    void SetTexts();
    void LoadPictures();
    void SetTabOrder();
    void ApplyExtended();
    void PlaceRight(QWidget* control, int left, int top, int width, int height);
    struct ResultColumns {
        int valueWidth, textLeft, frameWidth; // twips
    };
    ResultColumns ResultsLayout() const;

    MainHost& m_host;
    WindowServices m_services;
    ProgramServices m_programs;
    IProgConsoleLink& m_console;
    ProgEditFlow m_flow;
    InputHold* m_hold;
    // The right part moves right by this many twips when the left part needs more room than the
    // design's 6000 twips (long labels of an edition); the results frame grows by the second.
    int m_shift = 0;
    int m_resultsGrowth = 0;
    int m_leftHeight = 0;

    QLabel* imgHead;
    QLabel* imgLogo;
    QWidget* m_programPart;
    std::unique_ptr<ProgramFieldWidgets> m_fields;
    QGroupBox* fraProgram;
    QPushButton* cmdSaveDevice;
    QPushButton* cmdSaveFile;
    QPushButton* cmdClear;
    QPushButton* cmdCancel;
    QPushButton* cmdExtended;
    QFrame* linDiv;
    QGroupBox* fraPairsOfVariates;
    QLabel* lblX;
    QLabel* lblY;
    QLineEdit* txtValX[10];
    QLineEdit* txtValY[10];
    QPushButton* cmdCalCalculate;
    QPushButton* cmdTransfer;
    QGroupBox* fraCalLine;
    CalGraphWidget* m_graph;
    QGroupBox* fraCalResults;
    QLabel* m_resultSymbols[9];
    QLabel* m_resultEquals[9];
    QLabel* m_resultValues[9];
    QLabel* m_resultTexts[9];
};
