// The program update against a meter that answers anything, in any pieces: it ends with the port
// closed and the link free; when it succeeds, the list holds at most 100 entries, each a number
// from 900 to 999 read back as itself, in the order of the meter's list answer, with the flag of
// standard adjustment required "0" or "1"; when it fails, the list is empty. The pure parsers
// agree with what the update did.
//
// Input: the answers in the order the commands go out ("U.400", "U.512", then "U.400" and
// "U.513#1,<n>" for each program), separated by 0x1E; the pieces in which each answer arrives,
// separated by 0x1F. A command past the last answer meets silence.
#include "FakeSerialPort.h"
#include "FuzzSupport.h"
#include "base/CConfig.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "programs/CUsrDefProg.h"
#include "programs/ProgramProtocol.h"

using namespace ProgramProtocol;

namespace {

struct ScriptedMeter {
    QList<QByteArray> answers;
    QByteArray listAnswer;
    bool listAnswered = false;
    FakeClock* clock = nullptr;

    FakeSerialPort::Script operator()(const QByteArray& frame) {
        FUZZ_CHECK(frame.endsWith("\r\n"));
        const QByteArray command = frame.chopped(2);
        FUZZ_CHECK(
            command == "U.400" || command == "U.512" || command == "U.999" ||
            (command.startsWith("U.513#1,") && IsProgramNumber(QByteArrayView(command).sliced(8))));
        const QByteArray answer = answers.isEmpty() ? QByteArray() : answers.takeFirst();
        const QList<QByteArray> pieces = answer.split('\x1F');
        if (command == "U.512") {
            listAnswer = Fuzz::answerTaken(pieces);
            listAnswered = true;
        }
        FakeSerialPort::Script script;
        for (const QByteArray& piece : pieces)
            script.append(FakeSerialPort::data(piece));
        FakeClock* c = clock;
        script.append(FakeSerialPort::then([c] { c->seconds += 100000; }));
        return script;
    }
};

void checkParsers(const QByteArray& answer) {
    const ProgNumList list = ParseProgNumList(answer);
    if (!list.ok())
        FUZZ_CHECK(list.numbers.isEmpty());
    FUZZ_CHECK(list.numbers.size() <= 100);
    for (const QString& n : list.numbers)
        FUZZ_CHECK(IsProgramNumber(n) && answer.contains(n.toLatin1()));
    const QString asked = QString::fromLatin1(answer.left(answer.indexOf(';')).right(3));
    const std::optional<MeterProgEntry> entry = ParseProgAnswer(answer, asked);
    if (entry) {
        FUZZ_CHECK(answer.endsWith(MeterAnswer::OK));
        FUZZ_CHECK(entry->number() == asked);
        FUZZ_CHECK(entry->texts[13] == QLatin1String("0") ||
                   entry->texts[13] == QLatin1String("1"));
    }
}

struct Rig {
    Rig()
        : link(port, clock, box), comm((port.openResults = {{1, SerialError::none()}}, link)),
          device(link, comm, box), config(folders, box) {
        device.setOnline(true);
        store = std::make_unique<CUsrDefProg>(link, comm, device, config, trash, box);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    checkParsers(input);

    // Made once: the probe of the ports and the configuration file cost more than an update.
    static Rig rig;
    FakeSerialPort& port = rig.port;
    FakeClock& clock = rig.clock;
    SerialLink& link = rig.link;
    CUsrDefProg& store = *rig.store;
    port.written.clear(); // the logs would grow with every input
    port.opens.clear();
    rig.box.clear();

    ScriptedMeter meter;
    meter.answers = input.split('\x1E');
    meter.clock = &clock;
    port.responder = [&meter](const QByteArray& frame) { return meter(frame); };

    const bool ok = store.Update();
    FUZZ_CHECK(!port.isOpen());
    FUZZ_CHECK(!link.isBusy());
    const MeterProgList& list = store.ProgList();
    if (!ok) {
        FUZZ_CHECK(list.count() == 0);
        return 0;
    }
    FUZZ_CHECK(meter.listAnswered);
    FUZZ_CHECK(list.numbers() == ParseProgNumList(meter.listAnswer).numbers);
    for (const MeterProgEntry& e : list.entries()) {
        FUZZ_CHECK(IsProgramNumber(e.number()));
        FUZZ_CHECK(e.texts[13] == QLatin1String("0") || e.texts[13] == QLatin1String("1"));
    }
    return 0;
}
