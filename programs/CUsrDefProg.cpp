/*
 * Keeps the user-defined programs on the meter and in the working directory in step with the
 * caller. Each meter command opens the serial port, sends the opening frame, exchanges one command
 * frame and closes the port, inside a DialogueGuard taken by the public members. Update fills the
 * cached list m_list from the meter's number list and one read per number. Queries answer from
 * that cache alone, and every write is read back. Program files are listed through m_fileCache,
 * which forgets a path whenever it is written or deleted.
 */
#include "programs/CUsrDefProg.h"

#include "base/CCSVFile.h"
#include "base/CConfig.h"
#include "base/basSafeDelete.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/MeterCommands.h"
#include "meter/SerialLink.h"
#include "programs/ProgramFile.h"
#include "programs/ProgramProtocol.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ProgramProtocol;

namespace {
// Differently spelt paths to one file, relative or with '..', give the same key.
QString cacheKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Only a regular file of a program file's size is read; a file that does not begin like one is
// no program file, and is not read whole. A file that cannot be opened here goes on to the full
// read, which reports why.
bool worthReading(const QFileInfo& info) {
    if (!info.isFile() || info.size() > ProgramFile::MaxFileSize)
        return false;
    // An empty file is left to the full read, as there is nothing to peek at.
    if (info.size() == 0)
        return true;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return true;
    return ProgramFile::MayBeProgramFile(file.read(ProgramFile::PeekSize()));
}
} // namespace

CUsrDefProg::CUsrDefProg(SerialLink& link, CCommunication& comm, const CDevice& device,
                         CConfig& config, ITrash& trash, IMessageBox& box,
                         std::function<void()> yield)
    : m_link(link), m_comm(comm), m_device(device), m_config(config), m_trash(trash), m_box(box),
      m_yield(std::move(yield)) {
    // The working directory is taken from the configuration once here; setWorkDir keeps the copy
    // current.
    m_workDir = m_config.WorkDir();
}

// --- Working directory -------------------------------------------------------------------------

QString CUsrDefProg::WorkDir() const {
    return m_workDir;
}

bool CUsrDefProg::setWorkDir(const QString& strWorkDir) {
    // m_workDir is reread even when storing fails, so it matches what the configuration holds.
    const bool stored = m_config.setWorkDir(strWorkDir);
    m_workDir = m_config.WorkDir();
    return stored;
}

// --- Meter dialogues ---------------------------------------------------------------------------

bool CUsrDefProg::ExchangeOnce(const QByteArray& frame, QByteArray& answer) {
    // answer is emptied first, so a failed dialogue leaves no old bytes. The opening frame's reply
    // is discarded, and if that exchange fails the port is closed and the command is not sent.
    // Success needs both the answer and a clean close.
    answer.clear();
    if (!m_link.COMInit(m_comm.COMPort(), m_comm.Baudrate(), AnswerTime::Dialogue))
        return false;
    QByteArray opening;
    if (!m_link.COMSendAndReceive(OpeningFrame(), opening)) {
        m_link.COMDeinit();
        return false;
    }
    const bool answered = m_link.COMSendAndReceive(frame, answer);
    const bool closed = m_link.COMDeinit();
    return answered && closed;
}

bool CUsrDefProg::ReadProgNumListMeter(QByteArray& answer) {
    answer.clear();
    if (!m_link.COMInit(m_comm.COMPort(), m_comm.Baudrate(), AnswerTime::Dialogue))
        return false;
    QByteArray other;
    if (!m_link.COMSendAndReceive(OpeningFrame(), other)) {
        m_link.COMDeinit();
        return false;
    }
    // On success, the result is whether the port closed cleanly.
    if (m_link.COMSendAndReceive(ListFrame(), answer))
        return m_link.COMDeinit();
    // Tell the meter to end a list it may still be sending. A port that failed (an unplugged
    // adapter) is closed already, and trying would only add a second error box to the first.
    m_link.COMContinue();
    if (m_link.isOpen())
        m_link.COMSendAndReceive(EndFrame(), other);
    m_link.COMDeinit();
    return false;
}

bool CUsrDefProg::ReadProgMeter(const QString& number, QByteArray& answer) {
    const std::optional<QByteArray> frame = ReadFrame(number);
    // When ReadFrame gives no frame, the call fails before the port is opened.
    return frame && ExchangeOnce(*frame, answer);
}

bool CUsrDefProg::WriteProgMeter(const ProgramRecord& record, Write kind) {
    const std::optional<QByteArray> frame =
        WriteFrame(record, kind == Write::New ? WriteKind::New : WriteKind::Modified);
    QByteArray answer;
    // Needs a frame, a completed exchange and a reply that WriteAccepted approves; the reply is
    // otherwise dropped.
    return frame && ExchangeOnce(*frame, answer) && WriteAccepted(answer);
}

bool CUsrDefProg::DeleteProgMeter(const QString& number) {
    const std::optional<QByteArray> frame = EraseFrame(number);
    QByteArray answer;
    return frame && ExchangeOnce(*frame, answer) && EraseAccepted(answer);
}

