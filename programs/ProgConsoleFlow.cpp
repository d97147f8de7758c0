/*
 * Drives the program console without widgets. Each command runs under a Command guard, calls the
 * program store, refills the meter list (numbers) and the PC list (number and file name), and ends
 * in UpdateConsoleButtons, which restores a selection and recomputes the buttons through
 * ConsoleRules. The selection is a list plus an index into m_meter or m_pc, so every refill of a
 * list first drops a selection in that list. Selecting an entry loads its program into the host's
 * detail frame. Refresh relists the working directory only when its folder stamp changes or enough
 * calls have passed.
 */
#include "programs/ProgConsoleFlow.h"

#include "base/BusyGuard.h"
#include "base/ErrorBox.h"
#include "base/StringTable.h"
#include "platform/FileDialogs.h"
#include "programs/IProgramStore.h"
#include "programs/ProgEditRules.h"
#include "programs/ProgramSession.h"

#include <QDateTime>
#include <QFileInfo>
#include <optional>

namespace {
// Pointer codes handed to the host's setMousePointer: the wait pointer while a store call runs,
// the normal one after it.
constexpr int Hourglass = 11;
constexpr int DefaultPointer = 0;
// The store fills lists of this many places: every number from 900 to 999.
constexpr int ListPlaces = 100;

} // namespace

// One command at a time: a second one (from a yield of the first) is refused.
class ProgConsoleFlow::Command : public BusyGuard {
public:
    // The guard is false while another command runs; the host is then told the selection changed,
    // so it can show the selection that still stands rather than the one the refused click made.
    explicit Command(ProgConsoleFlow& flow) : BusyGuard(flow.m_busy) {
        if (!*this)
            flow.m_host.selectionChanged(); // a refused click leaves the selection as it was
    }
};

namespace {
// Change working directory, New and Modify hold the lists still while their dialog is open.
class RefreshPause {
public:
    // A counter rather than a flag, so pauses can nest; Refresh does nothing while it is above
    // zero, and the destructor gives the count back on every return path.
    explicit RefreshPause(int& paused) : m_paused(paused) { ++m_paused; }
    ~RefreshPause() { --m_paused; }
    RefreshPause(const RefreshPause&) = delete;
    RefreshPause& operator=(const RefreshPause&) = delete;

private:
    int& m_paused;
};
} // namespace

// An empty stamp function is replaced by StampOfFolder, so m_folderStamp can always be called.
ProgConsoleFlow::ProgConsoleFlow(IProgConsoleHost& host, IProgramStore& store,
                                 IProgramSession& session, IMessageBox& box, IFileDialogs& dialogs,
                                 FolderStamp folderStamp)
    : m_host(host), m_store(store), m_session(session), m_box(box), m_dialogs(dialogs),
      m_folderStamp(folderStamp ? std::move(folderStamp) : FolderStamp(&StampOfFolder)) {
    // Before Load computes the buttons, only New is enabled.
    m_buttons.newProgram = true;
}

QString ProgConsoleFlow::StampOfFolder(const QString& folder) {
    const QFileInfo info(folder);
    // Empty for an empty path or for anything that is not a directory; an empty stamp makes
    // Refresh list the folder on every call.
    if (folder.isEmpty() || !info.isDir())
        return {};
    return QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':') +
           QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

// ---- load --------------------------------------------------------------------------------------

void ProgConsoleFlow::Load() {
    // Order matters: the meter is read first so the list and m_fProgsLoaded reflect it, the
    // directory is shown before its files are listed, and the buttons come last with the first
    // entry selected, meter list preferred.
    Command command(*this);
    if (!command)
        return;
    // A failed or cancelled read still goes on to fill the list, which the store then leaves
    // empty.
    m_fProgsLoaded = LoadProgsMeter();
    if (!FillListMeter())
        Error(1150);
    ShowWorkDir();
    if (!FillListPC())
        Error(1164);
    UpdateConsoleButtons(true, true, QString());
}

bool ProgConsoleFlow::LoadProgsMeter() {
    m_host.setMousePointer(Hourglass);
    // When the wait window cannot be shown, the update is skipped and counts as a failure; the
    // wait window is closed and the pointer restored either way.
    bool ok = m_host.showWait(1149);
    if (ok)
        ok = m_store.Update();
    m_host.closeWait();
    m_host.setMousePointer(DefaultPointer);
    if (!ok)
        Error(1150);
    return ok;
}

