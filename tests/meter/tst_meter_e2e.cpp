// The meter link end to end: the real QSerialPort on pseudo-terminals, each played by the meter
// simulator, COM numbers pinned to them. Time runs ten times faster than the wall clock here
// (one "second" of the answer times is 100 ms), so that silent tries do not dominate the suite;
// everything else is the program's own code path.
#include "Fakes.h"
#include "MeterOnCom1.h"
#include "datasets/CImportMVal.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/SerialPort.h"
#include "tools/metersim/MeterSim.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/resource.h>

namespace {
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
// Every simulated meter here starts from this profile: 19200 baud unless given, with "NONE" as its
// options answer.
MeterProfile profile(const QString& model, const QString& firmware, int baud = 19200) {
    MeterProfile p;
    p.model = model;
    p.firmware = firmware;
    p.baudRate = baud;
    p.options = QStringLiteral("NONE");
    return p;
}

// The whole read-out answer for a list of records: records {"a", "b"} give "\r\na\r\nb\r\n!\r\n>",
// and no records give exactly OK.
QByteArray readOutAnswer(const QList<QByteArray>& records) {
    QByteArray a = "\r\n";
    for (const QByteArray& r : records)
        a += r + "\r\n";
    return a + "!\r\n>";
}
} // namespace

// comm refers to link and link refers to port, so cleanup releases them in that order.
class TestMeterE2E : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Indexed in start order; sim(i) and frames(i) use the same index.
    std::vector<std::unique_ptr<MeterSim>> sims;
    std::unique_ptr<QtSerialPort> port;
    // The link's clock in every test except the manual CPU check, which uses a real QtClock.
    ScaledClock clock;
    FakeMessageBox box;
    std::unique_ptr<SerialLink> link;
    std::unique_ptr<CCommunication> comm;
    QStringList tries;

    // Starts a simulator behind a link path of its own; returns that path (it follows the meter
    // through a disconnect).
    QString startSim(const MeterProfile& p) {
        // Link names count up with sims (meter0, meter1 and so on), so the simulators of one test
        // get distinct paths in the shared directory.
        auto sim = std::make_unique<MeterSim>();
        const QString linkPath = dir.filePath(QStringLiteral("meter%1").arg(sims.size()));
        // An empty path means the simulator did not start; qFatal then ends the whole run.
        if (sim->start(p, linkPath).isEmpty())
            qFatal("metersim: %s", qPrintable(sim->errorString()));
        sims.push_back(std::move(sim));
        return linkPath;
    }
    MeterSim& sim(int i) { return *sims.at(i); }

    // The services as the main window makes them, with COM numbers pinned the way Settings.ini
    // [Ports] pins them.
    void createServices(const QMap<QString, QString>& ports) {
        // Only the numbers this map pins get a device; every other number fails to open.
        const QMap<int, QString> pinned =
            ComPortMap::pinnedFrom([&](const QString& key) { return ports.value(key); });
        port = std::make_unique<QtSerialPort>(ComPortMap::pinnedOnly(pinned));
        link = std::make_unique<SerialLink>(*port, clock, box);
        link->setClockTick(ScaledClock::MsPerSecond);
        // Built last, because its constructor probes the pinned ports through link and port. The
        // sink records tries in the same form as the unit tests.
        comm = std::make_unique<CCommunication>(
            *link, [this](const QString& c, const QString& b) { tries << c + '|' + b; });
    }
    // The command texts that simulator i has received, in order.
    QList<QByteArray> frames(int i) const {
        QList<QByteArray> out;
        for (const MeterFrame& f : sims.at(i)->receivedFrames())
            out << f.text;
        return out;
    }

