/*
 * Runs the program editor's commands against its window, the console beneath it, the program store
 * and the meter session. Load fills the boxes with fixed initial contents, then overlays the
 * console's selected program (for New as well, as a template) and sets the number and user. Each
 * command holds a Command guard on m_busy and returns at once when the guard tests false. Send to
 * meter and Save as file both pass through ReadyToSave (number, completeness, measuring range),
 * and both ask the console to select the saved program once the editor closes. The calibration
 * view (m_cal) reads the value-pair boxes and can write A0 and Slope back.
 */
#include "programs/ProgEditFlow.h"

#include "base/BusyGuard.h"
#include "base/ErrorBox.h"
#include "base/StringTable.h"
#include "platform/FileDialogs.h"
#include "programs/CCalibration.h"
#include "programs/ConsoleRules.h"
#include "programs/IProgramStore.h"
#include "programs/ProgConsoleFlow.h"
#include "programs/ProgramSession.h"

using namespace ProgEditRules;
namespace PF = ProgramField;

namespace {
// The codes that setMousePointer takes; SendToMeter shows the hourglass only around the store's
// Modify or AddNew call.
constexpr int Hourglass = 11;
constexpr int DefaultPointer = 0;
// Joins the two texts of the measuring-range warning in ReadyToSave.
const QString CrLf = QStringLiteral("\r\n");
} // namespace

// Ties m_busy to the guard's scope, so busy() stays true while a command waits for the meter.
class ProgEditFlow::Command : public BusyGuard {
public:
    explicit Command(ProgEditFlow& flow) : BusyGuard(flow.m_busy) {}
};

// m_cal gets the calibration and the message box, so the calibration view can report its own
// messages.
ProgEditFlow::ProgEditFlow(IProgEditHost& host, IProgConsoleLink& console, IProgramStore& store,
                           IProgramSession& session, const CCalibration& calibration,
                           IMessageBox& box, IFileDialogs& dialogs)
    : m_host(host), m_console(console), m_store(store), m_session(session),
      m_calibration(calibration), m_box(box), m_dialogs(dialogs), m_cal(calibration, box) {}

// An open calibration view wins over New and Modify: extended and New gives HelpCalibration, not
// HelpNew.
int ProgEditFlow::HelpContextID() const {
    if (m_extended)
        return HelpCalibration;
    return m_new ? HelpNew : HelpModify;
}

// Record indices not listed here, including the number itself, fall through to ProgNum.
Box ProgEditFlow::BoxOf(int index) {
    switch (index) {
    case PF::Model:
        return Box::Model;
    case PF::CitationForm:
    case PF::Unit:
        return Box::Text;
    case PF::MRB:
    case PF::MRE:
    case PF::A0:
    case PF::Slope:
        return Box::Number;
    default:
        break;
    }
    // The value-pair boxes are the 2 * PairCount indices starting at FirstPair, two per pair.
    if (index >= PF::FirstPair && index < PF::FirstPair + 2 * PF::PairCount)
        return Box::ValuePair;
    return Box::ProgNum;
}

// ---- load --------------------------------------------------------------------------------------

void ProgEditFlow::Load() {
    Command command(*this);
    // m_new must be known before the number box is enabled and before ShowNumber chooses between a
    // free meter number and the template's number.
    m_new = m_console.NewProgramPressed();
    m_extended = false;
    ShowInitialContents();
    m_host.setProgNumEnabled(m_new);
    m_host.setCalLineBoxesEnabled(m_session.supportsCalLine());
    m_host.calibrationChanged();

    QString number, fileName;
    bool fromMeter = false;
    // New also loads the selected program, so a new program starts as a copy of the selection with
    // a free number; pairs are included.
    if (m_console.GetSelProgram(number, fileName, fromMeter))
        LoadProgram(number, fileName, fromMeter, true); // a failure leaves the fields as they are
    // Runs after the template, so its number replaces the one the template put in the box.
    ShowNumber();
    // The user box always shows the session's user, whatever the template held.
    m_host.setField(PF::User, m_session.userName());
    m_host.setSaveDeviceEnabled(m_session.online());
}

