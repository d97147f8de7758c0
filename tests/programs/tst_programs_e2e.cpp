// The program store end to end: the real QSerialPort on a pseudo-terminal played by the meter
// simulator, the meter found and identified as the program does it, then update, add, modify,
// erase and erase all, with the exact frames the meter received, its refusals, its faults, an
// unplugged adapter and a cancel. Time runs ten times faster than the wall clock (one "second" of
// the answer time is 100 ms), so that time-outs do not dominate the suite.
#include "Fakes.h"
#include "MeterOnCom1.h"
#include "base/CConfig.h"
#include "programs/CUsrDefProg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// Three program lines as the simulator stores them: the number first, then the rest of 14
// comma-separated texts in all.
const QByteArray k901 = "901,Fe-1,16,436,0.05,4.00,0.000,1.234,0.01,Fe,mg/l,1,1,0";
const QByteArray k905 = "905,NH4,24,690,0.02,2.50,0.012,0.842,0.01,NH4-N,mg/l,1,0,0";
// The unit here holds a byte outside ASCII, which must come back from the update as the single
// character the first test expects.
const QByteArray k912 = "912,PO4,16,690,0.05,5.00,-0.004,2.115,0.01,PO4-P,\xb5g/l,1,1,1";

// Builds a simulated meter of the given model with a fixed firmware and option text. Each program
// line is split at its commas into the field list the simulator keeps, so its first field is the
// number that meterNumbers() reads.
MeterProfile meter(const QString& model, const QList<QByteArray>& programs) {
    MeterProfile p;
    p.model = model;
    p.firmware = QStringLiteral("2.05");
    p.options = QStringLiteral("NONE");
    for (const QByteArray& line : programs)
        p.programs << line.split(',');
    return p;
}

// A record as the editor hands it over: the meter's 14 texts, a user and a value pair.
ProgramRecord record(const QByteArray& commaFields) {
    // Starts from the empty record so the slots the meter does not carry keep their defaults. Only
    // the first 14 fields are copied, each to the slot MeterProgEntry::RecordIndex names, so the
    // line must have at least 14 fields.
    ProgramRecord r = EmptyProgramRecord();
    const QList<QByteArray> f = commaFields.split(',');
    for (int i = 0; i < 14; ++i)
        r[MeterProgEntry::RecordIndex[i]] = QString::fromLatin1(f[i]);
    // User and the first value pair are set but never reach the meter: the U.500#14 and U.502#14
    // frames the tests expect hold exactly the 14 comma texts.
    r[ProgramField::User] = QStringLiteral("Jane");
    r[ProgramField::pairX(0)] = QStringLiteral("1");
    r[ProgramField::pairY(0)] = QStringLiteral("0.3");
    return r;
}

// Gives the frames the store sends to read programs, in the given order: for each number, the
// U.400 that precedes every command and then U.513#1 with that number. For example, {"901","905"}
// gives four frames.
QList<QByteArray> reads(const QList<QByteArray>& numbers) {
    QList<QByteArray> out;
    for (const QByteArray& n : numbers)
        out << "U.400"
            << "U.513#1," + n;
    return out;
}
} // namespace

