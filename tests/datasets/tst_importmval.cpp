// The read-out dialogue on an in-memory port: answer times, error answers, cancel and re-arm.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "datasets/CImportMVal.h"
#include "meter/CCommunication.h"
#include "meter/SerialLink.h"

#include <QTest>

namespace {
// A meter answer ends with CR LF, "!" for OK or "?" for an error, CR LF and the prompt ">".
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
} // namespace

// The test also inherits from LinkRig, which gives it port, link, clock and box and the createLink
// and destroyLink calls used in init and cleanup.
class TestImportMVal : public QObject, private LinkRig {
    Q_OBJECT

    CCommunication* comm = nullptr;
    // Both objects are made fresh in init and deleted in cleanup, so every row starts with a
    // scanned link and a new importer.
    CImportMVal* import = nullptr;
    // The answer time in force when each command was written.
    QList<QPair<QByteArray, int>> sent;

    // Installs a responder that strips the two-byte line end from each written frame, records the
    // command with the link's answer time at that moment, and lets the given function script the
    // meter's answer.
    void respond(std::function<FakeSerialPort::Script(const QByteArray& command)> meter) {
        port->responder = [this, meter](const QByteArray& frame) {
            sent.append({frame.chopped(2), link->MaxAnswerTime()});
            return meter(frame.chopped(2));
        };
    }
    FakeSerialPort::Script silence() {
        // The fake clock jumps 100000 seconds, far past any answer time, so the command times out
        // at once and the test never waits.
        return {FakeSerialPort::then([this] { clock->seconds += 100000; })};
    }

private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    // Each test starts from a successful scan that finds the meter on COM3 at 19200; the port's
    // records of opens, writes and closes are then emptied so that only the read-out's traffic is
    // checked.
    void init() {
        createLink();
        port->openResults.insert(3, SerialError::none());
        comm = new CCommunication(*link);
        port->responder = fakeMeter({{"U.400", OK}});
        QVERIFY(comm->Scan()); // the meter sits on COM3 at 19200
        port->opens.clear();
        port->written.clear();
        port->closes = 0;
        import = new CImportMVal(*link, *comm);
        sent.clear();
    }
    // Deleted in reverse order of creation, because the importer refers to comm and both refer to
    // the link.
    void cleanup() {
        delete import;
        delete comm;
        destroyLink();
    }

