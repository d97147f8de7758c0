// The worksheet export of a data set: the golden file, what each field becomes, and what a
// spreadsheet reader makes of the file.
#include "DiskFixtures.h"
#include "Fakes.h"
#include "datasets/CExportExcel.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tail that closes a data set. Each record is preceded by CRLF, so a data set reads "\r\n<record>"
// repeated, then this. yieldsOncePerCut counts its "!" line as one refused line.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
// Used for every export. Under the en_US default locale the reader test expects it shown as "Date:
// 3/5/12" and "Time: 9:07:05 AM".
const QDateTime Stamp(QDate(2012, 3, 5), QTime(9, 7, 5));

// One cell record as a reader of the format sees it.
struct Cell {
    int id = 0; // 2 INTEGER, 3 NUMBER, 4 LABEL
    // Row and column are 1-based here, although the file stores them zero-based. align is the raw
    // attribute byte, not a decoded enum.
    int row = 0, col = 0, align = 0;
    QByteArray text;
    double number = 0;
};

// Reads the records of a BIFF2 file by the published layout; independent of the writer.
QList<Cell> cellsOf(const QByteArray& file, QList<int>* ids = nullptr) {
    QList<Cell> cells;
    qsizetype p = 0;
    // Each record is a little-endian 2-byte id and 2-byte length, followed by len data bytes. The
    // loop stops once fewer than 4 bytes remain, so a cut-off header at the end is ignored rather
    // than misread.
    while (p + 4 <= file.size()) {
        const int id = qFromLittleEndian<quint16>(file.constData() + p);
        const int len = qFromLittleEndian<quint16>(file.constData() + p + 2);
        const QByteArray d = file.mid(p + 4, len);
        // When asked, every record id is collected in file order, including the ids of records
        // that are not cells.
        if (ids)
            *ids << id;
        // Only ids 2, 3 and 4 become Cell entries; every other record is skipped by its length
        // alone.
        if (id >= 2 && id <= 4) {
            Cell c;
            c.id = id;
            // Stored row 8 becomes row 9, the row of the first record below the header block.
            c.row = qFromLittleEndian<quint16>(d.constData()) + 1;
            c.col = qFromLittleEndian<quint16>(d.constData() + 2) + 1;
            // Bytes 4 to 6 of a cell record hold its attributes, and this reads the last of them
            // as the alignment value the tests compare. Cells of integer and number columns are
            // expected to carry 3, even when they hold text such as "<0.02". Cells of text columns
            // are expected to carry 1.
            c.align = quint8(d[6]);
            if (id == 2) {
                // The INTEGER value is an unsigned 16-bit word at offset 7. So 40000 reads back as
                // 40000, while negatives and values above 65535 cannot be held and must arrive as
                // NUMBER.
                c.number = qFromLittleEndian<quint16>(d.constData() + 7);
            } else if (id == 3) {
                // The double's 8 little-endian bytes are read as an integer and copied bit for bit
                // into the double, so no numeric conversion alters the value.
                quint64 bits = qFromLittleEndian<quint64>(d.constData() + 7);
                std::memcpy(&c.number, &bits, 8);
            } else {
                // Byte 7 is the label length and the text follows from byte 8. The bytes are kept
                // undecoded, so ANSI bytes such as 0xB5 compare exactly as written.
                c.text = d.mid(8, quint8(d[7]));
            }
            cells << c;
        }
        p += 4 + len;
    }
    return cells;
}

// A data set of full photometer records, 14 cells each.
QByteArray photometerRecords(int records) {
    // Every record is followed by CRLF, so the last CRLF plus "!\r\n>" forms the same tail as OK.
    QByteArray mvals = "\r\n";
    // Only column 1 varies (the record number k); the other 13 fields are fixed.
    for (int k = 1; k <= records; ++k)
        mvals += QByteArray::number(k) +
                 ";05.03.12;09:07:05;1;301;PO4-P;AR;1:1;0.25;mg/l;OK;1.5;mg/l;OK\r\n";
    return mvals + "!\r\n>";
}

