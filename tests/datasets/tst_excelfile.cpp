// The worksheet writer: the records byte for byte, its error numbers, and that the file on disk
// is either complete or not there at all.
#include "Fakes.h"
#include "datasets/CExcelFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>

namespace {

// The fixed record that body() expects at the very start of every written sheet; its size is the 8
// in the length sums further down.
const QByteArray BOF = QByteArray::fromHex("0900040002001000");
// The fixed record that closes every sheet; its size is the trailing 4 in the length sums below.
const QByteArray EOFRec = QByteArray::fromHex("0a000000");

// QByteArray::fromHex skips characters that are not hex digits, so expected rows can put spaces
// between fields to keep them readable.
QByteArray hex(const char* h) {
    return QByteArray::fromHex(h);
}

} // namespace

class TestExcelFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Every file a test writes lives in the temporary directory, so nothing outside it is touched
    // and it is all removed when the test object goes.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static QByteArray contents(const QString& file) {
        QFile f(file);
        // An unreadable or absent file yields a marker text rather than an empty array, so it can
        // never be mistaken for expected contents and shows up plainly in a failed comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The bytes that a sequence of calls adds between BOF and EOF.
    static QByteArray body(const std::function<void(CExcelFile&)>& calls) {
        // Writing to a QBuffer keeps these checks in memory; CreateFile also accepts a path, which
        // the later tests use.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CExcelFile xls;
        // The marker strings returned on failure never equal an expected byte row, so the
        // comparison fails and its output names the step that went wrong.
        if (xls.CreateFile(buffer) != 0)
            return "<create failed>";
        calls(xls);
        if (xls.CloseFile() != 0)
            return "<close failed>";
        const QByteArray all = buffer.data();
        // Both fixed records must frame the output before they are cut away; otherwise the slice
        // below would silently drop real bytes.
        if (!all.startsWith(BOF) || !all.endsWith(EOFRec))
            return "<no BOF/EOF>";
        // Only the bytes added by the calls remain, so each expected row lists just its own
        // records.
        return all.mid(BOF.size(), all.size() - BOF.size() - EOFRec.size());
    }

