// The meter's answers to the two record commands, whatever the meter sends: a record is taken
// only from an answer of one of the record's shapes that ends in the OK terminator, its texts are
// exactly the answer's fields, no point is read beyond the answer or beyond three, and a failure
// says why. Read through the serial link into the record object, the same answer gives the same
// record (stamped with the meter and the user) or a cleared one, with the error box only for a
// field that cannot be used. Saved, any record makes a file of eight lines whose value lines hold
// exactly their fields, and that reads back as the record with ";" and line breaks replaced.
//
// Input: the answer's bytes, sent to "U.586" and "U.585" alike.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "FileSafeRecord.h"
#include "FuzzSupport.h"
#include "base/CConfig.h"
#include "base/CLogin.h"
#include "calrecords/CCalProtocol.h"
#include "calrecords/CalProtocolAnswer.h"
#include "calrecords/CalProtocolFile.h"
#include "calrecords/RecordFields.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/MeterCommands.h"
#include "meter/SerialLink.h"
#include "platform/Ansi.h"

namespace {

// The answer's fields as the meter numbers them, cut independently of the parser.
QList<QByteArray> plainFields(const QByteArray& answer) {
    return answer.chopped(MeterAnswer::OK.size()).mid(2).split(',');
}

QString plain(const QByteArray& field) {
    return Ansi::decode(field);
}

void checkDateAndTime(const CalProtocolRecord& r, const QList<QByteArray>& f) {
    FUZZ_CHECK(r.Year == plain(f[1]) && r.Month == plain(f[2]) && r.Day == plain(f[3]));
    FUZZ_CHECK(r.Hour == plain(f[4]) && r.Min == plain(f[5]) && r.Sec == plain(f[6]));
}

void checkTurbidity(const QByteArray& answer, const ParsedRecord& parsed) {
    if (parsed.status == ParsedRecord::Failed)
        FUZZ_CHECK(!parsed.error.isEmpty());
    if (!parsed.ok())
        return;
    FUZZ_CHECK(answer.endsWith(MeterAnswer::OK));
    const QList<QByteArray> f = plainFields(answer);
    FUZZ_CHECK(f.size() == 8);
    const CalProtocolRecord& r = parsed.record;
    FUZZ_CHECK(!r.IsPH && !r.Valid && r.CalPts == 0);
    checkDateAndTime(r, f);
    FUZZ_CHECK(r.Interval == plain(f[7]));
    FUZZ_CHECK(r.Mode.isEmpty() && r.Slope.isEmpty() && r.Asy.isEmpty() && r.Qual.isEmpty());
}

void checkPH(const QByteArray& answer, const ParsedRecord& parsed) {
    if (parsed.status == ParsedRecord::Failed)
        FUZZ_CHECK(!parsed.error.isEmpty());
    if (!parsed.ok())
        return;
    FUZZ_CHECK(answer.endsWith(MeterAnswer::OK));
    const QList<QByteArray> f = plainFields(answer);
    FUZZ_CHECK(f.size() == 16 || f.size() == 18 || f.size() == 21 || f.size() == 24);
    const CalProtocolRecord& r = parsed.record;
    FUZZ_CHECK(r.IsPH && !r.Valid);
    checkDateAndTime(r, f);
    FUZZ_CHECK(r.Slope == plain(f[8]) && r.Asy == plain(f[9]) && r.Interval == plain(f[11]));
    FUZZ_CHECK(r.Mode.isEmpty() == (f.size() == 16));
    FUZZ_CHECK(r.CalPts <= CalProtocolRecord::MaxCalPts);
    for (int i = 0; i < CalProtocolRecord::MaxCalPts; ++i) {
        const bool filled = i < r.CalPts;
        const int first = 15 + 3 * i;
        FUZZ_CHECK(!filled || first + 2 < f.size());
        FUZZ_CHECK(r.PHValues[i] == (filled ? plain(f[first]) : QString()));
        FUZZ_CHECK(r.VoltValues[i] == (filled ? plain(f[first + 1]) : QString()));
        FUZZ_CHECK(r.TempValues[i] == (filled ? plain(f[first + 2]) : QString()));
    }
}

// Saved with the lot, meter and user made of the answer's own texts as well.
void checkSaved(const ParsedRecord& parsed) {
    if (!parsed.ok())
        return;
    CalProtocolRecord r = parsed.record;
    r.Valid = true;
    r.Meter = r.LotTotal = r.StdHigh = r.Year;
    r.User = r.Manuf = r.Slope;
    const std::optional<QByteArray> text = CalProtocolFile::BuildProtocolText(r);
    FUZZ_CHECK(text.has_value());
    const QList<QByteArray> lines = text->split('\n');
    FUZZ_CHECK(lines.size() == 8);
    const int fieldsOfLine[] = {4, 4, 13, 13, 10, 10, 6, 6};
    for (int i = 0; i < 8; ++i) {
        FUZZ_CHECK(lines[i].endsWith('\r') == (i < 7));
        FUZZ_CHECK(lines[i].count('\r') == (i < 7 ? 1 : 0));
        FUZZ_CHECK(lines[i].count(';') == fieldsOfLine[i] - 1);
    }
    ParsedRecord back = CalProtocolFile::ParseProtocolText(*text);
    FUZZ_CHECK(back.ok());
    back.record.Valid = true;
    FUZZ_CHECK(back.record == fileSafe(r));
}

// The record object on an in-memory port, its meter identified once.
class Reader {
public:
    Reader() : link(port, clock, box), config(folders, box) {
        // The ports are looked at once, when the search is made: COM2 opens.
        port.openResults.insert(2, SerialError::none());
        comm = std::make_unique<CCommunication>(link);
        device = std::make_unique<CDevice>(link, *comm, box);
        login.setUserName(QStringLiteral("Fuzz"));
        port.responder = fakeMeter({{"U.400", MeterAnswer::OK},
                                    {"U.597", "\r\n2.05" + MeterAnswer::OK},
                                    {"U.595", "\r\nQuantorix" + MeterAnswer::OK},
                                    {"U.596", "\r\nSN-1" + MeterAnswer::OK},
                                    {"U.592", "\r\nnone" + MeterAnswer::OK}},
                                   &clock);
        QString name, serial;
        FUZZ_CHECK(device->Recognise(name, serial) == CDevice::Recognised);
        cal = std::make_unique<CCalProtocol>(link, *comm, *device, login, config, box);
    }