bool CUsrDefProg::DeleteAllProgsMeter() {
    QByteArray answer;
    return ExchangeOnce(EraseAllFrame(), answer) && EraseAccepted(answer);
}

bool CUsrDefProg::FetchProgram(const QString& number, MeterProgEntry& entry) {
    QByteArray answer;
    if (!ReadProgMeter(number, answer))
        return false;
    // entry is written only when the reply parses for the requested number.
    const std::optional<MeterProgEntry> read = ParseProgAnswer(answer, number);
    if (!read)
        return false;
    entry = *read;
    return true;
}

// --- Cached list -------------------------------------------------------------------------------

bool CUsrDefProg::Update() {
    // Setting the flag here undoes a StopUpdate from an earlier run. An offline meter counts as
    // success with an empty list, and a failed read also empties the list. A guard that cannot be
    // taken leaves the list as it was.
    m_fUpdate = true;
    if (!m_device.Online()) {
        m_list.clear();
        return true;
    }
    SerialLink::DialogueGuard guard(m_link);
    if (!guard)
        return false;
    QByteArray answer;
    const bool ok = ReadProgNumListMeter(answer) && ReadProgramsOfList(answer);
    if (!ok)
        m_list.clear();
    return ok;
}

// A cancel at any point, also while the list is being taken apart, fails the update: a list of
// numbers whose programs were never read would show the console programs that are not there.
bool CUsrDefProg::ReadProgramsOfList(const QByteArray& answer) {
    const ProgNumList listed = ParseProgNumList(answer);
    if (!listed.ok())
        return false;
    // The window system runs once per line of the list and once after it: a Cancel pressed now
    // ends the update before any program is read.
    for (qsizetype i = 0; i <= listed.numbers.size(); ++i) {
        if (m_yield)
            m_yield();
        if (!m_fUpdate)
            return false;
    }
    QList<MeterProgEntry> entries;
    for (const QString& number : listed.numbers) {
        MeterProgEntry entry;
        // The flag is tested again before each read; on any failure the entries read so far are
        // dropped and Update clears the list.
        if (!m_fUpdate || !FetchProgram(number, entry))
            return false;
        entries << entry;
    }
    return m_list.assign(entries);
}

bool CUsrDefProg::StopUpdate() {
    // Only clears the flag; an update in progress fails at its next check.
    m_fUpdate = false;
    return true;
}

bool CUsrDefProg::ListMeter(QStringList& strProgList, int& intNumProgs) const {
    const QStringList numbers = m_list.numbers();
    // The caller's list is grown but never shrunk: five entries and three programs overwrite the
    // first three and keep the last two, so intNumProgs tells how many are valid.
    if (strProgList.size() < numbers.size())
        strProgList.resize(numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i)
        strProgList[i] = numbers[i];
    intNumProgs = int(numbers.size());
    return true;
}

bool CUsrDefProg::AlreadyExistsMeter(const QString& strProgNum) const {
    return m_list.find(strProgNum) != nullptr;
}

std::optional<QString> CUsrDefProg::FreeProgNum() const {
    // Searches the cached list only, from 900 up to 949 on devices with reduced user methods and
    // up to 999 otherwise; with 900 and 901 taken it gives "902".
    const int top = m_device.HasReducedUserMethods(QString()) ? 949 : 999;
    for (int n = 900; n <= top; ++n)
        if (!AlreadyExistsMeter(QString::number(n)))
            return QString::number(n);
    return std::nullopt;
}

bool CUsrDefProg::GetFreeProgNumMeter(QString& strProgNum) const {
    // strProgNum stays empty when no number is free.
    strProgNum.clear();
    const std::optional<QString> free = FreeProgNum();
    if (free)
        strProgNum = *free;
    return free.has_value();
}

bool CUsrDefProg::GetProgramMeter(ProgramRecord& strProgram, const QString& strProgNum) const {
    // A record of the wrong size is left untouched; otherwise it is cleared before the lookup, so
    // an unknown number leaves it empty.
    if (!HasProgramSize(strProgram))
        return false;
    for (QString& text : strProgram)
        text.clear();
    const MeterProgEntry* entry = m_list.find(strProgNum);
    if (!entry)
        return false;
    const ProgramRecord record = entry->toRecord();
    for (int i = 0; i < ProgramField::Count; ++i)
        strProgram[i] = record[i];
    return true;
}

// The list takes what the meter reports after the write, not the caller's texts.
bool CUsrDefProg::StoreAndReadBack(const ProgramRecord& record, Write kind) {
    if (!HasProgramSize(record))
        return false;
    SerialLink::DialogueGuard guard(m_link);
    if (!guard)
        return false;
    MeterProgEntry entry;
    // The number field names the program to read back, and the write must succeed first; new
    // entries are inserted, modified ones replace theirs, and the list's own result is returned.
    if (!WriteProgMeter(record, kind) || !FetchProgram(record.at(ProgramField::Number), entry))
        return false;
    return kind == Write::New ? m_list.insert(entry) : m_list.replace(entry);
}

