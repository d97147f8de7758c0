// The current calibration record: the meter read over an in-memory port (dialogue, failures,
// cancel, a busy link), the stamp, the getters with their date handling, the lot, and the record
// file on disk.
#include "DiskFixtures.h"
#include "RecordRig.h"
#include "meter/SerialLink.h"

#include <QDir>
#include <QLocale>

using namespace RecordRigData;
// Registers Answers with Qt's meta-type system so that QTest::addColumn<Answers> can use it as a
// data column.
Q_DECLARE_METATYPE(Answers)

class TestCCalProtocol : public QObject, private RecordRig {
    Q_OBJECT

    // Getters that test validity and kind, as the readers call them.
    bool turbidityGetter() const {
        // The outputs are thrown away. Only the getter's success counts.
        QString a, b, c, d, e, f;
        return cal->GetProtocolTurbidity(a, b, c, d, e, f);
    }
    bool phGetter() const {
        QString a, b, c, d, e, f, g, h, i, j;
        bool k = false, l = false;
        int n = 0;
        std::array<QString, 3> x, y, z;
        return cal->GetProtocolPH(a, b, c, d, e, f, g, h, i, j, k, l, n, x, y, z);
    }
    bool headerGetter() const {
        QString a, b, c;
        return cal->GetProtocolHeader(a, b, c);
    }
    bool dateGetter() const {
        int y = 0, m = 0, d = 0;
        return cal->GetProtocolDate(y, m, d);
    }

private slots:
    void initTestCase() { useEdition("eng"); }
    // Every test starts from a newly created record, cleared and in en_US.
    void init() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        createRecord();
    }
    void cleanup() {
        destroyRecord();
        QLocale::setDefault(QLocale::c());
    }

    void createdWithTheWorkingDirectory() {
        // The working directory starts as the documents folder, and creating the record object has
        // already written the config file.
        QCOMPARE(cal->WorkDir(), folders->docs);
        QVERIFY(QFile::exists(config->configFilePath()));
        const QString other = QDir(folders->docs).filePath("records");
        // setWorkDir also changes the config's working directory, as the last check shows.
        QVERIFY(cal->setWorkDir(other));
        QCOMPARE(cal->WorkDir(), other);
        QCOMPARE(config->WorkDir(), other);
    }

    void offlineClearsAndSucceeds_data() {
        QTest::addColumn<bool>("fPH");
        QTest::newRow("pH") << true;
        QTest::newRow("turbidity") << false;
    }
    void offlineClearsAndSucceeds() {
        QFETCH(bool, fPH);
        // Reading a file that does not exist fails.
        QVERIFY(cal->ReadFromFile(file("none")) == false);
        put(file("r.csv"), recordFile("M;S;U;True", "2024;3;4;9;5;0;7;;;;;0;0", "0;;;;;;;;;"));
        QVERIFY(cal->ReadFromFile(file("r.csv")));
        cal->SetChargeID("lot", "", "", "", "", "");
        // Without goOnline, the read writes nothing to the port and still returns true. It clears
        // both the record read from r.csv and the lot that was just set.
        QVERIFY(cal->UpdateFromMeter(fPH));
        QVERIFY(port->written.isEmpty());
        QCOMPARE(cal->Record(), CalProtocolRecord());
        QVERIFY(!cal->IsProtocolValid());
        QVERIFY(!headerGetter() && !dateGetter() && !turbidityGetter() && !phGetter());
        QString lot = "x", e = "x", m = "x", l = "x", mi = "x", h = "x";
        QVERIFY(cal->GetChargeID(lot, e, m, l, mi, h));
        // GetChargeID succeeds on the cleared record and overwrites the "x" texts with empty ones.
        QVERIFY(lot.isEmpty() && e.isEmpty() && h.isEmpty());
    }

    void readsAndStampsPH() {
        goOnline(meter("Quantorix pH"));
        QVERIFY(cal->UpdateFromMeter(true));
        QCOMPARE(commandsSent(), (QList<QByteArray>{"U.400", "U.586"}));
        QCOMPARE(port->opens.size(), 1);
        // A single open is expected, on port 2 at 19200 baud.
        QCOMPARE(port->opens[0].port, 2);
        QCOMPARE(port->opens[0].baud, 19200);
        QVERIFY(!link->isOpen());
        QVERIFY(!link->isBusy());
        QCOMPARE(link->MaxAnswerTime(), 4);
        QVERIFY(box->shown.isEmpty());

        QString meterName, serNo, user, date, time, interval, mode, slope, asy, quality;
        // showF starts true and showPC starts false, so the checks below prove that the getter
        // wrote both.
        bool showF = true, showPC = false;
        int points = 0;
        // The third elements start as "c". With two points the getter fills only the first two.
        std::array<QString, 3> phs{"a", "b", "c"}, mvs{"a", "b", "c"}, temps{"a", "b", "c"};
        QVERIFY(cal->GetProtocolPH(meterName, serNo, user, date, time, interval, mode, slope, asy,
                                   quality, showF, showPC, points, phs, mvs, temps));
        QCOMPARE(meterName, "Quantorix pH");
        QCOMPARE(serNo, "SN-1");
        QCOMPARE(user, "Jane");
        // The en_US short formats of 2024-03-04 09:05:12.
        QCOMPARE(date, "3/4/24");
        QCOMPARE(time, "9:05:12 AM");
        QCOMPARE(interval, "7");
        QCOMPARE(mode, "AutoCal NIST/DIN");
        QCOMPARE(slope, "-58.3");
        QCOMPARE(asy, "2.1");
        QCOMPARE(quality, "++");
        QVERIFY(!showF);
        QVERIFY(showPC);
        QCOMPARE(points, 2);
        // The caller's third elements stay as they were.
        QCOMPARE(phs, (std::array<QString, 3>{"7.00", "4.01", "c"}));
        QCOMPARE(mvs, (std::array<QString, 3>{"-1.2", "172.6", "c"}));
        QCOMPARE(temps, (std::array<QString, 3>{"24.8", "24.9", "c"}));

        QVERIFY(cal->IsProtocolPH());
        QVERIFY(!turbidityGetter());
        QVERIFY(headerGetter());
    }

    void readsAndStampsTurbidity() {
        goOnline(meter("Clavo 55 T"));
        QVERIFY(cal->UpdateFromMeter(false));
        QCOMPARE(commandsSent(), (QList<QByteArray>{"U.400", "U.585"}));
        QString meterName, serNo, user, date, time, interval;
        QVERIFY(cal->GetProtocolTurbidity(meterName, serNo, user, date, time, interval));
        QCOMPARE(meterName + serNo + user, "Clavo 55 TSN-1Jane");
        QCOMPARE(date, "3/15/12");
        QCOMPARE(time, "9:05:00 AM");
        QCOMPARE(interval, "7");
        int y = 0, m = 0, d = 0;
        QVERIFY(cal->GetProtocolDate(y, m, d));
        QCOMPARE(QList<int>({y, m, d}), QList<int>({2012, 3, 15}));
        QVERIFY(!cal->IsProtocolPH());
        QVERIFY(!phGetter());
        // A fresh read leaves the lot empty, so the "x" must be overwritten.
        QString lot = "x", e, mf, lo, mi, hi;
        QVERIFY(cal->GetChargeID(lot, e, mf, lo, mi, hi));
        QVERIFY(lot.isEmpty());
    }

    // Every failure of the read leaves the record cleared, whatever was held before, and false.
    void failedReadsClear_data() {
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QList<QByteArray>>("commands");
        QTest::addColumn<int>("boxes");
        const QList<QByteArray> both{"U.400", "U.586"};
        // The rows share `a` and change it step by step. Each row streams a copy of a's state at
        // that point, so later changes leave earlier rows as they are.
        Answers a = meter("Quantorix");
        a["U.586"] = ERR;
        QTest::newRow("error terminator") << a << both << 0;
        // With no U.586 entry, the meter gives no answer to that command.
        a.remove("U.586");
        QTest::newRow("no answer") << a << both << 0;
        a["U.586"] = value(PHRecord + ",1");
        QTest::newRow("wrong field count") << a << both << 0;
        a["U.586"] = value("0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,0,1,4,1,2,3,4,5,6,7,8,9");
        QTest::newRow("count 4") << a << both << 0;
        a["U.586"] = value("0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,0,1,2,7.00,-1.2,24.8");
        // The count says 2, but only one point's three values follow. This row and the next two
        // show an error box; the rows before them show none.
        QTest::newRow("points beyond the answer") << a << both << 1;
        a["U.586"] = value("0,2024,3,4,9,5,12,x,-58.3,2.1,3,7,0,1,1,7.00,-1.2,24.8");
        QTest::newRow("buffer set not a number") << a << both << 1;
        a["U.586"] = "x" + OK;
        QTest::newRow("one character before the terminator") << a << both << 1;
        // Starting again from the full meter and dropping U.400 makes the read stop after its
        // first command.
        a = meter("Quantorix");
        a.remove("U.400");
        QTest::newRow("U.400 unanswered") << a << QList<QByteArray>{"U.400"} << 0;
    }
    void failedReadsClear() {
        QFETCH(Answers, answers);
        QFETCH(QList<QByteArray>, commands);
        QFETCH(int, boxes);
        goOnline(meter("Quantorix"));
        // A good read and a lot come first, so the failed read has held data to clear.
        QVERIFY(cal->UpdateFromMeter(true));
        cal->SetChargeID("lot", "e", "m", "l", "mi", "h");
        port->responder = fakeMeter(answers, clock);
        // Emptying written leaves commandsSent with only the commands of the failing read.
        port->written.clear();

        QVERIFY(!cal->UpdateFromMeter(true));
        QCOMPARE(cal->Record(), CalProtocolRecord());
        QCOMPARE(commandsSent(), commands);
        QCOMPARE(box->shown.size(), boxes);
        if (boxes)
            QCOMPARE(box->shown[0].title, "Error");
        QVERIFY(!link->isOpen());
        // Even the rows with an error box leave ReadFailureReported false. The link's own failure
        // in unpluggedDuringRead is what sets it.
        QVERIFY(!cal->ReadFailureReported());
    }

    void portThatDoesNotOpen() {
        goOnline(meter("Quantorix"));
        // With the open results emptied, the port does not open. The read then fails with nothing
        // written and no box.
        port->openResults.clear();
        QVERIFY(!cal->UpdateFromMeter(false));
        QVERIFY(port->written.isEmpty());
        QVERIFY(box->shown.isEmpty());
        QVERIFY(!cal->IsProtocolValid());
    }

    // The wait window's Cancel stops the exchange: false at once, the port closed.
    void cancelledRead() {
        goOnline(meter("Quantorix"));
        // The responder answers U.400. On the next command it calls COMStop from inside the
        // exchange, as the Cancel would.
        port->responder = [this](const QByteArray& frame) {
            if (frame.startsWith("U.400"))
                return FakeSerialPort::Script{FakeSerialPort::data(OK)};
            return FakeSerialPort::Script{FakeSerialPort::then([this] { link->COMStop(); })};
        };
        QVERIFY(!cal->UpdateFromMeter(true));
        QVERIFY(!cal->IsProtocolValid());
        QVERIFY(!link->isOpen());
        QVERIFY(box->shown.isEmpty());
        QVERIFY(!cal->ReadFailureReported());
    }

    // An adapter pulled during the read: the link's one box says so, and the record object notes
    // that the failure has been reported.
    void unpluggedDuringRead() {
        goOnline(meter("Quantorix"));
        port->responder = [](const QByteArray& frame) {
            if (frame.startsWith("U.400"))
                return FakeSerialPort::Script{FakeSerialPort::data(OK)};
            // The second command makes the port fail with the error of a removed device.
            return FakeSerialPort::Script{FakeSerialPort::fail(
                SerialError::other(9, "The serial port is no longer available (device removed)"))};
        };
        QVERIFY(!cal->UpdateFromMeter(true));
        QVERIFY(cal->ReadFailureReported());
        QCOMPARE(box->shown.size(), 1);
        QVERIFY(!link->isOpen());
        QVERIFY(!cal->IsProtocolValid());

        // The meter answers normally again. The next good read clears the reported flag.
        port->responder = fakeMeter(meter("Quantorix"), clock);
        QVERIFY(cal->UpdateFromMeter(true));
        QVERIFY(!cal->ReadFailureReported());
    }

    // A second dialogue while one holds the link sends nothing and keeps the held record.
    void refusedWhileAnotherDialogueRuns() {
        goOnline(meter("Quantorix"));
        QVERIFY(cal->UpdateFromMeter(true));
        const CalProtocolRecord held = cal->Record();
        port->written.clear();
        // The guard holds the link for this scope, so the read below is a second dialogue and is
        // refused.
        SerialLink::DialogueGuard other(*link);
        QVERIFY(!cal->UpdateFromMeter(false));
        QVERIFY(port->written.isEmpty());
        // The pH record stays, although a turbidity read would otherwise have replaced it.
        QCOMPARE(cal->Record(), held);
    }

    // Dates and times as the getters give them: carried like ordinary date arithmetic, in the
    // user's locale; texts that are no numbers fail with the error box after the header outputs.
    void dateAndTime_data() {
        QTest::addColumn<QByteArray>("calLine");
        QTest::addColumn<QString>("date"); // empty: the getter fails with the error box
        QTest::addColumn<QString>("time");
        QTest::newRow("plain") << QByteArray("2024;3;4;9;5;0;7") << "3/4/24"
                               << "9:05:00 AM";
        // Month 13 of 2024 carries into January 2025.
        QTest::newRow("month 13") << QByteArray("2024;13;4;9;5;0;7") << "1/4/25"
                                  << "9:05:00 AM";
        // Day 0 of March 2024 is the last day of February, the 29th in that leap year.
        QTest::newRow("day 0") << QByteArray("2024;3;0;9;5;0;7") << "2/29/24"
                               << "9:05:00 AM";
        // January has 31 days, so day 32 is 1 February. Midnight prints as 12:00:00 AM.
        QTest::newRow("day 32 of January") << QByteArray("2023;1;32;0;0;0;7") << "2/1/23"
                                           << "12:00:00 AM";
        // The 60 seconds give minute 61, and 9:61 carries to 10:01:00.
        QTest::newRow("second 60, minute 60") << QByteArray("2024;3;4;9;60;60;7") << "3/4/24"
                                              << "10:01:00 AM";
        QTest::newRow("hour 25") << QByteArray("2024;3;4;25;0;0;7") << "3/4/24"
                                 << "1:00:00 AM";
        // Spaces around a field and leading zeros are accepted.
        QTest::newRow("padded texts") << QByteArray("2024; 03 ;04;09;05;00;7") << "3/4/24"
                                      << "9:05:00 AM";
        QTest::newRow("year not a number") << QByteArray("MMXXIV;3;4;9;5;0;7") << ""
                                           << "";
        QTest::newRow("minute empty") << QByteArray("2024;3;4;9;;0;7") << ""
                                      << "";
        QTest::newRow("year 99999") << QByteArray("99999;3;4;9;5;0;7") << ""
                                    << "";
        // Five-digit years fail, 10000 as well as 99999.
        QTest::newRow("year 10000") << QByteArray("10000;3;4;9;5;0;7") << ""
                                    << "";
    }
    void dateAndTime() {
        QFETCH(QByteArray, calLine);
        QFETCH(QString, date);
        QFETCH(QString, time);
        // Five empty fields and the two flags are appended to the seven date fields, which
        // completes the calibration line.
        put(file("t.csv"), recordFile("M;S;U;False", calLine + ";;;;;False;False", "0;;;;;;;;;"));
        QVERIFY(cal->ReadFromFile(file("t.csv")));
        // The date, the time and the interval start as "x". On failure the interval keeps its "x",
        // while meterName is already "M".
        QString meterName, serNo, user, gotDate = "x", gotTime = "x", interval = "x";
        const bool ok =
            cal->GetProtocolTurbidity(meterName, serNo, user, gotDate, gotTime, interval);
        QCOMPARE(ok, !date.isEmpty());
        QCOMPARE(meterName, "M");
        QCOMPARE(box->shown.size(), ok ? 0 : 1);
        if (ok) {
            QCOMPARE(gotDate, date);
            QCOMPARE(gotTime, time);
            QCOMPARE(interval, "7");
        } else {
            // The error box uses the critical icon.
            QCOMPARE(box->shown[0].icon, MsgIcon::Critical);
            QCOMPARE(interval, "x");
        }
    }

    // A date in a comma locale: the getters format with the user's locale.
    void germanDate() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        put(file("t.csv"),
            recordFile("M;S;U;False", "2024;3;4;9;5;0;7;;;;;False;False", "0;;;;;;;;;"));
        QVERIFY(cal->ReadFromFile(file("t.csv")));
        QString m, s, u, date, time, interval;
        QVERIFY(cal->GetProtocolTurbidity(m, s, u, date, time, interval));
        // The German short formats: day and month are swapped and separated by points, and the
        // time is in 24 hours with a leading zero.
        QCOMPARE(date, "04.03.24");
        QCOMPARE(time, "09:05:00");
    }

    // Only a hand-edited file can name more than three points: the three are handed out, then
    // the getter fails with the error box.
    void moreThanThreePointsFromAFile() {
        put(file("p.csv"),
            recordFile("M;S;U;True", "2024;3;4;9;5;0;7;;;;;False;False", "5;1;2;3;4;5;6;7;8;9"));
        QVERIFY(cal->ReadFromFile(file("p.csv")));
        QString a, b, c, d, e, f, g, h, i, j;
        bool k = false, l = false;
        int n = 0;
        std::array<QString, 3> x, y, z;
        QVERIFY(!cal->GetProtocolPH(a, b, c, d, e, f, g, h, i, j, k, l, n, x, y, z));
        // n reports the 5 from the file, although only three points are handed out.
        QCOMPARE(n, 5);
        QCOMPARE(x, (std::array<QString, 3>{"1", "4", "7"}));
        QCOMPARE(z, (std::array<QString, 3>{"3", "6", "9"}));
        QCOMPARE(box->shown.size(), 1);
    }

    void fahrenheit_data() {
        QTest::addColumn<double>("celsius");
        QTest::addColumn<double>("fahrenheit");
        QTest::newRow("25") << 25.0 << 77.0;
        QTest::newRow("-40") << -40.0 << -40.0;
        QTest::newRow("0") << 0.0 << 32.0;
        // 24.8 × 9/5 + 32 = 44.64 + 32 = 76.64.
        QTest::newRow("24.8") << 24.8 << 76.64;
        // 1e308 × 9/5 = 1.8e308 is more than the largest double, about 1.797e308. For that the row
        // expects 0.0.
        QTest::newRow("overflow") << 1e308 << 0.0;
    }
    void fahrenheit() {
        QFETCH(double, celsius);
        QFETCH(double, fahrenheit);
        QCOMPARE(cal->TempGetFahrenheit(celsius), fahrenheit);
    }

    void lotOnAClearedRecord() {
        // SetChargeID returns true on a cleared record, and the record stays invalid. The lot
        // keeps its ";" as typed, because only a save changes it.
        QVERIFY(cal->SetChargeID("L1", "2026", "Acme", "a;b", "", "c"));
        QVERIFY(!cal->IsProtocolValid());
        QString lot, e, m, lo, mi, hi;
        QVERIFY(cal->GetChargeID(lot, e, m, lo, mi, hi));
        QCOMPARE(QStringList({lot, e, m, lo, mi, hi}),
                 QStringList({"L1", "2026", "Acme", "a;b", "", "c"}));
    }

    // ---- the file on disk ----

    void savesAndReadsBack() {
        goOnline(meter("Quantorix"));
        QVERIFY(cal->UpdateFromMeter(true));
        cal->SetChargeID("L-1", "", "", "", "", "x");
        // The record is held after the lot is set, so the round trip covers the lot as well.
        const CalProtocolRecord held = cal->Record();
        QVERIFY(cal->SaveToFile(file("CalProt pH 20240304")));
        QCOMPARE(contents(file("CalProt pH 20240304")),
                 recordFile("Quantorix;SN-1;Jane;True",
                            "2024;3;4;9;5;12;7;AutoCal NIST/DIN;-58.3;2.1;++;False;True",
                            "2;7.00;-1.2;24.8;4.01;172.6;24.9;;;", "L-1;;;;;x"));
        // A turbidity read replaces the held record, so the equality below proves the read-back.
        QVERIFY(cal->UpdateFromMeter(false));
        QVERIFY(cal->ReadFromFile(file("CalProt pH 20240304")));
        QCOMPARE(cal->Record(), held);
        QVERIFY(box->shown.isEmpty());
    }

    void invalidRecordWritesNoFile() {
        put(file("old.csv"), "old");
        // The record is cleared after init. Both saves refuse, the old file keeps its contents, no
        // new file appears and no box is shown.
        QVERIFY(!cal->SaveToFile(file("old.csv")));
        QVERIFY(!cal->SaveToFile(file("new.csv")));
        QCOMPARE(contents(file("old.csv")), QByteArray("old"));
        QVERIFY(!QFile::exists(file("new.csv")));
        QVERIFY(box->shown.isEmpty());
    }

    // A save that cannot be written shows the file layer's box and returns false.
    void failedSave() {
        goOnline(meter("Quantorix"));
        QVERIFY(cal->UpdateFromMeter(false));
        // The folder does not exist, so the file layer shows its one box.
        QVERIFY(!cal->SaveToFile(file("no such folder/r.csv")));
        QCOMPARE(box->shown.size(), 1);
    }

    // A disk that fills up under the save: the system's reason, and the record file saved before
    // stays whole, with nothing left beside it.
    void fullDiskKeepsTheOldFile() {
        // A file system of 1 MiB. The test is skipped where it cannot be mounted.
        SmallDisk disk(1024 * 1024);
        if (!disk.mounted())
            QSKIP("this system refuses to mount a small file system");
        const QString p = disk.filePath(QStringLiteral("CalProt Turb 20120315"));
        put(p, turbidityFile(";;;;;"));
        goOnline(meter("Quantorix"));
        QVERIFY(cal->UpdateFromMeter(false));
        // A lot of 8000 characters makes the new file larger than what was saved before.
        cal->SetChargeID(QString(8000, QLatin1Char('L')), "", "", "", "", "");
        // Leaves no free space, so the save must fail while writing.
        QVERIFY(disk.leaveFree(0));
        QVERIFY(!cal->SaveToFile(p));
        QCOMPARE(box->shown.size(), 1);
        // The box shows the system's own reason text.
        QCOMPARE(box->shown.first().text, QStringLiteral("No space left on device"));
        QCOMPARE(contents(p), turbidityFile(";;;;;"));
        // Listing hidden files too means a leftover dot file would show. Only .filler and the
        // record file may remain.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".filler"), QStringLiteral("CalProt Turb 20120315")}));
    }

    // A lot read from a file or set through the editor can hold ";" or line ends: the saved file
    // keeps its shape and reads back.
    void separatorsInTheLotDoNotBreakTheFile() {
        put(file("in.csv"), recordFile("M;S;U;False", "2024;3;4;9;5;0;7;;;;;False;False",
                                       "0;;;;;;;;;", "L;E;M;lo;mid;high;er\r\nmore"));
        QVERIFY(cal->ReadFromFile(file("in.csv")));
        QCOMPARE(cal->Record().StdHigh, "high;er\r\nmore");
        // The expiry holds a bare LF, and StdHigh is passed on with its ";" and CR LF.
        cal->SetChargeID("a;b", "c\nd", "M", "lo", "mid", cal->Record().StdHigh);
        QVERIFY(cal->SaveToFile(file("out.csv")));
        const QByteArray saved = contents(file("out.csv"));
        // On save, each ";" in a lot field becomes "," and a CR LF or a bare LF becomes a space,
        // so "c\nd" is saved as "c d".
        QVERIFY(saved.endsWith("\r\na,b;c d;M;lo;mid;high,er more"));
        // Seven CR LF make eight lines, the same as a record file with no separators in its lot.
        QCOMPARE(saved.count("\r\n"), 7);
        QVERIFY(cal->ReadFromFile(file("out.csv")));
        // The read-back gets the comma form, not the ";" that was typed.
        QCOMPARE(cal->Record().LotTotal, "a,b");
    }

    void readFailures_data() {
        QTest::addColumn<QByteArray>("contents"); // null: no file
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("isPH"); // what IsProtocolPH shows after the failure
        // A null QByteArray means no file is written at all, whereas the empty one writes an empty
        // file and shows a box.
        QTest::newRow("no file") << QByteArray() << 0 << false;
        QTest::newRow("empty file") << QByteArray("") << 1 << false;
        QTest::newRow("not a record file") << QByteArray("NO;DATE;TIME\r\n1;2;3") << 0 << false;
        // A seventh line after the three data lines. After the failure IsProtocolPH still shows
        // the True from the header line.
        QTest::newRow("seven lines")
            << recordFile("M;S;U;True", "2024;3;4;9;5;0;7;;;;;False;False", "0;;;;;;;;;") +
                   "\r\nLOT"
            << 1 << true;
        QTest::newRow("flag that does not convert")
            << recordFile("M;S;U;True", "2024;3;4;9;5;0;7;;;;;maybe;False", "0;;;;;;;;;") << 1
            << true;
    }
    void readFailures() {
        QFETCH(QByteArray, contents);
        QFETCH(int, boxes);
        QFETCH(bool, isPH);
        goOnline(meter("Quantorix"));
        // A valid read comes first, so the failed file read has a record to clear.
        QVERIFY(cal->UpdateFromMeter(true));
        if (!contents.isNull())
            put(file("bad.csv"), contents);
        QVERIFY(!cal->ReadFromFile(file("bad.csv")));
        QVERIFY(!cal->IsProtocolValid());
        QCOMPARE(cal->IsProtocolPH(), isPH);
        QCOMPARE(box->shown.size(), boxes);
        QVERIFY(!headerGetter() && !dateGetter());
        // After the failed read the record is invalid, so the save refuses and no copy is written.
        QVERIFY(!cal->SaveToFile(file("copy.csv")));
        QVERIFY(!QFile::exists(file("copy.csv")));
    }
};

QTEST_GUILESS_MAIN(TestCCalProtocol)
#include "tst_ccalprotocol.moc"
