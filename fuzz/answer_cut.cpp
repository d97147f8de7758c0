// A single-value meter answer as the wire may bring it (cut, garbled, too short, with bytes after
// the terminator) and the firmware text inside it: the value is exactly what lies between the two
// opening characters and the OK terminator, the error box shows only for an answer too short to
// hold one, and a firmware text gives a version that fits 16 bits, the plain reading of a plain
// "major.minor" text, or nothing.
#include "FakeSerialPort.h"
#include "FuzzSupport.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/Ansi.h"

#include <QRegularExpression>

namespace {

void checkCut(const QByteArray& answer) {
    QByteArray value("stale");
    bool tooShort = true;
    const bool ok = MeterAnswer::cutValue(answer, value, &tooShort);
    const bool terminated = answer.endsWith(MeterAnswer::OK);
    FUZZ_CHECK(ok == (terminated && answer.size() >= 8));
    FUZZ_CHECK(tooShort == (terminated && answer.size() < 8));
    if (ok)
        FUZZ_CHECK(answer.left(2) + value + MeterAnswer::OK == answer);
    else
        FUZZ_CHECK(value.isEmpty());

    FakeSerialPort port;
    FakeClock clock;
    FakeMessageBox box;
    const SerialLink link(port, clock, box);
    QByteArray linkValue("stale");
    FUZZ_CHECK(link.CutAnswer(answer, linkValue) == ok);
    FUZZ_CHECK(linkValue == value);
    FUZZ_CHECK(box.shown.size() == (tooShort ? 1 : 0));
}

void checkFirmware(const QString& text) {
    bool overflow = true;
    const std::optional<int> version = CDevice::ParseFirmwareVersion(text, &overflow);
    if (overflow)
        FUZZ_CHECK(!version);
    if (version)
        FUZZ_CHECK(*version >= -32768 && *version <= 32767);
    static const QRegularExpression plain(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,2})\\z"));
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch() || text.size() < 4)
        return;
    const int plainVersion = m.captured(1).toInt() * 100 + m.captured(2).toInt();
    FUZZ_CHECK(plainVersion <= 32767 ? version == plainVersion : overflow);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray answer = Fuzz::bytes(data, size);
    checkCut(answer);
    QByteArray value;
    if (MeterAnswer::cutValue(answer, value))
        checkFirmware(Ansi::decode(value));
    checkFirmware(Ansi::decode(answer));
    return 0;
}