// ---- lists -------------------------------------------------------------------------------------

bool ProgConsoleFlow::FillListMeter() {
    // The selection is an index into m_meter, so it is dropped before the list is rebuilt rather
    // than left pointing at another entry.
    if (m_selList == List::Meter)
        ClearSelection();
    m_meter.clear();
    // Sized to the places the store fills; the reported count is clamped into 0..size, so a count
    // of 120 keeps 100 numbers and -1 keeps none.
    QStringList numbers(ListPlaces);
    int count = 0;
    // On failure m_meter stays empty, and the host is still told the list changed.
    const bool ok = m_store.ListMeter(numbers, count);
    if (ok)
        m_meter = numbers.mid(0, qBound(0, count, int(numbers.size())));
    m_host.listsChanged();
    return ok;
}

bool ProgConsoleFlow::ListPC(QList<PcEntry>& entries) {
    entries.clear();
    QStringList numbers(ListPlaces), names(ListPlaces);
    int count = 0;
    if (!m_store.ListPC(numbers, names, count))
        return false;
    // Entries go only as far as both lists reach: a count of 5 with 5 numbers but 3 names gives 3
    // entries.
    count = qBound(0, count, int(qMin(numbers.size(), names.size())));
    for (int i = 0; i < count; ++i)
        entries.append({numbers[i], names[i]});
    return true;
}

bool ProgConsoleFlow::FillListPC() {
    if (m_selList == List::PC)
        ClearSelection();
    // The stamp is taken and the tick count reset before listing, so Refresh compares later stamps
    // with the folder as this listing saw it.
    m_listedStamp = m_folderStamp(m_store.WorkDir());
    m_ticksSinceListing = 0;
    const bool ok = ListPC(m_pc);
    m_host.listsChanged();
    return ok;
}

void ProgConsoleFlow::ShowWorkDir() {
    const QString dir = m_store.WorkDir();
    m_host.showWorkDir(ConsoleRules::ShortWorkDir(dir), dir);
}

void ProgConsoleFlow::Refresh() {
    // No relisting while a command runs or a dialog holds the lists still.
    if (m_busy || m_refreshPaused > 0)
        return;
    // Listing a folder of thousands of files costs a status call for each; while the folder's
    // own stamp stands still, no file came, went or was renamed.
    const QString stamp = m_folderStamp(m_store.WorkDir());
    // Skips while the stamp is known and unchanged, counting the skipped calls; the
    // FullListingTicks-th unchanged call lists anyway. With a limit of 5, calls 1 to 4 skip and
    // call 5 lists.
    if (!stamp.isEmpty() && stamp == m_listedStamp && ++m_ticksSinceListing < FullListingTicks)
        return;
    m_listedStamp = stamp;
    m_ticksSinceListing = 0;
    Command command(*this);
    // The selection is noted by key, number or file name, before the list changes, so Reselect can
    // find it at its new index.
    const Noted noted = NoteSelection();
    QList<PcEntry> fresh;
    ListPC(fresh); // a directory that cannot be read lists nothing, without a message
    // An unchanged listing leaves the list, its scrolling and its selection alone.
    if (fresh == m_pc)
        return;
    // Only a selection in the PC list holds an index into m_pc; a meter selection survives the
    // swap.
    if (m_selList == List::PC)
        ClearSelection();
    m_pc = fresh;
    m_host.listsChanged();
    // With nothing noted, the list is replaced and nothing is selected again.
    if (noted.ok)
        Reselect(noted);
}

// ---- selection ---------------------------------------------------------------------------------

bool ProgConsoleFlow::GetSelProgram(QString& strProgNum, QString& strFileName,
                                    bool& fMeterSelected) const {
    // The outputs are cleared first, so a false result leaves them empty; a meter selection yields
    // only the number, a PC selection only the file name, and an empty file name counts as no
    // selection.
    strProgNum.clear();
    strFileName.clear();
    fMeterSelected = false;
    if (m_selList == List::Meter) {
        fMeterSelected = true;
        strProgNum = m_meter[m_selIndex];
        return true;
    }
    if (m_selList == List::PC) {
        strFileName = m_pc[m_selIndex].fileName;
        return !strFileName.isEmpty();
    }
    return false;
}