// Each test builds its own meter and store through connectMeter(), and cleanup() tears them down
// and clears the box, so no meter, store or hook carries from one test to the next.
class TestProgramsE2E : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Passed to MeterOnCom1 together with ScaledClock::MsPerSecond, so answer times count in
    // scaled meter seconds.
    ScaledClock clock;
    FakeMessageBox box;
    FakeSpecialFolders folders;
    FakeTrash trash;
    std::unique_ptr<MeterOnCom1> com1;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<CUsrDefProg> store;
    // Called after each event pump in the store's yield. The cancel test sets it to stop an update
    // from inside the parse, and cleanup() clears it.
    std::function<void()> onYield;

    // The meter on COM1, searched and identified; the log then starts empty.
    void connectMeter(const MeterProfile& p) {
        // Each call replaces the previous meter. A non-empty startError means the pseudo-terminal
        // or the simulator did not start, and its text becomes the failure message.
        com1 = std::make_unique<MeterOnCom1>(p, dir.path(), clock, box, ScaledClock::MsPerSecond);
        QVERIFY2(com1->startError.isEmpty(), qPrintable(com1->startError));
        config = std::make_unique<CConfig>(folders, box);
        // The store works on the same link, protocol object and device as the recognition below.
        // Its yield callback pumps events so the simulator's answers and queued timers are
        // delivered while the store waits.
        store = std::make_unique<CUsrDefProg>(com1->link, com1->comm, com1->device, *config, trash,
                                              box, [this] {
                                                  QCoreApplication::processEvents();
                                                  if (onYield)
                                                      onYield();
                                              });
        QString name, serial;
        // Recognise must report the profile's model. Clearing the log afterwards keeps the
        // identification frames out of every frames() check.
        QCOMPARE(com1->device.Recognise(name, serial), int(CDevice::Recognised));
        QCOMPARE(name, p.model);
        com1->sim->clearLog();
    }
    // What the meter received, waiting for the frames still on their way.
    QList<QByteArray> frames(int expected = 0) const { return com1->frames(expected); }
    // ListMeter fills numbers and a count, and only the first n entries belong to the list, so the
    // rest is cut off with mid().
    QStringList listed() const {
        QStringList numbers;
        int n = 0;
        store->ListMeter(numbers, n);
        return numbers.mid(0, n);
    }
    // Returns what the simulator actually holds, in its own order, to set against the store's list
    // after commands that change the meter.
    QList<QByteArray> meterNumbers() const {
        QList<QByteArray> out;
        for (const auto& p : com1->sim->programs())
            out << p.at(0);
        return out;
    }

