#pragma once
// The decisions of the program editor: what it shows at load (the console's selection as the
// template, the number, the user), the entry rules, Reset, Send to meter, Save as file and the
// calibration-line view. The window maps the record's indices to its controls (IProgramFields),
// wires the events to the flow, and draws the results and the graph that the flow holds.
//
// One command at a time: a Send waits for the meter in a yield, and a second command or the
// window's closing is refused meanwhile.
#include "programs/CalLineView.h"
#include "programs/ProgEditRules.h"
#include "programs/ProgramFields.h"

class IFileDialogs;
class IMessageBox;
class IProgConsoleLink;
class IProgramSession;
class IProgramStore;

// What the editor flow asks of its window.
class IProgEditHost : public IProgramFields {
public:
    // 11 hourglass on the main window and the editor, 0 the default pointer. While the hourglass
    // shows, a meter exchange runs and the editor takes no input.
    virtual void setMousePointer(int code) = 0;
    virtual void setProgNumEnabled(bool enabled) = 0;
    virtual void setSaveDeviceEnabled(bool enabled) = 0;
    // The two calibration-line check boxes.
    virtual void setCalLineBoxesEnabled(bool enabled) = 0;
    // The results or the graph changed: draw them as the flow's view holds them.
    virtual void calibrationChanged() = 0;
};

class ProgEditFlow {
public:
    static constexpr int HelpNew = 20010, HelpModify = 20020, HelpCalibration = 20030;

    ProgEditFlow(IProgEditHost& host, IProgConsoleLink& console, IProgramStore& store,
                 IProgramSession& session, const CCalibration& calibration, IMessageBox& box,
                 IFileDialogs& dialogs);

    // The load, after the window has built its controls: initial contents, template, number,
    // user, which boxes and buttons are enabled.
    void Load();

    // Opened by New (else by Modify), as the console said at load.
    bool newProgram() const { return m_new; }
    // The caption's text id: "New program" or "Modify program".
    int captionId() const { return m_new ? 1074 : 1162; }
    int HelpContextID() const;

    // The box of a record index for the typing rules; ProgNum for the indices without a rule.
    static ProgEditRules::Box BoxOf(int index);

    // The entry rules: the number box was left (ignored while a command runs, which checks the
    // number itself); a value-pair box (index 12 to 31) was left.
    void ProgNumLeft();
    void ValuePairLeft(int index);

    void ClearFields();
    void SaveDevice();
    void SaveFile();
    // The calibration view: open or close, Calculate, Take over.
    void ToggleExtended() { m_extended = !m_extended; }
    bool extended() const { return m_extended; }
    void Calculate();
    void TakeOver();

    // A command is running (it may wait for the meter).
    bool busy() const { return m_busy; }
    const CalLineView& calibration() const { return m_cal; }

private:
    class Command;

    bool LoadProgram(const QString& number, const QString& fileName, bool fromMeter,
                     bool withPairs);
    void ShowInitialContents();
    void ShowNumber();
    bool CollectProgram(ProgramRecord& record) const;
    void NumberRule();
    bool CheckProgNum();
    bool ReadyToSave(ProgramRecord& record);
    bool MeasRangeOk(const ProgramRecord& record) const;
    bool SendToMeter(const ProgramRecord& record, const QString& number);
    QStringList PairTexts() const;
    void CalcCalLine(bool showMessages);

    void Error(int textId);
    void Warning(const QString& text);

    IProgEditHost& m_host;
    IProgConsoleLink& m_console;
    IProgramStore& m_store;
    IProgramSession& m_session;
    const CCalibration& m_calibration;
    IMessageBox& m_box;
    IFileDialogs& m_dialogs;
    CalLineView m_cal;

    bool m_new = true;
    bool m_extended = false;
    bool m_busy = false;
};