bool ProgConsoleFlow::RequestSelProgram(const QString& strProgNum, const QString& strFileName,
                                        bool fMeterSelected) {
    // Only stores the key that ShowEditorAndReselect restores later; it always succeeds.
    m_strSelProgNum = strProgNum;
    m_strSelFileName = strFileName;
    m_fSelMeter = fMeterSelected;
    return true;
}

ProgConsoleFlow::Noted ProgConsoleFlow::NoteSelection() const {
    Noted noted;
    noted.ok = GetSelProgram(noted.progNum, noted.fileName, noted.meter);
    return noted;
}

void ProgConsoleFlow::Reselect(const Noted& noted) {
    // Selects by key, never the first entry directly: the number for a meter entry, the file name
    // for a PC entry; when the key is gone, SelectProgram falls back to the first entry.
    UpdateConsoleButtons(false, noted.meter, noted.meter ? noted.progNum : noted.fileName);
}

void ProgConsoleFlow::ClearSelection() {
    // Returns without notifying when nothing is selected, so the host hears only of real changes.
    if (m_selList == List::None)
        return;
    m_selList = List::None;
    m_selIndex = -1;
    m_host.selectionChanged();
}

void ProgConsoleFlow::Select(List list, int index) {
    // Selecting the entry that is selected already does nothing; any other selection runs the
    // click handling, as a click by the user does.
    if (m_selList == list && m_selIndex == index)
        return;
    m_selList = list;
    m_selIndex = index;
    m_host.selectionChanged();
    // The program comes from the store's meter list or from the entry's file; one that cannot be
    // read is reported and the frame cleared. UpdateConsoleButtons then looks the same key up
    // again, lands on this entry and stops at the early return above.
    if (list == List::Meter) {
        ProgramRecord record = EmptyProgramRecord();
        const QString number = m_meter[index];
        if (m_store.GetProgramMeter(record, number)) {
            ShowProgram(record);
        } else {
            Error(1103);
            ClearProgram();
        }
        UpdateConsoleButtons(false, true, number);
    } else {
        ProgramRecord record = EmptyProgramRecord();
        const QString fileName = m_pc[index].fileName;
        if (m_store.ReadFromFile(record, fileName)) {
            ShowProgram(record);
        } else {
            Error(1103);
            ClearProgram();
        }
        UpdateConsoleButtons(false, false, fileName);
    }
}

void ProgConsoleFlow::ClickMeter(int index) {
    Command command(*this);
    // A refused command or an index outside the list does nothing; this check keeps m_meter[index]
    // in range inside Select.
    if (!command || index < 0 || index >= m_meter.size())
        return;
    Select(List::Meter, index);
}

void ProgConsoleFlow::ClickPC(int index) {
    Command command(*this);
    // Same guard as ClickMeter, for m_pc.
    if (!command || index < 0 || index >= m_pc.size())
        return;
    Select(List::PC, index);
}

bool ProgConsoleFlow::FindAndSelect(bool fMeterList, const QString& strKey) {
    // Both lists match the whole key: a program number, or the bare name of the file that was
    // selected, never a part of another entry.
    if (fMeterList) {
        // indexOf gives the first exact match.
        const int i = int(m_meter.indexOf(strKey));
        if (i < 0)
            return false;
        Select(List::Meter, i);
        return true;
    }
    for (int i = 0; i < m_pc.size(); ++i) {
        if (m_pc[i].fileName == strKey) {
            Select(List::PC, i);
            return true;
        }
    }
    return false;
}

bool ProgConsoleFlow::SelectProgram(bool fSelectFirst, bool fPreferMeter, const QString& strKey) {
    const bool meterFilled = !m_meter.isEmpty();
    const bool pcFilled = !m_pc.isEmpty();
    if (fSelectFirst) {
        const bool preferredFilled = fPreferMeter ? meterFilled : pcFilled;
        const bool otherFilled = fPreferMeter ? pcFilled : meterFilled;
        if (preferredFilled || otherFilled) {
            // Picks the preferred list when it has entries, else the other. Preferring the meter
            // with it empty but the PC list filled gives false == true, so the PC list; preferring
            // the PC list with it empty gives false == false, so the meter list.
            const bool meter = preferredFilled == fPreferMeter;
            Select(meter ? List::Meter : List::PC, 0);
            return true;
        }
        // Both lists empty: the frame is cleared and nothing new is selected.
        ClearProgram();
        return false;
    }
    // Without first: an empty preferred list falls to the first entry of the other; a key not
    // found in the preferred list falls to that list's first entry. This branch returns true
    // whatever ends up selected.
    if (!(fPreferMeter ? meterFilled : pcFilled))
        SelectProgram(true, !fPreferMeter, QString());
    else if (!FindAndSelect(fPreferMeter, strKey))
        SelectProgram(true, fPreferMeter, QString());
    return true;
}

