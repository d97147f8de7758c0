// The identification: firmware text, the order of the dialogue and its results.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"

#include <QTest>

namespace {
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
// Frames a value answer: value("1.80") is "\r\n1.80\r\n!\r\n>", the value line followed by OK.
QByteArray value(const QByteArray& v) {
    return "\r\n" + v + OK;
}
using Answers = QMap<QByteArray, QByteArray>;
} // namespace
// Needed so that Answers can be a QTest data column.
Q_DECLARE_METATYPE(Answers)

class TestCDevice : public QObject, private LinkRig {
    Q_OBJECT

    CCommunication* comm = nullptr;
    // Both are made in init and deleted in cleanup, the device first, since it holds a reference
    // to comm.
    CDevice* device = nullptr;

    // A meter answers every command but those the row changes.
    static Answers meter(const QByteArray& model, const QByteArray& firmware,
                         const QByteArray& options = "none") {
        // Keys are commands without their line end. Rows remove an entry to leave that command
        // unanswered, or replace it with ERR to refuse it.
        return {{"U.400", OK},
                {"U.597", value(firmware)},
                {"U.595", value(model)},
                {"U.596", value("SN-0815")},
                {"U.592", value(options)}};
    }
    // Drops the two-byte "\r\n" that ends each written frame.
    QList<QByteArray> commandsSent() const {
        QList<QByteArray> out;
        for (const QByteArray& f : port->written)
            out << f.chopped(2);
        return out;
    }

private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    void init() {
        createLink();
        // Port 2 is the only port that opens, so comm's probe finds only it and every
        // identification ends there.
        port->openResults.insert(2, SerialError::none());
        comm = new CCommunication(*link);
        device = new CDevice(*link, *comm, *box);
    }
    void cleanup() {
        delete device;
        delete comm;
        destroyLink();
    }

