// The meter search and identification against a meter that answers anything, in any pieces: it
// ends with one of its three results, with the port closed and the link free again, and it
// reports a meter only when the model table knows the name the meter gave, its firmware is new
// enough, and the name and serial number are exactly the values of the meter's answers.
//
// Input: the answers in the order the commands go out, separated by 0x1E; the pieces in which
// each answer arrives, separated by 0x1F. A command past the last answer meets silence. COM1 and
// COM3 are ports that open.
#include "FakeSerialPort.h"
#include "FuzzSupport.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/Ansi.h"

namespace {

// Plays the answers in turn and notes what the link took as the answer to each command.
struct ScriptedMeter {
    QList<QByteArray> answers;
    QMap<QByteArray, QByteArray> lastAnswerTo;
    FakeClock* clock = nullptr;

    FakeSerialPort::Script operator()(const QByteArray& frame) {
        FUZZ_CHECK(frame.startsWith("U.") && frame.endsWith("\r\n"));
        FakeSerialPort::Script script;
        const QByteArray answer = answers.isEmpty() ? QByteArray() : answers.takeFirst();
        const QList<QByteArray> pieces = answer.split('\x1F');
        lastAnswerTo[frame.chopped(2)] = Fuzz::answerTaken(pieces);
        for (const QByteArray& piece : pieces)
            script.append(FakeSerialPort::data(piece));
        // Whatever did not end the answer, the silence that follows outlasts any answer time.
        FakeClock* c = clock;
        script.append(FakeSerialPort::then([c] { c->seconds += 100000; }));
        return script;
    }
};

QString valueOf(const QByteArray& answer) {
    QByteArray value;
    FUZZ_CHECK(MeterAnswer::cutValue(answer, value));
    return Ansi::decode(value);
}

void checkRecognised(const CDevice& device, const ScriptedMeter& meter, const QString& name,
                     const QString& serial) {
    FUZZ_CHECK(device.Online());
    FUZZ_CHECK(name == device.DeviceName() && serial == device.SerialNumber());
    const MeterModel* model = MeterModels::find(name);
    FUZZ_CHECK(model != nullptr);
    FUZZ_CHECK(device.FirmwareVersion() >= model->minFirmware);
    FUZZ_CHECK(name == valueOf(meter.lastAnswerTo.value("U.595")));
    FUZZ_CHECK(serial == valueOf(meter.lastAnswerTo.value("U.596")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FakeSerialPort port;
    FakeClock clock;
    FakeMessageBox box;
    SerialLink link(port, clock, box);
    port.openResults = {{1, SerialError::none()}, {3, SerialError::none()}};
    CCommunication comm(link);
    CDevice device(link, comm, box);

    ScriptedMeter meter;
    meter.answers = Fuzz::bytes(data, size).split('\x1E');
    meter.clock = &clock;
    port.responder = [&meter](const QByteArray& frame) { return meter(frame); };

    QString name("stale"), serial("stale");
    const int result = device.Recognise(name, serial);
    FUZZ_CHECK(result == CDevice::Recognised || result == CDevice::NotRecognised ||
               result == CDevice::FirmwareTooOld);
    FUZZ_CHECK(!port.isOpen());
    FUZZ_CHECK(!link.isBusy());
    if (result == CDevice::Recognised) {
        checkRecognised(device, meter, name, serial);
    } else {
        FUZZ_CHECK(name.isEmpty() && serial.isEmpty());
        FUZZ_CHECK(!device.Online());
    }
    return 0;
}