bool ProgConsoleFlow::UpdateConsoleButtons(bool fSelectFirst, bool fPreferMeter,
                                           const QString& strKey) {
    // Selection first, because the button rules read which list holds it; the result is always
    // true.
    SelectProgram(fSelectFirst, fPreferMeter, strKey);
    ConsoleState state;
    state.meterCount = int(m_meter.size());
    state.pcCount = int(m_pc.size());
    state.meterSelected = m_selList == List::Meter;
    state.pcSelected = m_selList == List::PC;
    state.online = m_session.online();
    state.progsLoaded = m_fProgsLoaded;
    m_buttons = ConsoleRules::Buttons(state);
    m_host.setButtons(m_buttons);
    return true;
}

// ---- detail frame ------------------------------------------------------------------------------

bool ProgConsoleFlow::ShowProgram(const ProgramRecord& record) {
    // When the main fields cannot be shown, the flag fields are left as they were.
    if (!ProgramFields::ShowMain(m_host, record, m_box))
        return false;
    ProgramFields::ShowFlags(m_host, record);
    return true;
}

void ProgConsoleFlow::ClearProgram() {
    // List fields are skipped here and set to their default entries below; every flag field then
    // gets "0".
    for (int i = 0; i <= ProgramFields::LastMainField; ++i)
        if (!ProgramFields::IsListField(i))
            m_host.setField(i, QString());
    using namespace ProgEditRules;
    m_host.setField(ProgramField::Cell, CuvetteEntries()[DefaultCuvette]);
    m_host.setField(ProgramField::Lambda, LambdaEntries()[DefaultLambda]);
    m_host.setField(ProgramField::Resolution, ResolutionEntries()[DefaultResolution]);
    for (int index : ProgramFields::FlagFields)
        m_host.setField(index, QStringLiteral("0"));
}

// ---- commands ----------------------------------------------------------------------------------

bool ProgConsoleFlow::MeterCommandAllowed() const {
    // Meter commands return silently while the link is busy.
    return !m_session.linkBusy();
}

template <typename F> bool ProgConsoleFlow::WithHourglass(F&& storeCall) {
    // The pointer is restored whatever the call returns.
    m_host.setMousePointer(Hourglass);
    const bool ok = storeCall();
    m_host.setMousePointer(DefaultPointer);
    return ok;
}

void ProgConsoleFlow::ChangeWorkDir() {
    Command command(*this);
    if (!command)
        return;
    {
        // The inner block ends the pause before the command guard is released.
        RefreshPause pause(m_refreshPaused);
        const Noted noted = NoteSelection();
        // An empty path means the dialog was cancelled: nothing changes, but the noted selection
        // is still restored and the buttons recomputed.
        const QString path = m_host.chooseDirectory(m_store.WorkDir());
        if (!path.isEmpty()) {
            // The frame and the list use WorkDir as read back after the change.
            m_store.setWorkDir(path);
            ShowWorkDir();
            if (!FillListPC())
                Error(1164);
        }
        Reselect(noted);
    }
}

void ProgConsoleFlow::DeleteMeter() {
    Command command(*this);
    if (!command || m_selList != List::Meter || !MeterCommandAllowed())
        return;
    // m_selList is Meter here, so m_selIndex indexes m_meter.
    const QString number = m_meter[m_selIndex];
    if (!m_host.confirm(ConsoleRules::EraseQuestion(number)))
        return;
    if (!WithHourglass([&] { return m_store.Delete(number); }))
        Error(1097);
    // Refilled even after a failed erase, so the list shows what the store holds; then the first
    // entry is selected, meter list first.
    if (!FillListMeter())
        Error(1152);
    UpdateConsoleButtons(true, true, QString());
}

void ProgConsoleFlow::DeleteAllMeter() {
    Command command(*this);
    if (!command || m_meter.isEmpty() || !MeterCommandAllowed())
        return;
    if (!m_host.confirm(LoadResString(1099)))
        return;
    if (!WithHourglass([&] { return m_store.DeleteAll(); }))
        Error(1100);
    if (!FillListMeter())
        Error(1152);
    // After a successful erase the meter list is empty, so the first PC entry is preferred.
    UpdateConsoleButtons(true, false, QString());
}

