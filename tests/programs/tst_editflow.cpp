// The program editor's decisions on a store in memory: what it shows at load, the entry rules,
// Reset, Send to meter, Save as file and Take over.
#include "FakeProgramStore.h"
#include "Fakes.h"

#include "programs/CCalibration.h"
#include "programs/ProgConsoleFlow.h"
#include "programs/ProgEditFlow.h"

#include <QTest>

namespace PF = ProgramField;

namespace {

// Stands in for the editor window: it holds the field texts and records the enable flags, the
// mouse-pointer codes and the calibration notifications the flow sends.
class RecordingEditHost : public IProgEditHost {
public:
    // Indexed by the ProgramField indices, starting from an empty program record.
    QStringList fields = EmptyProgramRecord();
    bool progNumEnabled = true, saveDeviceEnabled = true, calLineBoxesEnabled = true;
    // Every mouse-pointer code, in the order set; sendToMeter reads the last two.
    QList<int> pointers;
    // Counts how often the flow reports a changed calibration.
    int calibrationChanges = 0;

    QString field(int index) const override { return fields[index]; }
    void setField(int index, const QString& text) override { fields[index] = text; }
    void setMousePointer(int code) override { pointers << code; }
    void setProgNumEnabled(bool e) override { progNumEnabled = e; }
    void setSaveDeviceEnabled(bool e) override { saveDeviceEnabled = e; }
    void setCalLineBoxesEnabled(bool e) override { calLineBoxesEnabled = e; }
    void calibrationChanged() override { ++calibrationChanges; }
};

// Writes four x/y pairs into consecutive fields from FirstPair on, alternating x and y: (0, 0.0),
// (1, 0.5), (2, 1.0), (3, 1.5), enough for a calibration line of slope 0.5, which is why loading
// this file yields a valid calibration.
ProgramRecord withPairs(ProgramRecord r) {
    const char* values[] = {"0", "0.0", "1", "0.5", "2", "1.0", "3", "1.5"};
    for (int i = 0; i < 8; ++i)
        r[PF::FirstPair + i] = QLatin1String(values[i]);
    return r;
}

// Members are built in declaration order, so calibration gets an already built box and flow gets
// every fake before it takes references to them; reordering these lines would hand the flow
// unconstructed objects.
struct EditRig {
    FakeProgramStore store;
    FakeSession session;
    FakeMessageBox box;
    FakeFileDialogs dialogs;
    CCalibration calibration{box};
    RecordingEditHost host;
    FakeConsoleLink console;
    ProgEditFlow flow{host, console, store, session, calibration, box, dialogs};

    // Meter programs 900 and 950 are taken, so a new program gets 901, and PROG 960.csv carries
    // the value pairs used by the file rows.
    EditRig() {
        store.addMeter("900");
        store.addMeter("950");
        store.addFile("PROG 960.csv", withPairs(makeProgram("960", "NO3", "517")));
    }
    // Selects a program in the meter list of the console; selectFile selects one in the PC list
    // instead.
    void selectMeter(const QString& n) {
        console.selected = console.meter = true;
        console.number = n;
    }
    void selectFile(const QString& f) {
        console.selected = true;
        console.meter = false;
        console.fileName = f;
    }
    // Keeps only the AddNew and Modify entries of the store log, the writes to the meter, so other
    // logged calls such as SaveToFile do not disturb the comparisons.
    QStringList meterCalls() const {
        QStringList calls;
        for (const QString& c : store.log)
            if (c.startsWith("AddNew") || c.startsWith("Modify"))
                calls << c;
        return calls;
    }
};

} // namespace

class TestEditFlow : public QObject {
    Q_OBJECT

private slots:
    // The messages below are compared in English.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // ---- load ----------------------------------------------------------------------------------

