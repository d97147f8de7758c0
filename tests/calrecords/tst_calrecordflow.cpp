// The record windows' decisions without a window: the read at load and its reports, the texts
// shown (per cent, Fahrenheit, a comma locale), Save as file, Open file with either kind, Print
// and Edit lot.
#include "FakePrinter.h"
#include "RecordRig.h"
#include "calrecords/CalRecordFlow.h"
#include "datasets/CPrint.h"

#include <QLocale>

using namespace RecordRigData;
// This lets MsgButton travel through the print data column.
Q_DECLARE_METATYPE(MsgButton)

namespace {

// A window that records what the flow asks of it.
class FakeRecordView : public ICalRecordView {
public:
    // When waitShowsText is false, the operation never runs and false is returned. loadFailures
    // uses this to model a wait window that cannot show its text.
    bool runUnderWait(int textId, const std::function<bool()>& operation) override {
        waits << textId;
        return waitShowsText && operation();
    }
    void clearDisplay() override {
        ++clears;
        // Clearing the display also forgets what was shown, so a later check of `shown` sees only
        // what came after the clear.
        shown.reset();
    }
    void showDisplay(const CalRecordDisplay& display) override { shown = display; }
    // The value is stored as 1 or 0 so that the initial -1 stays distinguishable as "never
    // called".
    void setRecordButtons(bool enabled) override { buttons = enabled ? 1 : 0; }
    std::optional<CalLot> editLot(const CalLot& lot) override {
        editorGot = lot;
        // When editorGives is empty, the editor behaves as if cancelled.
        return editorGives;
    }
    void showLot(const CalLot& lot) override { lotShown = lot; }

    bool waitShowsText = true;
    QList<int> waits;
    int clears = 0;
    std::optional<CalRecordDisplay> shown;
    int buttons = -1; // -1: never set
    std::optional<CalLot> editorGot, editorGives, lotShown;
};

} // namespace

// RecordRig supplies the members cal, box, port and folders and the helpers such as put, file,
// meter, value and goOnline that the tests use.
class TestCalRecordFlow : public QObject, private RecordRig {
    Q_OBJECT

    FakeRecordView* view = nullptr;
    FakeFileDialogs* dialogs = nullptr;
    FakePrinter* printer = nullptr;
    FakeClock* wallClock = nullptr;
    CPrint* print = nullptr;

    // Each call builds a new flow over the same fakes and the same record held in cal. A record
    // read by one flow is therefore seen by the next.
    CalRecordFlow flow(CalRecordFlow::Kind kind) {
        return CalRecordFlow(kind, *view, *cal, *print, *box, *dialogs);
    }
    static constexpr auto PH = CalRecordFlow::Kind::PH;
    static constexpr auto Turbidity = CalRecordFlow::Kind::Turbidity;

private slots:
    void initTestCase() { useEdition("eng"); }
    void init() {
        // Dates, times and decimal points depend on the default locale, so it is fixed before each
        // test and reset to C in cleanup.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        createRecord();
        view = new FakeRecordView;
        dialogs = new FakeFileDialogs;
        printer = new FakePrinter;
        wallClock = new FakeClock;
        print = new CPrint(printer, *box, *wallClock);
    }
    void cleanup() {
        // These are deleted in the reverse order of creation, starting with print, which was built
        // from printer, box and wallClock.
        delete print;
        delete wallClock;
        delete printer;
        delete dialogs;
        delete view;
        destroyRecord();
        QLocale::setDefault(QLocale::c());
    }

    // ---- load ----

