/*
 * Exercises DataSetTableModel, which turns a meter's measured-value text into a grid. In that
 * text, records are separated by CR LF, fields by ";", and the text ends with an OK or error
 * terminator. Row 0 of the grid holds the layout's headers and the rows after it hold records.
 * Each test builds a fresh model, fills it with a byte string and a TableConfig from MeterModels,
 * then reads the result back two ways. The grid accessors gridRows, gridColumns and cellText count
 * the header row, while the item-model accessors rowCount, data and headerData index records from
 * 0. Header words depend on the edition set with useEdition, so the edition is reset to "eng"
 * around the tests.
 */
#include "base/StringTable.h"
#include "datasets/DataSetTableModel.h"
#include "meter/MeterModels.h"

#include "Fakes.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using HeaderMap = QMap<int, QString>; // column → header

namespace {
// The closing sequence of a read-out: CR LF, "!", CR LF, ">". ERR differs only by "?" in place of
// "!", and the tests expect both to end the records.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");

// Collects one grid row as shown text, column by column. Row 0 is the header row, so record k sits
// in grid row k.
QStringList gridRow(const DataSetTableModel& m, int row) {
    QStringList out;
    for (int c = 0; c < m.gridColumns(); ++c)
        out << m.cellText(row, c);
    return out;
}

// Pads a record's expected fields with empty strings up to n columns, because the model shows
// fields a line lacks as empty cells. A list that already has n or more entries comes back
// unchanged.
QStringList padded(QStringList fields, int n) {
    while (fields.size() < n)
        fields << QString();
    return fields;
}
} // namespace

class TestDataSetModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Header words follow the running edition. Setting "eng" here and again in cleanup after each
    // test keeps an edition switch in one test from changing the next test's expected texts.
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    void cleanup() { useEdition(QStringLiteral("eng")); }

    // Before any fill the model has a 9-column, 20-row grid with only empty texts. rowCount is 19
    // because the item model leaves out the header row (20 - 1). The first cell can be neither
    // selected nor edited.
    void newGridIsNineByTwentyAndEmpty() {
        DataSetTableModel m;
        QCOMPARE(m.gridColumns(), 9);
        QCOMPARE(m.gridRows(), 20);
        QCOMPARE(m.rowCount(), 19);
        QCOMPARE(m.columnCount(), 9);
        for (int r = 0; r < m.gridRows(); ++r)
            QCOMPARE(gridRow(m, r), QStringList(9, QString()));
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsSelectable));
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    }

    // The header row follows the family of the layout and the words of the running edition; "ID"
    // and "PROG" are the same everywhere.
    void headerRow_data() {
        // The expected map holds only the columns to check, keyed by column index, so the partial
        // maps for other editions leave their other columns unchecked.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("turbidimeter");
        QTest::addColumn<HeaderMap>("expected");
        const QStringList engTurb = {"No.", "Date", "Time", "ID", "Value", "Unit", "Status"};
        const QStringList engPhoto = {"No.",      "Date",      "Time",   "ID",      "PROG",
                                      "Cit.",     "AR/BV/Cal", "Dil.",   "Value 1", "Unit 1",
                                      "Status 1", "Value 2",   "Unit 2", "Status 2"};
        // Turns a full header list into a map from index to text; for example engTurb gives 0 →
        // "No." up to 6 → "Status".
        auto all = [](const QStringList& l) {
            HeaderMap m;
            for (int i = 0; i < l.size(); ++i)
                m.insert(i, l[i]);
            return m;
        };
        QTest::newRow("eng turbidimeter") << "eng" << true << all(engTurb);
        QTest::newRow("eng photometer") << "eng" << false << all(engPhoto);
        QTest::newRow("ger turbidimeter") << "ger" << true << HeaderMap{{0, "Nr."}, {3, "ID"}};
        QTest::newRow("ger photometer")
            << "ger" << false << HeaderMap{{0, "Nr."},  {3, "ID"},        {4, "PROG"},
                                           {5, "Zit."}, {6, "AR/BW/Cal"}, {7, "Verd."}};
        QTest::newRow("fre photometer")
            << "fre" << false << HeaderMap{{0, "No"}, {3, "ID"}, {4, "PROG"}, {6, "AR/VB/Cal"}};
        QTest::newRow("spa photometer")
            << "spa" << false << HeaderMap{{3, "ID"}, {4, "PROG"}, {6, "AR/VB/Cal"}};
    }
    void headerRow() {
        QFETCH(QString, edition);
        QFETCH(bool, turbidimeter);
        QFETCH(HeaderMap, expected);
        // The edition is switched before the model is built and filled, so the headers loaded by
        // fill use that edition's words.
        useEdition(edition);
        DataSetTableModel m;
        // The OK terminator alone holds no records but still fills successfully, which is enough
        // to load the layout's headers.
        QVERIFY(m.fill(OK, MeterModels::tableConfig(turbidimeter)));
        // Turbidimeter layouts have 7 columns and photometer layouts 14.
        const int n = turbidimeter ? 7 : 14;
        QCOMPARE(m.gridColumns(), n);
        QCOMPARE(m.columnCount(), n);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Each header must appear twice: as the text of grid row 0 and as horizontal
            // headerData for the same column.
            QCOMPARE(m.cellText(0, it.key()), it.value());
            QCOMPARE(m.headerData(it.key(), Qt::Horizontal).toString(), it.value());
        }
    }

    // The turbidimeter layout's widths are reported both through columnWidthTwips and through
    // headerData with the model's own WidthTwipsRole, and the two must agree column by column.
    void columnWidthsInTwips() {
        DataSetTableModel m;
        QVERIFY(m.fill(OK, MeterModels::tableConfig(true)));
        const QList<int> widths = {500, 800, 800, 500, 800, 1000, 800};
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(m.columnWidthTwips(c), widths[c]);
            QCOMPARE(m.headerData(c, Qt::Horizontal, DataSetTableModel::WidthTwipsRole).toInt(),
                     widths[c]);
        }
    }

    void cells_data() {
        QTest::addColumn<bool>("turbidimeter");
        QTest::addColumn<QByteArray>("mvals");
        QTest::addColumn<QList<QStringList>>("rows"); // the record rows, fields as given

        // The second record has empty fields between separators. They come back as empty strings
        // rather than being dropped, so later fields keep their columns.
        QTest::newRow("two photometer records")
            << false
            << QByteArray("\r\n1;3/5/12;9:07;0;901;x;A;1:1;1.5;mg/l;ok;2.5;mg/l;ok"
                          "\r\n2;3/5/12;9:08;0;902;;;;0.1;mg/l;;;;\r\n!\r\n>")
            << QList<QStringList>{
                   {"1", "3/5/12", "9:07", "0", "901", "x", "A", "1:1", "1.5", "mg/l", "ok", "2.5",
                    "mg/l", "ok"},
                   {"2", "3/5/12", "9:08", "0", "902", "", "", "", "0.1", "mg/l", "", "", "", ""}};
        // A line with fewer fields than the layout fills the first columns only; padded turns the
        // 7 expected fields into 14 cells with the last 7 empty.
        QTest::newRow("7-field line in a 14-column layout")
            << false << QByteArray("\r\n1;d;t;4;5.5;NTU;ok" + OK)
            << QList<QStringList>{{"1", "d", "t", "4", "5.5", "NTU", "ok"}};
        // Fields beyond the layout's 14 columns are cut off, so "15" appears in no cell.
        QTest::newRow("15th field dropped")
            << false << QByteArray("\r\n1;2;3;4;5;6;7;8;9;10;11;12;13;14;15" + OK)
            << QList<QStringList>{
                   {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}};
        // The byte 0xB0 is written as its own literal so that "C" is not read as part of the hex
        // escape. The expected row shows that it is decoded byte by byte into U+00B0.
        QTest::newRow("turbidimeter ANSI unit")
            << true
            << QByteArray("\r\n7;d;t;1;20;\xB0"
                          "C;ok" +
                          OK)
            << QList<QStringList>{{"7", "d", "t", "1", "20", QStringLiteral("\u00B0C"), "ok"}};
        // The error terminator still ends the text normally, and the lines before it count as
        // records.
        QTest::newRow("records before the error terminator")
            << true << QByteArray("\r\n1;a\r\n2;b" + ERR)
            << QList<QStringList>{{"1", "a"}, {"2", "b"}};
        // An empty line stops the scan, so "2;b" after it is never read, even though an OK
        // terminator follows.
        QTest::newRow("an empty line ends the records")
            << true << QByteArray("\r\n1;a\r\n\r\n2;b" + OK) << QList<QStringList>{{"1", "a"}};
        // Only lines closed by CR LF count. The trailing "2;b" is dropped, and the fill still
        // succeeds without any terminator.
        QTest::newRow("last line without CR LF is not a record")
            << true << QByteArray("\r\n1;a\r\n2;b") << QList<QStringList>{{"1", "a"}};
        // A line of only two characters is still read as a record with a single field.
        QTest::newRow("two-character line is a record")
            << true << QByteArray("\r\n12" + OK) << QList<QStringList>{{"12"}};
    }
    void cells() {
        QFETCH(bool, turbidimeter);
        QFETCH(QByteArray, mvals);
        QFETCH(QList<QStringList>, rows);
        DataSetTableModel m;
        QVERIFY(m.fill(mvals, MeterModels::tableConfig(turbidimeter)));
        const int n = turbidimeter ? 7 : 14;
        // recordCount leaves out the header row, while gridRows includes it; two records give 3
        // grid rows.
        QCOMPARE(m.recordCount(), int(rows.size()));
        QCOMPARE(m.gridRows(), 1 + int(rows.size()));
        // Read backwards and forwards so that the one-row cache cannot hide a wrong row.
        for (int r = int(rows.size()); r >= 1; --r)
            QCOMPARE(gridRow(m, r), padded(rows[r - 1], n));
        // Then the item-model path: its row r - 1 must match grid row r, because data() indexes
        // records from 0 with no header row.
        for (int r = 1; r <= int(rows.size()); ++r)
            for (int c = 0; c < n; ++c)
                QCOMPARE(m.data(m.index(r - 1, c)).toString(), padded(rows[r - 1], n)[c]);
    }

    // A cell shows the first MaxShownCharacters characters of its field and an ellipsis; the
    // fields beside a long one are whole.
    void longFieldsAreShownCut_data() {
        // Each row gives a raw field placed in column 3 of a turbidimeter line, and the text the
        // cell must show for it.
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("shown");
        // The expected texts are built from the model's own limit, so they hold for whatever value
        // MaxShownCharacters has.
        const int max = DataSetTableModel::MaxShownCharacters;
        const QString ellipsis(QChar(0x2026));
        // A field of exactly max characters is shown whole without an ellipsis. One more character
        // cuts it to max characters plus U+2026.
        QTest::newRow("just short enough") << QByteArray(max, 'a') << QString(max, 'a');
        QTest::newRow("one character more")
            << QByteArray(max + 1, 'a') << QString(max, 'a') + ellipsis;
        // A 10 MiB field in one record must still produce the same cut text as a short overlong
        // one.
        QTest::newRow("10 MB") << QByteArray(10 * 1024 * 1024, 'b') << QString(max, 'b') + ellipsis;
        // Binary data without a line end, as a damaged file holds it: bytes that stand for
        // themselves in Windows-1252, but no ";" and no CR, after a euro sign.
        QByteArray binary = "\x80";
        // The leading byte 0x80 must decode to U+20AC, so the expected text starts with that
        // character.
        QString decoded(QChar(0x20AC));
        // Cycles byte values 0 to 255 until the field holds 3 * max bytes. It skips ";" and CR,
        // which would end the field or the line, and 0x80 to 0x9F, whose Windows-1252 characters
        // differ from their code points. Each remaining byte i decodes to QChar(i), so the
        // expected text gets characters only until it is max long.
        for (int i = 0; binary.size() < 3 * max; i = (i + 1) % 256) {
            if (i == ';' || i == '\r' || (i >= 0x80 && i < 0xA0))
                continue;
            binary += char(i);
            if (decoded.size() < max)
                decoded += QChar(i);
        }
        QTest::newRow("binary") << binary << decoded + ellipsis;
    }
    void longFieldsAreShownCut() {
        QFETCH(QByteArray, field);
        QFETCH(QString, shown);
        DataSetTableModel m;
        // The long field sits between short fields of a turbidimeter line; the grid row check
        // below proves that its neighbours stay whole.
        QVERIFY(m.fill("\r\n1;d;t;" + field + ";5.5;NTU;ok" + OK, MeterModels::tableConfig(true)));
        QCOMPARE(m.recordCount(), 1);
        // Grid row 1 and item row 0 are the same record, so both paths must show the same cut
        // text.
        QCOMPARE(m.cellText(1, 3), shown);
        QCOMPARE(m.data(m.index(0, 3)).toString(), shown);
        QCOMPARE(gridRow(m, 1), (QStringList{"1", "d", "t", shown, "5.5", "NTU", "ok"}));
    }

    // A data set without records shows its header row and one empty row; only a text too short to
    // walk makes the fill fail (still with the header row).
    void withoutRecords_data() {
        // Each row gives a text without records and whether fill must report success.
        QTest::addColumn<QByteArray>("mvals");
        QTest::addColumn<bool>("result");
        QTest::newRow("OK terminator alone") << OK << true;
        QTest::newRow("error terminator alone") << ERR << true;
        // A CR LF before the terminator still yields no records.
        QTest::newRow("opened file without records") << QByteArray("\r\n" + OK) << true;
        // Empty text and a single byte make fill return false, yet the grid still shows the header
        // row and one empty row.
        QTest::newRow("empty text") << QByteArray() << false;
        QTest::newRow("one character") << QByteArray("x") << false;
    }
    void withoutRecords() {
        QFETCH(QByteArray, mvals);
        QFETCH(bool, result);
        DataSetTableModel m;
        // The photometer layout is used, so the empty row must have 14 cells.
        QCOMPARE(m.fill(mvals, MeterModels::tableConfig(false)), result);
        // Without records the grid has 2 rows: the header row plus one empty row.
        QCOMPARE(m.gridRows(), 2);
        QCOMPARE(m.recordCount(), 0);
        // The first header cell equals string-table entry 1037 as loaded for the running edition.
        QCOMPARE(m.cellText(0, 0), LoadResString(1037));
        QCOMPARE(gridRow(m, 1), QStringList(14, QString()));
    }

    // A TableConfig without columns makes fill return false. The earlier 7-column grid and its
    // record "a" stay in place.
    void layoutWithoutColumnsChangesNothing() {
        DataSetTableModel m;
        QVERIFY(m.fill("\r\n1;a" + OK, MeterModels::tableConfig(true)));
        QVERIFY(!m.fill("\r\n1;a" + OK, TableConfig{}));
        QCOMPARE(m.gridColumns(), 7);
        QCOMPARE(m.cellText(1, 1), QStringLiteral("a"));
    }

    // A layout of 15 columns makes fill return false. No records are kept and the grid shows two
    // rows.
    void layoutWiderThanFourteenFails() {
        TableConfig wide;
        for (int i = 0; i < 15; ++i) {
            wide.headers << QString::number(i);
            wide.widths << 100;
            wide.types << CellTypeText;
        }
        DataSetTableModel m;
        QVERIFY(!m.fill("\r\n1;a" + OK, wide));
        QCOMPARE(m.recordCount(), 0);
        QCOMPARE(m.gridRows(), 2);
    }

    // Clearing keeps the shape of the grid (rows, columns, widths) and drops every text.
    void clearKeepsShape() {
        // Three records plus the header give 4 grid rows, and clear keeps that count.
        DataSetTableModel m;
        QVERIFY(m.fill("\r\n1;a\r\n2;b\r\n3;c" + OK, MeterModels::tableConfig(true)));
        // The spy proves that clear emits modelReset exactly once, so attached views re-read the
        // emptied grid.
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        m.clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(m.gridRows(), 4);
        QCOMPARE(m.gridColumns(), 7);
        // Column 5 keeps the 1000-twip width of the turbidimeter layout after clearing.
        QCOMPARE(m.columnWidthTwips(5), 1000);
        for (int r = 0; r < m.gridRows(); ++r)
            QCOMPARE(gridRow(m, r), QStringList(7, QString()));
    }

    // A second fill with another layout replaces both rows and columns: 3 turbidimeter records
    // become 1 photometer record, and the grid shrinks to 2 rows of 14 columns.
    void refillReplacesRows() {
        DataSetTableModel m;
        QVERIFY(m.fill("\r\n1;a\r\n2;b\r\n3;c" + OK, MeterModels::tableConfig(true)));
        QVERIFY(m.fill("\r\n9;z" + OK, MeterModels::tableConfig(false)));
        QCOMPARE(m.gridRows(), 2);
        QCOMPARE(m.gridColumns(), 14);
        QCOMPARE(m.cellText(1, 0), QStringLiteral("9"));
        // Grid row 2, the old third record's row, now lies past the end and reads as empty text.
        QCOMPARE(m.cellText(2, 0), QString());
    }

    // Builds 100,000 photometer records of about 70 bytes each; reserve keeps the buffer from
    // growing again and again during the build.
    void hundredThousandRecords() {
        QByteArray text = "\r\n";
        text.reserve(100000 * 80);
        for (int i = 1; i <= 100000; ++i)
            text += QByteArray::number(i) +
                    ";03/05/12;09:07:05;0;901;11/2011;A;1:1;1.234;mg/l;ok;2.345;mg/l;ok\r\n";
        text += "!\r\n>";
        const TableConfig cfg = MeterModels::tableConfig(false);
        DataSetTableModel m;
        QElapsedTimer t;
        t.start();
        // fillMs covers the fill alone, and shownMs adds reads of the first 40 rows and the last
        // 40 rows. Both times are printed, not asserted.
        QVERIFY(m.fill(text, cfg));
        const qint64 fillMs = t.elapsed();
        // What a view shows right after the fill: the first screen, then a jump to the end.
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 14; ++c)
                m.data(m.index(r, c));
        for (int r = 99960; r < 100000; ++r)
            for (int c = 0; c < 14; ++c)
                m.data(m.index(r, c));
        const qint64 shownMs = t.elapsed();
        qDebug("100,000 records: fill %lld ms, fill and two screens %lld ms", fillMs, shownMs);
        QCOMPARE(m.recordCount(), 100000);
        // Grid row 100000 is the last record because row 0 is the header; column 13 is its last
        // field.
        QCOMPARE(m.cellText(100000, 0), QStringLiteral("100000"));
        QCOMPARE(m.cellText(100000, 13), QStringLiteral("ok"));
    }
};

// Runs the test object with a non-GUI application object, as the model needs no widgets.
QTEST_GUILESS_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
