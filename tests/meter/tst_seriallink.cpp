// The exchange with the meter: time-out boundaries on a fake clock, stop and re-arm, port errors,
// the single-value rule, open errors and the dialogue guard.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "meter/SerialLink.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <sys/resource.h>

namespace {
// Both terminators are 6 bytes long. The terminators test shows that an exchange ending in ERR
// also succeeds at the link level, and cutAnswer shows that ERR is rejected only when the value is
// extracted.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");

// One pass of the exchange: the clock (seconds after the start) when the bytes arrive.
struct Arrival {
    // Counted in seconds from the clock value at the start of the exchange, not as an absolute
    // time.
    int second;
    QByteArray bytes;
};
using Arrivals = QList<Arrival>;

// Adds user and system CPU time of this process from getrusage, in seconds, so a busy-waiting loop
// would show up as processor time.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}
} // namespace
// Registering these types lets addColumn and QFETCH carry Arrivals and SerialError values in the
// data table.
Q_DECLARE_METATYPE(Arrivals)
Q_DECLARE_METATYPE(SerialError)

class TestSerialLink : public QObject, private LinkRig {
    Q_OBJECT

    FakeSerialPort::Script scriptFrom(const Arrivals& arrivals, qint64 start) {
        // Each arrival becomes one step that first moves the fake clock to start + second and then
        // delivers its bytes. The link therefore sees time jump to exactly those values between
        // reads.
        FakeSerialPort::Script script;
        for (const Arrival& a : arrivals)
            script << FakeSerialPort::then([this, a, start] { clock->seconds = start + a.second; },
                                           a.bytes);
        return script;
    }

private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    // Each test function gets a new link from LinkRig with port 1 set to open without error; any
    // other port number has no prepared result.
    void init() {
        createLink();
        port->openResults.insert(1, SerialError::none());
    }
    void cleanup() { destroyLink(); }

    // With answer time N, an answer complete at clock N succeeds and one complete at N + 1 fails.
    // The silent rows show that an empty pass at second N still keeps waiting. Answer time 0
    // allows only arrivals at the start second.
    void answerTime_data() {
        QTest::addColumn<int>("answerTime");
        QTest::addColumn<qint64>("startClock");
        QTest::addColumn<Arrivals>("arrivals");
        QTest::addColumn<bool>("ok");
        const QByteArray full = QByteArrayLiteral("\r\n1.80") + OK;
        QTest::newRow("at once") << 4 << qint64(0) << Arrivals{{0, full}} << true;
        QTest::newRow("complete at N seconds") << 4 << qint64(0) << Arrivals{{4, full}} << true;
        QTest::newRow("complete at N+1 seconds")
            << 4 << qint64(0) << Arrivals{{5, full}} << false;
        // Partial bytes at second 1 do not restart the count. The limit is measured from the
        // start, so the remainder at 5 with N = 4 fails although only 4 seconds passed since the
        // last bytes.
        QTest::newRow("last characters in the pass the time runs out")
            << 4 << qint64(0) << Arrivals{{1, "\r\n1.8"}, {5, "0" + OK}} << false;
        QTest::newRow("last characters just in time")
            << 4 << qint64(0) << Arrivals{{1, "\r\n1.8"}, {4, "0" + OK}} << true;
        QTest::newRow("silent: N seconds is not yet over")
            << 1 << qint64(0) << Arrivals{{1, {}}, {1, full}} << true;
        QTest::newRow("silent: gives up at N+1") << 1 << qint64(0) << Arrivals{{1, {}}, {2, {}}}
                                                 << false;
        QTest::newRow("answer time 0") << 0 << qint64(0) << Arrivals{{0, full}} << true;
        QTest::newRow("answer time 0, one second late")
            << 0 << qint64(0) << Arrivals{{1, full}} << false;
        // The clock is monotonic: an exchange across midnight counts the seconds it really takes.
        QTest::newRow("across midnight")
            << 4 << qint64(86398) << Arrivals{{3, "\r\n"}, {4, "x" + OK}} << true;
        // A 600-second answer time is used for read-out exchanges. The partial record at 300 does
        // not extend it, so completing at 601 fails.
        QTest::newRow("read-out answer time")
            << 600 << qint64(0) << Arrivals{{300, "\r\n1;2"}, {600, "\r\n" + OK}} << true;
        QTest::newRow("read-out answer time exceeded")
            << 600 << qint64(0) << Arrivals{{300, "\r\n1;2"}, {601, "\r\n" + OK}} << false;
    }
    void answerTime() {
        QFETCH(int, answerTime);
        QFETCH(qint64, startClock);
        QFETCH(Arrivals, arrivals);
        QFETCH(bool, ok);
        // The clock is set before COMInit so that the start of the exchange is read at startClock.
        clock->seconds = startClock;
        QVERIFY(link->COMInit(1, QStringLiteral("19200"), answerTime));
        port->responder = [&](const QByteArray&) { return scriptFrom(arrivals, startClock); };
        // Pre-filled to prove that the answer is overwritten: on failure it must end empty, and on
        // success it must be exactly the concatenated arrivals.
        QByteArray answer = "stale";
        QCOMPARE(link->COMSendAndReceive("U.597\r\n", answer), ok);
        QByteArray expected;
        if (ok)
            for (const Arrival& a : arrivals)
                expected += a.bytes;
        QCOMPARE(answer, expected);
        // The command is written exactly once, even when the exchange times out, so there is no
        // retry.
        QCOMPARE(port->written, QList<QByteArray>{"U.597\r\n"});
        QVERIFY(box->shown.isEmpty());
    }

