// The program store's meter side over an in-memory port: the update with its dialogues, failures
// and cancels, the add, modify and erase commands and what they leave in the cached list, the
// questions answered from the list, and the working directory it caches.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "base/CConfig.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "programs/CUsrDefProg.h"

#include <QFile>
#include <QTest>

namespace {
// The meter's two terminators: "!" acknowledges a command and "?" refuses it. Every fake answer
// below ends with one of them.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
using Answers = QMap<QByteArray, QByteArray>;

// Puts one text line ahead of the acknowledgement, so value("2.05") gives "\r\n2.05\r\n!\r\n>".
QByteArray value(const QByteArray& v) {
    return "\r\n" + v + OK;
}

// Each number goes on its own line after a line end, then the acknowledgement follows. An empty
// list gives OK alone, and the "no program" row relies on that.
QByteArray listAnswer(const QList<QByteArray>& numbers) {
    QByteArray a;
    for (const QByteArray& n : numbers)
        a += "\r\n" + n;
    return a + OK;
}

// What the meter answers to "U.513#1,<n>": the stored texts with its own "0" after MRE.
QByteArray programAnswer(const QByteArray& number, const QByteArray& model = "Fe") {
    // Fifteen semicolon-separated fields. The "a program of 14 fields" row builds the same text
    // without the last "0" to get an answer that is one field short.
    return value(number + ";" + model + ";16;436;0.05;4.00;0;0.000;1.234;0.01;Fe;mg/l;1;1;0");
}

// A meter that lists these programs and answers for each.
Answers meterWith(const QList<QByteArray>& numbers) {
    // Keys are commands without their line end, the same form sent() produces. U.400 and U.999 are
    // always acknowledged, U.512 lists the numbers in the given order, and each listed number gets
    // its own U.513#1 answer.
    Answers a{{"U.400", OK}, {"U.999", OK}, {"U.512", listAnswer(numbers)}};
    for (const QByteArray& n : numbers)
        a.insert("U.513#1," + n, programAnswer(n));
    return a;
}

// Both ends are included, so range(900, 999) yields exactly 100 numbers.
QList<QByteArray> range(int first, int last) {
    QList<QByteArray> out;
    for (int n = first; n <= last; ++n)
        out << QByteArray::number(n);
    return out;
}

// Fills the first twelve texts in order, with index 9 left empty, then the three flags and the
// first pair. The add and modify frames expected in commands_data carry only the first eleven
// texts and the three flags. So "Jane" and the pair never reach the meter, and the empty text goes
// out as ",,".
ProgramRecord record(const QString& number, const QString& model = "Cu") {
    ProgramRecord r = EmptyProgramRecord();
    const QStringList texts = {number,  model, "16",   "436", "0.05", "8.00",
                               "0.000", "2.5", "0.01", "",    "mg/l", "Jane"};
    for (int i = 0; i < texts.size(); ++i)
        r[i] = texts[i];
    r[ProgramField::BlankRequired] = "1";
    r[ProgramField::AdjustmentPossible] = "0";
    r[ProgramField::AdjustmentRequired] = "1";
    r[ProgramField::pairX(0)] = "1";
    return r;
}
} // namespace

// Needed so Answers can serve as a QTest data column in update_data.
Q_DECLARE_METATYPE(Answers)

class TestUsrDefProg : public QObject, private LinkRig {
    Q_OBJECT

    CCommunication* comm = nullptr;
    CDevice* device = nullptr;
    FakeSpecialFolders* folders = nullptr;
    CConfig* config = nullptr;
    FakeTrash trash;
    // Built in init from the link, communication, device, config, trash and box, and deleted first
    // in cleanup.
    CUsrDefProg* store = nullptr;
    // Run from the store's yield callback. The "yield" cancel row sets it to cancel while the list
    // is being parsed.
    std::function<void()> onYield;