void ProgEditFlow::ShowInitialContents() {
    // Written to indices 0 to 10 in this order, so the list must follow the record's field order.
    const QStringList texts = {QStringLiteral("900"),
                               QStringLiteral("test"),
                               CuvetteEntries()[DefaultCuvette],
                               LambdaEntries()[DefaultLambda],
                               QStringLiteral("0.0"),
                               QStringLiteral("2.0"),
                               QStringLiteral("0.0"),
                               QStringLiteral("1.0"),
                               ResolutionEntries()[DefaultResolution],
                               QStringLiteral("test"),
                               QStringLiteral("mg/l")};
    for (int i = 0; i < texts.size(); ++i)
        m_host.setField(i, texts[i]);
    for (int i = 0; i < 2 * PF::PairCount; ++i)
        m_host.setField(PF::FirstPair + i, QString());
    for (int index : ProgramFields::FlagFields)
        m_host.setField(index, QStringLiteral("0"));
}

void ProgEditFlow::ShowNumber() {
    QString number, fileName;
    bool fromMeter = false;
    // New: the store's free meter number, with error 1158 when it finds none. Modify of a file:
    // the number read from the file, or empty when the file cannot be read. Modify of a meter
    // entry: GetSelProgram has already put the selected number into number.
    if (m_new) {
        if (!m_store.GetFreeProgNumMeter(number))
            Error(1158);
    } else if (m_console.GetSelProgram(number, fileName, fromMeter) && !fromMeter) {
        ProgramRecord record = EmptyProgramRecord();
        number = m_store.ReadFromFile(record, fileName) ? record[PF::Number] : QString();
    }
    m_host.setField(PF::Number, number);
}

bool ProgEditFlow::LoadProgram(const QString& number, const QString& fileName, bool fromMeter,
                               bool withPairs) {
    ProgramRecord record = EmptyProgramRecord();
    // The meter is read by number and a file by name, into a fresh empty record.
    const bool read = fromMeter ? m_store.GetProgramMeter(record, number)
                                : m_store.ReadFromFile(record, fileName);
    // When ShowMain rejects the record, the pairs and flags are not shown and no calibration is
    // computed.
    if (!read || !ProgramFields::ShowMain(m_host, record, m_box))
        return false;
    // SaveDevice passes false, so the pairs the user typed stay in their boxes.
    if (withPairs)
        ProgramFields::ShowPairs(m_host, record);
    ProgramFields::ShowFlags(m_host, record);
    // Recomputes the line silently from whatever the pair boxes now hold.
    CalcCalLine(false);
    return true;
}

// ---- entry rules -------------------------------------------------------------------------------

void ProgEditFlow::ProgNumLeft() {
    Command command(*this);
    if (command)
        NumberRule();
}

void ProgEditFlow::NumberRule() {
    // For example "123" or "90" fails, because a number needs three digits starting with 9.
    if (!IsValidProgNum(m_host.field(PF::Number))) {
        Warning(LoadResString(1114));
        m_host.setField(PF::Number, QStringLiteral("900"));
    }
}

bool ProgEditFlow::CheckProgNum() {
    if (IsValidProgNum(m_host.field(PF::Number)))
        return true;
    // A new program's number gets the rule of leaving its box; the number of a program being
    // modified (a file may hold any text there) is not replaced behind the user's back.
    if (m_new)
        NumberRule();
    else
        Warning(LoadResString(1114));
    return false;
}

void ProgEditFlow::ValuePairLeft(int index) {
    // Text that is not a number becomes empty; "2.50" becomes "2.5".
    m_host.setField(index, NormaliseValue(m_host.field(index)));
}

void ProgEditFlow::ClearFields() {
    // Reset keeps the number and the value pairs; only these boxes, the user, the three lists and
    // the flags are reset.
    for (int index : {PF::Model, PF::MRB, PF::MRE, PF::A0, PF::Slope, PF::CitationForm, PF::Unit})
        m_host.setField(index, QString());
    m_host.setField(PF::User, m_session.userName());
    m_host.setField(PF::Cell, CuvetteEntries()[DefaultCuvette]);
    m_host.setField(PF::Lambda, LambdaEntries()[DefaultLambda]);
    m_host.setField(PF::Resolution, ResolutionEntries()[DefaultResolution]);
    for (int index : ProgramFields::FlagFields)
        m_host.setField(index, QStringLiteral("0"));
}

// ---- save --------------------------------------------------------------------------------------

bool ProgEditFlow::CollectProgram(ProgramRecord& record) const {
    record = EmptyProgramRecord();
    // Every index is copied, but only the fields below User must be filled; User and later fields
    // may stay empty.
    for (int i = 0; i < PF::Count; ++i)
        record[i] = m_host.field(i);
    for (int i = 0; i < PF::User; ++i)
        if (record[i].isEmpty())
            return false;
    return true;
}

