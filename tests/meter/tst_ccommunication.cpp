// The port probe at creation and the search over ports and baud rates.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "meter/CCommunication.h"
#include "meter/SerialLink.h"

#include <QTest>

namespace {
// Six bytes long, which is the LenAnswerEnd the probe test expects; ERR has the same length.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
// The baud rates in the order a search tries them on each port, highest first; BaudrateList must
// equal this list.
const QStringList Rates{"19200", "9600", "4800", "2400", "1200"};
} // namespace

// The fixture uses port, link, clock and box from LinkRig. init creates them anew before each test
// and cleanup removes them.
class TestCCommunication : public QObject, private LinkRig {
    Q_OBJECT

    QStringList tries; // "COM 3|2400 Baud"

    // Each try the search announces is kept as "COM n|rate Baud", the same form that expectedTries
    // builds.
    CCommunication::StatusSink sink() {
        return [this](const QString& com, const QString& baud) { tries << com + '|' + baud; };
    }
    // A meter on `meterPort` that understands `meterBaud` only, answering with `answer`; every
    // other try stays silent past its answer time.
    void placeMeter(int meterPort, qint32 meterBaud, const QByteArray& answer = OK,
                    std::function<void()> whileAnswering = {}) {
        // Called for each written frame; the last open tells which port and rate the try is on. A
        // wrong try advances the fake clock by 2 seconds, past the answer time of 1, so it times
        // out at once without real waiting.
        port->responder = [=, this](const QByteArray& frame) {
            const FakeSerialPort::OpenCall& open = port->opens.last();
            if (frame == "U.400\r\n" && open.port == meterPort && open.baud == meterBaud)
                return FakeSerialPort::Script{FakeSerialPort::then(whileAnswering, answer)};
            return FakeSerialPort::Script{FakeSerialPort::then([this] { clock->seconds += 2; })};
        };
    }
    // Each pair is a port and how many rates it gets, counted from the first. For example, {3, 4}
    // gives COM 3 at 19200, 9600, 4800 and 2400.
    static QStringList expectedTries(const QList<QPair<int, int>>& portAndRateCount) {
        QStringList out;
        for (const auto& [p, n] : portAndRateCount)
            for (int i = 0; i < n; ++i)
                out << QStringLiteral("COM %1|%2 Baud").arg(p).arg(Rates[i]);
        return out;
    }

private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    void init() {
        createLink();
        tries.clear();
    }
    void cleanup() { destroyLink(); }

    // Ports with no openResults entry also fail to open, so 4, 6 and 8 to 15 are absent. Of all
    // the failures, only port 7's Other kind shows a box, with its number and text.
    void probe() {
        port->openResults = {{1, SerialError::none()},
                             {2, {SerialError::Kind::Busy, 2, "locked"}},
                             {3, SerialError::none()},
                             {5, {SerialError::Kind::SettingsRefused, 7, "refused"}},
                             {7, SerialError::other(8, QStringLiteral("Strange"))},
                             {16, SerialError::none()}};
        CCommunication comm(*link, sink());
        QList<int> available;
        for (int p = 1; p <= 16; ++p)
            if (comm.PortAvailable(p))
                available << p;
        QCOMPARE(available, (QList<int>{1, 3, 16}));
        // The constructor tries each of the 16 ports once, always at 19200, and writes nothing to
        // any of them.
        QCOMPARE(port->opens.size(), 16);
        for (int i = 0; i < 16; ++i) {
            QCOMPARE(port->opens[i].port, i + 1);
            QCOMPARE(port->opens[i].baud, 19200);
        }
        QVERIFY(port->written.isEmpty());
        QVERIFY(!link->isOpen());
        QCOMPARE(link->MaxAnswerTime(), 1);
        QCOMPARE(box->texts(), QStringList{"8 Strange"});
        QVERIFY(tries.isEmpty());
        // Before any search has run, the result is COM 1 at 19200.
        QCOMPARE(comm.COMPort(), 1);
        QCOMPARE(comm.Baudrate(), QStringLiteral("19200"));
        QCOMPARE(comm.BaudrateList(), Rates);
        QCOMPARE(comm.AnswerOK(), OK);
        QCOMPARE(comm.AnswerError(), ERR);
        QCOMPARE(comm.LenAnswerEnd(), 6);
    }

    // The search stops at the first answer: 5 tries on port 1, 5 on port 2 and 4 on port 3 give 14
    // opens.
    void meterOnPort3At2400() {
        port->openResults = {{1, SerialError::none()}, {2, SerialError::none()},
                             {3, SerialError::none()}};
        CCommunication comm(*link, sink());
        // Drops the probe's 3 opens so that the count covers the search alone.
        port->opens.clear();
        placeMeter(3, 2400);
        QVERIFY(comm.Scan());
        QCOMPARE(comm.COMPort(), 3);
        QCOMPARE(comm.Baudrate(), QStringLiteral("2400"));
        QCOMPARE(tries, expectedTries({{1, 5}, {2, 5}, {3, 4}}));
        QCOMPARE(port->opens.size(), 14);
        for (const QByteArray& frame : port->written)
            QCOMPARE(frame, QByteArray("U.400\r\n"));
        QCOMPARE(link->MaxAnswerTime(), 1);
        QVERIFY(!link->isOpen());
        QVERIFY(!link->isBusy());
    }