    // The meter search and identification with this model, then a clean log.
    void online(const QByteArray& model = "Quantorix") {
        // U.595 reports the model. freeNumber passes a different model here to change the number
        // range the store searches.
        port->responder = fakeMeter({{"U.400", OK},
                                     {"U.597", value("2.05")},
                                     {"U.595", value(model)},
                                     {"U.596", value("SN-1")},
                                     {"U.592", value("none")}},
                                    clock);
        QString name, serial;
        QCOMPARE(device->Recognise(name, serial), int(CDevice::Recognised));
        // Clearing the logs leaves written, opens and closes to the store's own dialogues, which
        // sent() and portsClosed() then check.
        port->written.clear();
        port->opens.clear();
        port->closes = 0;
    }
    void meter(const Answers& answers) { port->responder = fakeMeter(answers, clock); }
    // Drops the last two bytes of every written frame, its "\r\n", so frames compare against the
    // plain commands in the tables.
    QList<QByteArray> sent() const {
        QList<QByteArray> out;
        for (const QByteArray& f : port->written)
            out << f.chopped(2);
        return out;
    }
    // Every dialogue closed its port, and nothing was said without one.
    void portsClosed() const {
        QVERIFY(!port->isOpen());
        // One close per recorded open: a dialogue that opened twice must also have closed twice.
        QCOMPARE(port->closes, int(port->opens.size()));
    }
    // The list as the store gives it out.
    QStringList listed() const {
        QStringList numbers;
        // ListMeter sets n to the number of cached entries. Only those first n are kept, because
        // ListMeter leaves the caller's later entries as they were (see questionsOfTheList).
        int n = -1;
        store->ListMeter(numbers, n);
        return numbers.mid(0, n);
    }
    // Seeds the cached list with a successful update against a meter holding these numbers, then
    // clears the logs so the test sees only what follows.
    void load(const QList<QByteArray>& numbers) {
        meter(meterWith(numbers));
        QVERIFY(store->Update());
        port->written.clear();
        port->opens.clear();
        port->closes = 0;
    }

private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    void init() {
        createLink();
        // Lets the port open without error.
        port->openResults.insert(1, SerialError::none());
        comm = new CCommunication(*link);
        device = new CDevice(*link, *comm, *box);
        folders = new FakeSpecialFolders;
        config = new CConfig(*folders, *box);
        onYield = {};
        // onYield is reset before the store is built, and the callback checks it, because calling
        // an empty std::function throws.
        store = new CUsrDefProg(*link, *comm, *device, *config, trash, *box, [this] {
            if (onYield)
                onYield();
        });
    }
    void cleanup() {
        // Deleted in the reverse of construction order, since each object was built from
        // references to the ones made before it.
        delete store;
        delete config;
        delete folders;
        delete device;
        delete comm;
        destroyLink();
    }

    void creationWritesTheConfiguration() {
        // Constructing the store already wrote "Dir = <docs>" to the configuration file.
        // setWorkDir then changes the directory in both the store and the config.
        QCOMPARE(store->WorkDir(), folders->docs);
        QFile file(config->configFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "Dir = " + folders->docs.toLatin1());
        QVERIFY(store->setWorkDir(folders->program));
        QCOMPARE(store->WorkDir(), folders->program);
        QCOMPARE(config->WorkDir(), folders->program);
    }

    void offlineUpdateEmptiesTheList() {
        // An update while offline succeeds without a single frame and drops the list that load
        // left.
        online();
        load({"901"});
        device->setOnline(false);
        QVERIFY(store->Update());
        QVERIFY(port->written.isEmpty());
        QCOMPARE(listed(), QStringList());
    }

