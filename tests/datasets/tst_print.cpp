// The data-set and calibration-record printouts, through a printer that records every line.
#include "FakePrinter.h"
#include "Fakes.h"
#include "datasets/CPrint.h"
#include "datasets/CalProtocolSource.h"

#include <QLocale>
#include <QTest>

namespace {

// The closing sequence of a reply; every data-set text given to PrintMVals ends with it, and a
// text that is only OK holds no records.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
// Continuation lines of a wrapped line start four blanks deeper, at sixteen blanks, as the
// wrapping tests check.
const QString I(12, QLatin1Char(' ')); // the indent of every text line
// The print time given to PrintMVals; with the en_US default locale set in init() it prints as
// Date: 3/5/12 and Time: 9:07:05 AM.
const QDateTime Stamp(QDate(2012, 3, 5), QTime(9, 7, 5));

// A calibration record as the printout reads it.
struct FakeRecord : CalProtocolSource {
    // valid makes the header and both body getters fail. ph picks which body getter succeeds.
    // failBody fails only the body getters, so the header has already been read when the record
    // fails.
    bool valid = true, ph = true, failBody = false;
    QString meter = "K-5200 Pro", serNo = "77", user = "Lab1";
    QString date = "3/15/12", time = "9:05:00 AM", interval = "7";
    QString mode = "AutoCal ROV", slope = "-58.3", asy = "-3.2", quality = "+++";
    bool showF = false, showPC = false;
    // Handed out as it stands, so a test can ask for more than three points; the copy loop in
    // GetProtocolPH still stops at three because the arrays hold three.
    int points = 2;
    // Per point, in this order: pH, mV and temperature in Celsius; the printout turns the
    // temperature into Fahrenheit through TempGetFahrenheit only when showF is set.
    std::array<QString, 3> phs{"7.00", "4.01", "10.01"}, mvs{"-3.2", "168.0", "-170.4"},
        temps{"25", "24.5", "25.3"};
    // Read only through GetChargeID, which the turbidity printout uses for its lot, expiry,
    // manufacturer and three standard lines.
    QString lot = "L-1", expiry = "12/2013", manufacturer = "Acme", low = "a", mid = "b",
            high = "c";

    // Selects the pH or the turbidity body; jobTitles sets it from the printout index.
    bool IsProtocolPH() const override { return ph; }
    bool GetProtocolHeader(QString& m, QString& s, QString& u) const override {
        if (!valid)
            return false;
        m = meter, s = serNo, u = user;
        return true;
    }
    // Fails for an invalid record, a turbidity record or failBody. Otherwise it copies every field
    // but only the first min(points, 3) point entries and leaves the caller's other array slots as
    // they were.
    bool GetProtocolPH(QString& m, QString& s, QString& u, QString& d, QString& t, QString& i,
                       QString& mo, QString& sl, QString& as, QString& q, bool& f, bool& pc, int& n,
                       std::array<QString, 3>& p, std::array<QString, 3>& v,
                       std::array<QString, 3>& c) const override {
        if (!valid || !ph || failBody)
            return false;
        m = meter, s = serNo, u = user, d = date, t = time, i = interval;
        mo = mode, sl = slope, as = asy, q = quality, f = showF, pc = showPC, n = points;
        for (int k = 0; k < std::min(points, 3); ++k)
            p[k] = phs[k], v[k] = mvs[k], c[k] = temps[k];
        return true;
    }
    // The mirror of GetProtocolPH: it succeeds only for a valid, non-pH record without failBody.
    bool GetProtocolTurbidity(QString& m, QString& s, QString& u, QString& d, QString& t,
                              QString& i) const override {
        if (!valid || ph || failBody)
            return false;
        m = meter, s = serNo, u = user, d = date, t = time, i = interval;
        return true;
    }
    // Succeeds even for an invalid record, so a turbidity printout can fail only through its
    // header or body getter.
    bool GetChargeID(QString& l, QString& e, QString& ma, QString& lo, QString& mi,
                     QString& hi) const override {
        l = lot, e = expiry, ma = manufacturer, lo = low, mi = mid, hi = high;
        return true;
    }
    // Plain Celsius to Fahrenheit: 25 gives 25*9/5+32 = 77 and 24.5 gives 76.1, the values
    // pHRecord expects.
    double TempGetFahrenheit(double c) const override { return c * 9 / 5 + 32; }
};

// Builds n well-formed data-set lines numbered 1 to n, each led by CR LF, then OK; records(0) is
// OK alone.
QByteArray records(int n) {
    QByteArray text;
    for (int k = 1; k <= n; ++k)
        text += "\r\n" + QByteArray::number(k) + ";05.03.12;09:00:00;1;2.5;NTU;OK";
    return text + OK;
}

// Removes only plain blanks, not tabs or line breaks, so a comparison ignores indents and break
// positions but keeps every other character. The argument is taken by value, so the caller's
// string is untouched.
QString blanksRemoved(QString s) {
    s.remove(QLatin1Char(' '));
    return s;
}

} // namespace

