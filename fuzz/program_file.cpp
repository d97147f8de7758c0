// A program file as a user's folder may hold it (hand-edited, cut, binary, another format), and a
// program as the editor may hand it over. A file that reads writes back byte for byte; a read
// never folds a surplus into a field (no field holds ";", and none of line 2 or the pairs holds a
// CR LF); the store reads from disk exactly what the parser reads, lists it under its number, and
// shows a box only for an empty file. A program whose texts hold no ";", CR or LF writes a file
// that reads back as the same 35 texts; any other is refused.
//
// Input: the file's bytes; split at 0x1E, also the texts of a program (missing ones empty).
#include "FakeSerialPort.h"
#include "FuzzSupport.h"
#include "base/CConfig.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/Ansi.h"
#include "programs/CUsrDefProg.h"
#include "programs/ProgramFile.h"

namespace {

bool hasLineEndChar(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

void checkParse(const QByteArray& bytes, const std::optional<ProgramRecord>& read) {
    if (!read)
        return;
    FUZZ_CHECK(read->size() == ProgramField::Count);
    bool lineEnds = false;
    for (const QString& text : *read) {
        FUZZ_CHECK(!text.contains(QLatin1Char(';')));
        FUZZ_CHECK(!text.contains(QLatin1String("\r\n")));
        lineEnds = lineEnds || hasLineEndChar(text);
    }
    const std::optional<QByteArray> written = ProgramFile::Format(*read);
    FUZZ_CHECK(written.has_value() == !lineEnds);
    // The older form reads with its flags "0" and writes in the newer one.
    if (written && bytes.startsWith(ProgramFile::Header + "\r\n"))
        FUZZ_CHECK(*written == bytes);
}

class Store {
public:
    Store() : link(port, clock, box), comm(link), device(link, comm, box), config(folders, box) {
        store = std::make_unique<CUsrDefProg>(link, comm, device, config, trash, box);
        store->setWorkDir(Fuzz::folder());
    }
    FakeSerialPort port;
    FakeClock clock;
    FakeMessageBox box;
    FakeSpecialFolders folders;
    FakeTrash trash;
    SerialLink link;
    CCommunication comm;
    CDevice device;
    CConfig config;
    std::unique_ptr<CUsrDefProg> store;
};

void checkStore(const QByteArray& bytes, const std::optional<ProgramRecord>& read) {
    static Store s;
    Fuzz::clearFolder();
    Fuzz::writeFile(QStringLiteral("p.csv"), bytes);
    s.box.clear();
    ProgramRecord r = EmptyProgramRecord();
    const bool ok = s.store->ReadFromFile(r, QStringLiteral("p.csv"));
    FUZZ_CHECK(ok == read.has_value());
    if (ok)
        FUZZ_CHECK(r == *read);
    FUZZ_CHECK(s.box.shown.size() == (bytes.isEmpty() ? 1 : 0));

    QStringList numbers, names;
    int n = -1;
    FUZZ_CHECK(s.store->ListPC(numbers, names, n));
    FUZZ_CHECK(n == (ok ? 1 : 0));
    if (ok)
        FUZZ_CHECK(numbers[0] == read->at(0) && names[0] == QLatin1String("p.csv"));
}

void checkWrite(const QByteArray& input) {
    ProgramRecord r = EmptyProgramRecord();
    const QList<QByteArray> texts = input.split('\x1E');
    for (int i = 0; i < ProgramField::Count && i < texts.size(); ++i)
        r[i] = Ansi::decode(texts[i]);
    bool writable = true;
    for (const QString& text : r)
        writable = writable && !text.contains(QLatin1Char(';')) && !hasLineEndChar(text);
    const std::optional<QByteArray> bytes = ProgramFile::Format(r);
    FUZZ_CHECK(bytes.has_value() == writable);
    if (bytes)
        FUZZ_CHECK(ProgramFile::Parse(*bytes) == r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::bytes(data, size);
    const std::optional<ProgramRecord> read = ProgramFile::Parse(bytes);
    checkParse(bytes, read);
    checkStore(bytes, read);
    checkWrite(bytes);
    return 0;
}
