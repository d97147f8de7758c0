// The calibration record end to end: the simulated meter on a pseudo-terminal pinned to COM1,
// the search and identification, the record read through the real serial port in each shape
// the meter sends, the save, the file read back, and the printout into a PDF file read back as
// text. Time runs ten times faster than the wall clock for the answer times (one "second" is
// 100 ms), so the faults that end in a time-out stay short.
#include "Fakes.h"
#include "MeterOnCom1.h"
#include "base/CConfig.h"
#include "base/CLogin.h"
#include "calrecords/CCalProtocol.h"
#include "datasets/CPrint.h"
#include "platform/qt/QtPrinter.h"
#include "tools/metersim/CalibrationRecords.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Reads a whole file for a comparison. A file that does not open gives the text <missing>, so the
// compare fails and shows that word instead of matching an empty expectation.
QByteArray contents(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString pdfText(const QString& pdf) {
    QProcess proc;
    // Extracts the PDF's text with pdftotext, keeping its layout. The "-" argument sends the text
    // to standard output.
    proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A run that does not end within 30 s, or that exits non-zero, gives a marker text that no
    // expected line matches.
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// The printout's lines, blanks squeezed, empty lines and the page feed dropped.
QStringList printedLines(const QString& pdf) {
    QStringList out;
    for (QString line : pdfText(pdf).split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty())
            out << line;
    }
    return out;
}

// The four heading lines of a record file, in file order. Each heading is followed by its data
// line.
const QByteArray Heads[] = {"METER;SERNO;USER;PH",
                            "YEAR;MONTH;DAY;HOUR;MIN;SEC;INTERVAL;MODE;SLOPE;ASY;QUAL;SHOWF;SHOWPC",
                            "CALPTS;PH1;VOLT1;TEMP1;PH2;VOLT2;TEMP2;PH3;VOLT3;TEMP3",
                            "LOTTOTAL;EXPIRY;MANUF;STDLOW;STDMID;STDHIGH"};

// Builds a record file as the program is expected to write it. It has eight lines, headings and
// data in turn, joined by CR LF with none after the last line, so the file ends with the last byte
// of l8.
QByteArray recordFile(const QByteArray& l2, const QByteArray& l4, const QByteArray& l6,
                      const QByteArray& l8) {
    return QByteArrayList{Heads[0], l2, Heads[1], l4, Heads[2], l6, Heads[3], l8}.join("\r\n");
}

// A pH calibration for the simulator that holds the first `points` of the three buffer points
// below. `points` runs from 0 to 3, the size of `all`.
PhCalibration phCalibration(int points) {
    PhCalibration c;
    c.when = QDateTime(QDate(2024, 12, 1), QTime(14, 41, 3));
    c.bufferSet = 2;
    c.slope = "-59.16";
    c.asymmetry = "-3.2";
    c.quality = 4;
    c.intervalDays = 30;
    const std::array<QByteArray, 3> all[] = {
        {"7.00", "-3.2", "25.0"}, {"4.01", "172.6", "24.9"}, {"10.01", "-176.4", "25.1"}};
    for (int i = 0; i < points; ++i)
        c.points << all[i];
    return c;
}

} // namespace