    void load_data() {
        QTest::addColumn<bool>("newPressed");
        QTest::addColumn<QString>("selection"); // "", "m:<number>", "f:<file>"
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("lambda");
        QTest::addColumn<QString>("firstX");
        QTest::addColumn<bool>("calculated");
        // New without a selection takes the first free number, 901, and the default contents.
        QTest::newRow("new without template") << true << ""
                                              << "901"
                                              << "test"
                                              << "436"
                                              << "" << false;
        // New from a file keeps 901 but takes the file's contents, including its value pairs, so
        // the calibration is valid at once.
        QTest::newRow("new from a file") << true << "f:PROG 960.csv"
                                         << "901"
                                         << "NO3"
                                         << "517"
                                         << "0" << true;
        // New from a meter program copies that program's contents but not its number.
        QTest::newRow("new from a meter program") << true << "m:950"
                                                  << "901"
                                                  << "PO4"
                                                  << "436"
                                                  << "" << false;
        // Modify keeps the selected program's own number.
        QTest::newRow("modify a meter program") << false << "m:950"
                                                << "950"
                                                << "PO4"
                                                << "436"
                                                << "" << false;
        QTest::newRow("modify a file") << false << "f:PROG 960.csv"
                                       << "960"
                                       << "NO3"
                                       << "517"
                                       << "0" << true;
    }
    void load() {
        QFETCH(bool, newPressed);
        QFETCH(QString, selection);
        QFETCH(QString, number);
        QFETCH(QString, model);
        QFETCH(QString, lambda);
        QFETCH(QString, firstX);
        QFETCH(bool, calculated);
        EditRig rig;
        rig.console.newPressed = newPressed;
        if (selection.startsWith("m:"))
            rig.selectMeter(selection.mid(2));
        else if (selection.startsWith("f:"))
            rig.selectFile(selection.mid(2));
        // Set before Load, so Load must write this user into the User field in every row.
        rig.session.user = "jan";
        rig.flow.Load();
        QCOMPARE(rig.host.fields[PF::Number], number);
        QCOMPARE(rig.host.fields[PF::Model], model);
        QCOMPARE(rig.host.fields[PF::Lambda], lambda);
        QCOMPARE(rig.host.fields[PF::pairX(0)], firstX);
        QCOMPARE(rig.host.fields[PF::User], QStringLiteral("jan"));
        QCOMPARE(rig.flow.calibration().state().valid, calculated);
        // The number box is editable only when New was pressed; caption and help ids also differ
        // between New and Modify.
        QCOMPARE(rig.host.progNumEnabled, newPressed);
        QCOMPARE(rig.flow.captionId(), newPressed ? 1074 : 1162);
        QCOMPARE(rig.flow.HelpContextID(), newPressed ? 20010 : 20020);
        // No load case may show a message.
        QVERIFY(rig.box.shown.isEmpty());
    }

    void initialContents() {
        EditRig rig;
        rig.flow.Load();
        // Fields 0 to 10 take their defaults, 12 to 31 stay empty and the last three start at "0".
        QCOMPARE(rig.host.fields.mid(0, 11), (QStringList{"901", "test", "16", "436", "0.0", "2.0",
                                                          "0.0", "1.0", "0.01", "test", "mg/l"}));
        for (int i = 12; i < 32; ++i)
            QCOMPARE(rig.host.fields[i], QString());
        QCOMPARE(rig.host.fields.mid(32), (QStringList{"0", "0", "0"}));
    }

    void loadWithoutAFreeNumber() {
        EditRig rig;
        rig.store.lastNumber = "900"; // 900 is taken: nothing is free
        rig.flow.Load();
        // Without a free number Load shows a critical "System error" and leaves the number box
        // empty.
        QCOMPARE(rig.box.texts(), QStringList{"System error"});
        QCOMPARE(rig.box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(rig.host.fields[PF::Number], QString());
    }

    // The send-to-meter button follows the online state and the calibration-line boxes follow the
    // session's calibration line, each on its own.
    void loadEnablesByTheMeter_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("calLine");
        QTest::newRow("online, calibration line") << true << true;
        QTest::newRow("offline") << false << true;
        QTest::newRow("no calibration line") << true << false;
    }
    void loadEnablesByTheMeter() {
        QFETCH(bool, online);
        QFETCH(bool, calLine);
        EditRig rig;
        rig.session.isOnline = online;
        rig.session.calLine = calLine;
        rig.flow.Load();
        QCOMPARE(rig.host.saveDeviceEnabled, online);
        QCOMPARE(rig.host.calLineBoxesEnabled, calLine);
    }