// Golden files are hex text with '#' comments. Per line, everything from '#' is dropped and all
// whitespace removed before decoding. An unreadable file yields an empty array, which the caller
// rejects rather than comparing against nothing.
QByteArray goldenHex(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray hex;
    for (QByteArray line : f.readAll().split('\n')) {
        const qsizetype hash = line.indexOf('#');
        if (hash >= 0)
            line.truncate(hash);
        hex += line.simplified().replace(" ", "");
    }
    return QByteArray::fromHex(hex);
}

} // namespace

// Each slot exports through a CExportExcel built on m_box and reads the result back with cellsOf
// or an outside reader. Slots share m_dir, so reused file names are overwritten.
class TestExportExcel : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Receives the exporter's messages. Slots inspect them through shown and texts(), and init()
    // empties them before each slot.
    FakeMessageBox m_box;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static QByteArray contents(const QString& file) {
        QFile f(file);
        // "<missing>" makes an absent file compare unequal to any expected content, the empty one
        // included.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void put(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        // A failed open writes nothing and reports nothing; the following comparisons then fail
        // instead.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    // Exports one data set and returns the cells written for the records (rows 9 and on).
    QList<Cell> recordCells(const QByteArray& mvals, const QString& meter, bool* ok = nullptr) {
        // Every call writes the same file, so each export replaces the one before.
        const QString p = path(QStringLiteral("cells.xls"));
        CExportExcel exporter(m_box);
        const bool written =
            exporter.SetMVals(mvals, meter, QStringLiteral("1"), QStringLiteral("u"), Stamp, p);
        if (ok)
            *ok = written;
        QList<Cell> out;
        // The header texts and the column headings all sit in rows 1 to 8, so keeping rows above 8
        // leaves only the cells of records.
        for (const Cell& c : cellsOf(contents(p)))
            if (c.row > 8)
                out << c;
        return out;
    }

private slots:
    void initTestCase() {
        // Selects the English header texts. headerTextsFollowTheEdition switches to German and
        // switches back.
        useEdition("eng");
        // Fixes how the date and time texts are formatted and how integer columns parse. Slots
        // that change the locale set this one again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
    }
    void init() { m_box.clear(); }

    void matchesTheHandWrittenFile() {
        const QByteArray golden =
            goldenHex(QStringLiteral(KOLVAR_TEST_DATA "/datasets/export_turbidimeter.hex"));
        QVERIFY(!golden.isEmpty());
        const QString p = path(QStringLiteral("golden.xls"));
        CExportExcel exporter(m_box);
        // Two turbidimeter records, the second holding the below-range text "<0.02" and an empty
        // last field.
        QVERIFY(exporter.SetMVals("\r\n1;05.03.12;09:05:11;3;12.5;NTU;OK"
                                  "\r\n2;05.03.12;09:06:40;-4;<0.02;FNU;" +
                                      OK,
                                  QStringLiteral("Clavo 55 T"), QStringLiteral("123"),
                                  QStringLiteral("Lab1"), Stamp, p));
        // Comparing spaced hex makes a mismatch show at a readable byte position.
        QCOMPARE(contents(p).toHex(' '), golden.toHex(' '));
        QVERIFY(m_box.shown.isEmpty());
    }

    void fieldBecomesItsCell_data() {
        QTest::addColumn<int>("column"); // 1-based column of the photometer layout
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("record");     // 0 no cell, 2 INTEGER, 3 NUMBER, 4 LABEL
        QTest::addColumn<QVariant>("value"); // double or bytes
        QTest::addColumn<int>("align");
        // column 1 No. and 5 PROG are integer columns, 9 Value 1 a number column, 10 Unit 1 text
        QTest::newRow("integer") << 5 << QByteArray("301") << 2 << QVariant(301.0) << 3;
        QTest::newRow("integer above 32767 stays positive")
            << 1 << QByteArray("40000") << 2 << QVariant(40000.0) << 3;
        QTest::newRow("integer beyond 65535")
            << 1 << QByteArray("100000") << 3 << QVariant(100000.0) << 3;
        QTest::newRow("negative integer reads back negative")
            << 5 << QByteArray("-5") << 3 << QVariant(-5.0) << 3;
        QTest::newRow("integer rounds half to even")
            << 5 << QByteArray("2.5") << 2 << QVariant(2.0) << 3;
        QTest::newRow("integer column holding text")
            << 5 << QByteArray("abc") << 4 << QVariant(QByteArray("abc")) << 3;
        QTest::newRow("number") << 9 << QByteArray("0.25") << 3 << QVariant(0.25) << 3;
        QTest::newRow("number with exponent")
            << 9 << QByteArray("1.5E3") << 3 << QVariant(1500.0) << 3;
        QTest::newRow("number with blanks")
            << 9 << QByteArray(" 12.5 ") << 3 << QVariant(12.5) << 3;
        QTest::newRow("negative number") << 9 << QByteArray("-0.003") << 3 << QVariant(-0.003) << 3;
        QTest::newRow("below range is text")
            << 9 << QByteArray("<0.02") << 4 << QVariant(QByteArray("<0.02")) << 3;
        QTest::newRow("dashes are text")
            << 9 << QByteArray("----") << 4 << QVariant(QByteArray("----")) << 3;
        QTest::newRow("overrange is text")
            << 9 << QByteArray("Overrange") << 4 << QVariant(QByteArray("Overrange")) << 3;
        QTest::newRow("decimal comma is text")
            << 9 << QByteArray("1,5") << 4 << QVariant(QByteArray("1,5")) << 3;
        // A text column keeps its blanks, while a number column trims them, as in " 12.5 " above.
        QTest::newRow("text unchanged")
            << 10 << QByteArray(" mg/l ") << 4 << QVariant(QByteArray(" mg/l ")) << 1;
        QTest::newRow("ANSI text unchanged")
            << 10 << QByteArray("\xB5g/l") << 4 << QVariant(QByteArray("\xB5g/l")) << 1;
        QTest::newRow("empty field gives no cell") << 9 << QByteArray() << 0 << QVariant() << 0;
    }
    void fieldBecomesItsCell() {
        QFETCH(int, column);
        QFETCH(QByteArray, field);
        QFETCH(int, record);
        QFETCH(QVariant, value);
        QFETCH(int, align);
        // Fourteen empty fields with one filled. Joined with ';', column 9 holding "0.25" gives
        // ";;;;;;;;0.25;;;;;". Empty fields make no cells, so at most one cell comes back.
        QList<QByteArray> fields(14);
        fields[column - 1] = field;
        bool ok = false;
        const QList<Cell> cells = recordCells("\r\n" + fields.join(';') + OK, "K-5200", &ok);
        QVERIFY(ok);
        QVERIFY(m_box.shown.isEmpty());
        if (record == 0) {
            QVERIFY(cells.isEmpty());
            return;
        }
        QCOMPARE(cells.size(), 1);
        const Cell& c = cells.first();
        // The first record always lands on row 9, just below the heading row.
        QCOMPARE(c.row, 9);
        QCOMPARE(c.col, column);
        QCOMPARE(c.id, record);
        QCOMPARE(c.align, align);
        // LABEL cells compare their bytes; INTEGER and NUMBER cells compare their double exactly.
        if (record == 4)
            QCOMPARE(c.text, value.toByteArray());
        else
            QCOMPARE(c.number, value.toDouble());
    }

    // Integer columns read their number by the user's locale rules, number columns with "."
    // as the meter writes it; what a rule cannot read wholly stays visible as text.
    void integerColumnFollowsTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("column"); // 1 No. is an integer column, 9 Value 1 a number column
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("record"); // 2 INTEGER, 3 NUMBER, 4 LABEL
        QTest::addColumn<QVariant>("value");
        const QString de = QStringLiteral("de_DE");
        // Each row is traced through the locale. de "1,5" is 1.5 and rounds half to even to 2;
        // "2,5" also gives 2. "1.000" is German grouping for 1000. "-7" is negative, so it becomes
        // NUMBER.
        QTest::newRow("de: decimal comma") << de << 1 << QByteArray("1,5") << 2 << QVariant(2.0);
        QTest::newRow("de: half to even") << de << 1 << QByteArray("2,5") << 2 << QVariant(2.0);
        QTest::newRow("de: grouping") << de << 1 << QByteArray("1.000") << 2 << QVariant(1000.0);
        QTest::newRow("de: plain digits") << de << 1 << QByteArray("12") << 2 << QVariant(12.0);
        QTest::newRow("de: negative") << de << 1 << QByteArray("-7") << 3 << QVariant(-7.0);
        QTest::newRow("de: a point is no decimal sign")
            << de << 1 << QByteArray("1.5") << 4 << QVariant(QByteArray("1.5"));
        QTest::newRow("de: infinity is text")
            << de << 1 << QByteArray("inf") << 4 << QVariant(QByteArray("inf"));
        QTest::newRow("de: number column keeps the point")
            << de << 9 << QByteArray("0.25") << 3 << QVariant(0.25);
        QTest::newRow("de: number column with a comma is text")
            << de << 9 << QByteArray("1,5") << 4 << QVariant(QByteArray("1,5"));
        QTest::newRow("fr: decimal comma")
            << QStringLiteral("fr_FR") << 1 << QByteArray("3,5") << 2 << QVariant(4.0);
        QTest::newRow("en: grouping")
            << QStringLiteral("en_US") << 1 << QByteArray("1,000") << 2 << QVariant(1000.0);
        QTest::newRow("en: decimal comma is text")
            << QStringLiteral("en_US") << 1 << QByteArray("1,5") << 4
            << QVariant(QByteArray("1,5"));
    }
    void integerColumnFollowsTheLocale() {
        QFETCH(QString, locale);
        QFETCH(int, column);
        QFETCH(QByteArray, field);
        QFETCH(int, record);
        QFETCH(QVariant, value);
        QList<QByteArray> fields(14);
        fields[column - 1] = field;
        // The locale is set back right after the export and before any check. A failed QVERIFY
        // returns early, and restoring first keeps de_DE or fr_FR from leaking into later slots.
        QLocale::setDefault(QLocale(locale));
        bool ok = false;
        const QList<Cell> cells = recordCells("\r\n" + fields.join(';') + OK, "K-5200", &ok);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(ok);
        QVERIFY(m_box.shown.isEmpty());
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells.first().id, record);
        // Alignment stays 3 in both column kinds, whether the cell holds a number or text.
        QCOMPARE(cells.first().align, 3);
        if (record == 4)
            QCOMPARE(cells.first().text, value.toByteArray());
        else
            QCOMPARE(cells.first().number, value.toDouble());
    }

    // Records 1 and 2 fill 7 fields each, giving rows 9 and 10, columns 1 to 7. Record 3 has "3"
    // and "a", then five empty fields, then "extra" and "fields" at positions 8 and 9. Those lie
    // past the 7 columns of this layout, so record 3 yields only two cells.
    void recordsGoToRowEightPlusK() {
        const QList<Cell> cells =
            recordCells("\r\n1;a;b;4;5;x;y\r\n2;a;b;4;5;x;y\r\n3;a;;;;;;extra;fields" + OK,
                        QStringLiteral("Clavo 55 IR"));
        // The comparison is ordered, so cells must be written row by row, left to right.
        QList<QPair<int, int>> places;
        for (const Cell& c : cells)
            places << qMakePair(c.row, c.col);
        QList<QPair<int, int>> expected;
        for (int row = 9; row <= 10; ++row)
            for (int col = 1; col <= 7; ++col)
                expected << qMakePair(row, col);
        expected << qMakePair(11, 1) << qMakePair(11, 2); // empty fields: no cells, nothing past 7
        QCOMPARE(places, expected);
    }

    void dataSetWithoutRecords_data() {
        QTest::addColumn<QByteArray>("mvals");
        QTest::newRow("OK terminator") << OK;
        QTest::newRow("error terminator") << QByteArray("\r\n?\r\n>");
    }
    void dataSetWithoutRecords() {
        QFETCH(QByteArray, mvals);
        const QString p = path(QStringLiteral("empty.xls"));
        CExportExcel exporter(m_box);
        QVERIFY(exporter.SetMVals(mvals, QStringLiteral("K-5200"), {}, {}, Stamp, p));
        const QList<Cell> cells = cellsOf(contents(p));
        // Five header texts plus 14 column headings appear even when ID and user are empty. The
        // last heading, "Status 2", sits in row 8, column 14.
        QCOMPARE(cells.size(), 5 + 14);
        QCOMPARE(cells.last().row, 8);
        QCOMPARE(cells.last().col, 14);
        QCOMPARE(cells.last().text, QByteArray("Status 2"));
    }

    void yieldsOncePerCut() {
        int yields = 0;
        // The third argument is called once per unit of work, counted here.
        CExportExcel exporter(m_box, DefaultTableLayout, [&yields] { ++yields; });
        QVERIFY(exporter.SetMVals("\r\n1;a\r\n2;b" + OK, QStringLiteral("K-5200"), {}, {}, Stamp,
                                  path(QStringLiteral("yield.xls"))));
        // Three calls: one for each of the two records and one for the terminator line.
        QCOMPARE(yields, 3); // two records and the refused terminator line
    }

    // A failed export leaves the old file as it was and no partial file.
    void failedExportKeepsTheOldFile_data() {
        QTest::addColumn<QByteArray>("mvals");
        QTest::addColumn<int>("columns"); // of the layout handed in
        QTest::newRow("empty data-set text") << QByteArray() << 14;
        QTest::newRow("text field over 255 characters")
            << QByteArray("\r\n1;a;b\r\n2;d;t;4;5;" + QByteArray(300, 'u') + ";v" + OK) << 7;
        QTest::newRow("layout without columns") << QByteArray("\r\n1;a" + OK) << 0;
        QTest::newRow("layout over 14 columns") << QByteArray("\r\n1;a" + OK) << 15;
    }
    void failedExportKeepsTheOldFile() {
        QFETCH(QByteArray, mvals);
        QFETCH(int, columns);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("old.xls"));
        const QByteArray old = "the old worksheet";
        put(p, old);
        // The meter name is ignored. The layout starts from MeterModels::tableConfig and is padded
        // with text columns "X" of width 500 until it has `columns` columns. For 0, an empty
        // TableConfig is used.
        auto layout = [columns](const QString&) {
            TableConfig cfg = MeterModels::tableConfig(columns == 7);
            while (cfg.count() < columns) {
                cfg.headers << QStringLiteral("X");
                cfg.widths << 500;
                cfg.types << CellTypeText;
            }
            if (columns == 0)
                cfg = TableConfig{};
            return cfg;
        };
        CExportExcel exporter(m_box, layout);
        QVERIFY(!exporter.SetMVals(mvals, QStringLiteral("Clavo 55 T"), {}, {}, Stamp, p));
        QCOMPARE(contents(p), old);
        // Hidden files are listed too, so no temporary or partial file may be left beside the old
        // one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.xls")});
    }

    // Rows end at 65536: 65,528 records fit below the header block; a larger data set is
    // refused whole rather than cut short, and the old file stays.
    void worksheetHoldsAtMost65528Records_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("written");
        QTest::newRow("65528 records fit") << 65528 << true;
        QTest::newRow("65529 records are refused") << 65529 << false;
    }
    void worksheetHoldsAtMost65528Records() {
        QFETCH(int, count);
        QFETCH(bool, written);
        QByteArray mvals;
        // About 10 bytes are reserved per record, which avoids regrowing the buffer through some
        // 65,000 appends.
        mvals.reserve(qsizetype(count) * 10);
        for (int k = 1; k <= count; ++k)
            mvals += "\r\n" + QByteArray::number(k) + ";a";
        mvals += OK;
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("big.xls"));
        const QByteArray old = "the old worksheet";
        put(p, old);
        CExportExcel exporter(m_box);
        QCOMPARE(exporter.SetMVals(mvals, QStringLiteral("Clavo 55 T"), {}, {}, Stamp, p), written);
        if (!written) {
            QCOMPARE(contents(p), old);
            return;
        }
        const QList<Cell> cells = cellsOf(contents(p));
        // Five header texts, the 7 headings of this layout and 2 cells per record. The last
        // record's "a" lands on row 8 + 65528 = 65536, column 2.
        QCOMPARE(cells.size(), 5 + 7 + 2 * count);
        QCOMPARE(cells.last().row, 65536);
        QCOMPARE(cells.last().col, 2);
        QCOMPARE(cells.last().text, QByteArray("a"));
    }

    // The system refuses the file: the box gives its reason before the window's "Export error!".
    void unwritableTargetFails() {
        CExportExcel exporter(m_box);
        // OK alone is a data set without records. The target's folder does not exist, so only the
        // opening of the file can fail.
        QVERIFY(!exporter.SetMVals(OK, QStringLiteral("K-5200"), {}, {}, Stamp,
                                   path(QStringLiteral("no/such/dir/x.xls"))));
        // Exactly one message is expected, and it carries the system's reason text.
        QCOMPARE(m_box.texts(), QStringList{QStringLiteral("No such file or directory")});
        QCOMPARE(m_box.shown.first().icon, MsgIcon::Critical);
    }

    // A nearly full disk: the export fails with the system's reason and the good file that was
    // there stays, for sheets below and above Qt's buffer and the writer's 1 MB pieces.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("free");
        QTest::newRow("40 records, 4 KB free") << 40 << 4096;
        QTest::newRow("40 records, nothing free") << 40 << 0;
        QTest::newRow("600 records, 32 KB free") << 600 << 32 * 1024;
        QTest::newRow("8000 records, 1 MB free") << 8000 << 1024 * 1024;
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(int, records);
        QFETCH(int, free);
        // A 3 MB file system of its own. The test is skipped where none can be mounted.
        SmallDisk disk(3 * 1024 * 1024);
        if (!disk.mounted())
            QSKIP("this system refuses to mount a small file system");
        const QString p = disk.filePath(QStringLiteral("K-5200.xls"));
        const QByteArray old = "the good old worksheet";
        put(p, old);
        // Fills the disk until only `free` bytes remain; the filler appears as ".filler" in the
        // listing below.
        QVERIFY(disk.leaveFree(free));
        const QByteArray mvals = photometerRecords(records);
        CExportExcel exporter(m_box);
        QVERIFY(!exporter.SetMVals(mvals, QStringLiteral("K-5200"), {}, {}, Stamp, p));
        QCOMPARE(m_box.texts(), QStringList{QStringLiteral("No space left on device")});
        QCOMPARE(contents(p), old);
        // Only the filler and the untouched old file may remain.
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral(".filler"), QStringLiteral("K-5200.xls")}));
    }

    // The same with the write cut by a file-size limit in a child process, which needs no file
    // system of its own: the reason is the system's, the old file stays, nothing else is left.
    void cutWriteKeepsTheOldFile_data() {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("limit");
        QTest::newRow("40 records, cut at 4 KB") << 40 << 4096;
        QTest::newRow("600 records, cut at 32 KB") << 600 << 32 * 1024;
    }
    void cutWriteKeepsTheOldFile() {
        QFETCH(int, records);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString p = dir.filePath(QStringLiteral("K-5200.xls"));
        const QByteArray old = "the good old worksheet";
        put(p, old);
        const QByteArray mvals = photometerRecords(records);
        // Runs under a file-size limit. The child reports "written" or its messages joined with
        // '|', so the single expected text "File too large" also proves exactly one message was
        // shown.
        const ChildResult child = RunInChild(
            [&] {
                FakeMessageBox box;
                const bool written =
                    CExportExcel(box).SetMVals(mvals, QStringLiteral("K-5200"), {}, {}, Stamp, p);
                return written ? QByteArray("written") : box.texts().join(u'|').toUtf8();
            },
            {.fileSizeLimit = limit});
        QVERIFY(child.ran);
        QCOMPARE(child.output, QByteArray("File too large"));
        QCOMPARE(contents(p), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("K-5200.xls")});
    }

    // A worksheet the user may write, in a folder that takes no new file: it is written in
    // place, as it always could be. Root writes anywhere, so the export runs without its rights.
    void writableSheetInAReadOnlyFolder() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString p = QDir(folder).filePath(QStringLiteral("K-5200.xls"));
        // The old file of 50,000 bytes is longer than the new export. The file must therefore be
        // shortened in place, or old 'o' bytes would trail the new records.
        put(p, QByteArray(50000, 'o'));
        const bool root = ::geteuid() == 0;
        // When running as root, the file goes to uid and gid 65534 so the child, run with
        // asNobody, still owns it and may write it.
        if (root)
            QVERIFY(::chown(QFile::encodeName(p).constData(), 65534, 65534) == 0);
        // 0755 lets a non-root child reach the folder, and 0555 forbids it to create any file
        // there.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        const ChildResult child = RunInChild(
            [&] {
                FakeMessageBox box;
                const bool written = CExportExcel(box).SetMVals(
                    photometerRecords(3), QStringLiteral("K-5200"), {}, {}, Stamp, p);
                return written ? QByteArray("written") : box.texts().join(u'|').toUtf8();
            },
            {.asNobody = root});
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY(child.ran);
        QCOMPARE(child.output, QByteArray("written"));
        const QList<Cell> cells = cellsOf(contents(p));
        QCOMPARE(cells.size(), 5 + 14 + 3 * 14);
        // The file must end with record id 0x000A and length 0, which shows it was cut to the new
        // length.
        QVERIFY(contents(p).endsWith(QByteArray::fromHex("0a000000")));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("K-5200.xls")});
    }

    void headerTextsFollowTheEdition() {
        // Switched back to "eng" before the checks, so a failing check leaves English for later
        // slots.
        useEdition("ger");
        const QString p = path(QStringLiteral("ger.xls"));
        CExportExcel exporter(m_box);
        QVERIFY(exporter.SetMVals(OK, QStringLiteral("K-5200"), QStringLiteral("9"),
                                  QStringLiteral("M\u00FCller"), Stamp, p));
        useEdition("eng");
        const QList<Cell> cells = cellsOf(contents(p));
        // Header texts are stored as single bytes: ä becomes 0xE4, and the ü of the QString user
        // name becomes 0xFC.
        QCOMPARE(cells[0].text, QByteArray("Messger\xE4t: K-5200"));
        QCOMPARE(cells[2].text, QByteArray("Benutzer: M\xFCller"));
        // Indices 0 to 4 are the header texts, and 5 onward the column headings in column order.
        QCOMPARE(cells[5].text, QByteArray("Nr."));
        QCOMPARE(cells[8].text, QByteArray("ID"));
        QCOMPARE(cells[9].text, QByteArray("PROG"));
    }

    // What a spreadsheet reader sees: Debian's xlrd reads the file on its own.
    void spreadsheetReaderSeesTheCells() {
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFile::exists(python))
            QSKIP("/usr/bin/python3 is missing: install python3 and python3-xlrd");
        if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import xlrd")}) != 0)
            QSKIP("python3-xlrd is missing: apt-get install python3-xlrd");

        const QString p = path(QStringLiteral("reader.xls"));
        CExportExcel exporter(m_box);
        // Column 1 holds 40000 (unsigned INTEGER), column 4 holds -7 (NUMBER), column 9 holds
        // 1.5E3 (1500), column 10 the ANSI byte 0xB5, and column 12 "<0.02" as text.
        QVERIFY(exporter.SetMVals(
            "\r\n40000;05.03.12;09:05:11;-7;301;C;AR;1:1;1.5E3;\xB5g/l;OK;<0.02;mg/l;---" + OK,
            QStringLiteral("K-5200"), QStringLiteral("123"), QStringLiteral("M\u00FCller"), Stamp,
            p));

        QProcess proc;
        // The script prints the sheet as JSON on stdout.
        proc.start(python, {QStringLiteral(KOLVAR_SOURCE_DIR "/tests/datasets/xls_dump.py"), p});
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(proc.exitCode(), 0);
        const QJsonObject sheet = QJsonDocument::fromJson(proc.readAllStandardOutput()).object();
        // 20 is xlrd's code for BIFF version 2.0.
        QCOMPARE(sheet.value("biff").toInt(), 20);

        QMap<QPair<int, int>, QJsonObject> cells;
        for (const QJsonValue& v : sheet.value("cells").toArray()) {
            const QJsonObject c = v.toObject();
            cells.insert(qMakePair(c.value("row").toInt(), c.value("col").toInt()), c);
        }
        // A missing cell yields an empty object, so its type comparison fails rather than passing
        // by default.
        auto check = [&](int row, int col, const char* type, const QVariant& value, int align) {
            const QJsonObject c = cells.value(qMakePair(row, col));
            QCOMPARE(c.value("type").toString(), QString::fromLatin1(type));
            QCOMPARE(c.value("value").toVariant(), value);
            QCOMPARE(c.value("align").toInt(), align);
            QCOMPARE(c.value("format").toString(), QStringLiteral("General"));
        };
        check(2, 1, "text", QStringLiteral("Meter: K-5200"), 1);
        check(4, 1, "text", QStringLiteral("User: M\u00FCller"), 1);
        check(5, 1, "text", QStringLiteral("Date: 3/5/12"), 1);
        check(6, 1, "text", QStringLiteral("Time: 9:07:05 AM"), 1);
        check(8, 1, "text", QStringLiteral("No."), 1);
        check(8, 14, "text", QStringLiteral("Status 2"), 1);
        check(9, 1, "number", 40000.0, 3);
        check(9, 2, "text", QStringLiteral("05.03.12"), 1);
        check(9, 4, "number", -7.0, 3);
        check(9, 5, "number", 301.0, 3);
        check(9, 9, "number", 1500.0, 3);
        // The reader decodes the single byte 0xB5 as U+00B5.
        check(9, 10, "text", QStringLiteral("\u00B5g/l"), 1);
        check(9, 12, "text", QStringLiteral("<0.02"), 3);
        check(9, 14, "text", QStringLiteral("---"), 1);
        // Each of the 14 record fields produced a cell, next to the 5 header texts and 14
        // headings.
        QCOMPARE(cells.size(), 5 + 14 + 14);

        const QJsonObject widths = sheet.value("widths").toObject();
        QCOMPARE(widths.size(), 14);
        for (int col = 1; col <= 14; ++col)
            QCOMPARE(widths.value(QString::number(col)).toInt(), 10 * 256);
        QCOMPARE(sheet.value("font").toObject().value("name").toString(), QStringLiteral("Arial"));
        // Font height is in twentieths of a point, so 200 means 10 pt.
        QCOMPARE(sheet.value("font").toObject().value("height").toInt(), 200);
    }
};

// Runs the slots without a GUI application, which the FakeMessageBox makes possible.
QTEST_GUILESS_MAIN(TestExportExcel)
#include "tst_exportexcel.moc"