    // Whatever arrives up to the terminator becomes the data-set text, terminator included; an
    // error terminator still counts as a completed read-out.
    void readOut_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("records") << "\r\n1;01.02.12;10:00;1;2.5;NTU;ok\r\n2;x;y;2;3;NTU;ok" + OK;
        QTest::newRow("empty memory") << OK;
        QTest::newRow("error terminator is a read-out too") << ERR;
        QTest::newRow("records before an error terminator") << "\r\n1;a;b" + ERR;
    }
    void readOut() {
        QFETCH(QByteArray, answer);
        respond([&](const QByteArray& command) -> FakeSerialPort::Script {
            if (command == "U.400")
                return {FakeSerialPort::data(OK)};
            if (command == "U.581") // the whole memory, in pieces
                return {FakeSerialPort::data(answer.left(5)), FakeSerialPort::data(answer.mid(5))};
            return silence();
        });
        // The "old" content must be replaced by the answer, not kept or appended to.
        QByteArray mvals = "old";
        QVERIFY(import->GetMVals(mvals));
        QCOMPARE(mvals, answer);
        // "U.400" is sent with an answer time of 4 and the memory read-out "U.581" with 600; the
        // port is opened once on port 3 at 19200 and is closed and idle afterwards.
        QCOMPARE(sent, (QList<QPair<QByteArray, int>>{{"U.400", 4}, {"U.581", 600}}));
        QCOMPARE(port->opens.size(), 1);
        QCOMPARE(port->opens[0].port, 3);
        QCOMPARE(port->opens[0].baud, 19200);
        QVERIFY(!link->isOpen());
        QVERIFY(!link->isBusy());
        QVERIFY(box->shown.isEmpty());
    }

    // A read-out that fails after "U.400": re-arm, answer time back to 4, "U.999", close, and no
    // data-set text left behind.
    void failedTransfer_data() {
        // In each case the meter first sends part of a record; kind 0 then moves the clock 601
        // seconds, one past the 600 answer time, kind 1 stops the link, kind 2 fails the port.
        QTest::addColumn<int>("kind"); // 0 time-out, 1 cancel, 2 port error
        QTest::addColumn<int>("boxes");
        QTest::newRow("time-out") << 0 << 0;
        QTest::newRow("cancel") << 1 << 0;
        QTest::newRow("port error") << 2 << 1;
    }
    void failedTransfer() {
        QFETCH(int, kind);
        QFETCH(int, boxes);
        respond([&](const QByteArray& command) -> FakeSerialPort::Script {
            if (command == "U.400" || command == "U.999")
                return {FakeSerialPort::data(OK)};
            if (command != "U.581")
                return silence();
            FakeSerialPort::Script s{FakeSerialPort::data("\r\n1;2;3\r\n")};
            if (kind == 0)
                s << FakeSerialPort::then([this] { clock->seconds += 601; });
            else if (kind == 1)
                s << FakeSerialPort::then([this] { link->COMStop(); });
            else
                s << FakeSerialPort::fail(SerialError::other(5, QStringLiteral("Read error")));
            return s;
        });
        QByteArray mvals = "old";
        // Each kind makes GetMVals fail with an empty text and a closed, idle link; only the port
        // error shows a box.
        QVERIFY(!import->GetMVals(mvals));
        QVERIFY(mvals.isEmpty());
        QVERIFY(!link->isOpen());
        QVERIFY(!link->isBusy());
        QCOMPARE(box->shown.size(), boxes);
        if (kind == 2) {
            // The port closed itself on the error: no "U.999", and no second box for it.
            QCOMPARE(sent, (QList<QPair<QByteArray, int>>{{"U.400", 4}, {"U.581", 600}}));
            QCOMPARE(port->written.last(), QByteArray("U.581\r\n"));
            QCOMPARE(box->texts(), QStringList{"Read error"});
            return;
        }
        // For time-out and cancel the re-arm "U.999" follows with the answer time back at 4.
        QCOMPARE(sent, (QList<QPair<QByteArray, int>>{{"U.400", 4}, {"U.581", 600}, {"U.999", 4}}));
        // The next read-out works.
        sent.clear();
        // A second read-out through the same importer must then succeed, which shows the failure
        // left no state behind.
        respond(fakeMeter({{"U.400", OK}, {"U.581", "\r\n7;a" + OK}}, clock));
        QVERIFY(import->GetMVals(mvals));
        QCOMPARE(mvals, "\r\n7;a" + OK);
    }

    void openingCommandFails() {
        // When "U.400" gets no answer, the read-out command is never sent and the text is emptied.
        respond([&](const QByteArray&) { return silence(); });
        QByteArray mvals = "old";
        QVERIFY(!import->GetMVals(mvals));
        QVERIFY(mvals.isEmpty());
        QCOMPARE(sent, (QList<QPair<QByteArray, int>>{{"U.400", 4}}));
        QVERIFY(!link->isOpen());
    }

    void portDoesNotOpen() {
        // If the port cannot open, nothing is written, nothing is closed and no box is shown.
        port->openResults[3] = {SerialError::Kind::NoSuchDevice, 1, "gone"};
        QByteArray mvals = "old";
        QVERIFY(!import->GetMVals(mvals));
        QVERIFY(mvals.isEmpty());
        QVERIFY(port->written.isEmpty());
        QCOMPARE(port->closes, 0);
        QVERIFY(box->shown.isEmpty());
    }

    void closeFailsAfterAnswer() {
        respond([&](const QByteArray& command) -> FakeSerialPort::Script {
            // The close error is armed only once "U.581" arrives, so the answers succeed and the
            // failure comes from closing the port, which still makes the whole read-out fail with
            // the close error in a box.
            if (command == "U.581")
                port->closeError = SerialError::other(9, QStringLiteral("Close failed"));
            return {FakeSerialPort::data(OK)};
        });
        QByteArray mvals;
        QVERIFY(!import->GetMVals(mvals));
        QVERIFY(mvals.isEmpty());
        QCOMPARE(box->texts(), QStringList{"Close failed"});
    }

    void refusedWhileAnotherDialogueRuns() {
        respond(fakeMeter({{"U.400", OK}, {"U.581", OK}}, clock));
        // While this guard holds the link for another dialogue, GetMVals refuses without writing
        // anything and empties the text.
        SerialLink::DialogueGuard other(*link);
        QByteArray mvals = "old";
        QVERIFY(!import->GetMVals(mvals));
        QVERIFY(mvals.isEmpty());
        QVERIFY(port->written.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestImportMVal)
#include "tst_importmval.moc"