// QtTest runs each private slot as a test: initTestCase once, init before each test, and each
// _data slot supplies the rows for the test of the same name.
class TestPrint : public QObject {
    Q_OBJECT

    FakeMessageBox m_box;
    FakeClock m_clock;

private slots:
    // Every test starts in the English edition. Tests that switch edition switch back before their
    // first check, because a failing check returns at once and would leave the edition set for
    // later tests.
    void initTestCase() { useEdition("eng"); }
    // Clears the recorded messages and resets the default locale; pHRecordVariants sets a German
    // locale and relies on this to undo it.
    void init() {
        m_box.clear();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void dataSetPrintout() {
        FakePrinter printer;
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(print.PrintMVals(QStringLiteral("Clavo 55 T"), QStringLiteral("123"),
                                 QStringLiteral("Lab1"), Stamp,
                                 "\r\n1;05.03.12;09:05:11;3;12.5;NTU;OK\r\n2;a;b;c;d" + OK));
        // Two empty margin lines, five header lines, an empty line, the column headers, then one
        // line per record, each field followed by "; ". The second record has only five fields, so
        // its last two columns print empty.
        const QStringList expected = {
            "",
            "",
            I + "Meter: Clavo 55 T",
            I + "S/N: 123",
            I + "User: Lab1",
            I + "Date: 3/5/12",
            I + "Time: 9:07:05 AM",
            "",
            I + "No.; Date; Time; ID; Value; Unit; Status; ",
            I + "1; 05.03.12; 09:05:11; 3; 12.5; NTU; OK; ",
            I + "2; a; b; c; d; ; ; ",
        };
        QCOMPARE(printer.page(0), expected);
        QCOMPARE(printer.pageCount(), 1);
        // A single font size, 11, is set for the whole job.
        QCOMPARE(printer.fontSizes, QList<double>{11});
        QCOMPARE(printer.ended, 1);
        QCOMPARE(printer.aborted, 0);
        // A print that succeeds shows no message.
        QVERIFY(m_box.shown.isEmpty());
    }

    void dataSetWithoutRecords() {
        FakePrinter printer;
        // A width of 200 keeps the long header of the K-5200 layout on one line.
        printer.width = 200;
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(print.PrintMVals(QStringLiteral("K-5200"), {}, {}, Stamp, OK));
        const QStringList page = printer.page(0);
        // 2 margin lines + 5 header lines + 1 empty line + 1 column-header line = 9. The S/N and
        // User lines still print with empty values, and no record line follows.
        QCOMPARE(page.size(), 9);
        QCOMPARE(page.last(), I + "No.; Date; Time; ID; PROG; Cit.; AR/BV/Cal; Dil.; Value 1; "
                                  "Unit 1; Status 1; Value 2; Unit 2; Status 2; ");
    }

    void pageBreaks_data() {
        // Page height in line heights; as the rows show, a page of N line heights holds N-2
        // printed lines, margin lines included.
        QTest::addColumn<double>("heightInLines");
        QTest::addColumn<int>("linesPerPage");
        QTest::newRow("66 lines hold 64") << 66.0 << 64;
        // Half lines round to the even neighbour: 66.5 becomes 66 and leaves 64 lines, 67.5
        // becomes 68 and leaves 66.
        QTest::newRow("66.5 rounds to even 66") << 66.5 << 64;
        QTest::newRow("67.5 rounds to even 68") << 67.5 << 66;
        // 11 line heights give 9 lines, exactly the header block, so not one record fits on the
        // first page.
        QTest::newRow("the smallest page") << 11.0 << 9;
    }
    // Prints one record more than the first page holds, so exactly one record spills onto page
    // two. Page two starts with the two margin lines and repeats no header.
    void pageBreaks() {
        QFETCH(double, heightInLines);
        QFETCH(int, linesPerPage);
        FakePrinter printer;
        printer.height = heightInLines * printer.lineHeight;
        CPrint print(&printer, m_box, m_clock);
        const int header = 9; // top margin, five header lines, empty line, column headers
        const int onFirstPage = linesPerPage - header;
        QVERIFY(print.PrintMVals(QStringLiteral("Clavo 55 T"), {}, {}, Stamp,
                                 records(onFirstPage + 1)));
        QCOMPARE(printer.pageCount(), 2);
        const QStringList first = printer.page(0);
        QCOMPARE(first.size(), linesPerPage);
        // When onFirstPage is 0 the first page ends with the column headers and record 1 opens
        // page two.
        if (onFirstPage > 0)
            QVERIFY(first.last().startsWith(I + QString::number(onFirstPage) + "; "));
        else
            QVERIFY(first.last().startsWith(I + "No.; "));
        const QStringList second = printer.page(1);
        QCOMPARE(second.size(), 3);
        QCOMPARE(second[0], QString());
        QCOMPARE(second[1], QString());
        QVERIFY(second[2].startsWith(I + QString::number(onFirstPage + 1) + "; "));
    }

    // Lines wider than the page go on in the next line: every column reaches the paper.
    void wideLinesWrap_data() {
        QTest::addColumn<double>("widthInChars");
        QTest::addColumn<QByteArray>("record");
        // Both records hold exactly fourteen fields, one per column of the wide layout, so no
        // empty trailing columns are added to the record line.
        QTest::newRow("photometer on a narrow page")
            << 60.0
            << QByteArray("1;05.03.12;09:05:11;0;301;C;AR;1:1;0.25;mg/l;OK;0.31;mg/l P;LAST");
        // 90 x's and a Z form one field with no blank to break at, so it has to be cut inside the
        // word.
        QTest::newRow("one long field without blanks")
            << 40.0 << QByteArray("1;" + QByteArray(90, 'x') + "Z;;;;;;;;;;;;END");
    }
    void wideLinesWrap() {
        QFETCH(double, widthInChars);
        QFETCH(QByteArray, record);
        FakePrinter printer;
        printer.width = widthInChars;
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(print.PrintMVals(QStringLiteral("K-5200"), {}, {}, Stamp, "\r\n" + record + OK));
        // No drawn line may be wider than the page.
        QVERIFY(printer.widestLine() <= widthInChars);
        // Everything after the header block, blanks aside, is exactly what the lines held.
        const QStringList drawn = printer.texts();
        // The header block ends with the Time line; after it come the empty line, the wrapped
        // column headers and the wrapped record.
        const qsizetype headerLines = drawn.indexOf(drawn.filter("Time: ").first()) + 1;
        const QString printed = blanksRemoved(drawn.mid(headerLines).join(QString()));
        QString columns = I;
        // Rebuilds the header and record lines the way the printout composes them: the indent,
        // then each item followed by "; ".
        for (const QString& h : MeterModels::tableConfig(false).headers)
            columns += h + "; ";
        QString line = I;
        for (const QByteArray& f : record.split(';'))
            line += QString::fromLatin1(f) + "; ";
        QCOMPARE(printed, blanksRemoved(columns + line));
        // A continued line is indented deeper than a new one.
        for (const QString& l : drawn.mid(headerLines))
            QVERIFY(l.startsWith(I));
        // Both records are wider than the page, so at least one continuation line must start with
        // sixteen blanks and then text.
        QVERIFY(drawn.filter(QRegularExpression("^ {16}\\S")).size() >= 1);
    }

    // Each job is named after the program, the printout and the meter, in the edition's words.
    void jobTitles_data() {
        QTest::addColumn<int>("printout"); // 0 data sets, 1 pH record, 2 turbidity record
        QTest::addColumn<QString>("meter");
        QTest::addColumn<QString>("serNo");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("title");
        // A title is the program name, then the printout kind for records, the meter, and "S/N: "
        // with the serial when there is one.
        QTest::newRow("data sets") << 0 << "K-5200"
                                   << "4711"
                                   << "eng"
                                   << "Kolvar - K-5200 S/N: 4711";
        QTest::newRow("data sets without a serial number") << 0 << "Clavo 55 T"
                                                           << ""
                                                           << "eng"
                                                           << "Kolvar - Clavo 55 T";
        // With no meter and a serial of one blank, only the program name is left.
        QTest::newRow("data sets of no meter") << 0 << ""
                                               << " "
                                               << "eng"
                                               << "Kolvar";
        QTest::newRow("pH record") << 1 << "K-5200 Pro"
                                   << "77"
                                   << "eng"
                                   << "Kolvar - Calibration record - pH - K-5200 Pro S/N: 77";
        QTest::newRow("turbidity record, German")
            << 2 << "Clavo 55 IR"
            << "8"
            << "ger"
            << QStringLiteral("Kolvar - Kalibrierprotokoll - Tr\u00FCbung - Clavo 55 IR "
                              "Seriennummer: 8");
    }
    void jobTitles() {
        QFETCH(int, printout);
        QFETCH(QString, meter);
        QFETCH(QString, serNo);
        QFETCH(QString, edition);
        QFETCH(QString, title);
        // The edition is selected by its code as bytes.
        useEdition(edition.toLatin1());
        FakePrinter printer;
        CPrint print(&printer, m_box, m_clock);
        FakeRecord record;
        record.meter = meter;
        record.serNo = serNo;
        // Only printout 1 makes a pH record; for printout 0 the record is not used.
        record.ph = printout == 1;
        const bool ok = printout == 0 ? print.PrintMVals(meter, serNo, {}, Stamp, records(1))
                                      : print.PrintCalProtocol(record);
        // Back to English before the checks, so a failing check cannot leave the German edition
        // for the next tests.
        useEdition("eng");
        QVERIFY(ok);
        // Exactly one job was started, and it carries exactly this title.
        QCOMPARE(printer.titles, QStringList{title});
    }

    // A wrapped line is kept on one page when it fits on one: no page begins with the rest of a
    // record whose number stands on the page before. A longer one goes on where it stands.
    void wrappedRecordKeptOnOnePage_data() {
        QTest::addColumn<int>("shortRecords"); // one line each, before the wide one
        QTest::addColumn<int>("fieldLength");  // of the wide record's first long field
        QTest::addColumn<int>("pageOfWide");   // where the wide record begins
        // 20 lines a page, 9 of them the header block: 11 short records fill page 1. The wide
        // record takes three lines with a field of 40 characters.
        QTest::newRow("two lines left, three needed") << 9 << 40 << 1;
        // 20 - 9 - 8 leaves exactly 3 lines, so the wide record stays on page 0.
        QTest::newRow("three lines left, three needed") << 8 << 40 << 0;
        QTest::newRow("a page full of short records before") << 11 << 40 << 1;
        // A 900-character field makes the record taller than a page, so it starts on page 0 right
        // after the short records and goes on across pages.
        QTest::newRow("longer than a page: goes on where it is") << 9 << 900 << 0;
    }
    void wrappedRecordKeptOnOnePage() {
        QFETCH(int, shortRecords);
        QFETCH(int, fieldLength);
        QFETCH(int, pageOfWide);
        FakePrinter printer;
        printer.width = 60;
        printer.height = 22 * printer.lineHeight; // 20 lines a page
        CPrint print(&printer, m_box, m_clock);
        QByteArray text;
        for (int k = 1; k <= shortRecords; ++k)
            text += "\r\n" + QByteArray::number(k) + ";a;b;c;d;e;f";
        // With its number, the wide record has four fields; the seven-column layout of this meter
        // adds three empty columns after END.
        const QByteArray wide = QByteArray(fieldLength, 'x') + ";" + QByteArray(40, 'y') + ";END";
        text += "\r\n" + QByteArray::number(shortRecords + 1) + ";" + wide;
        text += "\r\n" + QByteArray::number(shortRecords + 2) + ";z" + OK;
        QVERIFY(print.PrintMVals(QStringLiteral("Clavo 55 T"), {}, {}, Stamp, text));
        const QString wideStart = I + QString::number(shortRecords + 1) + ";";
        int wideAt = -1;
        QString printed;
        for (int p = 0; p < printer.pageCount(); ++p) {
            const QStringList page = printer.page(p);
            QVERIFY(page.size() <= 20);
            QCOMPARE(page.mid(0, 2), QStringList({"", ""}));
            // After its two margin lines, every later page must start with a record number, either
            // the wide record's or the next one's, never with a continuation. The check is skipped
            // for the record that is taller than a page.
            if (p > 0 && fieldLength < 500)
                QVERIFY2(page.value(2).startsWith(I + QString::number(shortRecords + 1)) ||
                             page.value(2).startsWith(I + QString::number(shortRecords + 2)),
                         qPrintable(page.value(2)));
            for (const QString& line : page) {
                // Pages are scanned in order, so wideAt is the first page that holds the wide
                // record's numbered line.
                if (line.startsWith(wideStart) && wideAt < 0)
                    wideAt = p;
                // Trimming drops indents, so the pages join into one stream of visible text.
                printed += line.trimmed();
            }
        }
        QCOMPARE(wideAt, pageOfWide);
        // Nothing is lost on the way.
        printed = blanksRemoved(printed);
        // END is followed by four separators: its own and one each for the three empty columns.
        QVERIFY(printed.contains(QString::number(shortRecords + 1) + ";" +
                                 QString::fromLatin1(wide) + ";;;;"));
        // The last record has two fields, so z is followed by its own separator and five empty
        // columns, six in all.
        QVERIFY(printed.endsWith(QString::number(shortRecords + 2) + ";z;;;;;;"));
    }

    // The record printout keeps a wrapped line on one page the same way.
    void wrappedRecordLineKeptOnOnePage() {
        FakePrinter printer;
        printer.width = 40;
        printer.height = 19 * printer.lineHeight; // 17 lines a page
        CPrint print(&printer, m_box, m_clock);
        FakeRecord record;
        record.ph = false;
        // At width 40 this manufacturer name needs three lines.
        record.manufacturer = "Acme Laboratory Supplies Worldwide Incorporated";
        QVERIFY(print.PrintCalProtocol(record));
        // Up to the expiry date (the title takes two lines): one slot left, three needed.
        QCOMPARE(printer.page(0).size(), 16);
        // Page two opens with the margin, the manufacturer line and its two sixteen-blank
        // continuations, then the first standard line.
        QCOMPARE(
            printer.page(1).mid(0, 6),
            (QStringList{"", "", I + "Manufacturer: Acme", "                Laboratory Supplies",
                         "                Worldwide Incorporated", I + "0.02 FNU/NTU: a OK"}));
    }

    // One long field wraps in time that grows with its length: each line measures about itself,
    // not the rest of the field. Every full line holds as much as fits.
    void longFieldWrapsInLinearTime_data() {
        QTest::addColumn<QByteArray>("unit"); // repeated to make the field
        // The exact width, as the fake printer measures it with the indent included, that every
        // full continuation line must have for this unit.
        QTest::addColumn<int>("fullLineWidth");
        QTest::newRow("no blanks") << QByteArray("x") << 100;
        QTest::newRow("words") << QByteArray("abcdef ") << 99;
        QTest::newRow("tabs") << QByteArray("ab\tcd") << 100;
    }
    void longFieldWrapsInLinearTime() {
        QFETCH(QByteArray, unit);
        QFETCH(int, fullLineWidth);
        const int length = 100000;
        // Whole units only, so the field can be a little shorter than length, e.g. 14285 copies of
        // the seven-character word make 99995 characters.
        QByteArray field = unit.repeated(length / unit.size());
        field[field.size() - 1] = 'Q'; // the field's last character reaches the paper
        FakePrinter printer;
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(print.PrintMVals(QStringLiteral("Clavo 55 T"), {}, {}, Stamp,
                                 "\r\n1;" + field + ";END" + OK));
        // The fake printer's measuring tally must stay under 40 per field character. That allows a
        // fixed cost per character, while measuring the rest of the field again for every line
        // would grow with the square of its length.
        QVERIFY2(printer.measured < 40LL * length, qPrintable(QString::number(printer.measured)));
        const QStringList lines = printer.texts();
        // The long field does not fit after the record number, so the record's first line holds
        // only "1;" and the field starts on the next line.
        const qsizetype first = lines.indexOf(I + "1;");
        QVERIFY(first > 0);
        // Every character but the white space at the breaks reaches the paper.
        const auto dense = [](QString s) { return s.remove(QRegularExpression("\\s")); };
        QCOMPARE(dense(lines.mid(first).join(QString())),
                 dense(QString::fromLatin1("1;" + field + ";END;;;;;")));
        // Every line between the first and the last is a full continuation, indented exactly
        // sixteen blanks and exactly fullLineWidth wide; the last line may be partial, so it is
        // left out.
        for (qsizetype i = first + 1; i < lines.size() - 1; ++i) {
            QVERIFY(lines[i].startsWith(QString(16, ' ')) &&
                    !lines[i].startsWith(QString(17, ' ')));
            QCOMPARE(printer.textWidth(lines[i]), double(fullLineWidth));
        }
    }

    void pageTooSmallFailsBeforePrinting_data() {
        QTest::addColumn<double>("heightInLines");
        QTest::addColumn<double>("widthInChars");
        // Ten line heights leave 8 lines, fewer than the nine-line header block.
        QTest::newRow("ten lines") << 10.0 << 100.0;
        QTest::newRow("no height") << 0.0 << 100.0;
        // A width of 16 counts as narrower than the indent.
        QTest::newRow("narrower than the indent") << 66.0 << 16.0;
    }
    // The size is checked before anything is drawn. A job that was begun is aborted, none is ended
    // and the printer is left closed; the record printout on the same page fails the same way.
    void pageTooSmallFailsBeforePrinting() {
        QFETCH(double, heightInLines);
        QFETCH(double, widthInChars);
        FakePrinter printer;
        printer.height = heightInLines * printer.lineHeight;
        printer.width = widthInChars;
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(!print.PrintMVals(QStringLiteral("K-5200"), {}, {}, Stamp, records(3)));
        QVERIFY(printer.drawn.isEmpty());
        QCOMPARE(printer.ended, 0);
        QCOMPARE(printer.aborted, printer.begun);
        QVERIFY(!printer.open);
        FakeRecord record;
        QVERIFY(!print.PrintCalProtocol(record));
        QVERIFY(printer.drawn.isEmpty());
    }

    void printerFailureDropsTheJob_data() {
        QTest::addColumn<int>("failure"); // 0 a line, 1 a new page, 2 the end, 3 the start
        QTest::newRow("a line fails") << 0;
        QTest::newRow("a new page fails") << 1;
        QTest::newRow("ending the document fails") << 2;
        QTest::newRow("starting the document fails") << 3;
    }
    void printerFailureDropsTheJob() {
        QFETCH(int, failure);
        FakePrinter printer;
        // With failDrawAt at 12 the test expects twelve drawn lines and nothing after the failure.
        printer.failDrawAt = failure == 0 ? 12 : -1;
        printer.failNewPage = failure == 1;
        printer.failEnd = failure == 2;
        printer.failBegin = failure == 3;
        CPrint print(&printer, m_box, m_clock);
        // 200 records make the printout long enough to need a new page, so the page failure is
        // reached.
        QVERIFY(!print.PrintMVals(QStringLiteral("Clavo 55 T"), {}, {}, Stamp, records(200)));
        QCOMPARE(printer.ended, 0);
        QVERIFY(!printer.open);
        // When starting fails there may be no job to abort, so the abort count is not checked for
        // that case.
        if (failure != 3)
            QCOMPARE(printer.aborted, 1);
        if (failure == 0)
            QCOMPARE(printer.drawn.size(), 12); // nothing more after the failed line
        // Every failure shows one critical box titled Error with the printer's message.
        QCOMPARE(m_box.texts(), QStringList{QStringLiteral("printer jammed")});
        QCOMPARE(m_box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(m_box.shown[0].title, QStringLiteral("Error"));
    }

    void noPrinter() {
        FakePrinter printer;
        // An empty name list is how the fake printer reports that no printer is present.
        printer.names.clear();
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(!print.PrinterAvailable());
        QCOMPARE(print.PrinterName(), QString());
        QVERIFY(!print.PrintMVals(QStringLiteral("K-5200"), {}, {}, Stamp, records(1)));
        // The job is refused before it begins, with one message.
        QCOMPARE(printer.begun, 0);
        QCOMPARE(m_box.texts(), QStringList{QStringLiteral("No printer available!")});

        // A null printer service gives the same answers, and the record printout fails with it.
        CPrint noService(nullptr, m_box, m_clock);
        QVERIFY(!noService.PrinterAvailable());
        QCOMPARE(noService.PrinterName(), QString());
        FakeRecord record;
        QVERIFY(!noService.PrintCalProtocol(record));
    }

    void printerNameIsTheDefault() {
        FakePrinter printer;
        // The first listed name is the one reported.
        printer.names = {QStringLiteral("Office"), QStringLiteral("Lab")};
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(print.PrinterAvailable());
        QCOMPARE(print.PrinterName(), QStringLiteral("Office"));
    }

    void layoutComesFromTheModelName() {
        FakePrinter printer;
        QStringList asked;
        // CPrint asks this function for the table layout by meter name, once for this printout and
        // even for an empty name.
        CPrint print(&printer, m_box, m_clock, [&asked](const QString& name) {
            asked << name;
            return MeterModels::tableConfig(true);
        });
        QVERIFY(print.PrintMVals(QString(), {}, {}, Stamp, OK));
        QCOMPARE(asked, QStringList{QString()});
        QCOMPARE(printer.page(0).last(), I + "No.; Date; Time; ID; Value; Unit; Status; ");
        // An empty TableConfig makes the printout fail after the job has begun, so it is aborted;
        // the earlier job on the same printer had ended and counts no abort.
        CPrint failing(&printer, m_box, m_clock, [](const QString&) { return TableConfig{}; });
        QVERIFY(!failing.PrintMVals(QStringLiteral("K-5200"), {}, {}, Stamp, OK));
        QCOMPARE(printer.aborted, 1);
    }

    void yieldsOncePerCut() {
        FakePrinter printer;
        int yields = 0;
        CPrint print(&printer, m_box, m_clock, DefaultTableLayout, [&yields] { ++yields; });
        QVERIFY(print.PrintMVals(QStringLiteral("K-5200"), {}, {}, Stamp, records(4)));
        // Four records on one page give five yields, one per record and one more, just as the
        // single record in the next test gives two before its page breaks.
        QCOMPARE(yields, 5);
    }

    // A record of many pages does not hold the window for all of them.
    void yieldsAtEveryPageOfALongRecord() {
        FakePrinter printer;
        int yields = 0;
        CPrint print(&printer, m_box, m_clock, DefaultTableLayout, [&yields] { ++yields; });
        // One 20000-character field fills several pages.
        QVERIFY(print.PrintMVals(QStringLiteral("Clavo 55 T"), {}, {}, Stamp,
                                 "\r\n1;" + QByteArray(20000, 'x') + OK));
        QVERIFY(printer.pageCount() > 3);
        QCOMPARE(yields, 2 + printer.pageCount() - 1); // two cuts and every new page
    }

    void germanEdition() {
        useEdition("ger");
        FakePrinter printer;
        CPrint print(&printer, m_box, m_clock);
        const bool ok = print.PrintMVals(QStringLiteral("Clavo 55 T"), QStringLiteral("1"),
                                         QStringLiteral("u"), Stamp, OK);
        FakeRecord record;
        // Clearing the drawn lines makes page(0) the record printout's first page.
        printer.drawn.clear();
        const bool cal = print.PrintCalProtocol(record);
        useEdition("eng");
        QVERIFY(ok && cal);
        // The third page line is the record title and the sixth the meter label, both in German.
        QCOMPARE(printer.page(0)[2], I + "Kalibrierprotokoll - pH");
        QCOMPARE(printer.page(0)[5], I + QStringLiteral("Messger\u00E4t: K-5200 Pro"));
    }

    void pHRecord() {
        FakePrinter printer;
        CPrint print(&printer, m_box, m_clock);
        FakeRecord record;
        record.showPC = true;
        record.showF = true;
        QVERIFY(print.PrintCalProtocol(record));
        // With showPC the slope prints as a percentage of the ideal -59.16: -58.3 gives 98.5 %.
        // With showF, 25 °C prints as 77.0 °F. Only two points print because points is 2, and the
        // time line under the title comes from the fake clock.
        const QStringList expected = {
            "",
            "",
            I + "Calibration record - pH",
            I + "3/4/26 5:06:07 AM",
            "",
            I + "Meter: K-5200 Pro",
            I + "S/N: 77",
            I + "User: Lab1",
            "",
            I + "Date: 3/15/12",
            I + "Time: 9:05:00 AM",
            I + "Interval: 7 Day(s)",
            I + "Mode: AutoCal ROV",
            I + "Slope: 98.5 %",
            I + "Asymmetry: -3.2 mV",
            I + "Sensor: +++",
            "",
            I + QStringLiteral("#1\t7.00\t-3.2 mV\t77.0 \u00B0F"),
            I + QStringLiteral("#2\t4.01\t168.0 mV\t76.1 \u00B0F"),
        };
        QCOMPARE(printer.page(0), expected);
        QCOMPARE(printer.ended, 1);
    }

    void pHRecordVariants_data() {
        QTest::addColumn<QString>("slope");
        QTest::addColumn<bool>("showPC");
        QTest::addColumn<bool>("showF");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("slopeLine");
        QTest::addColumn<QStringList>("pointLines");
        const QString deg = QStringLiteral(" \u00B0C");
        QTest::newRow("mV/pH and Celsius, three points")
            << "-58.3" << false << false << 3 << false << "Slope: -58.3 mV/pH"
            << QStringList{"#1\t7.00\t-3.2 mV\t25" + deg, "#2\t4.01\t168.0 mV\t24.5" + deg,
                           "#3\t10.01\t-170.4 mV\t25.3" + deg};
        // With no points the page ends after the empty line that would come before them.
        QTest::newRow("no points")
            << "-58.3" << false << false << 0 << false << "Slope: -58.3 mV/pH" << QStringList{};
        // Five points are asked for, but only three print.
        QTest::newRow("never more than three points")
            << "-58.3" << false << false << 5 << false << "Slope: -58.3 mV/pH"
            << QStringList{"#1\t7.00\t-3.2 mV\t25" + deg, "#2\t4.01\t168.0 mV\t24.5" + deg,
                           "#3\t10.01\t-170.4 mV\t25.3" + deg};
        QTest::newRow("ideal slope is 100 per cent")
            << "-59.16" << true << false << 0 << false << "Slope: 100.0 %" << QStringList{};
        // The German locale puts a decimal comma in the slope and the converted temperature, while
        // pH and mV print as the record gives them.
        QTest::newRow("comma locale")
            << "-59.16" << true << true << 1 << true << "Slope: 100,0 %"
            << QStringList{QStringLiteral("#1\t7.00\t-3.2 mV\t77,0 \u00B0F")};
        // A slope that is not a number prints as 0.0 %.
        QTest::newRow("slope that is no number")
            << "x" << true << false << 0 << false << "Slope: 0.0 %" << QStringList{};
    }
    void pHRecordVariants() {
        QFETCH(QString, slope);
        QFETCH(bool, showPC);
        QFETCH(bool, showF);
        QFETCH(int, points);
        QFETCH(bool, german);
        QFETCH(QString, slopeLine);
        QFETCH(QStringList, pointLines);
        if (german)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FakePrinter printer;
        CPrint print(&printer, m_box, m_clock);
        FakeRecord record;
        record.slope = slope;
        record.showPC = showPC;
        record.showF = showF;
        record.points = points;
        QVERIFY(print.PrintCalProtocol(record));
        const QStringList page = printer.page(0);
        QCOMPARE(page[13], I + slopeLine);
        QCOMPARE(page.value(16), QString());
        QStringList got = page.mid(17);
        // Strips the twelve-blank indent so the rows compare the text alone.
        for (QString& l : got)
            l = l.mid(12);
        QCOMPARE(got, pointLines);
    }

    void turbidityRecord() {
        FakePrinter printer;
        CPrint print(&printer, m_box, m_clock);
        FakeRecord record;
        record.ph = false;
        record.low.clear();
        record.mid.clear();
        // Empty standard values leave the label, the empty value and the status, hence the two
        // blanks before OK.
        record.high.clear();
        QVERIFY(print.PrintCalProtocol(record));
        const QStringList page = printer.page(0);
        QCOMPARE(page[2], I + "Calibration record - Turbidity");
        QCOMPARE(page.mid(9), (QStringList{
                                  I + "Date: 3/15/12",
                                  I + "Time: 9:05:00 AM",
                                  I + "Interval: 7 Day(s)",
                                  "",
                                  I + "Set lot no.: L-1",
                                  I + "Expiry date: 12/2013",
                                  I + "Manufacturer: Acme",
                                  I + "0.02 FNU/NTU:  OK",
                                  I + "10 FNU/NTU:  OK",
                                  I + "1000 FNU/NTU:  OK",
                              }));
    }

    void recordThatCannotBePrinted_data() {
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("ph");
        QTest::addColumn<int>("begun");
        // An invalid record fails at its header, so no job begins. With a valid header, failBody
        // makes the body getter fail after the job has begun, so that job is aborted.
        QTest::newRow("not valid: nothing starts") << false << true << 0;
        QTest::newRow("pH getter fails: the job is dropped") << true << true << 1;
        QTest::newRow("turbidity getter fails: the job is dropped") << true << false << 1;
    }
    void recordThatCannotBePrinted() {
        QFETCH(bool, valid);
        QFETCH(bool, ph);
        QFETCH(int, begun);
        FakePrinter printer;
        CPrint print(&printer, m_box, m_clock);
        FakeRecord record;
        record.valid = valid;
        record.ph = ph;
        record.failBody = true;
        QVERIFY(!print.PrintCalProtocol(record));
        QCOMPARE(printer.begun, begun);
        QCOMPARE(printer.aborted, begun);
        QCOMPARE(printer.ended, 0);
        // A record that cannot be printed shows no message.
        QVERIFY(m_box.shown.isEmpty());
    }
};

// Runs the tests without a GUI application; the moc output included after it provides the Q_OBJECT
// code for the class defined in this file.
QTEST_GUILESS_MAIN(TestPrint)
#include "tst_print.moc"