bool ProgEditFlow::MeasRangeOk(const ProgramRecord& record) const {
    // Val reads unparsable text as 0; the four values are narrowed to float for the range check.
    return m_calibration.CheckMeasRange(float(Val(record[PF::MRB])), float(Val(record[PF::MRE])),
                                        float(Val(record[PF::A0])), float(Val(record[PF::Slope])));
}

bool ProgEditFlow::ReadyToSave(ProgramRecord& record) {
    // The checks run in order, and the first failure shows one warning and stops the save.
    if (!CheckProgNum())
        return false;
    if (!CollectProgram(record)) {
        Warning(LoadResString(1159));
        return false;
    }
    if (!MeasRangeOk(record)) {
        Warning(LoadResString(1212) + CrLf + LoadResString(1213));
        return false;
    }
    return true;
}

void ProgEditFlow::SaveDevice() {
    Command command(*this);
    // A Send is also refused while the session's link is busy with another exchange.
    if (!command || m_session.linkBusy())
        return;
    ProgramRecord record;
    if (!ReadyToSave(record))
        return;
    const QString number = m_host.field(PF::Number);
    // After a No or a failed send the fields keep the user's edits.
    if (!SendToMeter(record, number))
        return;
    // After a successful send, reloads the program from the meter without pairs, so the boxes show
    // what the meter now holds.
    if (!LoadProgram(number, QString(), true, false))
        Error(1103);
    m_host.setField(PF::User, m_session.userName());
}

bool ProgEditFlow::SendToMeter(const ProgramRecord& record, const QString& number) {
    const bool exists = m_store.AlreadyExistsMeter(number);
    // An existing number needs a Yes, with No as the default button; any other answer sends
    // nothing.
    if (exists &&
        ShowMessage(m_box, ConsoleRules::ExistingQuestion(number, m_new), MsgIcon::Question,
                    MsgButtons::YesNo, 1095, MsgButton::No) != MsgButton::Yes)
        return false;
    m_host.setMousePointer(Hourglass);
    const bool ok = exists ? m_store.Modify(record) : m_store.AddNew(record);
    m_host.setMousePointer(DefaultPointer);
    // Called whether or not the send succeeded, so the console selects this number once the editor
    // closes.
    m_console.RequestSelProgram(number, QString(), true);
    if (ok)
        ShowMessage(m_box, LoadResString(1160), MsgIcon::Information, MsgButtons::Ok, 1054);
    else
        Error(exists ? 1106 : 1088);
    return ok;
}

void ProgEditFlow::SaveFile() {
    Command command(*this);
    if (!command)
        return;
    ProgramRecord record;
    if (!ReadyToSave(record))
        return;
    // The dialog proposes "PROG <number>.csv" in the working directory; cancelling returns no
    // path.
    const auto path = m_dialogs.saveFile(SaveDialogRequest(m_store.WorkDir(), record[PF::Number]));
    if (!path)
        return;
    if (!m_store.SaveToFile(record, *path))
        Error(1088);
    // The console selects the file by its bare name, even after a failed save.
    m_console.RequestSelProgram(QString(), BareFileName(*path), false);
}

// ---- calibration view --------------------------------------------------------------------------

QStringList ProgEditFlow::PairTexts() const {
    QStringList texts;
    // Values in box order from FirstPair, two per pair, as CalcCalLine hands them to the view.
    for (int i = 0; i < 2 * PF::PairCount; ++i)
        texts << m_host.field(PF::FirstPair + i);
    return texts;
}

void ProgEditFlow::CalcCalLine(bool showMessages) {
    m_cal.CalcCalLine(PairTexts(), showMessages);
    // The host redraws results and graph after every recomputation, including the silent one at
    // load.
    m_host.calibrationChanged();
}

void ProgEditFlow::Calculate() {
    Command command(*this);
    if (command)
        CalcCalLine(true);
}

void ProgEditFlow::TakeOver() {
    Command command(*this);
    if (!command)
        return;
    // A0 and Slope change only when the view has a result to take over.
    if (const auto texts = m_cal.TakeOver()) {
        m_host.setField(PF::A0, texts->first);
        m_host.setField(PF::Slope, texts->second);
    }
}

// ---- messages ----------------------------------------------------------------------------------

void ProgEditFlow::Error(int textId) {
    ShowMessage(m_box, LoadResString(textId), MsgIcon::Critical, MsgButtons::Ok, 1033);
}

void ProgEditFlow::Warning(const QString& text) {
    ShowMessage(m_box, text, MsgIcon::Exclamation, MsgButtons::Ok, 1115);
}