void ProgConsoleFlow::DeletePC() {
    Command command(*this);
    if (!command || m_selList != List::PC)
        return;
    // The file name is noted before the list is refilled; a PC selection without a name is
    // reported.
    const Noted noted = NoteSelection();
    if (!noted.ok) {
        Error(1158);
        return;
    }
    // The store asks before the file goes to the trash and names what could not be moved.
    if (!m_store.DeleteFile(noted.fileName))
        Error(1097);
    if (!FillListPC())
        Error(1164);
    // Reselects by the file's name; once the file is gone, the first PC entry is selected.
    UpdateConsoleButtons(false, false, noted.fileName);
}

void ProgConsoleFlow::DeleteAllPC() {
    Command command(*this);
    if (!command || m_pc.isEmpty())
        return;
    // Needs a selection even though every file is concerned; it is restored by key afterwards.
    const Noted noted = NoteSelection();
    if (!noted.ok) {
        Error(1158);
        return;
    }
    if (!m_store.DeleteFileAll())
        Error(1100);
    if (!FillListPC())
        Error(1164);
    Reselect(noted);
}

ProgConsoleFlow::CopyOutcome ProgConsoleFlow::CopyMeterProgramToPC(const QString& number) {
    ProgramRecord record = EmptyProgramRecord();
    if (!m_store.GetProgramMeter(record, number)) {
        Warning(LoadResString(1158));
        return CopyOutcome::Missing;
    }
    // The file gets the session's user name in place of the user the meter record carries.
    record[ProgramField::User] = m_session.userName();
    const auto path =
        m_dialogs.saveFile(ProgEditRules::SaveDialogRequest(m_store.WorkDir(), number));
    // No path: the save dialog was cancelled.
    if (!path)
        return CopyOutcome::Cancelled;
    if (!m_store.SaveToFile(record, *path)) {
        Error(1088);
        return CopyOutcome::SaveFailed;
    }
    return CopyOutcome::Copied;
}

void ProgConsoleFlow::CopyToPC() {
    Command command(*this);
    if (!command || m_selList != List::Meter)
        return;
    const QString number = m_meter[m_selIndex];
    const CopyOutcome outcome = CopyMeterProgramToPC(number);
    // A failed save has been reported and the list is refilled all the same.
    if (outcome == CopyOutcome::Missing || outcome == CopyOutcome::Cancelled)
        return;
    if (!FillListPC())
        Error(1164);
    // The copied meter entry stays selected.
    UpdateConsoleButtons(false, true, number);
}

void ProgConsoleFlow::CopyToPCAll() {
    Command command(*this);
    if (!command || m_meter.isEmpty())
        return;
    const Noted noted = NoteSelection();
    if (!noted.ok) {
        Error(1158);
        return;
    }
    // The list as it stands now: refills during the copy do not shift what is copied.
    const QStringList numbers = m_meter;
    for (const QString& number : numbers) {
        const CopyOutcome outcome = CopyMeterProgramToPC(number);
        // Cancel warns once and stops the loop; a missing program or a failed save stops it too,
        // already reported.
        if (outcome == CopyOutcome::Cancelled)
            Warning(ConsoleRules::CopyCancelledText());
        if (outcome != CopyOutcome::Copied)
            return;
        // After each file the PC list is refilled and the noted selection restored; a list that
        // cannot be read ends the loop with the first entry selected.
        if (!FillListPC()) {
            Error(1164);
            UpdateConsoleButtons(true, true, QString());
            return;
        }
        Reselect(noted);
    }
}

ProgConsoleFlow::SendOutcome ProgConsoleFlow::SendFileToMeter(const QString& fileName,
                                                              bool inCopyAll) {
    ProgramRecord record = EmptyProgramRecord();
    if (!m_store.ReadFromFile(record, fileName)) {
        Error(1103);
        return SendOutcome::Unreadable;
    }
    // The number comes from the file's contents, not its name, and decides between changing and
    // adding.
    const QString number = record[ProgramField::Number];
    if (m_store.AlreadyExistsMeter(number)) {
        // No is the default button; Cancel is offered only within copy all, where it ends the
        // whole run.
        const MsgButton answer = ShowMessage(
            m_box, ConsoleRules::ExistingQuestion(number), MsgIcon::Question,
            inCopyAll ? MsgButtons::YesNoCancel : MsgButtons::YesNo, 1095, MsgButton::No);
        if (answer == MsgButton::Cancel && inCopyAll) {
            Warning(ConsoleRules::CopyCancelledText());
            return SendOutcome::Cancelled;
        }
        // Any answer but Yes skips this file without sending it.
        if (answer != MsgButton::Yes)
            return SendOutcome::Skipped;
        if (!WithHourglass([&] { return m_store.Modify(record); })) {
            Error(1106);
            return SendOutcome::Failed;
        }
    } else if (!WithHourglass([&] { return m_store.AddNew(record); })) {
        Error(1088);
        return SendOutcome::Failed;
    }
    // A single send confirms success; copy all stays quiet per file.
    if (!inCopyAll)
        Information(1160);
    return SendOutcome::Sent;
}