private slots:
    void initTestCase() {
        useEdition("eng");
        // Every path() call builds on this directory, so all later file tests depend on it being
        // usable.
        QVERIFY(m_dir.isValid());
    }

    void emptySheetIsBofAndEof() {
        // With no calls in between, CreateFile and CloseFile together write exactly BOF followed
        // by EOF.
        QCOMPARE(body([](CExcelFile&) {}), QByteArray());
    }

    // Each row pairs a call number, handled by the switch in records(), with the exact bytes that
    // call must add; the numbers here and the cases there have to match.
    void records_data() {
        // Record id, data length, then the fields; cells: row, column, three attribute bytes.
        QTest::addColumn<int>("call");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("label at row 9, column 3")
            << 0 << hex("0400 0c00 0800 0200 000001 04 31322e35");
        QTest::newRow("number 1.5 at A1")
            << 1 << hex("0300 0f00 0000 0000 000003 000000000000f83f");
        QTest::newRow("font Arial 10") << 3 << hex("3100 0a00 c800 00 00 05 417269616c");
        QTest::newRow("grid lines off") << 4 << hex("2b00 0200 0000");
        QTest::newRow("grid lines on") << 5 << hex("2b00 0200 0100");
        QTest::newRow("protect") << 6 << hex("1200 0200 0100");
        QTest::newRow("top margin 1.5") << 7 << hex("2800 0800 000000000000f83f");
        // The id passed to SetMargin is written as the record id unchanged, so 0x33 appears as the
        // first two bytes.
        QTest::newRow("any id as margin record") << 8 << hex("3300 0800 000000000000f03f");
        QTest::newRow("integer 40000 is unsigned") << 9 << hex("0200 0900 0000 0000 000003 409c");
        // Both calls are expected in order: the double 2.5 is stored as 2 and the text 3.5 as 4,
        // each in an integer record.
        QTest::newRow("integer rounds half to even")
            << 10 << hex("0200 0900 0100 0100 000003 0200 0200 0900 0100 0100 000003 0400");
        QTest::newRow("negative integer is a number")
            << 11 << hex("0300 0f00 0000 0000 000003 00000000000014c0");
        QTest::newRow("integer above 65535 is a number")
            << 12 << hex("0300 0f00 0000 0000 000003 000000002017f140");
        QTest::newRow("header and footer") << 13 << hex("1400 0200 01 41 1500 0300 02 4243");
        // Characters outside ASCII come out as one byte each, so the two-character label has a
        // data length of two.
        QTest::newRow("ANSI label") << 14 << hex("0400 0a00 0000 0000 000001 02 b5fc");
        QTest::newRow("column widths 1 to 14, 10 characters") << 15 << hex("2400 0400 00 0d 000a");
    }
    void records() {
        QFETCH(int, call);
        QFETCH(QByteArray, bytes);
        // call is captured by value because the lambda only runs inside body(), after QFETCH has
        // set it.
        const QByteArray got = body([call](CExcelFile& x) {
            switch (call) {
            case 0:
                x.WriteValue(2, 0, 1, 0, 9, 3, QStringLiteral("12.5"));
                break;
            case 1:
                x.WriteValue(1, 0, 3, 0, 1, 1, 1.5);
                break;
            case 3:
                x.SetFont(QStringLiteral("Arial"), 10, 0);
                break;
            case 4:
                x.PrintGridLines(false);
                break;
            case 5:
                x.PrintGridLines(true);
                break;
            case 6:
                x.ProtectSpreadsheet(true);
                break;
            case 7:
                x.SetMargin(CExcelFile::TopMargin, 1.5);
                break;
            case 8:
                x.SetMargin(0x33, 1.0);
                break;
            case 9:
                x.WriteValue(0, 0, 3, 0, 1, 1, QByteArray("40000"));
                break;
            case 10:
                x.WriteValue(0, 0, 3, 0, 2, 2, 2.5);
                x.WriteValue(0, 0, 3, 0, 2, 2, QByteArray("3.5"));
                break;
            case 11:
                x.WriteValue(0, 0, 3, 0, 1, 1, QByteArray("-5"));
                break;
            case 12:
                x.WriteValue(0, 0, 3, 0, 1, 1, 70002);
                break;
            case 13:
                x.SetHeader(QStringLiteral("A"));
                x.SetFooter(QStringLiteral("BC"));
                break;
            case 14:
                x.WriteValue(2, 0, 1, 0, 1, 1, QStringLiteral("\u00B5\u00FC"));
                break;
            case 15:
                x.SetColumnWidth(1, 14, 10);
                break;
            }
        });
        // Comparing space-separated hex instead of raw arrays makes a failing row print bytes that
        // can be read field by field.
        QCOMPARE(got.toHex(' '), bytes.toHex(' '));
    }

    // Which record an integer cell becomes at the edges of 0..65535, judged after the rounding
    // half to even: the value as the meter's text, or as a number.
    void integerCellEdges_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("bytes");
        // The two headers are identical apart from the record id and the data length, so each row
        // only gives the value bytes that follow the shared cell fields.
        const char* integerHead = "0200 0900 0000 0000 000003";
        const char* numberHead = "0300 0f00 0000 0000 000003";
        const auto integer = [&](const char* v) { return hex(integerHead) + hex(v); };
        const auto number = [&](const char* v) { return hex(numberHead) + hex(v); };
        QTest::newRow("65535 is an integer") << QVariant(65535.0) << integer("ffff");
        QTest::newRow("65536 is a number") << QVariant(65536.0) << number("000000000000f040");
        QTest::newRow("65535.4 rounds to the integer 65535")
            << QVariant(QByteArray("65535.4")) << integer("ffff");
        QTest::newRow("65535.5 rounds to 65536, a number")
            << QVariant(QByteArray("65535.5")) << number("000000000000f040");
        QTest::newRow("65534.5 rounds to the integer 65534")
            << QVariant(65534.5) << integer("feff");
        QTest::newRow("0 is an integer") << QVariant(0.0) << integer("0000");
        // Rounding half to even turns -0.5 into 0, which lies inside the range, so an integer
        // record is written rather than a number.
        QTest::newRow("-0.5 rounds to the integer 0") << QVariant(-0.5) << integer("0000");
        QTest::newRow("-1 is a number") << QVariant(-1.0) << number("000000000000f0bf");
    }
    void integerCellEdges() {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, bytes);
        const QByteArray got =
            body([&value](CExcelFile& x) { QCOMPARE(x.WriteValue(0, 0, 3, 0, 1, 1, value), 0); });
        QCOMPARE(got.toHex(' '), bytes.toHex(' '));
    }

    void labelLengthLimit() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CExcelFile xls;
        QCOMPARE(xls.CreateFile(buffer), 0);
        // The limit is 255 characters: 256 is refused with 6 and writes nothing, while 255 is
        // accepted.
        QCOMPARE(xls.WriteValue(2, 0, 1, 0, 1, 1, QByteArray(256, 'a')), 6);
        QCOMPARE(xls.WriteValue(2, 0, 1, 0, 1, 1, QByteArray(255, 'a')), 0);
        QCOMPARE(xls.CloseFile(), 0);
        // BOF, one label of 8 + 255 data bytes, EOF: the refused one added nothing.
        QCOMPARE(buffer.data().size(), 8 + 4 + 8 + 255 + 4);
    }

    // A sheet larger than the pieces the writer hands on arrives whole and in order, and the
    // device stays open for its owner.
    void largeSheetArrivesWhole() {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CExcelFile xls;
        QCOMPARE(xls.CreateFile(buffer), 0);
        // 120000 cells at 19 bytes each come to 2,280,000 bytes of cell data between BOF and EOF.
        const int cells = 120000; // 19 bytes each: over two pieces of 1 MB
        for (int r = 1; r <= cells; ++r)
            QCOMPARE(xls.WriteValue(1, 0, 3, 0, r % 65536 + 1, 1, double(r)), 0);
        QCOMPARE(xls.CloseFile(), 0);
        QVERIFY(buffer.isOpen());
        const QByteArray all = buffer.data();
        QCOMPARE(all.size(), 8 + cells * 19 + 4);
        QVERIFY(all.startsWith(BOF) && all.endsWith(EOFRec));
        // The last cell record sits just before EOF; its value shows that the final piece arrived
        // last and in full.
        const QByteArray last = all.mid(all.size() - 4 - 19, 19);
        QCOMPARE(last.left(4), hex("0300 0f00"));
        double value = 0;
        // Offset 11 skips the 4 header bytes, then 2 for the row, 2 for the column and the 3
        // attribute bytes, landing on the 8-byte double.
        std::memcpy(&value, last.constData() + 11, 8);
        QCOMPARE(value, double(cells));
    }

    // A device that refuses the bytes: the error number of a failed write, and its reason.
    void refusingDeviceFails() {
        // The device fails every write and sets an error string, so any byte handed to it produces
        // that failure.
        struct Refusing : QIODevice {
            qint64 readData(char*, qint64) override { return -1; }
            qint64 writeData(const char*, qint64) override {
                setErrorString(QStringLiteral("unplugged"));
                return -1;
            }
        } device;
        device.open(QIODevice::WriteOnly);
        CExcelFile xls;
        QCOMPARE(xls.CreateFile(device), 0);
        // CreateFile still returns 0 and the failure only appears at CloseFile as 57, with the
        // device's own error text kept for FailureReason.
        QCOMPARE(xls.CloseFile(), 57);
        QCOMPARE(xls.FailureReason(), QStringLiteral("unplugged"));
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        // A device opened only for reading is refused at CreateFile with 52, the same number the
        // methods return when no file is open.
        QCOMPARE(xls.CreateFile(readOnly), 52);
    }

    // Each row gives a call number handled by the switch in errorNumbers() and the number that
    // call must return; every row has to match a case there.
    void errorNumbers_data() {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("error");
        QTest::newRow("width 127 fits") << 0 << 0;
        QTest::newRow("width 128") << 1 << 6;
        QTest::newRow("column 0") << 2 << 6;
        QTest::newRow("font height 1638 fits") << 3 << 0;
        QTest::newRow("font height 1639") << 4 << 6;
        QTest::newRow("font format 256") << 5 << 6;
        QTest::newRow("font name of 256 characters") << 6 << 6;
        QTest::newRow("alignment 256") << 7 << 6;
        QTest::newRow("row 0") << 8 << 6;
        QTest::newRow("row 65537") << 9 << 6;
        QTest::newRow("text in a number cell") << 10 << 13;
        QTest::newRow("text in an integer cell") << 11 << 13;
        // WriteValue with value type 5 returns 0 but still adds no record, which is why the final
        // check treats it like a refused call.
        QTest::newRow("value type 5 writes nothing") << 12 << 0;
        QTest::newRow("header of 256 characters") << 13 << 6;
        // 2^24 * 256 and 214748365 * 20 wrap a 32-bit int round to 0 and 4
        QTest::newRow("width that wraps round to 0") << 14 << 6;
        QTest::newRow("font height that wraps round to 4") << 15 << 6;
    }
    void errorNumbers() {
        QFETCH(int, call);
        QFETCH(int, error);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CExcelFile xls;
        QCOMPARE(xls.CreateFile(buffer), 0);
        // -99 is never returned by any case, so a row whose number has no case fails instead of
        // passing by accident.
        int got = -99;
        switch (call) {
        case 0:
            got = xls.SetColumnWidth(1, 1, 127);
            break;
        case 1:
            got = xls.SetColumnWidth(1, 1, 128);
            break;
        case 2:
            got = xls.SetColumnWidth(0, 3, 10);
            break;
        case 3:
            got = xls.SetFont(QStringLiteral("Arial"), 1638, 0);
            break;
        case 4:
            got = xls.SetFont(QStringLiteral("Arial"), 1639, 0);
            break;
        case 5:
            got = xls.SetFont(QStringLiteral("Arial"), 10, 256);
            break;
        case 6:
            got = xls.SetFont(QString(256, QLatin1Char('A')), 10, 0);
            break;
        case 7:
            got = xls.WriteValue(2, 0, 256, 0, 1, 1, QStringLiteral("x"));
            break;
        case 8:
            got = xls.WriteValue(2, 0, 1, 0, 0, 1, QStringLiteral("x"));
            break;
        case 9:
            got = xls.WriteValue(2, 0, 1, 0, 65537, 1, QStringLiteral("x"));
            break;
        case 10:
            got = xls.WriteValue(1, 0, 3, 0, 1, 1, QByteArray("<0.02"));
            break;
        case 11:
            got = xls.WriteValue(0, 0, 3, 0, 1, 1, QStringLiteral("abc"));
            break;
        case 12:
            got = xls.WriteValue(5, 0, 1, 0, 1, 1, QStringLiteral("x"));
            break;
        case 13:
            got = xls.SetHeader(QString(256, QLatin1Char('h')));
            break;
        case 14:
            got = xls.SetColumnWidth(1, 1, 1 << 24);
            break;
        case 15:
            got = xls.SetFont(QStringLiteral("Arial"), 214748365, 0);
            break;
        }
        QCOMPARE(got, error);
        // A refused call leaves the writer usable, so it still closes cleanly with 0.
        QCOMPARE(xls.CloseFile(), 0);
        // Refused calls, and the call that writes nothing, must leave nothing between the two
        // fixed records.
        if (error != 0 || call == 12)
            QCOMPARE(buffer.data(), BOF + EOFRec); // a refused call writes no byte
    }

    void noFileOpenIs52() {
        CExcelFile xls;
        // Before any CreateFile, each method that returns a number gives 52 and writes nothing.
        QCOMPARE(xls.CloseFile(), 52);
        QCOMPARE(xls.WriteValue(1, 0, 3, 0, 1, 1, 1.0), 52);
        QCOMPARE(xls.SetMargin(CExcelFile::LeftMargin, 1), 52);
        QCOMPARE(xls.SetColumnWidth(1, 2, 3), 52);
        QCOMPARE(xls.SetFont(QStringLiteral("Arial"), 10, 0), 52);
        QCOMPARE(xls.SetHeader(QStringLiteral("x")), 52);
        xls.PrintGridLines(true); // ignored, no crash
        const QString p = path(QStringLiteral("closed.xls"));
        QCOMPARE(xls.CreateFile(p), 0);
        QCOMPARE(xls.CloseFile(), 0);
        // After a successful close the writer behaves as if it had never opened a file: a second
        // close and any later write give 52, and the file keeps just BOF and EOF.
        QCOMPARE(xls.CloseFile(), 52);
        QCOMPARE(xls.WriteValue(1, 0, 3, 0, 1, 1, 1.0), 52);
        QCOMPARE(contents(p), BOF + EOFRec);
    }

    void secondCreateIsRefused() {
        const QString p = path(QStringLiteral("first.xls"));
        const QString q = path(QStringLiteral("second.xls"));
        CExcelFile xls;
        QCOMPARE(xls.CreateFile(p), 0);
        QCOMPARE(xls.WriteValue(1, 0, 3, 0, 1, 1, 1.5), 0);
        // A second CreateFile while a file is open returns -1; the first file stays open and keeps
        // its data, and no second file is created.
        QCOMPARE(xls.CreateFile(q), -1);
        QCOMPARE(xls.CloseFile(), 0);
        QVERIFY(!QFile::exists(q));
        QCOMPARE(contents(p), BOF + hex("0300 0f00 0000 0000 000003 000000000000f83f") + EOFRec);
    }

    void createReplacesAnExistingFileWhole() {
        const QString p = path(QStringLiteral("old.xls"));
        {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The 10000-byte file is far longer than the new one, so any leftover tail would show
            // up in the comparison below.
            f.write(QByteArray(10000, 'o'));
        }
        CExcelFile xls;
        QCOMPARE(xls.CreateFile(p), 0);
        QCOMPARE(xls.CloseFile(), 0);
        // The old contents are replaced entirely rather than overwritten at the front: only the
        // two fixed records remain.
        QCOMPARE(contents(p), BOF + EOFRec);
    }

    // A writer let go half way (an export that failed) must not leave a file that looks like a
    // finished worksheet, nor harm the file that was there.
    void abandonedWriterLeavesTheOldFile() {
        const QString p = path(QStringLiteral("keep.xls"));
        // A small finished sheet made of BOF, one label record and EOF; it must survive byte for
        // byte.
        const QByteArray old = BOF + hex("0400090000000000000101") + "x" + EOFRec;
        {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        {
            // The writer is destroyed at the end of this scope without CloseFile, after 5000 cells
            // have been written.
            auto xls = std::make_unique<CExcelFile>();
            QCOMPARE(xls->CreateFile(p), 0);
            for (int r = 1; r <= 5000; ++r)
                QCOMPARE(xls->WriteValue(1, 0, 3, 0, r, 1, double(r)), 0);
        }
        QCOMPARE(contents(p), old);
        const QString fresh = path(QStringLiteral("fresh.xls"));
        {
            CExcelFile xls;
            QCOMPARE(xls.CreateFile(fresh), 0);
        }
        // A writer destroyed straight after CreateFile leaves no file at all under the new name.
        QVERIFY(!QFile::exists(fresh));
        // "*.xls*" also matches names that carry more characters after .xls, so equal counts mean
        // the abandoned writers left no such extra files behind.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.xls*")}, QDir::Files).size(),
                 QDir(m_dir.path()).entryList({QStringLiteral("*.xls")}, QDir::Files).size());
    }

    void createFailures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("missing folder") << QStringLiteral("no/such/dir/x.xls") << 76;
        QTest::newRow("a folder of that name") << QStringLiteral("adir") << 75;
    }
    void createFailures() {
        QFETCH(QString, name);
        QFETCH(int, error);
        // The directory is created before every row so that the "adir" row points at a directory;
        // a path through folders that do not exist gives 76, and a directory gives 75.
        QVERIFY(QDir().mkpath(path(QStringLiteral("adir"))));
        CExcelFile xls;
        QCOMPARE(xls.CreateFile(path(name)), error);
        // A failed create leaves no file open, so later calls still get 52.
        QCOMPARE(xls.WriteValue(1, 0, 3, 0, 1, 1, 1.0), 52); // still no file open
    }
};

// QTEST_GUILESS_MAIN builds a main() on a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestExcelFile)
#include "tst_excelfile.moc"