    // ---- entry rules ---------------------------------------------------------------------------

    void numberCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("valid") << "950"
                               << "950";
        // An empty, out-of-range or malformed number is replaced by 900, the lowest valid one, and
        // a warning names the range.
        QTest::newRow("empty") << ""
                               << "900";
        QTest::newRow("below") << "899"
                               << "900";
        QTest::newRow("above") << "1000"
                               << "900";
        QTest::newRow("letters") << "abc"
                                 << "900";
        // "9e2" is refused although it equals 900 as a number, because only plain digits pass.
        QTest::newRow("exponent") << "9e2"
                                  << "900";
    }
    void numberCheck() {
        QFETCH(QString, text);
        QFETCH(QString, after);
        EditRig rig;
        rig.flow.Load();
        // Written straight into the host, as a user would type it; ProgNumLeft reads it back
        // through field().
        rig.host.fields[PF::Number] = text;
        rig.flow.ProgNumLeft();
        QCOMPARE(rig.host.fields[PF::Number], after);
        if (text != after) {
            QCOMPARE(rig.box.texts(), QStringList{"Please enter a number in the range 900 - 999!"});
            QCOMPARE(rig.box.shown[0].icon, MsgIcon::Exclamation);
            QCOMPARE(rig.box.shown[0].title, QStringLiteral("Warning"));
        } else {
            QVERIFY(rig.box.shown.isEmpty());
        }
    }

    // Maps a field index to the kind of box whose entry rules apply; the pair rows run from the
    // first x to the y of pair 9.
    void boxes_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<ProgEditRules::Box>("box");
        using B = ProgEditRules::Box;
        QTest::newRow("number") << int(PF::Number) << B::ProgNum;
        QTest::newRow("model") << int(PF::Model) << B::Model;
        QTest::newRow("MRB") << int(PF::MRB) << B::Number;
        QTest::newRow("slope") << int(PF::Slope) << B::Number;
        QTest::newRow("citation form") << int(PF::CitationForm) << B::Text;
        QTest::newRow("unit") << int(PF::Unit) << B::Text;
        QTest::newRow("first x") << PF::pairX(0) << B::ValuePair;
        QTest::newRow("last y") << PF::pairY(9) << B::ValuePair;
    }
    void boxes() {
        QFETCH(int, index);
        QFETCH(ProgEditRules::Box, box);
        QCOMPARE(ProgEditFlow::BoxOf(index), box);
    }

    void valuePairLeft() {
        EditRig rig;
        rig.flow.Load();
        rig.host.fields[PF::pairX(0)] = "2.50";
        rig.host.fields[PF::pairY(0)] = "x";
        // Each call normalises only the box it is given: "2.50" becomes "2.5" and the non-number
        // "x" is emptied.
        rig.flow.ValuePairLeft(PF::pairX(0));
        rig.flow.ValuePairLeft(PF::pairY(0));
        QCOMPARE(rig.host.fields[PF::pairX(0)], QStringLiteral("2.5"));
        QCOMPARE(rig.host.fields[PF::pairY(0)], QString());
    }

    void reset() {
        EditRig rig;
        rig.selectFile("PROG 960.csv");
        rig.flow.Load();
        rig.host.fields[PF::BlankRequired] = "1";
        rig.session.user = "jan";
        const QStringList before = rig.host.fields;
        // Reset empties fields 1, 4, 5, 6, 7, 9 and 10, restores the defaults of cell, lambda and
        // resolution, writes the session's current user ("jan", set after Load) and puts "0" into
        // the last three; every other field, the number and value pairs included, must stay as it
        // was.
        rig.flow.ClearFields();
        QStringList expected = before;
        for (int i : {1, 4, 5, 6, 7, 9, 10})
            expected[i] = QString();
        expected[PF::User] = "jan";
        expected[PF::Cell] = "16";
        expected[PF::Lambda] = "436";
        expected[PF::Resolution] = "0.01";
        expected[32] = expected[33] = expected[34] = "0";
        QCOMPARE(rig.host.fields, expected);
        QVERIFY(rig.flow.calibration().state().valid); // Reset leaves the calibration line
    }

    // ---- Send to meter -------------------------------------------------------------------------

    void sendToMeter_data() {
        QTest::addColumn<bool>("newPressed");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<MsgButton>>("answers");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("editsKept");
        // From New the question has three lines; from Modify the first line is left out, as
        // exists2 shows.
        const QString exists3 = "Program already existing!\r\nModify existing program?\r\n"
                                "(Program No: 950)";
        const QString exists2 = "Modify existing program?\r\n(Program No: 950)";
        // A free number is added without a question and ends with the success message.
        QTest::newRow("new number")
            << true << "951" << QList<MsgButton>() << QStringList() << QStringList{"AddNew 951"}
            << QStringList{"Program successfully saved!"} << false;
        // Listing "AddNew" in failing makes that store call fail: the failure message follows and
        // the fields keep the edits.
        QTest::newRow("add failed")
            << true << "951" << QList<MsgButton>() << QStringList{"AddNew"}
            << QStringList{"AddNew 951"} << QStringList{"Saving of program failed!"} << true;
        // Answering No to the question makes no meter call at all.
        QTest::newRow("existing from New, No")
            << true << "950" << QList<MsgButton>{MsgButton::No} << QStringList() << QStringList()
            << QStringList{exists3} << true;
        // Answering Yes turns the add into a Modify of the existing program.
        QTest::newRow("existing from New, Yes")
            << true << "950" << QList<MsgButton>{MsgButton::Yes} << QStringList()
            << QStringList{"Modify 950"} << QStringList{exists3, "Program successfully saved!"}
            << false;
        // Modify asks too before overwriting the program on the meter.
        QTest::newRow("existing from Modify, Yes")
            << false << "950" << QList<MsgButton>{MsgButton::Yes} << QStringList()
            << QStringList{"Modify 950"} << QStringList{exists2, "Program successfully saved!"}
            << false;
        QTest::newRow("modify failed")
            << false << "950" << QList<MsgButton>{MsgButton::Yes} << QStringList{"Modify"}
            << QStringList{"Modify 950"} << QStringList{exists2, "Modifying of program failed!"}
            << true;
    }
    void sendToMeter() {
        QFETCH(bool, newPressed);
        QFETCH(QString, number);
        QFETCH(QList<MsgButton>, answers);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, messages);
        QFETCH(bool, editsKept);
        EditRig rig;
        rig.console.newPressed = newPressed;
        rig.selectFile("PROG 960.csv");
        rig.flow.Load();
        // Number and model are changed after Load so the checks can tell edited texts from
        // read-back ones.
        rig.host.fields[PF::Number] = number;
        rig.host.fields[PF::Model] = "EDIT";
        rig.session.user = "jan"; // the user box shows the change only after a reload
        // Store calls named here fail, and the answers are handed to the questions in order.
        rig.store.failing = failing;
        rig.box.answers = answers;
        rig.flow.SaveDevice();

        QCOMPARE(rig.meterCalls(), calls);
        QCOMPARE(rig.box.texts(), messages);
        if (!answers.isEmpty()) {
            // The question offers Yes and No, with No as default.
            QCOMPARE(rig.box.shown[0].buttons, MsgButtons::YesNo);
            QCOMPARE(rig.box.shown[0].defaultButton, MsgButton::No);
            QCOMPARE(rig.box.shown[0].icon, MsgIcon::Question);
        }
        // The console is asked for one refresh of the sent number on the meter whenever a meter
        // call was made, even a failed one.
        QCOMPARE(rig.console.requests,
                 calls.isEmpty() ? QStringList() : QStringList{number + "||meter"});
        // The fields keep the edits after a No or a failed send; after a send they show what
        // the meter read back, with the value pairs still in their boxes.
        QCOMPARE(rig.host.fields[PF::Model], QStringLiteral("EDIT"));
        // When the edits are kept the box still holds the user name written at Load; after a send
        // it holds the session's current name.
        QCOMPARE(rig.host.fields[PF::User],
                 editsKept ? QStringLiteral("anna") : rig.session.userName());
        QCOMPARE(rig.host.fields[PF::pairX(1)], QStringLiteral("1"));
        if (!calls.isEmpty())
            QCOMPARE(rig.host.pointers.mid(rig.host.pointers.size() - 2), (QList<int>{11, 0}));
    }

    void sendShowsWhatTheMeterReadBack() {
        EditRig rig;
        rig.flow.Load();
        rig.host.fields[PF::Number] = "951";
        rig.host.fields[PF::Unit] = "ppm";
        // After a send the boxes show the program as the meter read it back.
        rig.store.duringMeterCall = [&](const QString&) {
            // Changes the box while the meter call is running; the check below shows the flow then
            // writes back the read-back program, which carries the text sent before the change.
            rig.host.fields[PF::Unit] = "changed in the window meanwhile";
        };
        rig.flow.SaveDevice();
        QCOMPARE(rig.host.fields[PF::Unit], QStringLiteral("ppm"));
    }

    void sendRefusals_data() {
        QTest::addColumn<bool>("newPressed");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("numberAfter");
        // Range faults, and a zero slope, all share this message.
        const QString range = "The measuring range of the Quantorix meter (-0.2 A ... 2.0 A) is "
                              "exceeded!\r\nPlease check MRB, MRE, A0 and slope!";
        QTest::newRow("model empty") << true << int(PF::Model) << ""
                                     << "Entered data is "
                                        "incomplete!"
                                     << "901";
        QTest::newRow("unit empty") << true << int(PF::Unit) << ""
                                    << "Entered data is incomplete!"
                                    << "901";
        QTest::newRow("range exceeded") << true << int(PF::MRE) << "5.0" << range << "901";
        QTest::newRow("slope zero") << true << int(PF::Slope) << "0" << range << "901";
        // From New an invalid number is reset to 900; from Modify the typed text stays in the box.
        QTest::newRow("new, invalid number") << true << int(PF::Number) << "9e2"
                                             << "Please enter a number in the range 900 - 999!"
                                             << "900";
        QTest::newRow("modify, invalid number") << false << int(PF::Number) << "9e2"
                                                << "Please enter a number in the range 900 - 999!"
                                                << "9e2";
    }
    void sendRefusals() {
        QFETCH(bool, newPressed);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, numberAfter);
        // Each refusal must hold for Send to meter and Save as file alike, with no meter call, no
        // dialog and no console request.
        for (bool toFile : {false, true}) {
            EditRig rig;
            rig.console.newPressed = newPressed;
            rig.selectMeter("950");
            rig.flow.Load();
            // For Modify the number is set to a free one, so only the row's own fault can stop the
            // send.
            if (!newPressed)
                rig.host.fields[PF::Number] = "901";
            rig.host.fields[index] = text;
            toFile ? rig.flow.SaveFile() : rig.flow.SaveDevice();
            QCOMPARE(rig.box.texts(), QStringList{message});
            QCOMPARE(rig.box.shown[0].icon, MsgIcon::Exclamation);
            QVERIFY(rig.meterCalls().isEmpty());
            QVERIFY(rig.dialogs.saveRequests.isEmpty());
            QVERIFY(rig.console.requests.isEmpty());
            QCOMPARE(rig.host.fields[PF::Number], numberAfter);
        }
    }

    void oneSendAtATime() {
        EditRig rig;
        rig.flow.Load();
        // While the meter call runs the flow reports busy, and every further Send, Save or Take
        // over is ignored: one AddNew, no save dialog, and busy is cleared after.
        rig.store.duringMeterCall = [&](const QString&) {
            QVERIFY(rig.flow.busy());
            rig.flow.SaveDevice();
            rig.flow.SaveFile();
            rig.flow.TakeOver();
        };
        rig.flow.SaveDevice();
        QCOMPARE(rig.meterCalls(), QStringList{"AddNew 901"});
        QVERIFY(rig.dialogs.saveRequests.isEmpty());
        QVERIFY(!rig.flow.busy());
    }

    void sendWaitsForABusyLink() {
        EditRig rig;
        rig.flow.Load();
        // With the link busy a send does nothing and shows no message.
        rig.session.busy = true;
        rig.flow.SaveDevice();
        QVERIFY(rig.meterCalls().isEmpty());
        QVERIFY(rig.box.shown.isEmpty());
    }

    // ---- Save as file --------------------------------------------------------------------------

    void saveAsFile_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("requests");
        // A chosen path is saved and the console is told the bare file name; cancelling saves
        // nothing and sends no request; a failed save shows the message but still sends the
        // request.
        QTest::newRow("saved") << QStringList{"/data/my prog.csv"} << false << QStringList()
                               << QStringList{"|my prog.csv|file"};
        QTest::newRow("cancelled") << QStringList() << false << QStringList() << QStringList();
        QTest::newRow("failed") << QStringList{"/data/my prog.csv"} << true
                                << QStringList{"Saving of program failed!"}
                                << QStringList{"|my prog.csv|file"};
    }
    void saveAsFile() {
        QFETCH(QStringList, answers);
        QFETCH(bool, saveFails);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, requests);
        // An existing work folder, so the dialog proposes a full path in it.
        QTemporaryDir dir;
        EditRig rig;
        rig.store.workDir = dir.path();
        rig.selectFile("PROG 960.csv");
        rig.flow.Load();
        for (const QString& a : answers)
            rig.dialogs.saveAnswers << a;
        if (saveFails)
            rig.store.failing << "SaveToFile";
        rig.flow.SaveFile();
        QCOMPARE(rig.dialogs.saveRequests.size(), 1);
        // The proposal uses 901, the number Load gave, not the loaded file's 960; the dialog is
        // asked exactly once in every row.
        QCOMPARE(rig.dialogs.saveRequests[0].fileName, dir.path() + "/PROG 901.csv");
        QCOMPARE(rig.box.texts(), messages);
        QCOMPARE(rig.console.requests, requests);
        if (!answers.isEmpty())
            QVERIFY(rig.store.log.contains("SaveToFile /data/my prog.csv"));
    }

    // ---- calibration view ----------------------------------------------------------------------

    void takeOverWritesAZeroPointAndSlope() {
        EditRig rig;
        rig.flow.Load();
        rig.flow.TakeOver(); // nothing computed yet
        // Without a computed line Take over writes "0.0" into A0.
        QCOMPARE(rig.host.fields[PF::A0], QStringLiteral("0.0"));
        const char* values[] = {"1", "0.21", "2", "0.42", "3", "0.63"};
        for (int i = 0; i < 6; ++i)
            rig.host.fields[PF::FirstPair + i] = QLatin1String(values[i]);
        // The pairs (1, 0.21), (2, 0.42), (3, 0.63) lie on a line through the origin, so the fit
        // gives zero point 0 and slope 0.21.
        rig.flow.Calculate();
        rig.flow.TakeOver();
        QCOMPARE(rig.host.fields[PF::A0], QStringLiteral("0"));
        QCOMPARE(rig.host.fields[PF::Slope], QStringLiteral("0.21"));
    }

    void calculateReportsTooFewPairs() {
        EditRig rig;
        rig.flow.Load();
        // The default record has no value pairs, and at least three are needed.
        rig.flow.Calculate();
        QCOMPARE(rig.box.texts(), QStringList{"Please enter at least 3 value pairs!"});
    }

    void helpContextFollowsTheView() {
        EditRig rig;
        rig.console.newPressed = false;
        rig.selectMeter("950");
        rig.flow.Load();
        // The extended view switches the help id to 20030, and toggling back restores the Modify
        // id 20020.
        rig.flow.ToggleExtended();
        QCOMPARE(rig.flow.HelpContextID(), 20030);
        rig.flow.ToggleExtended();
        QCOMPARE(rig.flow.HelpContextID(), 20020);
    }
};

QTEST_GUILESS_MAIN(TestEditFlow)
#include "tst_editflow.moc"