void ProgConsoleFlow::CopyToMeter() {
    Command command(*this);
    if (!command || m_selList != List::PC || !MeterCommandAllowed())
        return;
    const QString fileName = m_pc[m_selIndex].fileName;
    // After a send that failed, or a No, the meter list is refilled all the same.
    if (SendFileToMeter(fileName, false) == SendOutcome::Unreadable)
        return;
    if (!FillListMeter())
        Error(1152);
    // The file just sent stays selected in the PC list.
    UpdateConsoleButtons(false, false, fileName);
}

void ProgConsoleFlow::CopyToMeterAll() {
    Command command(*this);
    if (!command || m_pc.isEmpty() || !MeterCommandAllowed())
        return;
    const Noted noted = NoteSelection();
    if (!noted.ok) {
        Error(1158);
        return;
    }
    const QList<PcEntry> files = m_pc;
    for (const PcEntry& file : files) {
        const SendOutcome outcome = SendFileToMeter(file.fileName, true);
        // Sent and skipped files continue the run; an unreadable file, a failed send or Cancel
        // stops it, each already reported.
        if (outcome != SendOutcome::Sent && outcome != SendOutcome::Skipped)
            return;
        if (!FillListMeter()) {
            Error(1152);
            UpdateConsoleButtons(true, true, QString());
            return;
        }
        Reselect(noted);
    }
}

void ProgConsoleFlow::ShowEditorAndReselect() {
    // Once showEditor returns, both lists are refilled and the key stored by GetSelProgram
    // restored: the number for a meter entry, the file name otherwise.
    m_host.showEditor();
    if (!FillListMeter())
        Error(1152);
    if (!FillListPC())
        Error(1164);
    UpdateConsoleButtons(false, m_fSelMeter, m_fSelMeter ? m_strSelProgNum : m_strSelFileName);
}

void ProgConsoleFlow::NewProgram() {
    Command command(*this);
    if (!command)
        return;
    // Set before the free number check, so it reads true even when New stops at the warning.
    m_fNewPressed = true;
    RefreshPause pause(m_refreshPaused);
    QString number;
    // Without a free number the editor is not opened.
    if (!m_store.GetFreeProgNumMeter(number)) {
        Warning(ConsoleRules::NoFreeNumberText());
        return;
    }
    // Its result is not needed: with nothing selected the stored key is empty, and SelectProgram
    // then selects a first entry.
    GetSelProgram(m_strSelProgNum, m_strSelFileName, m_fSelMeter);
    ShowEditorAndReselect();
}

void ProgConsoleFlow::ModifyProgram() {
    Command command(*this);
    if (!command)
        return;
    m_fNewPressed = false;
    RefreshPause pause(m_refreshPaused);
    // Modify needs a selection; without one it reports and opens nothing.
    if (!GetSelProgram(m_strSelProgNum, m_strSelFileName, m_fSelMeter)) {
        Error(1158);
        return;
    }
    ShowEditorAndReselect();
}

// ---- messages ----------------------------------------------------------------------------------

void ProgConsoleFlow::Error(int textId) {
    // Error, Warning and Information differ only in icon and in where the text comes from; each
    // shows a single Ok button.
    ShowMessage(m_box, LoadResString(textId), MsgIcon::Critical, MsgButtons::Ok, 1033);
}

void ProgConsoleFlow::Warning(const QString& text) {
    ShowMessage(m_box, text, MsgIcon::Exclamation, MsgButtons::Ok, 1115);
}

void ProgConsoleFlow::Information(int textId) {
    ShowMessage(m_box, LoadResString(textId), MsgIcon::Information, MsgButtons::Ok, 1054);
}