private slots:
    void initTestCase() {
        useEdition(QStringLiteral("eng"));
        // A failed temporary directory would leave every simulator without a place for its link
        // path.
        QVERIFY(dir.isValid());
    }
    // Resets in this order so that no object outlives what it refers to; the port is closed before
    // the simulators go.
    void cleanup() {
        comm.reset();
        link.reset();
        port.reset();
        sims.clear();
        box.clear();
        tries.clear();
    }

    // Of five pinned numbers, only the two with a free simulator open. A missing path, a plain
    // file and a terminal held by another port do not, and none of these failures shows a box.
    void probeFindsThePortsThatOpen() {
        const QString a = startSim(profile("Quantorix", "2.05"));
        const QString b = startSim(profile("Quantorix", "2.05"));
        QFile notATty(dir.filePath("plain-file"));
        QVERIFY(notATty.open(QIODevice::WriteOnly));
        notATty.close();
        // A port another program holds open.
        const QString held = startSim(profile("Quantorix", "2.05"));
        // Holds the third simulator's terminal open on its own COM 1 until the test ends, so COM 9
        // finds it taken.
        QtSerialPort other(ComPortMap::pinnedOnly({{1, held}}));
        QVERIFY(other.open(1, 19200).ok());

        createServices({{"COM2", a},
                        {"COM4", dir.filePath("no-such-device")},
                        {"COM6", notATty.fileName()},
                        {"COM9", held},
                        {"COM16", b}});
        QList<int> available;
        for (int p = 1; p <= 16; ++p)
            if (comm->PortAvailable(p))
                available << p;
        QCOMPARE(available, (QList<int>{2, 16}));
        QVERIFY2(box.shown.isEmpty(), qPrintable(box.texts().join('|')));
        QVERIFY(!link->isOpen());
        // Nothing is sent while probing.
        QTest::qWait(50);
        // The wait before these checks gives any stray write time to reach the simulators.
        QVERIFY(frames(0).isEmpty());
        QVERIFY(frames(1).isEmpty());
    }

    // COM1 and COM2 are silent lines, the meter sits on COM3 at 2400 baud.
    void scanFindsMeterOnCom3At2400() {
        // Silent lines never answer at any rate, and the meter answers only at 2400, so COM 3 gets
        // 4 of its 5 rates.
        MeterProfile silent = profile("Quantorix", "2.05");
        silent.silent = true;
        const QString s1 = startSim(silent), s2 = startSim(silent);
        const QString m = startSim(profile("K-5200", "2.00", 2400));
        createServices({{"COM1", s1}, {"COM2", s2}, {"COM3", m}});
        QVERIFY(comm->Scan());
        QCOMPARE(comm->COMPort(), 3);
        QCOMPARE(comm->Baudrate(), QStringLiteral("2400"));
        const QStringList rates{"19200", "9600", "4800", "2400", "1200"};
        QStringList expected;
        for (int p = 1; p <= 3; ++p)
            for (int r = 0; r < (p == 3 ? 4 : 5); ++r)
                expected << QStringLiteral("COM %1|%2 Baud").arg(p).arg(rates[r]);
        QCOMPARE(tries, expected);
        // Each line saw "U.400" at the rates in order, as the port was set.
        for (int i = 0; i < 3; ++i) {
            const QList<MeterFrame> log = sim(i).receivedFrames();
            QCOMPARE(log.size(), i == 2 ? 4 : 5);
            for (int r = 0; r < log.size(); ++r) {
                QCOMPARE(log[r].text, QByteArray("U.400"));
                QCOMPARE(log[r].baudRate, rates[r].toInt());
                // Only the fourth frame on the third line, the one at 2400, got an answer.
                QCOMPARE(log[r].answered, i == 2 && r == 3);
            }
        }
        QVERIFY(!link->isOpen());
        QVERIFY(box.shown.isEmpty());
    }

    // The first search ends on COM 2 at 9600, after 5 tries on COM 1 and 2 on COM 2.
    void cancelledScanStopsAtOnceAndKeepsEarlierResult() {
        MeterProfile silent = profile("Quantorix", "2.05");
        silent.silent = true;
        const QString s1 = startSim(silent);
        const QString m = startSim(profile("Quantorix", "2.05", 9600));
        createServices({{"COM1", s1}, {"COM2", m}});
        QVERIFY(comm->Scan());
        QCOMPARE(comm->COMPort(), 2);
        QCOMPARE(comm->Baudrate(), QStringLiteral("9600"));

        // Silencing the meter makes every try of the second search wait, so only the cancel can
        // end it early.
        sim(1).setSilent(true);
        tries.clear();
        QElapsedTimer sinceCancel;
        // The wait window's Cancel, clicked while the third rate of COM1 is being tried.
        comm->setStatusSink([&](const QString& c, const QString& b) {
            tries << c + '|' + b;
            if (tries.size() == 3)
                QTimer::singleShot(20, [&] {
                    sinceCancel.start();
                    link->COMStop();
                    comm->StopScan();
                });
        });
        QVERIFY(!comm->Scan());
        const qint64 stopMs = sinceCancel.elapsed();
        QVERIFY2(stopMs < 150, qPrintable(QString::number(stopMs)));
        // Exactly three tries: nothing more is announced after the cancel.
        QCOMPARE(tries, (QStringList{"COM 1|19200 Baud", "COM 1|9600 Baud", "COM 1|4800 Baud"}));
        QCOMPARE(comm->COMPort(), 2);
        QCOMPARE(comm->Baudrate(), QStringLiteral("9600"));
        QVERIFY(!link->isOpen());
    }

    // result and calLine are what Recognise must give; commands are the frames the simulator must
    // receive, in order.
    void identification_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QVariant>("options"); // null: "U.592" refused
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("calLine");
        QTest::addColumn<QList<QByteArray>>("commands");
        const QList<QByteArray> four{"U.400", "U.400", "U.597", "U.595", "U.596"};
        const QList<QByteArray> five = four + QList<QByteArray>{"U.592"};
        // The option code as text, embedded further on in an options answer among other text.
        const QString code = QString::fromLatin1(CDevice::CalLineOptionCode1());
        QTest::newRow("Quantorix 1.80")
            << "Quantorix"
            << "1.80" << QVariant("NONE") << false << 0 << false << four;
        QTest::newRow("K-5200 Pro 2.05 with option")
            << "K-5200 Pro"
            << "2.05" << QVariant("CAL;" + code) << false << 0 << true << five;
        QTest::newRow("Clavo 55 T 1.60") << "Clavo 55 T"
                                         << "1.60" << QVariant("") << false << 0 << false << four;
        QTest::newRow("Quantorix 1.79") << "Quantorix"
                                        << "1.79" << QVariant("") << false << -2 << false << four;
        // "1.8" is three characters, which the parser rejects, so identification stops after
        // "U.597".
        QTest::newRow("unreadable firmware") << "Quantorix"
                                             << "1.8" << QVariant("") << false << -2 << false
                                             << QList<QByteArray>{"U.400", "U.400", "U.597"};
        QTest::newRow("unknown model") << "Photo 9000"
                                       << "2.05" << QVariant("") << false << -1 << false << five;
        QTest::newRow("options refused") << "K-5200"
                                         << "2.00" << QVariant() << false << -1 << false << five;
        // A silent meter receives only the five "U.400" frames, one per baud rate, and nothing
        // else.
        QTest::newRow("silent meter")
            << "Quantorix"
            << "2.05" << QVariant("") << true << -1 << false << QList<QByteArray>(5, "U.400");
    }
    void identification() {
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(QVariant, options);
        QFETCH(bool, silent);
        QFETCH(int, result);
        QFETCH(bool, calLine);
        QFETCH(QList<QByteArray>, commands);
        MeterProfile p = profile(model, firmware);
        // A default QVariant is null and gives no options answer at all. QVariant("") is not null
        // and gives an empty answer.
        p.options = options.isNull() ? std::nullopt : std::optional<QString>(options.toString());
        p.silent = silent;
        createServices({{"COM1", startSim(p)}});
        // Identification goes through the real port on COM1, the only pinned number.
        CDevice device(*link, *comm, box);
        QString name, serial;
        QCOMPARE(device.Recognise(name, serial), result);
        QCOMPARE(device.Online(), result == 0);
        QCOMPARE(name, result == 0 ? model : QString());
        QCOMPARE(serial, result == 0 ? p.serialNumber : QString());
        QCOMPARE(device.CalLineOption(), calLine);
        QCOMPARE(frames(0), commands);
        QVERIFY(!link->isOpen());
        QVERIFY(box.shown.isEmpty());
    }

    void readOut_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("columns");
        QTest::newRow("250 photometer records")
            << int(MeterFamily::Photometer) << "Quantorix" << 14;
        QTest::newRow("250 turbidimeter records")
            << int(MeterFamily::Turbidimeter) << "Clavo 55 IR" << 7;
    }
    // 250 records at 4800 baud on COM5: identification, then the read-out, then a walk over the
    // records using the table configuration the device gives for its model.
    void readOut() {
        QFETCH(int, family);
        QFETCH(QString, model);
        QFETCH(int, columns);
        MeterProfile p = profile(model, "2.05", 4800);
        // The expected read-out text is rebuilt from this same list of records.
        p.records = MeterProfile::generateRecords(250, MeterFamily(family), 7);
        createServices({{"COM5", startSim(p)}});
        CDevice device(*link, *comm, box);
        QString name, serial;
        QCOMPARE(device.Recognise(name, serial), 0);
        CImportMVal import(*link, *comm);
        QByteArray mvals;
        QVERIFY(import.GetMVals(mvals));
        QCOMPARE(mvals, readOutAnswer(p.records));
        TableConfig cfg;
        // GetTableConfig returns the column count: 14 or 7, depending on the row.
        QCOMPARE(device.GetTableConfig(cfg, name), columns);
        int count = 0;
        // Each record's first field has to equal its index k, and the walk as a whole has to
        // report success.
        QVERIFY(
            CImportMVal::WalkRecords(mvals, cfg.count(), true, [&](int k, const RecordBuffer& rec) {
                ++count;
                return rec[0] == QByteArray::number(k);
            }));
        QCOMPARE(count, 250);
        // The last two frames belong to the read-out, after the identification's frames.
        QCOMPARE(frames(0).mid(frames(0).size() - 2), (QList<QByteArray>{"U.400", "U.581"}));
        QVERIFY(!link->isOpen());
    }

    void readOutFaults_data() {
        QTest::addColumn<QString>("fault"); // "" none
        QTest::addColumn<bool>("emptyMemory");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("text");
        // With no records the read-out answer is just OK, and that counts as success.
        QTest::newRow("empty memory") << "" << true << true << OK;
        QTest::newRow("error-terminated answer") << "error" << false << true << ERR;
        // Nothing answers "U.400": the read-out fails before "U.581", with no "U.999" after it.
        QTest::newRow("silent meter") << "silence" << false << false << QByteArray();
    }
    void readOutFaults() {
        QFETCH(QString, fault);
        QFETCH(bool, emptyMemory);
        QFETCH(bool, ok);
        QFETCH(QByteArray, text);
        MeterProfile p = profile("Quantorix", "2.05");
        // Twenty records, so that a faulted answer would otherwise carry data.
        if (!emptyMemory)
            p.records = MeterProfile::generateRecords(20, MeterFamily::Photometer);
        createServices({{"COM1", startSim(p)}});
        QVERIFY(comm->Scan());
        // Drops the scan's frames so that frames(0) holds only the read-out's.
        sim(0).clearLog();
        // "*" applies the silence to every command, "U.400" included, so the read-out fails before
        // "U.581".
        if (fault == "error")
            sim(0).setFault("U.581", MeterFault::errorTerminator());
        else if (fault == "silence")
            sim(0).setFault("*", MeterFault::silence());
        CImportMVal import(*link, *comm);
        // Preset so the test sees GetMVals replace it: with the answer on success, and with
        // nothing on failure.
        QByteArray mvals = "old";
        QCOMPARE(import.GetMVals(mvals), ok);
        QCOMPARE(mvals, text);
        const QList<QByteArray> sent =
            ok ? QList<QByteArray>{"U.400", "U.581"} : QList<QByteArray>{"U.400"};
        QCOMPARE(frames(0), sent);
        QVERIFY(!link->isOpen());
        QVERIFY(box.shown.isEmpty());
    }

    // Cancel while the data sets come in: the read-out fails with no text, "U.999" tells the meter,
    // and the next read-out works.
    void cancelDuringTransfer() {
        // 250 records give a long answer, and the split fault, applied once, lets the COMStop at
        // 150 ms land in the middle of the transfer.
        MeterProfile p = profile("Quantorix", "2.05");
        p.records = MeterProfile::generateRecords(250, MeterFamily::Photometer, 3);
        createServices({{"COM1", startSim(p)}});
        QVERIFY(comm->Scan());
        sim(0).clearLog();
        sim(0).setFault("U.581", MeterFault::split(200, 30).once());
        CImportMVal import(*link, *comm);
        QByteArray mvals = "old";
        QTimer::singleShot(150, [&] { link->COMStop(); });
        QVERIFY(!import.GetMVals(mvals));
        // A cancelled read-out leaves no partial text.
        QVERIFY(mvals.isEmpty());
        // "U.999" can reach the simulator after GetMVals has returned, so the test waits for the
        // third frame before comparing.
        QVERIFY(sim(0).waitForFrames(3, 2000));
        QCOMPARE(frames(0), (QList<QByteArray>{"U.400", "U.581", "U.999"}));
        QVERIFY(!link->isOpen());

        // The fault applied only once, so the same import now reads everything.
        QVERIFY(import.GetMVals(mvals));
        QCOMPARE(mvals, readOutAnswer(p.records));
    }

    // The meter is unplugged in the middle of its answer: one error box, the port closed at once
    // (no loop of errors), no partial text; plugged in again, it reads out.
    void disconnectMidTransfer() {
        // The disconnect fault, applied once, drops the meter in the middle of its answer to
        // "U.581".
        MeterProfile p = profile("Quantorix", "2.05");
        p.records = MeterProfile::generateRecords(250, MeterFamily::Photometer, 5);
        createServices({{"COM1", startSim(p)}});
        QVERIFY(comm->Scan());
        sim(0).clearLog();
        sim(0).setFault("U.581", MeterFault::disconnect(3000).once());
        CImportMVal import(*link, *comm);
        QByteArray mvals = "old";
        QElapsedTimer t;
        t.start();
        QVERIFY(!import.GetMVals(mvals));
        // Four scaled seconds: the failure must end the exchange at once instead of waiting on a
        // device that is gone.
        QVERIFY2(t.elapsed() < 4 * ScaledClock::MsPerSecond,
                 qPrintable(QString::number(t.elapsed())));
        QVERIFY(mvals.isEmpty());
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].icon, MsgIcon::Critical);
        QVERIFY(!link->isOpen());
        // No "U.999" is sent after a disconnect.
        QCOMPARE(frames(0), (QList<QByteArray>{"U.400", "U.581"}));

        // Cleared so that the retry's own boxes are counted alone.
        box.clear();
        QVERIFY(import.GetMVals(mvals));
        QCOMPARE(mvals, readOutAnswer(p.records));
        QVERIFY(box.shown.isEmpty());
    }

    // A manual check (KOLVAR_CPU_CHECK=1): a silent meter with an answer time of 10 real seconds,
    // on the real clock; the waiting thread must use well under 1 % of a core.
    void silentExchangeCpu() {
        // The check runs ten real seconds, so it stays out of the regular suite.
        if (qEnvironmentVariableIsEmpty("KOLVAR_CPU_CHECK"))
            QSKIP("manual check, set KOLVAR_CPU_CHECK=1");
        MeterProfile p = profile("Quantorix", "2.05");
        p.silent = true;
        createServices({{"COM1", startSim(p)}});
        // A second link on the same QtSerialPort, but with the real clock. COMInit's 10 is the
        // answer time in real seconds.
        QtClock realClock;
        SerialLink realLink(*port, realClock, box);
        QVERIFY(realLink.COMInit(1, QStringLiteral("19200"), 10));
        // Returns user plus system CPU seconds, for the thread or the process as asked.
        auto cpu = [](int who) {
            rusage u{};
            getrusage(who, &u);
            return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
                   u.ru_stime.tv_usec / 1e6;
        };
        // RUSAGE_THREAD is Linux-only and measures the calling thread, the one that blocks in
        // COMSendAndReceive.
        const double thread0 = cpu(RUSAGE_THREAD), process0 = cpu(RUSAGE_SELF);
        QElapsedTimer wall;
        wall.start();
        QByteArray answer;
        // The simulator is silent, so the exchange fails only after the full answer time.
        QVERIFY(!realLink.COMSendAndReceive("U.581\r\n", answer));
        const double secs = wall.elapsed() / 1000.0;
        const double thread = cpu(RUSAGE_THREAD) - thread0, process = cpu(RUSAGE_SELF) - process0;
        qInfo("silent 10 s exchange: %.2f s wall; link thread %.4f s CPU (%.3f %% of a core); "
              "whole process with the simulator %.4f s (%.3f %%)",
              secs, thread, 100 * thread / secs, process, 100 * process / secs);
        // The wait must last the 10 seconds and at most 1.5 more, and the waiting thread must use
        // less than 1 % of that in CPU.
        QVERIFY(secs > 10 && secs < 11.5);
        QVERIFY(thread < 0.01 * secs);
        // Closes the port that COMInit opened.
        realLink.COMDeinit();
    }
};

QTEST_GUILESS_MAIN(TestMeterE2E)
#include "tst_meter_e2e.moc"
