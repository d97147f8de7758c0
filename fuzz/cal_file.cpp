// A calibration-record file as a user's folder may hold it (hand-edited, cut, binary, of another
// kind). A file that reads saves back the same bytes when it is written the way the program
// writes (checked by a plain reading of its own); any file that reads saves a file of eight
// lines whose value lines hold exactly their fields, and that reads back as the record with ";"
// and line breaks replaced. A failure says why. Through the record object the file reads as the
// parser reads it, the error box shows only for a field that cannot be used (or an empty file),
// and a record that did not read saves nothing and leaves an existing file as it was.
//
// Input: the file's bytes.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "FileSafeRecord.h"
#include "FuzzSupport.h"
#include "base/CConfig.h"
#include "base/CLogin.h"
#include "calrecords/CCalProtocol.h"
#include "calrecords/CalProtocolFile.h"
#include "calrecords/RecordFields.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"

namespace {

const QByteArray LotHeader = QByteArrayLiteral("LOTTOTAL;EXPIRY;MANUF;STDLOW;STDMID;STDHIGH");
constexpr int FieldsOfLine[] = {4, 4, 13, 13, 10, 10, 6, 6};

bool isWord(const QByteArray& field) {
    return field == "True" || field == "False";
}

bool fieldsArePlain(const QList<QByteArray>& fields) {
    for (const QByteArray& f : fields)
        if (f.contains('\r') || f.contains('\n'))
            return false;
    return true;
}

// Whether the file is one the program writes itself: six or eight lines, every value line with
// exactly its fields and none holding a line break, the flags as words, the count without a sign
// or leading zero, and line 7 the lot header (line 7 is not read, so only then it can come back).
bool writtenByProgram(const QByteArray& bytes, int calPts) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 6 && lines.size() != 8)
        return false;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].endsWith('\r') != (i + 1 < lines.size()))
            return false;
    QList<QList<QByteArray>> fields;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = i + 1 < lines.size() ? lines[i].chopped(1) : lines[i];
        fields.append(line.split(';'));
        if (fields[i].size() != FieldsOfLine[i] || !fieldsArePlain(fields[i]))
            return false;
    }
    if (lines.size() == 8 && lines[6].chopped(1) != LotHeader)
        return false;
    return isWord(fields[1][3]) && isWord(fields[3][11]) && isWord(fields[3][12]) &&
           fields[5][0] == QByteArray::number(calPts);
}

void checkShape(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    FUZZ_CHECK(lines.size() == 8);
    for (int i = 0; i < 8; ++i) {
        FUZZ_CHECK(lines[i].endsWith('\r') == (i < 7));
        FUZZ_CHECK(lines[i].count('\r') == (i < 7 ? 1 : 0));
        FUZZ_CHECK(lines[i].count(';') == FieldsOfLine[i] - 1);
    }
}

// Returns the text the program saves for the file, empty when the file does not read.
QByteArray checkParse(const QByteArray& bytes, const ParsedRecord& parsed) {
    FUZZ_CHECK(!parsed.record.Valid);
    FUZZ_CHECK(parsed.error.isEmpty() == (parsed.status != ParsedRecord::Failed));
    if (!parsed.ok())
        return {};
    CalProtocolRecord r = parsed.record;
    r.Valid = true;
    const std::optional<QByteArray> text = CalProtocolFile::BuildProtocolText(r);
    FUZZ_CHECK(text.has_value());
    checkShape(*text);
    ParsedRecord back = CalProtocolFile::ParseProtocolText(*text);
    FUZZ_CHECK(back.ok());
    back.record.Valid = true;
    FUZZ_CHECK(back.record == fileSafe(r));
    FUZZ_CHECK(CalProtocolFile::BuildProtocolText(back.record) == text);
    if (writtenByProgram(bytes, r.CalPts)) {
        const bool withLot = bytes.count('\n') == 7;
        FUZZ_CHECK(*text == (withLot ? bytes : bytes + "\r\n" + LotHeader + "\r\n;;;;;"));
    }
    return *text;
}

class Store {
public:
    Store() : link(port, clock, box), comm(link), device(link, comm, box), config(folders, box) {
        cal = std::make_unique<CCalProtocol>(link, comm, device, login, config, box);
    }
    FakeSerialPort port;
    FakeClock clock;
    FakeMessageBox box;
    FakeSpecialFolders folders;
    CLogin login;
    SerialLink link;
    CCommunication comm;
    CDevice device;
    CConfig config;
    std::unique_ptr<CCalProtocol> cal;
};

void checkStore(const QByteArray& bytes, const ParsedRecord& parsed, const QByteArray& saved) {
    static Store s;
    Fuzz::clearFolder();
    const QString in = Fuzz::writeFile(QStringLiteral("in.csv"), bytes);
    const QByteArray old = QByteArrayLiteral("the file saved before");
    const QString out = Fuzz::writeFile(QStringLiteral("out.csv"), old);
    s.box.clear();
    const bool ok = s.cal->ReadFromFile(in);
    FUZZ_CHECK(ok == parsed.ok());
    FUZZ_CHECK(s.cal->IsProtocolValid() == ok);
    const bool boxExpected = bytes.isEmpty() || parsed.status == ParsedRecord::Failed;
    FUZZ_CHECK(s.box.shown.size() == (boxExpected ? 1 : 0));
    FUZZ_CHECK(s.cal->SaveToFile(out) == ok);
    FUZZ_CHECK(Fuzz::readFile(out) == (ok ? saved : old));
    FUZZ_CHECK(Fuzz::filesInFolder().size() == 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::bytes(data, size);
    const ParsedRecord parsed = CalProtocolFile::ParseProtocolText(bytes);
    const QByteArray saved = checkParse(bytes, parsed);
    checkStore(bytes, parsed, saved);
    return 0;
}
