// The measured-value file: layout, byte-exact round trips, and what a bad file gives.
#include "Fakes.h"
#include "datasets/CMeasVal.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answer terminators: CR LF, "!" for OK or "?" for an error, CR LF and the ">" prompt.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
// The file's first line, then the 14-column photometer and 7-column turbidimeter table headers,
// each without its line end.
const QByteArray FileHead = QByteArrayLiteral("METER;S/N;USER;DATE;TIME\r\n");
const QByteArray PhotoHead =
    QByteArrayLiteral("NO;DATE;TIME;ID;PROG;CIT;AR/BV;DIL;VALUE1;UNIT1;VALID1;VALUE2;UNIT2;VALID2");
const QByteArray TurbHead = QByteArrayLiteral("NO;DATE;TIME;ID;VALUE;UNIT;VALID");

const QByteArray PhotoRec1 = "1;05.03.12;09:05:11;0;301;C;AR;1:1;0.25;mg/l;OK;0.31;mg/l P;OK";
// These records carry a comparison sign, "---", empty trailing fields, a word for the value and a
// non-ASCII byte, all of which must pass through the file unchanged.
const QByteArray PhotoRec2 = "2;05.03.12;09:06:40;17;302;C;BV;1:10;<0.02;mg/l;---;;;";
const QByteArray TurbRec1 = "1;05.03.12;09:05:11;3;12.5;NTU;OK";
const QByteArray TurbRec2 = "2;05.03.12;09:06:40;4;Overrange;FNU;\xB0";