    void loadShowsThePHRecord_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("flags"); // fields 12 and 13: deg F, per cent
        QTest::addColumn<QString>("slope");
        QTest::addColumn<QString>("temperature1");
        // Values the meter sends are shown verbatim, even under a comma locale. Only converted
        // values use the locale's decimal comma.
        QTest::newRow("as sent") << "en_US" << QByteArray("0,0") << "-58.3 mV/pH"
                                 << QString::fromUtf8("24.8 °C");
        QTest::newRow("per cent and Fahrenheit")
            << "en_US" << QByteArray("1,1") << "98.5 %" << QString::fromUtf8("76.6 °F");
        QTest::newRow("comma locale")
            << "de_DE" << QByteArray("1,1") << "98,5 %" << QString::fromUtf8("76,6 °F");
        QTest::newRow("comma locale, as sent")
            << "fr_FR" << QByteArray("0,0") << "-58.3 mV/pH" << QString::fromUtf8("24.8 °C");
    }
    void loadShowsThePHRecord() {
        QFETCH(QString, locale);
        QFETCH(QByteArray, flags);
        QFETCH(QString, slope);
        QFETCH(QString, temperature1);
        QLocale::setDefault(QLocale(locale));
        Answers a = meter("Quantorix pH");
        // The count 2 limits the display to two point rows, so the trailing "x,x,x" of the third
        // point never reaches it.
        a["U.586"] = value("0,2024,3,4,9,5,12,0,-58.3,2.1,5,7," + flags +
                           ",2,7.00,-1.2,24.8,4.01,172.6,25,x,x,x");
        goOnline(a);
        flow(PH).Load(true);
        QCOMPARE(view->waits, QList<int>{1149});
        // The pH window reads with U.586, while the turbidity window reads with U.585.
        QCOMPARE(commandsSent(), (QList<QByteArray>{"U.400", "U.586"}));
        QVERIFY(box->shown.isEmpty());
        QVERIFY(view->shown);
        const CalRecordDisplay& d = *view->shown;
        QCOMPARE(QStringList({d.meter, d.serNo, d.user}),
                 QStringList({"Quantorix pH", "SN-1", "Jane"}));
        QCOMPARE(d.calDate, QLocale().toString(QDate(2024, 3, 4), QLocale::ShortFormat));
        QCOMPARE(d.interval, "7 Day(s)");
        QCOMPARE(d.mode, "AutoCal ROV");
        QCOMPARE(d.slope, slope);
        QCOMPARE(d.asymmetry, "2.1 mV");
        QCOMPARE(d.sensor, "Default");
        QCOMPARE(d.pointRows, 2);
        QCOMPARE(d.points[0], (std::array<QString, 4>{"#1", "7.00", "-1.2 mV", temperature1}));
        QCOMPARE(d.points[1][0], "#2");
        QCOMPARE(d.points[1][2], "172.6 mV");
        QVERIFY(d.points[2][0].isEmpty());
        QCOMPARE(view->buttons, 1);
    }

    // The worked examples: -59.16 mV/pH is 100.0 %, -58.50 is 98.9 %, 25 degrees C are 77.0 F;
    // an empty slope reads 0.
    void percentAndFahrenheit_data() {
        QTest::addColumn<QByteArray>("slope");
        QTest::addColumn<QByteArray>("temperature");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("fahrenheit");
        QTest::newRow("ideal") << QByteArray("-59.16") << QByteArray("25.0") << "100.0 %"
                               << QString::fromUtf8("77.0 °F");
        // -58.50 / -59.16 gives 98.88 %, shown as 98.9 %. -40 °C is -40 °F.
        QTest::newRow("-58.50") << QByteArray("-58.50") << QByteArray("-40") << "98.9 %"
                                << QString::fromUtf8("-40.0 °F");
        // Only the leading number of a field counts, so " -58.5 mV" reads as -58.5 and "25 C"
        // reads as 25.
        QTest::newRow("leading number") << QByteArray(" -58.5 mV") << QByteArray("25 C") << "98.9 %"
                                        << QString::fromUtf8("77.0 °F");
        // Empty fields read as 0, giving 0.0 % and 0 °C = 32.0 °F.
        QTest::newRow("empty") << QByteArray() << QByteArray() << "0.0 %"
                               << QString::fromUtf8("32.0 °F");
    }
    void percentAndFahrenheit() {
        QFETCH(QByteArray, slope);
        QFETCH(QByteArray, temperature);
        QFETCH(QString, percent);
        QFETCH(QString, fahrenheit);
        put(file("r.csv"), recordFile("M;S;U;True", "2024;3;4;9;5;0;7;;" + slope + ";2;+;True;True",
                                      "1;7;0;" + temperature + ";;;;;;"));
        dialogs->openAnswers << file("r.csv");
        flow(PH).ReadFile();
        QVERIFY(box->shown.isEmpty());
        QCOMPARE(view->shown->slope, percent);
        QCOMPARE(view->shown->points[0][3], fahrenheit);
    }

    void loadShowsTheTurbidityRecord() {
        goOnline(meter("Clavo 55 T"));
        flow(Turbidity).Load(true);
        QCOMPARE(commandsSent(), (QList<QByteArray>{"U.400", "U.585"}));
        const CalRecordDisplay& d = *view->shown;
        QCOMPARE(d.meter, "Clavo 55 T");
        // The US short date has no leading zeros, and the time includes seconds and AM/PM.
        QCOMPARE(d.calDate, "3/15/12");
        QCOMPARE(d.calTime, "9:05:00 AM");
        QCOMPARE(d.interval, "7 Day(s)");
        QVERIFY(d.lotTotal.isEmpty() && d.stdComments[2].isEmpty());
        QCOMPARE(view->buttons, 1);
    }

    // Without a record of this kind on the meter nothing is read and nothing reported; the
    // buttons follow the record still held.
    void loadWithoutTheMeter() {
        put(file("t.csv"), turbidityFile());
        QVERIFY(cal->ReadFromFile(file("t.csv")));
        // The held turbidity record keeps the buttons on even in the pH window. The display is
        // cleared once and nothing is sent to the port.
        flow(PH).Load(false);
        QVERIFY(view->waits.isEmpty());
        QVERIFY(port->written.isEmpty());
        QCOMPARE(view->clears, 1);
        QVERIFY(!view->shown);
        QCOMPARE(view->buttons, 1);
        QVERIFY(box->shown.isEmpty());
    }

    void loadFailures_data() {
        QTest::addColumn<QByteArray>("answer"); // to "U.586"; empty: unanswered
        QTest::addColumn<bool>("waitShowsText");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("error terminator")
            << ERR << true << QStringList{"Error while reading the calibration record!"};
        QTest::newRow("no answer")
            << QByteArray() << true << QStringList{"Error while reading the calibration record!"};
        QTest::newRow("garbled count")
            << value("0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,0,1,x,7.00,-1.2,24.8") << true
            << QStringList{"Type mismatch: \"x\" (number of calibration points).",
                           "Error while reading the calibration record!"};
        QTest::newRow("wait window without its text")
            << value(PHRecord) << false
            << QStringList{"Error while reading the calibration record!"};
    }
    void loadFailures() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, waitShowsText);
        QFETCH(QStringList, boxes);
        Answers a = meter("Quantorix");
        if (answer.isEmpty())
            a.remove("U.586");
        else
            a["U.586"] = answer;
        goOnline(a);
        // A record is held before the load, so the buttons column shows whether the load dropped
        // it. A read that ran and failed turns the buttons off.
        put(file("p.csv"), phFile());
        QVERIFY(cal->ReadFromFile(file("p.csv")));
        view->waitShowsText = waitShowsText;
        flow(PH).Load(true);
        QCOMPARE(box->texts(), boxes);
        QCOMPARE(box->shown.last().title, "Error");
        QCOMPARE(box->shown.last().icon, MsgIcon::Critical);
        QVERIFY(!view->shown);
        QCOMPARE(view->buttons,
                 waitShowsText ? 0 : 1); // a read that never ran keeps the held record
    }

    // An adapter pulled during the read: the serial link's box is the one message.
    void loadWithTheAdapterPulled() {
        goOnline(meter("Quantorix"));
        // U.400 is answered normally, but every later frame fails with a serial error.
        port->responder = [](const QByteArray& frame) {
            if (frame.startsWith("U.400"))
                return FakeSerialPort::Script{FakeSerialPort::data(OK)};
            return FakeSerialPort::Script{FakeSerialPort::fail(SerialError::other(
                9, "The serial port is no longer available (device removed): ttyUSB0"))};
        };
        flow(Turbidity).Load(true);
        QCOMPARE(box->texts(),
                 QStringList{"The serial port is no longer available (device removed): ttyUSB0"});
        // A failed read turns the buttons off, as in loadFailures.
        QCOMPARE(view->buttons, 0);
    }

    // ---- Save as file ----

    void proposedFileName_data() {
        QTest::addColumn<bool>("ph");
        QTest::addColumn<QList<int>>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("1st of December")
            << true << QList<int>{2024, 12, 1} << "CalProt pH 20241201";
        QTest::newRow("turbidity") << false << QList<int>{2012, 3, 15} << "CalProt Turb 20120315";
        QTest::newRow("month beyond 99")
            << true << QList<int>{2024, 123, 4} << "CalProt pH 202412304";
        QTest::newRow("negative day")
            << false << QList<int>{2024, 1, -3} << "CalProt Turb 202401-03";
    }
    void proposedFileName() {
        QFETCH(bool, ph);
        QFETCH(QList<int>, date);
        QFETCH(QString, name);
        QCOMPARE(CalRecordFlow::ProposedFileName(ph, date[0], date[1], date[2]), name);
    }

    void saveAsFile() {
        put(file("p.csv"), phFile());
        QVERIFY(cal->ReadFromFile(file("p.csv")));
        // The turbidity window saves the pH record it holds under the pH name.
        dialogs->saveAnswers << file("CalProt pH 20241201");
        flow(Turbidity).SaveAsFile();
        QCOMPARE(dialogs->saveRequests.size(), 1);
        const FileDialogRequest& r = dialogs->saveRequests[0];
        QCOMPARE(r.title, "Save as");
        QCOMPARE(r.fileName, "CalProt pH 20241201");
        // The filter is given as "description|pattern" and no default suffix is added. The chosen
        // name without .csv is saved unchanged, as the contents check shows.
        QCOMPARE(r.filter, "CSV (separator-delimited) (*.csv)|*.csv");
        QVERIFY(r.defaultSuffix.isEmpty());
        QVERIFY(r.overwritePrompt);
        QCOMPARE(contents(file("CalProt pH 20241201")), phFile(";;;;;"));
        QVERIFY(box->shown.isEmpty());
    }

    void saveFailures_data() {
        QTest::addColumn<QByteArray>("held"); // a record file read first; empty: none held
        QTest::addColumn<bool>("dialogShown");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("no record")
            << QByteArray() << false << QStringList{"Saving of record failed!"};
        QTest::newRow("date is no number")
            << recordFile("M;S;U;False", "2024;x;1;9;5;0;7;;;;;False;False", "0;;;;;;;;;") << false
            << QStringList{"Type mismatch: \"x\" (month).", "Saving of record failed!"};
        QTest::newRow("folder missing")
            << turbidityFile() << true << QStringList{"", "Saving of record failed!"};
    }
    void saveFailures() {
        QFETCH(QByteArray, held);
        QFETCH(bool, dialogShown);
        QFETCH(QStringList, boxes);
        if (!held.isEmpty()) {
            put(file("held.csv"), held);
            QVERIFY(cal->ReadFromFile(file("held.csv")));
        }
        // The save targets a folder that does not exist, so a save that reaches the write must
        // fail.
        dialogs->saveAnswers << file("missing/r.csv");
        flow(Turbidity).SaveAsFile();
        QCOMPARE(dialogs->saveRequests.size(), dialogShown ? 1 : 0);
        QCOMPARE(box->shown.size(), boxes.size());
        QCOMPARE(box->texts().last(), boxes.last());
        if (!boxes.first().isEmpty())
            QCOMPARE(box->texts().first(), boxes.first());
    }

    // No save answer is queued, so the dialog is cancelled. No box appears and the docs folder
    // keeps only t.csv.
    void saveCancelled() {
        put(file("t.csv"), turbidityFile());
        QVERIFY(cal->ReadFromFile(file("t.csv")));
        flow(Turbidity).SaveAsFile();
        QCOMPARE(dialogs->saveRequests.size(), 1);
        QVERIFY(box->shown.isEmpty());
        QCOMPARE(QDir(folders->docs).entryList(QDir::Files), QStringList{"t.csv"});
    }

    // ---- Open file ----

    void openFile_data() {
        // The window kind travels as an int.
        QTest::addColumn<int>("window"); // CalRecordFlow::Kind
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("buttons");
        const int ph = int(PH), turb = int(Turbidity);
        const QStringList readError{"Error while reading the calibration record!"};
        QTest::newRow("pH file in the pH window")
            << ph << phFile() << true << QStringList() << true;
        QTest::newRow("turbidity file in the turbidity window")
            << turb << turbidityFile("L;E;M;a;b;c") << true << QStringList() << true;
        QTest::newRow("turbidity file in the pH window")
            << ph << turbidityFile() << false << readError << true;
        QTest::newRow("pH file in the turbidity window")
            << turb << phFile() << false << readError << true;
        QTest::newRow("not a record file")
            << ph << QByteArray("METER;S/N;USER;DATE;TIME\r\nx") << false
            << QStringList{"Error while reading from file!"} << false;
        QTest::newRow("date is no date")
            << turb << recordFile("M;S;U;False", "2024;3;4;9;x;0;7;;;;;False;False", "0;;;;;;;;;")
            << false << QStringList{"Type mismatch: \"x\" (minute).", readError[0]} << true;
        QTest::newRow("more than three points")
            << ph << recordFile("M;S;U;True", "2024;3;4;9;5;0;7;;;;;False;False", "4;;;;;;;;;")
            << false
            << QStringList{"Subscript out of range: the record names 4 calibration points; a "
                           "record holds at most 3.",
                           readError[0]}
            << true;
    }
    void openFile() {
        QFETCH(int, window);
        QFETCH(QByteArray, file);
        QFETCH(bool, shown);
        QFETCH(QStringList, boxes);
        QFETCH(bool, buttons);
        put(this->file("in.csv"), file);
        dialogs->openAnswers << this->file("in.csv");
        flow(CalRecordFlow::Kind(window)).ReadFile();
        // value(0) yields an empty request if the dialog was never opened, so the checks fail
        // instead of crashing.
        const FileDialogRequest& r = dialogs->openRequests.value(0);
        QCOMPARE(r.title, "Open file");
        QCOMPARE(r.filter, "CSV (separator-delimited) (*.csv)|*.csv");
        QVERIFY(r.fileMustExist);
        QVERIFY(r.fileName.isEmpty());
        QCOMPARE(view->clears, 1);
        QCOMPARE(bool(view->shown), shown);
        QCOMPARE(box->texts(), boxes);
        QCOMPARE(view->buttons, buttons ? 1 : 0);
    }

    void openFileCancelledOrAgain() {
        goOnline(meter("Quantorix"));
        CalRecordFlow f = flow(PH);
        f.Load(true);
        const CalProtocolRecord held = cal->Record();
        const int clears = view->clears;
        // No answer is queued, so this open is cancelled. The held record and the display stay
        // untouched.
        f.ReadFile(); // cancelled
        QCOMPARE(cal->Record(), held);
        QCOMPARE(view->clears, clears);
        QVERIFY(box->shown.isEmpty());

        put(file("a.csv"), phFile());
        dialogs->openAnswers << file("a.csv");
        f.ReadFile();
        // The third open has no answer and is cancelled. Its request proposes a.csv, the file
        // opened last. The display still shows that file's record (user Bob), not the meter's.
        f.ReadFile();
        QCOMPARE(dialogs->openRequests.size(), 3);
        QCOMPARE(dialogs->openRequests[2].fileName, file("a.csv"));
        QCOMPARE(view->shown->user, "Bob");
    }

    // ---- Print ----

    void printProtocol_data() {
        QTest::addColumn<QStringList>("printers");
        QTest::addColumn<MsgButton>("answer");
        QTest::addColumn<bool>("failDraw");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("printed"); // documents ended
        QTest::addColumn<QStringList>("boxes");
        const QString question = "Print on printer: Lab printer";
        // "Yes" prints one document. "No" prints nothing, yet the result is still true.
        QTest::newRow("yes") << QStringList{"Lab printer"} << MsgButton::Yes << false << true << 1
                             << QStringList{question};
        QTest::newRow("no") << QStringList{"Lab printer"} << MsgButton::No << false << true << 0
                            << QStringList{question};
        QTest::newRow("no printer") << QStringList() << MsgButton::Yes << false << false << 0
                                    << QStringList{"No printer available!"};
        QTest::newRow("printer fails")
            << QStringList{"Lab printer"} << MsgButton::Yes << true << false << 0
            << QStringList{question, "printer jammed", "Print error!"};
    }
    void printProtocol() {
        QFETCH(QStringList, printers);
        QFETCH(MsgButton, answer);
        QFETCH(bool, failDraw);
        QFETCH(bool, result);
        QFETCH(int, printed);
        QFETCH(QStringList, boxes);
        put(file("t.csv"), turbidityFile());
        QVERIFY(cal->ReadFromFile(file("t.csv")));
        printer->names = printers;
        // With -1 the draw never fails. With 0 the first draw fails.
        printer->failDrawAt = failDraw ? 0 : -1;
        box->answers << answer;
        // The pH window prints the held turbidity record under the turbidity heading.
        QCOMPARE(flow(PH).PrintProtocol(), result);
        QCOMPARE(box->texts(), boxes);
        if (!printers.isEmpty()) {
            QCOMPARE(box->shown[0].buttons, MsgButtons::YesNo);
            QCOMPARE(box->shown[0].defaultButton, MsgButton::Yes);
            QCOMPARE(box->shown[0].icon, MsgIcon::Information);
            QCOMPARE(box->shown[0].title, "Information");
        }
        QCOMPARE(printer->ended, printed);
        if (printed)
            QVERIFY(printer->texts().contains("            Calibration record - Turbidity"));
    }

    // ---- Edit lot ----

    // The editor starts from the held record's lot, also when the window shows nothing (a pH
    // record opened in the turbidity window): taking it over unchanged keeps the lot.
    void editLotStartsFromTheRecord() {
        put(file("p.csv"), phFile("L-1;2026;Acme;a;b;c"));
        dialogs->openAnswers << file("p.csv");
        CalRecordFlow f = flow(Turbidity);
        f.ReadFile();
        QVERIFY(!view->shown);
        const CalLot lot{"L-1", "2026", "Acme", "a", "b", "c"};
        view->editorGives = lot;
        f.EditLot();
        QVERIFY(view->editorGot == lot);
        QVERIFY(view->lotShown == lot);
        QCOMPARE(cal->Record().LotTotal, "L-1");
        QCOMPARE(cal->Record().StdHigh, "c");
    }

    void editLotTakeOverAndCancel() {
        goOnline(meter("Quantorix"));
        CalRecordFlow f = flow(Turbidity);
        f.Load(true);
        QCOMPARE(view->shown->lotTotal, "");
        const CalLot typed{"L-2", "05/2027", "Acme", "x", "", "z"};
        view->editorGives = typed;
        f.EditLot();
        // The meter's record holds no lot, so the editor starts from an empty CalLot. The empty
        // stdMid typed here is kept.
        QVERIFY(view->editorGot == CalLot());
        QVERIFY(view->lotShown == typed);
        CalLot held;
        // GetChargeID returns the held lot through its six out parameters.
        cal->GetChargeID(held.total, held.expiry, held.manufacturer, held.stdLow, held.stdMid,
                         held.stdHigh);
        QVERIFY(held == typed);

        // With nothing returned, the editor counts as cancelled. The lot is not shown again and
        // the record keeps L-2.
        view->editorGives.reset();
        view->lotShown.reset();
        f.EditLot();
        QVERIFY(view->editorGot == typed);
        QVERIFY(!view->lotShown);
        QCOMPARE(cal->Record().LotTotal, "L-2");

        // Saved into line 8 of the record file.
        dialogs->saveAnswers << file("t");
        f.SaveAsFile();
        QVERIFY(contents(file("t")).endsWith("\r\nL-2;05/2027;Acme;x;;z"));
    }
};

QTEST_GUILESS_MAIN(TestCalRecordFlow)
#include "tst_calrecordflow.moc"