    // Only the end of what has arrived counts.
    void terminators_data() {
        // The link only checks whether the buffer received so far ends with a terminator. A
        // terminator followed by more bytes, even ";1;2" on a record line, does not end the
        // exchange, and a later terminator still can.
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK terminator") << QList<QByteArray>{"\r\nab" + OK} << true;
        QTest::newRow("error terminator succeeds too") << QList<QByteArray>{ERR} << true;
        QTest::newRow("terminator in pieces")
            << QList<QByteArray>{"\r\n12\r", "\n!", "\r\n", ">"} << true;
        QTest::newRow("bytes after the terminator keep it waiting")
            << QList<QByteArray>{OK + "\r\n"} << false;
        QTest::newRow("a later terminator ends it")
            << QList<QByteArray>{OK + "x", "y" + OK} << true;
        QTest::newRow("terminator inside a record line is no end")
            << QList<QByteArray>{"\r\n!\r\n>;1;2"} << false;
    }
    void terminators() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(bool, ok);
        QVERIFY(link->COMInit(1, QStringLiteral("9600"), 1));
        port->responder = [&](const QByteArray&) {
            FakeSerialPort::Script s;
            for (const QByteArray& p : pieces)
                s << FakeSerialPort::data(p);
            // Moving the clock to 2 exceeds the 1-second answer time. A buffer that does not end
            // in a terminator then fails instead of waiting for more pieces.
            s << FakeSerialPort::then([this] { clock->seconds = 2; }); // then the time runs out
            return s;
        };
        QByteArray answer;
        QCOMPARE(link->COMSendAndReceive("U.400\r\n", answer), ok);
        QCOMPARE(answer, ok ? pieces.join() : QByteArray());
    }

    void buffersClearedBeforeOutput() {
        QVERIFY(link->COMInit(1, QStringLiteral("19200"), 1));
        port->responder = fakeMeter({{"U.400", OK}});
        QByteArray answer;
        QVERIFY(link->COMSendAndReceive("U.400\r\n", answer));
        // The port buffers are cleared once per exchange, before the command is written, so
        // leftover bytes cannot end the new answer early.
        QCOMPARE(port->clears, 1);
    }

    // A cancel ends the running exchange at its next test; later exchanges of the dialogue still
    // output their command and fail at once until the link is re-armed.
    void stopAndRearm() {
        // The U.581 script delivers part of a record and then calls COMStop from inside the
        // exchange. This ends the exchange with an empty answer and clears TransferActive.
        QVERIFY(link->COMInit(1, QStringLiteral("19200"), 4));
        port->responder = [this](const QByteArray& frame) {
            if (frame == "U.581\r\n")
                return FakeSerialPort::Script{FakeSerialPort::data("\r\n1;2;3"),
                                              FakeSerialPort::then([this] { link->COMStop(); })};
            return FakeSerialPort::Script{FakeSerialPort::data(OK)};
        };
        QByteArray answer;
        QVERIFY(!link->COMSendAndReceive("U.581\r\n", answer));
        QVERIFY(answer.isEmpty());
        QVERIFY(!link->TransferActive());

        // Even while stopped, the next exchange still writes its command, but it fails without
        // waiting.
        QVERIFY(!link->COMSendAndReceive("U.999\r\n", answer));
        QVERIFY(answer.isEmpty());
        QCOMPARE(port->written.last(), QByteArray("U.999\r\n"));

        // COMContinue re-arms the stopped link, and the same command then succeeds with the OK
        // answer.
        QVERIFY(link->COMContinue());
        QVERIFY(link->COMSendAndReceive("U.999\r\n", answer));
        QCOMPARE(answer, OK);
        QVERIFY(link->isOpen()); // a stop does not close the port
        QVERIFY(box->shown.isEmpty());
    }

    // The stop and the complete answer arrive in the same step, and the stop wins: the exchange
    // fails and nothing is returned, although the terminator arrived.
    void stopInThePassTheAnswerCompletes() {
        QVERIFY(link->COMInit(1, QStringLiteral("19200"), 4));
        port->responder = [this](const QByteArray&) {
            return FakeSerialPort::Script{
                FakeSerialPort::then([this] { link->COMStop(); }, "\r\nx" + OK)};
        };
        QByteArray answer;
        QVERIFY(!link->COMSendAndReceive("U.597\r\n", answer));
        QVERIFY(answer.isEmpty());
    }

    // A failing port (an unplugged adapter) ends the exchange at once, closed and with no partial
    // answer left for a later save to write as if it were complete.
    void portErrorDuringExchange() {
        // The 600-second answer time shows that a port failure does not wait for the time-out.
        QVERIFY(link->COMInit(1, QStringLiteral("19200"), 600));
        port->responder = [](const QByteArray&) {
            return FakeSerialPort::Script{
                FakeSerialPort::data("\r\n1;01.02.12;10:00"),
                FakeSerialPort::fail(SerialError::other(5, QStringLiteral("Read error")))};
        };
        QByteArray answer;
        QVERIFY(!link->COMSendAndReceive("U.581\r\n", answer));
        QVERIFY(answer.isEmpty());
        QVERIFY(!link->isOpen());
        // One critical box shows the port's own error description under the title "Error".
        QCOMPARE(box->shown.size(), 1);
        QCOMPARE(box->shown[0].text, QStringLiteral("Read error"));
        QCOMPARE(box->shown[0].icon, MsgIcon::Critical);
        QCOMPARE(box->shown[0].title, QStringLiteral("Error"));
        // Closing a port that already failed is no further error.
        QVERIFY(link->COMDeinit());
        QCOMPARE(box->shown.size(), 1);
    }

    // COMInit is not called here, so the link is not open. Writing fails, the old answer is
    // cleared and one error box is shown.
    void outputToClosedPort() {
        QByteArray answer = "old";
        QVERIFY(!link->COMSendAndReceive("U.400\r\n", answer));
        QVERIFY(answer.isEmpty());
        QCOMPARE(box->shown.size(), 1);
        QCOMPARE(box->shown[0].title, QStringLiteral("Error"));
    }

    void endlessAnswerIsCutOff() {
        QVERIFY(link->COMInit(1, QStringLiteral("19200"), 600));
        // Twenty 1 MiB pieces arrive before the terminator. A failure with an empty answer shows
        // the link gives up on size before the terminator can arrive.
        const QByteArray chunk(1024 * 1024, 'x');
        port->responder = [&](const QByteArray&) {
            FakeSerialPort::Script s;
            for (int i = 0; i < 20; ++i)
                s << FakeSerialPort::data(chunk);
            s << FakeSerialPort::data(OK);
            return s;
        };
        QByteArray answer;
        QVERIFY(!link->COMSendAndReceive("U.581\r\n", answer));
        QVERIFY(answer.isEmpty());
        // Two reads per piece (the second finds nothing): it stopped after the 17th megabyte.
        QVERIFY2(port->reads <= 35, qPrintable(QString::number(port->reads)));
    }

    // An exchange started from the yield of another must not take its answer away.
    void nestedExchangeRefused() {
        // The U.595 script runs a second COMSendAndReceive during the outer exchange. nestedResult
        // starts true, so ending false proves the nested call ran and was refused, while the outer
        // answer still receives every byte.
        QVERIFY(link->COMInit(1, QStringLiteral("19200"), 4));
        bool nestedResult = true;
        port->responder = [&](const QByteArray& frame) {
            // Any other frame gets an empty script, so the refused nested U.400 is never answered
            // by the port.
            if (frame != "U.595\r\n")
                return FakeSerialPort::Script();
            return FakeSerialPort::Script{
                FakeSerialPort::then(
                    [&] {
                        QByteArray nested;
                        nestedResult = link->COMSendAndReceive("U.400\r\n", nested);
                    },
                    "\r\nK-5200"),
                FakeSerialPort::data(OK)};
        };
        QByteArray answer;
        QVERIFY(link->COMSendAndReceive("U.595\r\n", answer));
        QCOMPARE(answer, "\r\nK-5200" + OK);
        QVERIFY(!nestedResult);
    }

    // CutAnswer succeeds only when the answer ends in OK and is at least 8 bytes. It drops the
    // first 2 and the last 6 bytes; for example "\r\n1.80" + OK is 12 bytes and gives "1.80". Only
    // answers that end in OK but are too short raise a box. ERR, trailing bytes and an empty
    // answer fail without one.
    void cutAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("box");
        QTest::newRow("value") << "\r\n1.80" + OK << true << QByteArray("1.80") << false;
        QTest::newRow("first two characters dropped whatever they are")
            << "ab1.8" + OK << true << QByteArray("1.8") << false;
        QTest::newRow("exactly 8 characters: empty value")
            << "\r\n" + OK << true << QByteArray() << false;
        QTest::newRow("7 characters") << "x" + OK << false << QByteArray() << true;
        QTest::newRow("terminator alone") << OK << false << QByteArray() << true;
        QTest::newRow("error terminator") << "\r\n1.80" + ERR << false << QByteArray() << false;
        QTest::newRow("bytes after the terminator")
            << "\r\n1.80" + OK + "\r\n" << false << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << false << QByteArray() << false;
    }
    void cutAnswer() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(QByteArray, value);
        QFETCH(bool, box);
        // Starts as "stale" to show that `got` is emptied on every failure.
        QByteArray got = "stale";
        QCOMPARE(link->CutAnswer(answer, got), ok);
        QCOMPARE(got, value);
        QCOMPARE(this->box->shown.size(), box ? 1 : 0);
        if (box)
            QCOMPARE(this->box->shown[0].title, QStringLiteral("Error"));
    }

    // Only the generic error kind shows a box, with its number and description joined by a blank.
    // The three named kinds show no box text.
    void openErrors_data() {
        QTest::addColumn<SerialError>("error");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("no such device")
            << SerialError{SerialError::Kind::NoSuchDevice, 1, "gone"} << QString();
        QTest::newRow("busy") << SerialError{SerialError::Kind::Busy, 2, "locked"} << QString();
        QTest::newRow("settings refused")
            << SerialError{SerialError::Kind::SettingsRefused, 7, "no"} << QString();
        QTest::newRow("other error shows number and description")
            << SerialError::other(8, QStringLiteral("Unknown error")) << QString("8 Unknown error");
    }
    void openErrors() {
        QFETCH(SerialError, error);
        QFETCH(QString, boxText);
        // The error is attached to port 2, which COMInit below opens.
        port->openResults.insert(2, error);
        QVERIFY(!link->COMInit(2, QStringLiteral("4800"), 7));
        // Answer time and go-on flag are set before the open is tried.
        QCOMPARE(link->MaxAnswerTime(), 7);
        QVERIFY(link->TransferActive());
        QVERIFY(!link->isOpen());
        QCOMPARE(box->texts(), boxText.isEmpty() ? QStringList() : QStringList{boxText});
    }

    // The baud string is parsed to a number and passed to the port open. A string that is not a
    // number, such as "fast", makes COMInit fail.
    void openSettings() {
        QVERIFY(link->COMInit(1, QStringLiteral("2400"), 1));
        QCOMPARE(port->opens.size(), 1);
        QCOMPARE(port->opens[0].port, 1);
        QCOMPARE(port->opens[0].baud, 2400);
        // The link's own port is not closed before it is set up again.
        QVERIFY(!link->COMInit(1, QStringLiteral("19200"), 1));
        QCOMPARE(box->shown.size(), 1);
        // Closing clears both the open state and TransferActive.
        QVERIFY(link->COMDeinit());
        QVERIFY(!link->isOpen());
        QVERIFY(!link->TransferActive());
        QVERIFY(!link->COMInit(1, QStringLiteral("fast"), 1));
    }

    // A failing close returns false and shows the port's description, but TransferActive is still
    // cleared.
    void closeError() {
        QVERIFY(link->COMInit(1, QStringLiteral("19200"), 1));
        port->closeError = SerialError::other(9, QStringLiteral("Close failed"));
        QVERIFY(!link->COMDeinit());
        QVERIFY(!link->TransferActive());
        QCOMPARE(box->texts(), QStringList{"Close failed"});
    }

    // Before any COMInit the answer time is 0, and COMChangeAnswerTime already works on the
    // unopened link.
    void initialState() {
        QCOMPARE(link->MaxAnswerTime(), 0);
        QVERIFY(!link->TransferActive());
        QVERIFY(!link->isOpen());
        QVERIFY(!link->isBusy());
        QVERIFY(link->COMChangeAnswerTime(600));
        QCOMPARE(link->MaxAnswerTime(), 600);
    }

    // The guard works like a scoped lock on the dialogue. The second guard is refused without
    // changing the busy state. Exactly two busyChanged signals are expected, true on acquiring and
    // false when the first guard is released, so destroying the refused guard emits nothing.
    void dialogueGuard() {
        QSignalSpy spy(link, &SerialLink::busyChanged);
        {
            SerialLink::DialogueGuard first(*link);
            QVERIFY(first.acquired());
            QVERIFY(link->isBusy());
            SerialLink::DialogueGuard second(*link);
            QVERIFY(!second.acquired());
            QVERIFY(link->isBusy());
        }
        QVERIFY(!link->isBusy());
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[0][0].toBool(), true);
        QCOMPARE(spy[1][0].toBool(), false);
        // Once the first guard is gone, a new guard acquires the link again.
        SerialLink::DialogueGuard again(*link);
        QVERIFY(again.acquired());
    }

    // Real time: a silent meter with an answer time of 1 second fails after more than 1 and at most
    // 2 seconds, and the wait costs next to no processor time.
    void silentMeterRealTime() {
        // A real clock drives a separate link on the same fake port. No responder is set for the
        // port here, so the meter stays silent and only real time can end the exchange.
        QtClock realClock;
        SerialLink realLink(*port, realClock, *box);
        QVERIFY(realLink.COMInit(1, QStringLiteral("19200"), 1));
        QElapsedTimer wall;
        const double cpu0 = cpuSeconds();
        wall.start();
        QByteArray answer;
        QVERIFY(!realLink.COMSendAndReceive("U.400\r\n", answer));
        const double elapsed = wall.elapsed() / 1000.0;
        const double cpu = cpuSeconds() - cpu0;
        qInfo("silent exchange: %.3f s wall, %.4f s CPU (%.3f %%)", elapsed, cpu,
              100 * cpu / elapsed);
        // The upper bound of 2.5 seconds gives the stated 2-second limit some slack for
        // scheduling. The CPU bound of 1% of the elapsed time fails if the wait polls in a busy
        // loop.
        QVERIFY2(elapsed > 1.0 && elapsed <= 2.5, qPrintable(QString::number(elapsed)));
        QVERIFY2(cpu < 0.01 * elapsed, qPrintable(QString::number(cpu)));
    }
};

// Builds a main() that runs this test class without a GUI application object.
QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