// Builds a local date and time from its six parts, as the file's date and time fields hold them.
QDateTime at(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

class TestMeasVal : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Records every message box a test causes, so tests can count boxes and check their icon and
    // title.
    FakeMessageBox m_box;

    // Every test file lives in the temporary folder made once for the test case.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static QByteArray contents(const QString& file) {
        QFile f(file);
        // An unreadable file gives the marker "<missing>", so a comparison shows it instead of
        // matching an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void put(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        // Truncating removes a longer earlier file of the same name; a failed QVERIFY here returns
        // only from put.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

private slots:
    void initTestCase() {
        useEdition("eng");
        QVERIFY(m_dir.isValid());
    }
    // The box log is emptied before each test, so box counts belong to that test alone.
    void init() { m_box.clear(); }
    // Tests that change the default locale get it reset to C afterwards.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The saved layout is file header, meter line "model;serial;user;M/D/YYYY;H:M:S" without
    // leading zeros, an empty line, the table header, then the records joined by CRLF with no line
    // end after the last and no terminator. For at(2012, 3, 5, 9, 7, 5) the fields read
    // "3/5/2012;9:7:5"; with no records the file ends right after the table header's CRLF.
    void savesTheFileLayout_data() {
        QTest::addColumn<QByteArray>("mvals");
        QTest::addColumn<QString>("meter");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("photometer, two records")
            << QByteArray("\r\n" + PhotoRec1 + "\r\n" + PhotoRec2 + OK) << "K-5200"
            << at(2012, 3, 5, 9, 7, 5)
            << QByteArray(FileHead + "K-5200;123;Lab1;3/5/2012;9:7:5\r\n\r\n" + PhotoHead + "\r\n" +
                          PhotoRec1 + "\r\n" + PhotoRec2);
        QTest::newRow("turbidimeter, two records")
            << QByteArray("\r\n" + TurbRec1 + "\r\n" + TurbRec2 + OK) << "Clavo 55 T"
            << at(2012, 12, 31, 23, 59, 59)
            << QByteArray(FileHead + "Clavo 55 T;123;Lab1;12/31/2012;23:59:59\r\n\r\n" + TurbHead +
                          "\r\n" + TurbRec1 + "\r\n" + TurbRec2);
        QTest::newRow("error terminator keeps the records")
            << QByteArray("\r\n" + PhotoRec1 + ERR) << "Quantorix" << at(2012, 3, 5, 0, 0, 0)
            << QByteArray(FileHead + "Quantorix;123;Lab1;3/5/2012;0:0:0\r\n\r\n" + PhotoHead +
                          "\r\n" + PhotoRec1);
        QTest::newRow("terminator alone ends after the table header")
            << OK << "Clavo 55 IR" << at(2012, 3, 5, 9, 7, 5)
            << QByteArray(FileHead + "Clavo 55 IR;123;Lab1;3/5/2012;9:7:5\r\n\r\n" + TurbHead +
                          "\r\n");
        QTest::newRow("empty text")
            << QByteArray() << "K-5200" << at(2012, 3, 5, 9, 7, 5)
            << QByteArray(FileHead + "K-5200;123;Lab1;3/5/2012;9:7:5\r\n\r\n" + PhotoHead + "\r\n");
        // Lower-case "clavo 55 T" gets the photometer header while "Clavo 55 T" gets the
        // turbidimeter one, so the model test depends on letter case.
        QTest::newRow("unknown model is a photometer")
            << OK << "clavo 55 T" << at(2012, 3, 5, 9, 7, 5)
            << QByteArray(FileHead + "clavo 55 T;123;Lab1;3/5/2012;9:7:5\r\n\r\n" + PhotoHead +
                          "\r\n");
    }
    void savesTheFileLayout() {
        QFETCH(QByteArray, mvals);
        QFETCH(QString, meter);
        QFETCH(QDateTime, date);
        QFETCH(QByteArray, file);
        CMeasVal mv(m_box);
        const QString p = path(QStringLiteral("layout.csv"));
        QVERIFY(mv.SaveFile(mvals, meter, QStringLiteral("123"), QStringLiteral("Lab1"), date, p));
        QCOMPARE(contents(p), file);
        // A successful save shows no box.
        QVERIFY(m_box.shown.isEmpty());
    }

    void dateIsMonthFirstInEveryLocale() {
        // Under the German default locale the date is still written month first as 3/5/2012, so
        // the file does not depend on where it was saved.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CMeasVal mv(m_box);
        const QByteArray text =
            mv.BuildFileStream(OK, QStringLiteral("K-5200"), QStringLiteral("1"),
                               QStringLiteral("u"), at(2012, 3, 5, 9, 7, 5));
        QVERIFY(text.contains("\r\nK-5200;1;u;3/5/2012;9:7:5\r\n"));
    }

    void emptyModelNameAsksTheFamilyRule() {
        // The second argument is the rule that says whether a model name is a turbidimeter; here
        // it answers yes only for an empty name, so an empty model gets the turbidimeter header,
        // and the empty serial and user give ";;;" before the date.
        CMeasVal turbidimeterOnline(m_box, [](const QString& name) { return name.isEmpty(); });
        const QByteArray text = turbidimeterOnline.BuildFileStream(
            OK, QString(), QString(), QString(), at(2012, 3, 5, 0, 0, 0));
        QVERIFY(text.endsWith("\r\n" + TurbHead + "\r\n"));
        QVERIFY(text.contains("\r\n;;;3/5/2012;0:0:0\r\n"));
    }

    // Opening gives back "\r\n", the records and an OK terminator; an error terminator is not kept
    // in the file, so it comes back as OK, and a file without records gives "\r\n" plus OK.
    void roundTripIsByteExact_data() {
        QTest::addColumn<QByteArray>("mvals");
        QTest::addColumn<QString>("meter");
        QTest::addColumn<QByteArray>("reopened"); // the text after opening the saved file
        const QByteArray photo = "\r\n" + PhotoRec1 + "\r\n" + PhotoRec2 + OK;
        const QByteArray turb = "\r\n" + TurbRec1 + "\r\n" + TurbRec2 + OK;
        QTest::newRow("photometer") << photo << "K-5200 Pro" << photo;
        QTest::newRow("turbidimeter") << turb << "Clavo 55 T" << turb;
        QTest::newRow("error terminator comes back as OK")
            << QByteArray("\r\n" + PhotoRec1 + ERR) << "DEVICENAME"
            << QByteArray("\r\n" + PhotoRec1 + OK);
        QTest::newRow("no records") << OK << "Clavo 55 IR" << QByteArray("\r\n" + OK);
        QTest::newRow("record with an empty last field")
            << QByteArray("\r\n1;a;b;;;;\r\n2;;;;;;" + OK) << "Clavo 55 T"
            << QByteArray("\r\n1;a;b;;;;\r\n2;;;;;;" + OK);
    }
    void roundTripIsByteExact() {
        QFETCH(QByteArray, mvals);
        QFETCH(QString, meter);
        QFETCH(QByteArray, reopened);
        CMeasVal mv(m_box);
        const QString first = path(QStringLiteral("first.csv"));
        const QString second = path(QStringLiteral("second.csv"));
        const QDateTime stamp = at(2012, 3, 5, 9, 7, 5);
        const QString user = QStringLiteral("M\u00FCller");
        // The user name holds a non-ASCII letter, which the file must keep as one ANSI byte.
        QVERIFY(mv.SaveFile(mvals, meter, QStringLiteral("SN 4711"), user, stamp, first));

        QByteArray text;
        QString m, s, u;
        QDateTime d;
        QCOMPARE(mv.OpenFile(text, m, s, u, d, first), 0);
        QCOMPARE(text, reopened);
        QCOMPARE(m, meter);
        QCOMPARE(s, QStringLiteral("SN 4711"));
        QCOMPARE(u, user);
        QCOMPARE(d, stamp);

        // Saving the reopened values to a second file must reproduce the first file byte for byte.
        QVERIFY(mv.SaveFile(text, m, s, u, d, second));
        QCOMPARE(contents(second), contents(first));
        QVERIFY(m_box.shown.isEmpty());
        QVERIFY(contents(first).contains("M\xFCller")); // ANSI, not UTF-8
    }

    // Date and time fields are read as numbers and out-of-range parts carry over: month 13 of 2012
    // is January 2013; 30 February 2012, a leap year with 29 days, is 1 March; hour 24 is midnight
    // of the next day; minute -1 borrows from the previous day, giving 23:59. Leading zeros and
    // blanks around numbers are accepted.
    void openReadsDatesAsWritten_data() {
        QTest::addColumn<QByteArray>("stamp");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("plain") << QByteArray("3/5/2012;9:7:5") << at(2012, 3, 5, 9, 7, 5);
        QTest::newRow("leading zeros")
            << QByteArray("03/05/2012;09:07:05") << at(2012, 3, 5, 9, 7, 5);
        QTest::newRow("midnight") << QByteArray("3/5/2012;0:0:0") << at(2012, 3, 5, 0, 0, 0);
        QTest::newRow("month 13 carries")
            << QByteArray("13/1/2012;0:0:0") << at(2013, 1, 1, 0, 0, 0);
        QTest::newRow("day 30 of February carries")
            << QByteArray("2/30/2012;0:0:0") << at(2012, 3, 1, 0, 0, 0);
        QTest::newRow("hour 24 carries")
            << QByteArray("12/31/2012;24:0:1") << at(2013, 1, 1, 0, 0, 1);
        QTest::newRow("negative minute borrows")
            << QByteArray("1/1/2012;0:-1:0") << at(2011, 12, 31, 23, 59, 0);
        QTest::newRow("blanks around numbers")
            << QByteArray(" 3/ 5/2012 ;9:7: 5") << at(2012, 3, 5, 9, 7, 5);
    }
    void openReadsDatesAsWritten() {
        QFETCH(QByteArray, stamp);
        QFETCH(QDateTime, expected);
        const QString p = path(QStringLiteral("dates.csv"));
        put(p, FileHead + "K-5200;1;u;" + stamp + "\r\n\r\n" + PhotoHead + "\r\n");
        CMeasVal mv(m_box);
        QByteArray text;
        QString m, s, u;
        QDateTime d;
        QCOMPARE(mv.OpenFile(text, m, s, u, d, p), 0);
        QCOMPARE(d, expected);
        // A file with no records reopens as "\r\n" plus the OK terminator.
        QCOMPARE(text, QByteArray("\r\n" + OK));
    }

    // OpenFile returns 0 for a good file, -3 for an empty one and -4 for an invalid one. The third
    // line is never checked, and either table header is accepted for any model.
    void openGivesItsResult_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("boxes");
        const QByteArray line2 = "K-5200;1;u;3/5/2012;9:7:5\r\n";
        const QByteArray good = FileHead + line2 + "\r\n" + PhotoHead + "\r\n" + PhotoRec1;
        QTest::newRow("good") << good << 0 << 0;
        QTest::newRow("turbidimeter header on a photometer file")
            << QByteArray(FileHead + line2 + "\r\n" + TurbHead + "\r\n" + PhotoRec1) << 0 << 0;
        QTest::newRow("third line holds anything")
            << QByteArray(FileHead + line2 + "whatever;x\r\n" + PhotoHead + "\r\n") << 0 << 0;
        QTest::newRow("empty file") << QByteArray() << -3 << 1;
        // A first line or table header that differs from the expected text in any byte, by case,
        // an added blank or LF-only line ends, gives -4 with no box.
        QTest::newRow("first line in lower case")
            << QByteArray(good).replace("METER;S/N;USER", "meter;s/n;user") << -4 << 0;
        QTest::newRow("table header with a blank added")
            << QByteArray(FileHead + line2 + "\r\n" + PhotoHead + " \r\n") << -4 << 0;
        QTest::newRow("line ends of LF alone") << QByteArray(good).replace("\r\n", "\n") << -4 << 0;
        // A file without four complete CRLF lines, and a meter line that cannot be read, give -4
        // with one box; an empty fourth line only fails the header comparison, so it shows no box.
        QTest::newRow("only three lines") << QByteArray(FileHead + line2 + "third") << -4 << 1;
        QTest::newRow("three lines and a line end")
            << QByteArray(FileHead + line2 + "\r\n") << -4 << 0; // the empty fourth is no header
        QTest::newRow("four lines, no line end after the header")
            << QByteArray(FileHead + line2 + "\r\n" + PhotoHead) << -4 << 1;
        QTest::newRow("header line alone") << QByteArray("METER;S/N;USER;DATE;TIME") << -4 << 1;
        QTest::newRow("model holding ;")
            << QByteArray(FileHead + "K;5200;1;u;3/5/2012;9:7:5\r\n\r\n" + PhotoHead + "\r\n") << -4
            << 1;
        QTest::newRow("line 2 with three fields")
            << QByteArray(FileHead + "K-5200;1;u\r\n\r\n" + PhotoHead + "\r\n") << -4 << 1;
        QTest::newRow("date not a number")
            << QByteArray(FileHead + "K-5200;1;u;March/5/2012;9:7:5\r\n\r\n" + PhotoHead + "\r\n")
            << -4 << 1;
        QTest::newRow("date with two parts")
            << QByteArray(FileHead + "K-5200;1;u;3/5;9:7:5\r\n\r\n" + PhotoHead + "\r\n") << -4
            << 1;
        // A year past 16 bits and a year too large for the calendar are both refused.
        QTest::newRow("year beyond 16 bits")
            << QByteArray(FileHead + "K-5200;1;u;3/5/70000;9:7:5\r\n\r\n" + PhotoHead + "\r\n")
            << -4 << 1;
        QTest::newRow("year beyond the calendar")
            << QByteArray(FileHead + "K-5200;1;u;3/5/32000;9:7:5\r\n\r\n" + PhotoHead + "\r\n")
            << -4 << 1;
        QTest::newRow("empty time")
            << QByteArray(FileHead + "K-5200;1;u;3/5/2012;\r\n\r\n" + PhotoHead + "\r\n") << -4
            << 1;
        // Bytes that do not match the first line fail the header comparison, with no box.
        QTest::newRow("binary garbage") << QByteArray("\x00\xFF\r\n\x01", 5) << -4 << 0;
    }
    void openGivesItsResult() {
        QFETCH(QByteArray, file);
        QFETCH(int, result);
        QFETCH(int, boxes);
        const QString p = path(QStringLiteral("bad.csv"));
        put(p, file);
        CMeasVal mv(m_box);
        QByteArray text = "before";
        QString m, s, u;
        QDateTime d;
        QCOMPARE(mv.OpenFile(text, m, s, u, d, p), result);
        QCOMPARE(m_box.shown.size(), boxes);
        // Every box the open shows is a critical one titled "Error".
        for (const MessageRequest& r : m_box.shown) {
            QCOMPARE(r.icon, MsgIcon::Critical);
            QCOMPARE(r.title, QStringLiteral("Error"));
        }
        // An invalid file empties the text, while an empty file leaves the caller's text as it
        // was.
        if (result == -4)
            QVERIFY(text.isEmpty());
        if (result == -3)
            QCOMPARE(text, QByteArray("before"));
    }

    // A missing file, or a folder in its place, gives -2, shows no box and leaves every output as
    // the caller set it.
    void missingFileLeavesTheOutputs_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no such file") << false;
        QTest::newRow("a folder of that name") << true;
    }
    void missingFileLeavesTheOutputs() {
        QFETCH(bool, folder);
        const QString p = path(folder ? QStringLiteral("afolder") : QStringLiteral("none.csv"));
        if (folder)
            QVERIFY(QDir().mkpath(p));
        CMeasVal mv(m_box);
        QByteArray text = "t";
        QString m = "m", s = "s", u = "u";
        QDateTime d = at(2001, 2, 3, 4, 5, 6);
        QCOMPARE(mv.OpenFile(text, m, s, u, d, p), -2);
        QCOMPARE(text, QByteArray("t"));
        QCOMPARE(m + s + u, QStringLiteral("msu"));
        QCOMPARE(d, at(2001, 2, 3, 4, 5, 6));
        QVERIFY(m_box.shown.isEmpty());
    }

    // A date field that is no number still gives -4, but the model, serial and user read before it
    // stay set and the date becomes 1 January 2000 at midnight instead of the caller's value.
    void invalidFileKeepsWhatTheParseGot() {
        const QString p = path(QStringLiteral("partial.csv"));
        put(p, FileHead + "K-5200;42;Lab1;3/x/2012;9:7:5\r\n\r\n" + PhotoHead + "\r\n");
        CMeasVal mv(m_box);
        QByteArray text = "t";
        QString m, s, u;
        QDateTime d = at(2001, 2, 3, 4, 5, 6);
        QCOMPARE(mv.OpenFile(text, m, s, u, d, p), -4);
        QVERIFY(text.isEmpty());
        QCOMPARE(m, QStringLiteral("K-5200"));
        QCOMPARE(s, QStringLiteral("42"));
        QCOMPARE(u, QStringLiteral("Lab1"));
        QCOMPARE(d, at(2000, 1, 1, 0, 0, 0));
    }

    // A ";" or a line end in a header field would shift or split line 2 and make a file that
    // cannot be opened again.
    void headerFieldsCannotBreakTheFile() {
        CMeasVal mv(m_box);
        const QString p = path(QStringLiteral("fields.csv"));
        QVERIFY(mv.SaveFile("\r\n" + PhotoRec1 + OK, QStringLiteral("K-5200"),
                            QStringLiteral("12\r\n34"), QStringLiteral("a;b"),
                            at(2012, 3, 5, 9, 7, 5), p));
        // When saving, a CR and an LF in the serial number each become a blank and ";" in the user
        // becomes ".", so the meter line stays one line of five fields; opening gives the altered
        // texts back.
        QVERIFY(contents(p).startsWith(FileHead + "K-5200;12  34;a.b;3/5/2012;9:7:5\r\n\r\n"));
        QByteArray text;
        QString m, s, u;
        QDateTime d;
        QCOMPARE(mv.OpenFile(text, m, s, u, d, p), 0);
        QCOMPARE(s, QStringLiteral("12  34"));
        QCOMPARE(u, QStringLiteral("a.b"));
        QCOMPARE(text, QByteArray("\r\n" + PhotoRec1 + OK));
    }

    void saveReplacesTheWholeFile() {
        const QString p = path(QStringLiteral("replace.csv"));
        // The 5000-byte file is longer than what is saved, so the comparison shows the old bytes
        // are cut off, not overwritten in place.
        put(p, QByteArray(5000, 'x'));
        CMeasVal mv(m_box);
        QVERIFY(mv.SaveFile(OK, QStringLiteral("K-5200"), {}, {}, at(2012, 3, 5, 0, 0, 0), p));
        QCOMPARE(contents(p),
                 QByteArray(FileHead + "K-5200;;;3/5/2012;0:0:0\r\n\r\n" + PhotoHead + "\r\n"));
    }

    void failedSaveShowsTheBoxAndWritesNothing() {
        const QString p = path(QStringLiteral("no/such/folder/x.csv"));
        CMeasVal mv(m_box);
        // Saving into a folder that does not exist returns false, shows one critical box and
        // creates no file.
        QVERIFY(!mv.SaveFile(OK, QStringLiteral("K-5200"), {}, {}, at(2012, 3, 5, 0, 0, 0), p));
        QCOMPARE(m_box.shown.size(), 1);
        QCOMPARE(m_box.shown[0].icon, MsgIcon::Critical);
        QVERIFY(!QFile::exists(p));
    }
};

// A GUI-less main is enough because the file code uses no widgets.
QTEST_GUILESS_MAIN(TestMeasVal)
#include "tst_measval.moc"