    // The meter answers the opening command and then sends `answer`; an answer that does not end
    // in a terminator is followed by a silence longer than any answer time. Nothing of one input
    // is left for the next (a leak check after every input would slow the run down tenfold).
    void answerWith(const QByteArray& answer) {
        FakeClock* c = &clock;
        const bool ends = answer.endsWith(MeterAnswer::OK) || answer.endsWith(MeterAnswer::Error);
        port.responder = [answer, ends, c](const QByteArray& frame) {
            FakeSerialPort::Script script;
            if (frame == MeterCommand::Frame(MeterCommand::Open)) {
                script.append(FakeSerialPort::data(MeterAnswer::OK));
                return script;
            }
            script.append(FakeSerialPort::data(answer));
            if (!ends)
                script.append(FakeSerialPort::then([c] { c->seconds += 100000; }));
            return script;
        };
        port.written.clear();
        port.opens.clear();
        box.clear();
    }

    FakeSerialPort port;
    FakeClock clock;
    FakeMessageBox box;
    FakeSpecialFolders folders;
    CLogin login;
    SerialLink link;
    CConfig config;
    std::unique_ptr<CCommunication> comm;
    std::unique_ptr<CDevice> device;
    std::unique_ptr<CCalProtocol> cal;
};

void checkRead(const QByteArray& answer, bool fPH, const ParsedRecord& parsed) {
    static Reader reader;
    reader.answerWith(answer);
    const bool ok = reader.cal->UpdateFromMeter(fPH);
    FUZZ_CHECK(ok == parsed.ok());
    FUZZ_CHECK(!reader.port.isOpen() && !reader.link.isBusy());
    FUZZ_CHECK(reader.box.shown.size() == (parsed.status == ParsedRecord::Failed ? 1 : 0));
    CalProtocolRecord expected;
    if (ok) {
        expected = parsed.record;
        expected.Meter = QStringLiteral("Quantorix");
        expected.SerNo = QStringLiteral("SN-1");
        expected.User = QStringLiteral("Fuzz");
        expected.Valid = true;
    }
    FUZZ_CHECK(reader.cal->Record() == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray answer = Fuzz::bytes(data, size);
    const ParsedRecord ph = CalProtocolAnswer::ParsePHProtocol(answer);
    checkPH(answer, ph);
    checkSaved(ph);
    checkRead(answer, true, ph);
    const ParsedRecord turbidity = CalProtocolAnswer::ParseTurbProtocol(answer);
    checkTurbidity(answer, turbidity);
    checkSaved(turbidity);
    checkRead(answer, false, turbidity);
    return 0;
}