    // Rows expect major times 100 plus minor: "1.800" gives 100 + 800 = 900, "1.8a" gives 100 + 8
    // = 108, and "x.80" has a major of 0 and so gives 80. A second point makes the minor
    // fractional, rounded half to even: 80.5 gives 180 and 81.5 gives 182.
    void parseFirmware_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version"); // -1 unreadable
        QTest::newRow("1.80") << "1.80" << 180;
        QTest::newRow("2.00") << "2.00" << 200;
        QTest::newRow("1.60") << "1.60" << 160;
        QTest::newRow("three characters") << "1.8" << -1;
        QTest::newRow("minor taken whole") << "1.800" << 900;
        QTest::newRow("minor up to its first non-digit") << "1.8a" << 108;
        QTest::newRow("no point") << "1800" << -1;
        QTest::newRow("point first") << ".180" << -1;
        QTest::newRow("point last") << "180." << -1;
        QTest::newRow("major not a number") << "x.80" << 80;
        QTest::newRow("minor not a number") << "2.xy" << 200;
        QTest::newRow("second point: minor 80.5 rounds to even") << "1.80.5" << 180;
        QTest::newRow("minor 81.5 rounds to even") << "1.81.5" << 182;
        QTest::newRow("blanks are skipped") << " 1. 80" << 180;
        QTest::newRow("two-digit major") << "12.34" << 1234;
        QTest::newRow("empty") << "" << -1;
    }
    void parseFirmware() {
        QFETCH(QString, text);
        QFETCH(int, version);
        // Preset to true so the test sees the parser clear it.
        bool overflow = true;
        const std::optional<int> got = CDevice::ParseFirmwareVersion(text, &overflow);
        QCOMPARE(got.value_or(-1), version);
        QVERIFY(!overflow);
    }

    // 327 * 100 + 68 = 32768, one past 32767, the largest 16-bit signed value, so there is no
    // result and overflow is set. "327.67" gives exactly 32767 and fits.
    void parseFirmwareOverflow() {
        bool overflow = false;
        QVERIFY(!CDevice::ParseFirmwareVersion(QStringLiteral("327.68"), &overflow));
        QVERIFY(overflow);
        QCOMPARE(CDevice::ParseFirmwareVersion(QStringLiteral("327.67"), &overflow).value_or(-1),
                 32767);
        QVERIFY(!overflow);
    }

    // A result of 0 means identified. The rows expect -2 for firmware that is too old or cannot be
    // read, and -1 for the other failures, unanswered firmware included.
    void recognise_data() {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("deviceName"); // kept by the object
        QTest::addColumn<bool>("option");
        QTest::addColumn<QList<QByteArray>>("commands");
        // "four" lists the identification commands after the two "U.400" frames. "five" adds
        // "U.592", which the rows expect only from firmware 2.00 on.
        const QList<QByteArray> four{"U.400", "U.400", "U.597", "U.595", "U.596"};
        const QList<QByteArray> five = four + QList<QByteArray>{"U.592"};
        QTest::newRow("Quantorix 1.80") << meter("Quantorix", "1.80") << 0 << "Quantorix"
                                        << false << four;
        QTest::newRow("Quantorix 1.79 too old") << meter("Quantorix", "1.79") << -2 << "Quantorix"
                                                << false << four;
        QTest::newRow("Clavo 55 T 1.60") << meter("Clavo 55 T", "1.60") << 0 << "Clavo 55 T"
                                         << false << four;
        QTest::newRow("Clavo 55 IR 1.59") << meter("Clavo 55 IR", "1.59") << -2 << "Clavo 55 IR"
                                          << false << four;
        QTest::newRow("unknown model with old firmware")
            << meter("Quantorix X", "1.10") << -1 << "Quantorix X" << false << four;
        // The model compare is case-sensitive and comes after the options query, so five commands
        // are sent before -1 is returned.
        QTest::newRow("model in other case") << meter("k-5200", "2.00") << -1 << "k-5200" << false
                                             << five;
        QTest::newRow("firmware 1.99 never asks for options")
            << meter("K-5200", "1.99", CDevice::CalLineOptionCode1()) << 0 << "K-5200" << false
            << four;
        QTest::newRow("firmware 2.00 with option code among other text")
            << meter("K-5200", "2.00", "OPT:" + CDevice::CalLineOptionCode1() + ",99") << 0
            << "K-5200" << true << five;
        QTest::newRow("second option code")
            << meter("Quantorix Turb", "2.01", CDevice::CalLineOptionCode2()) << 0
            << "Quantorix Turb" << true << five;
        QTest::newRow("no option code") << meter("K-5200", "2.00", "123456") << 0 << "K-5200"
                                        << false << five;
        // a is rebuilt from meter() before each change, except where the next row builds on the
        // one before.
        Answers a = meter("K-5200", "2.00");
        a["U.592"] = ERR;
        QTest::newRow("options refused") << a << -1 << "K-5200" << false << five;
        a = meter("K-5200", "2.00");
        a.remove("U.592");
        QTest::newRow("options not answered") << a << -1 << QString() << false << five;
        a = meter("K-5200", "2.00");
        a["U.597"] = ERR;
        // Refused firmware gives -2 but unanswered firmware gives -1; both stop right after
        // "U.597".
        QTest::newRow("firmware refused: unreadable, not unknown")
            << a << -2 << QString() << false << QList<QByteArray>{"U.400", "U.400", "U.597"};
        // Builds on the previous row: the refusal is replaced by a value with no point.
        a["U.597"] = value("180");
        QTest::newRow("firmware without point")
            << a << -2 << QString() << false << QList<QByteArray>{"U.400", "U.400", "U.597"};
        a = meter("K-5200", "2.00");
        a.remove("U.597");
        QTest::newRow("firmware not answered")
            << a << -1 << QString() << false << QList<QByteArray>{"U.400", "U.400", "U.597"};
        a = meter("K-5200", "1.80");
        a["U.595"] = ERR;
        // A refused model gives -1 and no DeviceName, yet the serial number is still asked for.
        QTest::newRow("model refused") << a << -1 << QString() << false << four;
        a = meter("K-5200", "1.80");
        a["U.596"] = ERR;
        // The model was read before the refusal, so DeviceName keeps it even though the caller's
        // name comes back empty.
        QTest::newRow("serial number refused") << a << -1 << "K-5200" << false << four;
        a = meter("K-5200", "1.80");
        a.remove("U.596");
        QTest::newRow("serial number not answered") << a << -1 << QString() << false << four;
    }
    void recognise() {
        QFETCH(Answers, answers);
        QFETCH(int, result);
        QFETCH(QString, deviceName);
        QFETCH(bool, option);
        QFETCH(QList<QByteArray>, commands);
        port->responder = fakeMeter(answers, clock);
        // Preset to "old" to show that a failed identification empties both rather than leaving
        // them untouched.
        QString name = "old", serial = "old";
        QCOMPARE(device->Recognise(name, serial), result);
        QCOMPARE(device->Online(), result == 0);
        QCOMPARE(name, result == 0 ? deviceName : QString());
        QCOMPARE(serial, result == 0 ? QStringLiteral("SN-0815") : QString());
        // DeviceName is what the object holds, which can differ from the name handed back on
        // failure.
        QCOMPARE(device->DeviceName(), deviceName);
        QCOMPARE(device->CalLineOption(), option);
        QCOMPARE(commandsSent(), commands);
        QVERIFY(!link->isOpen()); // every path closes the port
        QVERIFY(!link->isBusy());
        QVERIFY(box->shown.isEmpty());
        QCOMPARE(port->opens.last().port, 2);
    }

    // "400.00" gives 400 * 100 = 40000, past 32767. The result is -2 with one box titled "Error",
    // unlike the unreadable rows, which show no box.
    void recogniseFirmwareOverflow() {
        port->responder = fakeMeter(meter("K-5200", "400.00"), clock);
        QString name, serial;
        QCOMPARE(device->Recognise(name, serial), -2);
        QCOMPARE(box->shown.size(), 1);
        QCOMPARE(box->shown[0].title, QStringLiteral("Error"));
        QVERIFY(!link->isOpen());
    }

    // A search that finds no meter keeps what the last identification read.
    void failedSearchKeepsIdentity() {
        port->responder = fakeMeter(meter("K-5200", "2.00", CDevice::CalLineOptionCode1()), clock);
        QString name, serial;
        QCOMPARE(device->Recognise(name, serial), 0);
        // An empty map leaves every command unanswered; the clock lets each wait end at once.
        port->responder = fakeMeter({}, clock);
        QCOMPARE(device->Recognise(name, serial), -1);
        QVERIFY(!device->Online());
        QVERIFY(name.isEmpty() && serial.isEmpty());
        // The object keeps its identity from the first call, while Online and the returned strings
        // reflect the failure.
        QCOMPARE(device->DeviceName(), QStringLiteral("K-5200"));
        QCOMPARE(device->SerialNumber(), QStringLiteral("SN-0815"));
        QCOMPARE(device->FirmwareVersion(), 200);
        QVERIFY(device->CalLineOption());
    }

    // With the guard held nothing is written at all, so no clock is needed.
    void refusedWhileAnotherDialogueRuns() {
        port->responder = fakeMeter(meter("K-5200", "2.00"));
        SerialLink::DialogueGuard other(*link);
        QString name, serial;
        QCOMPARE(device->Recognise(name, serial), -1);
        QVERIFY(port->written.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCDevice)
#include "tst_cdevice.moc"