    // An answer in the error form still means a meter is there, so the search succeeds.
    void errorAnswerCountsAsFound() {
        port->openResults = {{4, SerialError::none()}};
        CCommunication comm(*link, sink());
        placeMeter(4, 9600, ERR);
        QVERIFY(comm.Scan());
        QCOMPARE(comm.COMPort(), 4);
        QCOMPARE(comm.Baudrate(), QStringLiteral("9600"));
    }

    // Nothing opened during the probe, so the search has no port to try and opens nothing.
    void noAvailablePort() {
        CCommunication comm(*link, sink());
        port->opens.clear();
        QVERIFY(!comm.Scan());
        QVERIFY(tries.isEmpty());
        QVERIFY(port->opens.isEmpty());
    }

    // A port that opened at start-up but no longer does ends its own tries at once.
    void portGoneSinceProbe() {
        // The change comes after the constructor: the probe saw port 1 open, but the search finds
        // it gone.
        port->openResults = {{1, SerialError::none()}, {2, SerialError::none()}};
        CCommunication comm(*link, sink());
        port->openResults[1] = {SerialError::Kind::NoSuchDevice, 1, "gone"};
        placeMeter(2, 19200);
        QVERIFY(comm.Scan());
        // Port 1 gets only its first rate before being dropped; port 2 answers at its first rate.
        QCOMPARE(tries, expectedTries({{1, 1}, {2, 1}}));
        QCOMPARE(comm.COMPort(), 2);
        // A NoSuchDevice failure shows no box.
        QVERIFY(box->shown.isEmpty());
    }

    // A port found later than the probe is never searched.
    void portAddedAfterProbe() {
        // The probe ran before port 1 could open, and the search keeps to the probe's list.
        CCommunication comm(*link, sink());
        port->openResults = {{1, SerialError::none()}};
        placeMeter(1, 19200);
        QVERIFY(!comm.Scan());
        QVERIFY(tries.isEmpty());
    }

    void failedSearchKeepsEarlierResult() {
        port->openResults = {{5, SerialError::none()}};
        CCommunication comm(*link, sink());
        placeMeter(5, 1200);
        QVERIFY(comm.Scan());
        // Port 6 was never probed, so the second search tries only port 5 and finds nothing. The
        // result stays at 5 and 1200.
        placeMeter(6, 1200); // the meter went away
        QVERIFY(!comm.Scan());
        QCOMPARE(comm.COMPort(), 5);
        QCOMPARE(comm.Baudrate(), QStringLiteral("1200"));
    }

    // Cancel during the third baud rate of a port: no further rate, no further port.
    void cancelDuringThirdRate() {
        // The first search ends on port 1 at 2400. The new responder has no meter, so port 1 gets
        // all 5 rates and port 2 stops during its third rate, 4800, without reaching port 3.
        port->openResults = {{1, SerialError::none()}, {2, SerialError::none()},
                             {3, SerialError::none()}};
        CCommunication comm(*link, sink());
        placeMeter(1, 2400);
        QVERIFY(comm.Scan());
        tries.clear();
        CCommunication* c = &comm;
        port->responder = [this, c](const QByteArray&) {
            if (port->opens.last().port == 2 && port->opens.last().baud == 4800)
                return FakeSerialPort::Script{FakeSerialPort::then([this, c] {
                    // What the wait window's unload does.
                    link->COMStop();
                    c->StopScan();
                })};
            return FakeSerialPort::Script{FakeSerialPort::then([this] { clock->seconds += 2; })};
        };
        const int opensBefore = int(port->opens.size());
        QVERIFY(!comm.Scan());
        QCOMPARE(tries, expectedTries({{1, 5}, {2, 3}}));
        // 5 opens on port 1 plus 3 on port 2.
        QCOMPARE(int(port->opens.size()) - opensBefore, 8);
        QCOMPARE(comm.COMPort(), 1);
        QCOMPARE(comm.Baudrate(), QStringLiteral("2400"));
        QVERIFY(!link->isOpen());
    }

    // A StopScan called inside the try that is answering must not discard that answer.
    void answerInTheLastTryCountsAfterStopScan() {
        port->openResults = {{1, SerialError::none()}};
        CCommunication comm(*link, sink());
        CCommunication* c = &comm;
        placeMeter(1, 4800, OK, [c] { c->StopScan(); });
        QVERIFY(comm.Scan());
        QCOMPARE(comm.Baudrate(), QStringLiteral("4800"));
    }

    // Once port 1 is open, closing it fails. The test expects that failure to end port 1 after one
    // try, with its text shown in a box, while port 2 still gets all five rates.
    void closeFailureEndsThePort() {
        port->openResults = {{1, SerialError::none()}, {2, SerialError::none()}};
        CCommunication comm(*link, sink());
        port->responder = [this](const QByteArray&) {
            if (port->opens.last().port == 1)
                port->closeError = SerialError::other(9, QStringLiteral("Close failed"));
            return FakeSerialPort::Script{FakeSerialPort::then([this] { clock->seconds += 2; })};
        };
        QVERIFY(!comm.Scan());
        QCOMPARE(tries, expectedTries({{1, 1}, {2, 5}}));
        QCOMPARE(box->texts(), QStringList{"Close failed"});
    }

    void refusedWhileAnotherDialogueRuns() {
        port->openResults = {{1, SerialError::none()}};
        CCommunication comm(*link, sink());
        placeMeter(1, 19200);
        // While this guard holds the link, Scan fails before announcing any try.
        SerialLink::DialogueGuard other(*link);
        QVERIFY(!comm.Scan());
        QVERIFY(tries.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCCommunication)
#include "tst_ccommunication.moc"