private slots:
    void initTestCase() {
        useEdition(QStringLiteral("eng"));
        QVERIFY(dir.isValid());
    }
    // Destroys the store first, then the config and the meter, which is the reverse of their
    // creation, since the store was built on both. onYield is cleared because the cancel test's
    // lambda captures its locals by reference.
    void cleanup() {
        store.reset();
        config.reset();
        com1.reset();
        box.clear();
        onYield = {};
    }

    void updateAddModifyEraseEraseAll() {
        connectMeter(meter("Quantorix", {k901, k905, k912}));

        // An update sends U.400 and the list request U.512, then reads each listed number with the
        // two frames of reads(): 2 + 3 × 2 = 8 frames.
        QVERIFY(store->Update());
        QCOMPARE(frames(8), (QList<QByteArray>{"U.400", "U.512"} + reads({"901", "905", "912"})));
        QCOMPARE(listed(), QStringList({"901", "905", "912"}));
        ProgramRecord r = EmptyProgramRecord();
        // In the record, the first eleven slots follow the meter's field order and the twelfth
        // reads "---". The three trailing flags sit from BlankRequired on.
        QVERIFY(store->GetProgramMeter(r, "912"));
        QCOMPARE(r.mid(0, 12),
                 QStringList({"912", "PO4", "16", "690", "0.05", "5.00", "-0.004", "2.115", "0.01",
                              "PO4-P", QString::fromUtf16(u"\u00b5g/l"), "---"}));
        QCOMPARE(r.mid(ProgramField::BlankRequired), QStringList({"1", "1", "1"}));

        com1->sim->clearLog();
        const QByteArray add903 = "903,Cu,16,436,0.05,8.00,0.000,2.5,0.01,,mg/l,1,0,1";
        // An add writes the 14 fields with U.500 and then reads the program back with a U.400 and
        // U.513 pair, four frames in all. The list takes 903 in numeric order, and the simulator
        // holds it at index 1, between 901 and 905.
        QVERIFY(store->AddNew(record(add903)));
        QCOMPARE(frames(4),
                 (QList<QByteArray>{"U.400", "U.500#14," + add903, "U.400", "U.513#1,903"}));
        QCOMPARE(listed(), QStringList({"901", "903", "905", "912"}));
        QCOMPARE(com1->sim->programs().at(1), add903.split(','));

        com1->sim->clearLog();
        const QByteArray mod905 = "905,NH4-N,24,690,0.02,3.00,0.012,0.842,0.01,NH4,mg/l,0,0,0";
        // Modify uses U.502 with the same 14 fields and the same read-back. The number stays, so
        // the list is unchanged and the read-back brings the new MRE of 3.00.
        QVERIFY(store->Modify(record(mod905)));
        QCOMPARE(frames(4),
                 (QList<QByteArray>{"U.400", "U.502#14," + mod905, "U.400", "U.513#1,905"}));
        QVERIFY(store->GetProgramMeter(r, "905"));
        QCOMPARE(r[ProgramField::MRE], QStringLiteral("3.00"));
        QCOMPARE(listed(), QStringList({"901", "903", "905", "912"}));

        com1->sim->clearLog();
        // Erasing one program is U.521#1 with its number and no read-back, two frames in all. The
        // number leaves both the list and the meter.
        QVERIFY(store->Delete("901"));
        QCOMPARE(frames(2), (QList<QByteArray>{"U.400", "U.521#1,901"}));
        QCOMPARE(listed(), QStringList({"903", "905", "912"}));
        QCOMPARE(meterNumbers(), (QList<QByteArray>{"903", "905", "912"}));

        com1->sim->clearLog();
        // Erase all is U.520 alone and empties both lists. A later update of the empty meter
        // succeeds with an empty list, no box and the link closed again.
        QVERIFY(store->DeleteAll());
        QCOMPARE(frames(2), (QList<QByteArray>{"U.400", "U.520"}));
        QCOMPARE(listed(), QStringList());
        QVERIFY(com1->sim->programs().isEmpty());

        QVERIFY(store->Update());
        QCOMPARE(listed(), QStringList());
        QVERIFY(box.shown.isEmpty());
        QVERIFY(!com1->link.isOpen());
    }

    // What the meter refuses fails the command and leaves the list as it was.
    void meterRefusals_data() {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("fields");
        QTest::newRow("add of a number the meter has")
            << "Quantorix"
            << "add" << QByteArray("905,x,1,2,3,4,5,6,7,8,9,0,0,0");
        QTest::newRow("modify of a number the meter lacks")
            << "Quantorix"
            << "modify" << QByteArray("904,x,1,2,3,4,5,6,7,8,9,0,0,0");
        QTest::newRow("add of 950 on a reduced-range meter")
            << "K-5200"
            << "add" << QByteArray("950,x,1,2,3,4,5,6,7,8,9,0,0,0");
        QTest::newRow("erase of a number the meter lacks") << "Quantorix"
                                                           << "erase" << QByteArray("904");
    }
    void meterRefusals() {
        QFETCH(QString, model);
        QFETCH(QString, op);
        QFETCH(QByteArray, fields);
        connectMeter(meter(model, {k901}));
        QVERIFY(store->Update());
        // Another program stores 905 behind this one's back; the list does not know it.
        QVERIFY(com1->link.COMInit(1, QStringLiteral("19200"), 4));
        // The link is opened directly for one raw add of 905 and closed again, so the store's list
        // still reads only 901. The expected answer is the meter's acknowledgement.
        QByteArray answer;
        QVERIFY(com1->link.COMSendAndReceive("U.500#14," + k905 + "\r\n", answer));
        QVERIFY(com1->link.COMDeinit());
        QCOMPARE(answer, QByteArray("\r\n!\r\n>"));
        com1->sim->clearLog();
        bool ok = true;
        if (op == "add")
            ok = store->AddNew(record(fields));
        else if (op == "modify")
            ok = store->Modify(record(fields));
        else
            ok = store->Delete(QString::fromLatin1(fields));
        QVERIFY(!ok);
        // This is the store's command for each row. A refusal ends the exchange after it, so only
        // U.400 and that command reach the meter, with no read-back.
        const QByteArray command = op == "add"      ? "U.500#14," + fields
                                   : op == "modify" ? "U.502#14," + fields
                                                    : "U.521#1," + fields;
        QCOMPARE(frames(2), (QList<QByteArray>{"U.400", command}));
        // Neither side changes: the store still lists 901 alone, and the meter holds 901 and the
        // 905 stored behind the store's back.
        QCOMPARE(listed(), QStringList({"901"}));
        QCOMPARE(meterNumbers(), (QList<QByteArray>{"901", "905"}));
        QVERIFY(box.shown.isEmpty());
    }

    void updateFaults_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<MeterFault>("fault");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<QByteArray>>("sent");
        // For each row, one command misbehaves, and the row gives Update's result and the frames
        // it must have sent. all is the full exchange for 901 and 905, eight frames.
        const QList<QByteArray> all = QList<QByteArray>{"U.400", "U.512"} + reads({"901", "905"});
        // A list that never comes ends with the store sending U.999 before it fails.
        QTest::newRow("silent list: the meter is told to stop")
            << "U.512" << MeterFault::silence() << false
            << QList<QByteArray>{"U.400", "U.512", "U.999"};
        // An error terminator on the list counts as a meter with no programs: Update succeeds,
        // nothing is read and the list stays empty.
        QTest::newRow("list refused: no programs") << "U.512" << MeterFault::errorTerminator()
                                                   << true << QList<QByteArray>{"U.400", "U.512"};
        // An answer in pieces, or one 1.5 meter seconds late, still succeeds with the full
        // exchange.
        QTest::newRow("list in pieces") << "U.512" << MeterFault::split(3, 20) << true << all;
        QTest::newRow("list late, within the answer time")
            << "U.512" << MeterFault::delay(ScaledClock::MsPerSecond * 3 / 2) << true << all;
        // Bytes after the terminator fail the update and, as with silence, it ends with U.999.
        QTest::newRow("bytes after the list's terminator")
            << "U.512" << MeterFault::trailing() << false
            << QList<QByteArray>{"U.400", "U.512", "U.999"};
        // A bad answer to the last read fails the update after every frame was sent, and the list
        // stays empty.
        QTest::newRow("garbled program") << "U.513#1,905" << MeterFault::garbage() << false << all;
        QTest::newRow("program cut") << "U.513#1,905" << MeterFault::cut(20) << false << all;
        QTest::newRow("program refused")
            << "U.513#1,905" << MeterFault::errorTerminator() << false << all;
        // An answer carrying another number, 906, in place of 905's program fails the update too.
        QTest::newRow("another program's answer")
            << "U.513#1,905"
            << MeterFault::garbage("\r\n906;NH4;24;690;0.02;2.50;0;0.012;0.842;0.01;NH4-N;mg/l;1;0;"
                                   "0\r\n!\r\n>")
            << false << all;
        // Both rows fail straight after the list, with no program read: one list has 101 lines,
        // all 901, and the other has an entry that is a path rather than a number.
        QTest::newRow("a list of 101 lines")
            << "U.512"
            << MeterFault::garbage("\r\n" + QByteArray("901\r\n").repeated(101) + "!\r\n>") << false
            << QList<QByteArray>{"U.400", "U.512"};
        QTest::newRow("a file name for a number")
            << "U.512" << MeterFault::garbage("\r\n../../x\r\n!\r\n>") << false
            << QList<QByteArray>{"U.400", "U.512"};
    }
    void updateFaults() {
        QFETCH(QString, command);
        QFETCH(MeterFault, fault);
        QFETCH(bool, ok);
        QFETCH(QList<QByteArray>, sent);
        connectMeter(meter("Quantorix", {k901, k905}));
        // The fault is armed on the named command before Update runs.
        com1->sim->setFault(command, fault);
        QCOMPARE(store->Update(), ok);
        QCOMPARE(frames(sent.size()), sent);
        // Only a successful update that went past the list frame fills the list. The refused list
        // succeeds with two frames and must leave it empty.
        QCOMPARE(listed(), ok && sent.size() > 2 ? QStringList({"901", "905"}) : QStringList());
        // Every row here closes the link and shows no box, so these faults are reported through
        // the result alone.
        QVERIFY(!com1->link.isOpen());
        QVERIFY(box.shown.isEmpty());
    }

    // The adapter pulled out while the meter answers: one error box, a failure, the list as it was
    // before an add and empty after an update; plugged in again, the meter holds what it stored.
    void unpluggedMidTransfer() {
        connectMeter(meter("Quantorix", {k901, k905}));
        QVERIFY(store->Update());
        com1->sim->clearLog();
        // The disconnect hits the answer to 903's read-back, and only once. The write of 903
        // itself reached the meter, as the last update shows.
        com1->sim->setFault("U.513#1,903", MeterFault::disconnect(10).once());
        const QByteArray add903 = "903,Cu,16,436,0.05,8.00,0.000,2.5,0.01,,mg/l,1,0,1";
        QVERIFY(!store->AddNew(record(add903)));
        // The lost adapter is reported with a single critical box, and the list keeps its two
        // numbers.
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(listed(), QStringList({"901", "905"}));
        QVERIFY(!com1->link.isOpen());

        box.clear();
        com1->sim->setFault("U.513#1,905", MeterFault::disconnect(10).once());
        // The same fault while reading 905 fails the update and empties the list, though earlier
        // programs were read.
        QVERIFY(!store->Update());
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(listed(), QStringList());

        box.clear();
        // With both faults spent, the next update succeeds and lists 903, stored by the failed
        // add.
        QVERIFY(store->Update());
        QCOMPARE(listed(), QStringList({"901", "903", "905"}));
        QVERIFY(box.shown.isEmpty());
    }

    // The wait window's unload stops the link and the update; the update then fails with no list,
    // wherever the cancel comes, and the next one works.
    void cancel_data() {
        // where names the frame the cancel follows, or "yield" for the store's own yield while it
        // takes the list apart. sent is what the meter must have received.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QList<QByteArray>>("sent");
        // Cancelled while the list arrives, the store still sends U.999. Cancelled while parsing,
        // it reads no program. Cancelled during 905's answer, it has already sent every frame.
        QTest::newRow("while the list comes in")
            << "U.512" << QList<QByteArray>{"U.400", "U.512", "U.999"};
        QTest::newRow("while the list is taken apart")
            << "yield" << QList<QByteArray>{"U.400", "U.512"};
        QTest::newRow("while a program comes in")
            << "U.513#1,905" << QList<QByteArray>{"U.400", "U.512"} + reads({"901", "905"});
    }
    void cancel() {
        QFETCH(QString, where);
        QFETCH(QList<QByteArray>, sent);
        connectMeter(meter("Quantorix", {k901, k905, k912}));
        // Takes the same steps as a wait window's unload: stop the link, then set the update's own
        // stop flag.
        auto unload = [this] {
            com1->link.COMStop();
            store->StopUpdate();
        };
        if (where == "yield") {
            // Clears itself before unloading, so the cancel happens once, at the first yield.
            onYield = [&] {
                onYield = {};
                unload();
            };
        } else {
            // That frame's answer is split into pieces once, and the unload is queued 60 ms after
            // the frame arrives, aiming the cancel into the answer's delivery.
            com1->sim->setFault(where, MeterFault::split(4, 40).once());
            connect(com1->sim.get(), &MeterSim::frameReceived, this, [&](const MeterFrame& f) {
                if (f.text == where.toLatin1())
                    QTimer::singleShot(60, unload);
            });
        }
        QVERIFY(!store->Update());
        QCOMPARE(frames(sent.size()), sent);
        QCOMPARE(listed(), QStringList());
        QVERIFY(!com1->link.isOpen());
        // Removes the frame hook before the second update, which would otherwise be cancelled
        // again when the same frame arrives. The hook also captures locals by reference.
        disconnect(com1->sim.get(), nullptr, this, nullptr);

        // A cancelled update leaves nothing behind: the next one reads all three programs.
        QVERIFY(store->Update());
        QCOMPARE(listed(), QStringList({"901", "905", "912"}));
        QVERIFY(box.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestProgramsE2E)
#include "tst_programs_e2e.moc"