class TestCalRecordsE2E : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The clock starts at 07:08:09 on 6 May 2026, so every printout's stamp reads 5/6/26 7:08:09
    // AM in en_US and 06.05.26 07:08:09 in de_DE.
    ScaledClock clock{QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9))};
    FakeMessageBox box;
    FakeSpecialFolders folders;
    std::unique_ptr<MeterOnCom1> com1;
    std::unique_ptr<CLogin> login;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<CCalProtocol> cal;

    // The meter on COM1, found and identified as the program does at start.
    void meterOnline(const MeterProfile& profile) {
        // Starts the simulated meter on the pseudo-terminal with the test's clock and box. A
        // non-empty startError means the start failed, and the next line fails the test with that
        // text.
        com1 = std::make_unique<MeterOnCom1>(profile, dir.path(), clock, box,
                                             ScaledClock::MsPerSecond);
        QVERIFY2(com1->startError.isEmpty(), qPrintable(com1->startError));
        login = std::make_unique<CLogin>();
        login->setUserName(QStringLiteral("J\u00F6rg"));
        config = std::make_unique<CConfig>(folders, box);
        // The record object is built from COM1's link, comm and device, the login and the config.
        // For that reason cleanup resets it first.
        cal = std::make_unique<CCalProtocol>(com1->link, com1->comm, com1->device, *login, *config,
                                             box);
        QString name, serial;
        // Identifies the meter as the program does at start. Recognise must return 0 before any
        // record read.
        QCOMPARE(com1->device.Recognise(name, serial), 0);
        // Clearing the simulator's log after the identification leaves frames() with only the
        // commands of the record read that follows.
        com1->sim->clearLog();
    }
    QList<QByteArray> frames() const { return com1->frames(); }
    // The default meter. It holds a two-point pH record and a turbidity record of 15 March 2012
    // with a 7-day interval, which is the date and interval that the turbidity test expects to be
    // printed.
    static MeterProfile quantorix() {
        MeterProfile p;
        p.model = QStringLiteral("Quantorix");
        p.serialNumber = QStringLiteral("23110457");
        p.firmware = QStringLiteral("2.05");
        p.phRecord = phCalibration(2).answerText();
        TurbidityCalibration t;
        t.when = QDateTime(QDate(2012, 3, 15), QTime(9, 5, 0));
        t.intervalDays = 7;
        p.turbidityRecord = t.answerText();
        return p;
    }
    QString file(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        useEdition(QStringLiteral("eng"));
        QVERIFY(dir.isValid());
        // A QSKIP in initTestCase skips every test function of the class, including faults and
        // cancelled, which print nothing.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is missing: apt-get install poppler-utils");
    }
    // Each test starts in en_US. Rows that need another locale set it in the test function.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() {
        // Objects are destroyed in reverse order of creation, the record object first, because it
        // was built from the others.
        cal.reset();
        config.reset();
        login.reset();
        com1.reset();
        box.clear();
        // Puts the process back on the C locale so nothing set here carries over.
        QLocale::setDefault(QLocale::c());
    }

    // Each pH shape the meter sends: read, saved, read back, printed.
    void phShapes_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("flags"); // show the slope in % and temperatures in deg F
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("calLine");
        QTest::addColumn<QByteArray>("pointsLine");
        QTest::addColumn<QStringList>("printedBody");
        // The en_US short formats of 2024-12-01 14:41:03 give 12/1/24 and 2:41:03 PM.
        const QStringList head{"Date: 12/1/24", "Time: 2:41:03 PM", "Interval: 30 Day(s)"};
        // No points still gives a points line of ten fields: the count 0 and nine empty fields.
        QTest::newRow("16 fields: no mode, no points")
            << 0 << false << "en_US"
            << QByteArray("2024;12;1;14;41;3;30;;-59.16;-3.2;+++;False;False")
            << QByteArray("0;;;;;;;;;")
            << head +
                   QStringList{"Mode:", "Slope: -59.16 mV/pH", "Asymmetry: -3.2 mV", "Sensor: +++"};
        QTest::newRow("18 fields: one point")
            << 1 << false << "en_US"
            << QByteArray("2024;12;1;14;41;3;30;AutoCal NIST/DIN;-59.16;-3.2;+++;False;False")
            << QByteArray("1;7.00;-3.2;25.0;;;;;;")
            << head + QStringList{"Mode: AutoCal NIST/DIN", "Slope: -59.16 mV/pH",
                                  "Asymmetry: -3.2 mV", "Sensor: +++",
                                  "#1 7.00 -3.2 mV 25.0 \u00B0C"};
        // With the flags set, temperatures are converted: 25.0 °C × 9/5 + 32 = 77.0 °F, and 24.9
        // °C gives 76.82, printed as 76.8. The slope -59.16 is expected to print as 100.0 %. The
        // pH and mV values print as the meter sent them.
        QTest::newRow("21 fields: two points, % and deg F")
            << 2 << true << "en_US"
            << QByteArray("2024;12;1;14;41;3;30;AutoCal NIST/DIN;-59.16;-3.2;+++;True;True")
            << QByteArray("2;7.00;-3.2;25.0;4.01;172.6;24.9;;;")
            << head + QStringList{"Mode: AutoCal NIST/DIN",       "Slope: 100.0 %",
                                  "Asymmetry: -3.2 mV",           "Sensor: +++",
                                  "#1 7.00 -3.2 mV 77.0 \u00B0F", "#2 4.01 172.6 mV 76.8 \u00B0F"};
        // In de_DE the date, the time and the converted numbers use German formats: 25.1 °C gives
        // 77.18, printed as 77,2. The pH, mV and asymmetry texts keep their points as sent.
        QTest::newRow("24 fields: three points, comma locale")
            << 3 << true << "de_DE"
            << QByteArray("2024;12;1;14;41;3;30;AutoCal NIST/DIN;-59.16;-3.2;+++;True;True")
            << QByteArray("3;7.00;-3.2;25.0;4.01;172.6;24.9;10.01;-176.4;25.1")
            << QStringList{"Date: 01.12.24",
                           "Time: 14:41:03",
                           "Interval: 30 Day(s)",
                           "Mode: AutoCal NIST/DIN",
                           "Slope: 100,0 %",
                           "Asymmetry: -3.2 mV",
                           "Sensor: +++",
                           "#1 7.00 -3.2 mV 77,0 \u00B0F",
                           "#2 4.01 172.6 mV 76,8 \u00B0F",
                           "#3 10.01 -176.4 mV 77,2 \u00B0F"};
    }
    void phShapes() {
        QFETCH(int, points);
        QFETCH(bool, flags);
        QFETCH(QString, locale);
        QFETCH(QByteArray, calLine);
        QFETCH(QByteArray, pointsLine);
        QFETCH(QStringList, printedBody);
        QLocale::setDefault(QLocale(locale));
        MeterProfile p = quantorix();
        PhCalibration c = phCalibration(points);
        // One column sets both flags, so the saved SHOWF and SHOWPC fields are either both False
        // or both True.
        c.fahrenheit = c.percent = flags;
        p.phRecord = c.answerText();
        meterOnline(p);

        QVERIFY(cal->UpdateFromMeter(true));
        // A pH read sends U.400 and then U.586. The turbidity read in the turbidity test sends
        // U.585 instead.
        QCOMPARE(frames(), (QList<QByteArray>{"U.400", "U.586"}));
        // The link is closed again once the read ends.
        QVERIFY(!com1->link.isOpen());
        QCOMPARE(cal->Record().CalPts, points);

        const QString saved = file("CalProt pH 20241201");
        QVERIFY(cal->SaveToFile(saved));
        // The user name's ö is expected as the single byte \xF6 in the file. The lot line is six
        // empty fields because no lot was set.
        QCOMPARE(contents(saved),
                 recordFile("Quantorix;23110457;J\xF6rg;True", calLine, pointsLine, ";;;;;"));
        const CalProtocolRecord held = cal->Record();
        // A turbidity read between the save and the read-back replaces the held record. The
        // equality below therefore proves that ReadFromFile restored every field.
        QVERIFY(cal->UpdateFromMeter(false));
        QVERIFY(cal->ReadFromFile(saved));
        QCOMPARE(cal->Record(), held);

        const QString pdf = file("ph.pdf");
        QtPrinter printer(pdf);
        CPrint print(&printer, box, clock);
        QVERIFY(print.PrintCalProtocol(*cal));
        const QString stamp = locale == "de_DE" ? "06.05.26 07:08:09" : "5/6/26 7:08:09 AM";
        QCOMPARE(printedLines(pdf),
                 QStringList({"Calibration record - pH", stamp, "Meter: Quantorix", "S/N: 23110457",
                              QString::fromUtf8("User: Jörg")}) +
                     printedBody);
        // No message box may appear during the read, the save, the read-back or the print.
        QVERIFY(box.shown.isEmpty());
    }

    // The date, the time and the printout's stamp follow the locale; the lot is printed as typed.
    void turbidity_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("stampDateTime");
        QTest::newRow("en_US") << "en_US"
                               << QStringList{"5/6/26 7:08:09 AM", "Date: 3/15/12",
                                              "Time: 9:05:00 AM"};
        QTest::newRow("comma locale")
            << "de_DE" << QStringList{"06.05.26 07:08:09", "Date: 15.03.12", "Time: 09:05:00"};
    }
    void turbidity() {
        QFETCH(QString, locale);
        QFETCH(QStringList, stampDateTime);
        QLocale::setDefault(QLocale(locale));
        meterOnline(quantorix());
        QVERIFY(cal->UpdateFromMeter(false));
        QCOMPARE(frames(), (QList<QByteArray>{"U.400", "U.585"}));
        // The arguments are the lot, the expiry, the manufacturer and three standard values, the
        // fifth of them empty.
        cal->SetChargeID("L-4711", "2026-01", "Acme; Inc.", "0.5", "", "sub 3");
        QVERIFY(cal->SaveToFile(file("CalProt Turb 20120315")));
        // The ";" in the manufacturer is saved as "," so the lot line keeps six fields. The
        // turbidity line has empty mode, slope, asymmetry and quality fields, and no points.
        QCOMPARE(contents(file("CalProt Turb 20120315")),
                 recordFile("Quantorix;23110457;J\xF6rg;False", "2012;3;15;9;5;0;7;;;;;False;False",
                            "0;;;;;;;;;", "L-4711;2026-01;Acme, Inc.;0.5;;sub 3"));
        QVERIFY(cal->ReadFromFile(file("CalProt Turb 20120315")));

        const QString pdf = file("turbidity.pdf");
        QtPrinter printer(pdf);
        CPrint print(&printer, box, clock);
        // The printout uses the record read back from the file, so the manufacturer prints with
        // the comma. Each standard line shows its value and then OK; the empty one shows no value.
        QVERIFY(print.PrintCalProtocol(*cal));
        QCOMPARE(
            printedLines(pdf),
            QStringList({"Calibration record - Turbidity", stampDateTime[0], "Meter: Quantorix",
                         "S/N: 23110457", QString::fromUtf8("User: Jörg"), stampDateTime[1],
                         stampDateTime[2], "Interval: 7 Day(s)", "Set lot no.: L-4711",
                         "Expiry date: 2026-01", "Manufacturer: Acme, Inc.", "0.02 FNU/NTU: 0.5 OK",
                         "10 FNU/NTU: OK", "1000 FNU/NTU: sub 3 OK"}));
        QVERIFY(box.shown.isEmpty());
    }

    // What the meter's faults do to the record read; the next read works again.
    void faults_data() {
        QTest::addColumn<MeterFault>("fault");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("boxes");
        QTest::newRow("silence") << MeterFault::silence() << false << 0;
        QTest::newRow("error terminator") << MeterFault::errorTerminator() << false << 0;
        QTest::newRow("garbage") << MeterFault::garbage("\r\n#*&!\r\n!\r\n>") << false << 0;
        QTest::newRow("cut") << MeterFault::cut(12) << false << 0;
        QTest::newRow("bytes after the terminator") << MeterFault::trailing() << false << 0;
        QTest::newRow("in pieces") << MeterFault::split(5, 20) << true << 0;
        // In clock seconds: the dialogue's answer time is 4.
        const int second = ScaledClock::MsPerSecond;
        // 3/2 of 100 ms is 150 ms, that is 1.5 clock seconds, which is within the answer time of
        // 4.
        QTest::newRow("late but in time") << MeterFault::delay(second * 3 / 2) << true << 0;
        // 7 clock seconds is 700 ms, which is past the answer time.
        QTest::newRow("too late") << MeterFault::delay(7 * second) << false << 0;
        // This is the only row that shows a box, and the only one for which ReadFailureReported
        // must be true.
        QTest::newRow("unplugged") << MeterFault::disconnect(10) << false << 1;
    }
    void faults() {
        QFETCH(MeterFault, fault);
        QFETCH(bool, read);
        QFETCH(int, boxes);
        meterOnline(quantorix());
        // once() limits the fault to the first U.586, so the retry at the end gets the normal
        // answer.
        com1->sim->setFault(QStringLiteral("U.586"), fault.once());
        QCOMPARE(cal->UpdateFromMeter(true), read);
        QCOMPARE(cal->IsProtocolValid(), read);
        QCOMPARE(box.shown.size(), boxes);
        QCOMPARE(cal->ReadFailureReported(), boxes == 1);
        QVERIFY(!com1->link.isOpen());

        // An unplugged meter comes back under a new device a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(cal->UpdateFromMeter(true), 5000);
        // The slope of phCalibration shows that the retry read the whole pH record.
        QCOMPARE(cal->Record().Slope, "-59.16");
    }

    // The wait window's Cancel during the read.
    void cancelled() {
        meterOnline(quantorix());
        // The U.585 answer is held back for 300 ms. COMStop from a timer fired 100 ms into the
        // read ends the exchange, as the Cancel does.
        com1->sim->setFault(QStringLiteral("U.585"), MeterFault::delay(300).once());
        QTimer::singleShot(100, [this] { com1->link.COMStop(); });
        QVERIFY(!cal->UpdateFromMeter(false));
        QVERIFY(!cal->IsProtocolValid());
        QVERIFY(box.shown.isEmpty());
        QVERIFY(!com1->link.isOpen());
        // Waiting 300 ms lets the time of the held-back answer pass. The fault was once(), so the
        // next read gets the normal answer.
        QTest::qWait(300);
        QVERIFY(cal->UpdateFromMeter(false));
    }
};

QTEST_MAIN(TestCalRecordsE2E)
#include "tst_calrecords_e2e.moc"