    // Every program read is preceded by its own U.400. U.999 appears only where the list itself
    // went unanswered.
    void update_data() {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QStringList>("numbers");
        const Answers two = meterWith({"905", "901"});
        QTest::newRow("two programs, in the meter's order")
            << two << true
            << QList<QByteArray>{"U.400", "U.512", "U.400", "U.513#1,905", "U.400", "U.513#1,901"}
            << QStringList{"905", "901"};
        QTest::newRow("no program")
            << meterWith({}) << true << QList<QByteArray>{"U.400", "U.512"} << QStringList();
        Answers refused = two;
        // A refused list counts as an empty meter, so the update succeeds with no programs.
        refused["U.512"] = ERR;
        QTest::newRow("list refused: no programs")
            << refused << true << QList<QByteArray>{"U.400", "U.512"} << QStringList();
        Answers deaf = two;
        // Without an answer to U.400 the dialogue ends there, and no U.999 is sent.
        deaf.remove("U.400");
        QTest::newRow("no answer to U.400: closed without U.999")
            << deaf << false << QList<QByteArray>{"U.400"} << QStringList();
        Answers noList = two;
        noList.remove("U.512");
        QTest::newRow("no list: the meter is told to stop")
            << noList << false << QList<QByteArray>{"U.400", "U.512", "U.999"} << QStringList();
        Answers lost = two;
        // 905 is read, but the unanswered 901 fails the whole update and nothing is kept.
        lost.remove("U.513#1,901");
        QTest::newRow("a program unanswered")
            << lost << false
            << QList<QByteArray>{"U.400", "U.512", "U.400", "U.513#1,905", "U.400", "U.513#1,901"}
            << QStringList();
        Answers short14 = two;
        short14["U.513#1,905"] = value("905;Fe;16;436;0.05;4.00;0;0.000;1.234;0.01;Fe;mg/l;1;1");
        QTest::newRow("a program of 14 fields")
            << short14 << false << QList<QByteArray>{"U.400", "U.512", "U.400", "U.513#1,905"}
            << QStringList();
        Answers erred = two;
        erred["U.513#1,905"] = ERR;
        QTest::newRow("a program refused")
            << erred << false << QList<QByteArray>{"U.400", "U.512", "U.400", "U.513#1,905"}
            << QStringList();
        Answers other = two;
        // Asking for 905 and getting 906 back is a failure.
        other["U.513#1,905"] = programAnswer("906");
        QTest::newRow("another program read back")
            << other << false << QList<QByteArray>{"U.400", "U.512", "U.400", "U.513#1,905"}
            << QStringList();
        // 100 numbers plus a repeated 901 make 101 lines. The list is rejected before any program
        // is read.
        QTest::newRow("101 list lines, nothing read")
            << Answers{{"U.400", OK}, {"U.512", listAnswer(range(900, 999) << "901")}} << false
            << QList<QByteArray>{"U.400", "U.512"} << QStringList();
        QTest::newRow("a number beyond 999, nothing read")
            << Answers{{"U.400", OK}, {"U.512", listAnswer({"901", "1000"})}} << false
            << QList<QByteArray>{"U.400", "U.512"} << QStringList();
        // The extra "\r\n" leaves an empty line between 901 and the terminator.
        QTest::newRow("an empty line, nothing read")
            << Answers{{"U.400", OK}, {"U.512", "\r\n901\r\n" + OK}} << false
            << QList<QByteArray>{"U.400", "U.512"} << QStringList();
    }
    void update() {
        QFETCH(Answers, answers);
        QFETCH(bool, ok);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QStringList, numbers);
        online();
        // Every failing row expects an empty list, which proves this earlier "950" entry is
        // dropped.
        load({"950"}); // a list from before, which a failed update must not leave behind
        meter(answers);
        QCOMPARE(store->Update(), ok);
        QCOMPARE(sent(), frames);
        QCOMPARE(listed(), numbers);
        portsClosed();
        // None of these failures shows a message box.
        QVERIFY(box->shown.isEmpty());
    }

    void updatedEntries() {
        online();
        load({"905"});
        ProgramRecord r = EmptyProgramRecord();
        // Pre-filled so the test shows that GetProgramMeter overwrites the caller's pair slots.
        r[ProgramField::pairX(0)] = "stale";
        QVERIFY(store->GetProgramMeter(r, "905"));
        // The meter's seventh field, "0", is left out. The later texts shift down one place, index
        // 11 becomes "---", and the meter's last three fields fill the three flags.
        QCOMPARE(r.mid(0, 12), QStringList({"905", "Fe", "16", "436", "0.05", "4.00", "0.000",
                                            "1.234", "0.01", "Fe", "mg/l", "---"}));
        QCOMPARE(r.mid(ProgramField::FirstPair, 20), QStringList(20));
        QCOMPARE(r.mid(ProgramField::BlankRequired), QStringList({"1", "1", "0"}));
    }

    // The wait window's unload stops the link and the update together; wherever it comes, the
    // update fails and leaves no list (mended: a cancel while the list is taken apart no longer
    // reports success with programs that were never read).
    void cancel_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::newRow("during U.400") << "U.400" << QList<QByteArray>{"U.400"};
        // Stopping during the list still sends U.999. Stopping while the list is parsed sends
        // nothing more and reads no program.
        QTest::newRow("during the list") << "U.512" << QList<QByteArray>{"U.400", "U.512", "U.999"};
        QTest::newRow("while the list is taken apart")
            << "yield" << QList<QByteArray>{"U.400", "U.512"};
        QTest::newRow("during a program read")
            << "U.513#1,901" << QList<QByteArray>{"U.400", "U.512", "U.400", "U.513#1,901"};
        // Only StopUpdate is called, without COMStop, and the read of 901 still fails.
        QTest::newRow("update flag alone, during a program read")
            << "flag U.513#1,901" << QList<QByteArray>{"U.400", "U.512", "U.400", "U.513#1,901"};
    }
    void cancel() {
        QFETCH(QString, where);
        QFETCH(QList<QByteArray>, frames);
        online();
        load({"950"});
        const Answers answers = meterWith({"901", "905"});
        // Counts U.400 frames so that only the first one triggers the "during U.400" cancel. Every
        // later U.400 is answered normally.
        int u400 = 0;
        auto cancel = [this, where] {
            if (!where.startsWith("flag"))
                link->COMStop();
            store->StopUpdate();
        };
        port->responder = [&](const QByteArray& frame) -> FakeSerialPort::Script {
            const QByteArray command = frame.chopped(2);
            // A where such as "flag U.513#1,901" still matches its command by its end, while
            // "yield" matches no command.
            const bool here =
                where.endsWith(QString::fromLatin1(command)) && (command != "U.400" || u400++ == 0);
            // The cancel runs as part of the answer to the matching frame.
            if (here)
                return {FakeSerialPort::then(cancel, answers.value(command))};
            return {FakeSerialPort::data(answers.value(command))};
        };
        if (where == "yield")
            onYield = cancel;
        QVERIFY(!store->Update());
        QCOMPARE(sent(), frames);
        QCOMPARE(listed(), QStringList());
        QVERIFY(!port->isOpen());
        // The next update sets its flag anew.
        onYield = {};
        meter(answers);
        QVERIFY(store->Update());
        QCOMPARE(listed(), QStringList({"901", "905"}));
    }

    void unpluggedDuringARead() {
        online();
        load({"901", "905"});
        // 905's answer breaks off after "905;Fe" with an input/output error.
        port->responder = [](const QByteArray& frame) -> FakeSerialPort::Script {
            if (frame.startsWith("U.513#1,905"))
                return {FakeSerialPort::data("\r\n905;Fe"),
                        FakeSerialPort::fail(SerialError::other(5, "Input/output error"))};
            return {FakeSerialPort::data(meterWith({"901", "905"}).value(frame.chopped(2)))};
        };
        QVERIFY(!store->Update());
        // The port's error text is shown once, the partial read leaves no list, and the port is
        // closed again.
        QCOMPARE(box->texts(), QStringList{"Input/output error"});
        QCOMPARE(listed(), QStringList());
        QVERIFY(!port->isOpen());
    }

    void secondDialogueIsRefused() {
        online();
        load({"901"});
        // While this guard holds a dialogue, every store command is refused without writing, and
        // the cached list keeps 901.
        SerialLink::DialogueGuard running(*link);
        QVERIFY(!store->Update());
        QVERIFY(!store->AddNew(record("903")));
        QVERIFY(!store->Modify(record("901")));
        QVERIFY(!store->Delete("901"));
        QVERIFY(!store->DeleteAll());
        QVERIFY(port->written.isEmpty());
        QCOMPARE(listed(), QStringList{"901"});
    }

    void commands_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QByteArray>("answer"); // to the command itself
        QTest::addColumn<QByteArray>("readBack");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QStringList>("listAfter");
        QTest::addColumn<QString>("modelOf903");
        // "U.500#14,903" is 12 characters long, so add903.mid(12) starts at ",Cu,". The rows for
        // 905 and 903 splice a different number in front of that rest.
        const QByteArray add903 = "U.500#14,903,Cu,16,436,0.05,8.00,0.000,2.5,0.01,,mg/l,1,0,1";
        const QByteArray mod905 = "U.502#14,905,Cu,16,436,0.05,8.00,0.000,2.5,0.01,,mg/l,1,0,1";
        const QStringList before{"901", "905"};
        // The list stays sorted, with 903 placed between 901 and 905. The model cached for 903 is
        // the read-back's "CuM", not the "Cu" that was sent.
        QTest::newRow("add between two")
            << "add"
            << "903" << OK << programAnswer("903", "CuM") << true
            << QList<QByteArray>{"U.400", add903, "U.400", "U.513#1,903"}
            << QStringList{"901", "903", "905"} << "CuM";
        QTest::newRow("add refused") << "add"
                                     << "903" << ERR << QByteArray() << false
                                     << QList<QByteArray>{"U.400", add903} << before << "";
        // Any text before the terminator fails an add, whereas an erase with such text still
        // succeeds (see the row below).
        QTest::newRow("add answered with more than the terminator")
            << "add"
            << "903" << QByteArray("\r\nx" + OK) << QByteArray() << false
            << QList<QByteArray>{"U.400", add903} << before << "";
        QTest::newRow("add whose read-back fails")
            << "add"
            << "903" << OK << ERR << false
            << QList<QByteArray>{"U.400", add903, "U.400", "U.513#1,903"} << before << "";
        QTest::newRow("add whose read-back names another program")
            << "add"
            << "903" << OK << programAnswer("904") << false
            << QList<QByteArray>{"U.400", add903, "U.400", "U.513#1,903"} << before << "";
        // The meter acknowledges and reads the program back, but the store reports failure and its
        // list stays as it was.
        QTest::newRow("add of a listed number: stored, but the list refuses it")
            << "add"
            << "905" << OK << programAnswer("905") << false
            << QList<QByteArray>{"U.400", "U.500#14,905" + add903.mid(12), "U.400", "U.513#1,905"}
            << before << "";
        // "9e2" is not accepted as a program number, so no port is opened.
        QTest::newRow("add of no program number: nothing sent")
            << "add"
            << "9e2" << OK << QByteArray() << false << QList<QByteArray>{} << before << "";
        QTest::newRow("modify") << "modify"
                                << "905" << OK << programAnswer("905", "New") << true
                                << QList<QByteArray>{"U.400", mod905, "U.400", "U.513#1,905"}
                                << before << "";
        // The frames go out, but because 903 is not listed, the result is false and the list is
        // unchanged.
        QTest::newRow("modify of a number not listed")
            << "modify"
            << "903" << OK << programAnswer("903") << false
            << QList<QByteArray>{"U.400", "U.502#14,903" + mod905.mid(12), "U.400", "U.513#1,903"}
            << before << "";
        QTest::newRow("erase") << "delete"
                               << "901" << OK << QByteArray() << true
                               << QList<QByteArray>{"U.400", "U.521#1,901"} << QStringList{"905"}
                               << "";
        QTest::newRow("erase answered with text before the terminator")
            << "delete"
            << "901" << QByteArray("\r\nbye" + OK) << QByteArray() << true
            << QList<QByteArray>{"U.400", "U.521#1,901"} << QStringList{"905"} << "";
        QTest::newRow("erase refused") << "delete"
                                       << "901" << ERR << QByteArray() << false
                                       << QList<QByteArray>{"U.400", "U.521#1,901"} << before << "";
        QTest::newRow("erase of a number not listed")
            << "delete"
            << "903" << OK << QByteArray() << false << QList<QByteArray>{"U.400", "U.521#1,903"}
            << before << "";
        // Erasing all empties the cached list.
        QTest::newRow("erase all") << "deleteAll"
                                   << "" << OK << QByteArray() << true
                                   << QList<QByteArray>{"U.400", "U.520"} << QStringList() << "";
        QTest::newRow("erase all refused") << "deleteAll"
                                           << "" << ERR << QByteArray() << false
                                           << QList<QByteArray>{"U.400", "U.520"} << before << "";
    }
    void commands() {
        QFETCH(QString, op);
        QFETCH(QString, number);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, readBack);
        QFETCH(bool, ok);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QStringList, listAfter);
        QFETCH(QString, modelOf903);
        online();
        load({"901", "905"});
        // U.400 is always acknowledged. Read-backs (U.513) get readBack, and every other command
        // gets answer.
        port->responder = [&](const QByteArray& frame) -> FakeSerialPort::Script {
            if (frame == "U.400\r\n")
                return {FakeSerialPort::data(OK)};
            return {FakeSerialPort::data(frame.startsWith("U.513") ? readBack : answer)};
        };
        bool result = false;
        if (op == "add")
            result = store->AddNew(record(number));
        else if (op == "modify")
            result = store->Modify(record(number));
        else if (op == "delete")
            result = store->Delete(number);
        else
            result = store->DeleteAll();
        QCOMPARE(result, ok);
        QCOMPARE(sent(), frames);
        QCOMPARE(listed(), listAfter);
        portsClosed();
        ProgramRecord r = EmptyProgramRecord();
        // Only rows that give a model for 903 check the cached record for it.
        if (!modelOf903.isEmpty()) {
            QVERIFY(store->GetProgramMeter(r, "903"));
            QCOMPARE(r[ProgramField::Model], modelOf903);
        }
        if (op == "modify" && ok) {
            QVERIFY(store->GetProgramMeter(r, "905"));
            QCOMPARE(r[ProgramField::Model], QStringLiteral("New"));
            // A successful modify replaces 905's cached record without moving it in the list.
            QCOMPARE(listed(), QStringList({"901", "905"})); // in its place
        }
    }

    void refusedTextsSendNothing_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // The frames separate fields with commas, and the meter's answers use semicolons. Texts
        // holding either, or a line end, are refused.
        QTest::newRow("comma in the model") << ProgramField::Model << "a,b";
        QTest::newRow("semicolon in the unit") << ProgramField::Unit << "mg;l";
        QTest::newRow("line end in the citation form") << ProgramField::CitationForm << "Fe\r\n";
    }
    void refusedTextsSendNothing() {
        QFETCH(int, index);
        QFETCH(QString, text);
        online();
        load({"901"});
        ProgramRecord r = record("903");
        r[index] = text;
        QVERIFY(!store->AddNew(r));
        r[ProgramField::Number] = "901";
        QVERIFY(!store->Modify(r));
        // Both refusals happen before the port is opened.
        QVERIFY(port->written.isEmpty());
        QVERIFY(port->opens.isEmpty());
    }

    void shortRecords() {
        // A record one field short is refused by add, modify and GetProgramMeter alike, even
        // without going online.
        ProgramRecord r = record("903");
        r.removeLast();
        QVERIFY(!store->AddNew(r));
        QVERIFY(!store->Modify(r));
        QVERIFY(!store->GetProgramMeter(r, "903"));
        QVERIFY(port->written.isEmpty());
    }

    void fullListRefusesAnAdd() {
        online();
        load(range(900, 999));
        meter({{"U.400", OK},
               {"U.500#14,903,Cu,16,436,0.05,8.00,0.000,2.5,0.01,,mg/l,1,0,1", OK},
               {"U.513#1,903", programAnswer("903")}});
        // With 100 programs loaded the add fails, even though this meter acknowledges the command
        // and its read-back.
        QVERIFY(!store->AddNew(record("903")));
        QCOMPARE(listed().size(), 100);
    }

    void freeNumber_data() {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QList<QByteArray>>("stored");
        // The model from online() sets the range. K-5200 searches 900 to 949, and Quantorix
        // searches 900 to 999.
        QTest::addColumn<QString>("free"); // empty: none
        QTest::newRow("lowest free")
            << QByteArray("Quantorix") << QList<QByteArray>{"900", "902"} << "901";
        QTest::newRow("none listed") << QByteArray("Quantorix") << QList<QByteArray>{} << "900";
        QTest::newRow("reduced range ends at 949")
            << QByteArray("K-5200") << range(900, 948) << "949";
        QTest::newRow("reduced range full below 950")
            << QByteArray("K-5200") << range(900, 949) << "";
        QTest::newRow("full range finds 950")
            << QByteArray("Quantorix") << range(900, 949) << "950";
        QTest::newRow("full range ends at 999")
            << QByteArray("Quantorix") << range(900, 998) << "999";
        QTest::newRow("all taken") << QByteArray("Quantorix") << range(900, 999) << "";
    }
    void freeNumber() {
        QFETCH(QByteArray, model);
        QFETCH(QList<QByteArray>, stored);
        QFETCH(QString, free);
        online(model);
        load(stored);
        // Preset so the "none free" rows show that the number is cleared on failure.
        QString number = "x";
        QCOMPARE(store->GetFreeProgNumMeter(number), !free.isEmpty());
        QCOMPARE(number, free);
    }

    void questionsOfTheList() {
        online();
        load({"901", "905"});
        QVERIFY(store->AlreadyExistsMeter("905"));
        // Lookups are exact string matches: a leading zero or a trailing space finds nothing.
        QVERIFY(!store->AlreadyExistsMeter("0905"));
        QVERIFY(!store->AlreadyExistsMeter("905 "));
        ProgramRecord r = record("905");
        r << "beyond";
        QVERIFY(!store->GetProgramMeter(r, "903"));
        // A failed lookup hands back 36 empty texts and drops the caller's extra entry.
        QCOMPARE(r, QStringList(36));
        // The list holds 100 numbers at most, however long the caller's list.
        QStringList numbers(120, "old");
        int n = 0;
        QVERIFY(store->ListMeter(numbers, n));
        QCOMPARE(n, 2);
        // Only the first n entries are overwritten, and the caller's "old" after them is left in
        // place.
        QCOMPARE(numbers.mid(0, 3), QStringList({"901", "905", "old"}));
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestUsrDefProg)
#include "tst_usrdefprog.moc"