bool CUsrDefProg::AddNew(const ProgramRecord& strProgram) {
    return StoreAndReadBack(strProgram, Write::New);
}

bool CUsrDefProg::Modify(const ProgramRecord& strProgram) {
    return StoreAndReadBack(strProgram, Write::Modified);
}

bool CUsrDefProg::Delete(const QString& strProgNum) {
    SerialLink::DialogueGuard guard(m_link);
    if (!guard || !DeleteProgMeter(strProgNum))
        return false;
    // The cache changes only after the meter accepts the erase.
    return m_list.remove(strProgNum);
}

bool CUsrDefProg::DeleteAll() {
    SerialLink::DialogueGuard guard(m_link);
    if (!guard || !DeleteAllProgsMeter())
        return false;
    m_list.clear();
    return true;
}

// --- Program files -----------------------------------------------------------------------------

QString CUsrDefProg::PathInWorkDir(const QString& fileName) const {
    // Plain concatenation with '/': the file name is taken as given, relative to the working
    // directory.
    return m_workDir + QLatin1Char('/') + fileName;
}

std::optional<ProgramRecord> CUsrDefProg::ReadProgramFile(const QString& path) {
    // Files rejected by the size and header peek are not read at all; after that, the read and the
    // parse can each fail.
    if (!worthReading(QFileInfo(path)))
        return std::nullopt;
    QByteArray bytes;
    if (!CCSVFile(m_box).ReadFile(bytes, path))
        return std::nullopt;
    return ProgramFile::Parse(bytes);
}

std::optional<QList<ProgramFileCache::Listed>> CUsrDefProg::ScanWorkDir() {
    // Lists at most as many files as the meter list holds. The callback gives the number field of
    // a file that parses as a program, and nothing for any other file.
    return m_fileCache.list(m_workDir, MeterProgList::MaxEntries,
                            [this](const QString& path) -> std::optional<QString> {
                                const std::optional<ProgramRecord> r = ReadProgramFile(path);
                                if (!r)
                                    return std::nullopt;
                                return r->at(ProgramField::Number);
                            });
}

bool CUsrDefProg::ListPC(QStringList& strProgNumList, QStringList& strFileNameList,
                         int& intNumProgs) {
    // The outputs are reset first, so a failed scan leaves them empty with a count of 0.
    intNumProgs = 0;
    strProgNumList.clear();
    strFileNameList.clear();
    const std::optional<QList<ProgramFileCache::Listed>> listed = ScanWorkDir();
    if (!listed)
        return false;
    for (const ProgramFileCache::Listed& l : *listed) {
        strProgNumList << l.number;
        strFileNameList << l.fileName;
    }
    intNumProgs = int(listed->size());
    return true;
}

bool CUsrDefProg::SaveToFile(const ProgramRecord& strProgram, const QString& strFilePath) {
    const std::optional<QByteArray> bytes = ProgramFile::Format(strProgram);
    if (!bytes)
        return false;
    // The cache entry is dropped before the write, so the next scan rereads the file whatever the
    // write did.
    m_fileCache.forget(cacheKey(strFilePath));
    return CCSVFile(m_box).WriteFile(strFilePath, *bytes);
}

bool CUsrDefProg::ReadFromFile(ProgramRecord& strProgram, const QString& strFileName) {
    if (!HasProgramSize(strProgram))
        return false;
    const QString path = PathInWorkDir(strFileName);
    if (!QFileInfo::exists(path))
        return false;
    const std::optional<ProgramRecord> read = ReadProgramFile(path);
    if (!read)
        return false;
    // strProgram is filled only after a successful parse, with the first ProgramField::Count
    // fields.
    for (int i = 0; i < ProgramField::Count; ++i)
        strProgram[i] = read->at(i);
    return true;
}

bool CUsrDefProg::DeleteFile(const QString& strFileName) {
    const QString path = PathInWorkDir(strFileName);
    if (!QFileInfo::exists(path))
        return false;
    // The trash asks first and names what it could not move; the outcome shows in the listing.
    SafeDeleteFiles({path}, 1, m_trash, m_box);
    // Returns true once the file existed, whatever the trash did; the cache entry is dropped
    // either way, so the next scan looks again.
    m_fileCache.forget(cacheKey(path));
    return true;
}

bool CUsrDefProg::DeleteFileAll() {
    const std::optional<QList<ProgramFileCache::Listed>> listed = ScanWorkDir();
    if (!listed)
        return false;
    QStringList paths;
    for (const ProgramFileCache::Listed& l : *listed) {
        paths << PathInWorkDir(l.fileName);
        // A listed file that has gone since the scan fails the whole call before anything is moved
        // to the trash.
        if (!QFileInfo::exists(paths.last()))
            return false;
    }
    SafeDeleteFiles(paths, int(paths.size()), m_trash, m_box);
    for (const QString& path : paths)
        m_fileCache.forget(cacheKey(path));
    return true;
}
