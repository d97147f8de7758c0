// The program file: its exact bytes, the byte-exact round trip, the older 12-column form, and
// files that are not program files (wrong headers, field and line counts, binary bytes).
#include "programs/ProgramFile.h"

#include <QTest>

namespace {
// Written by hand from the format: header, fields, pair header, ten pair lines, CR LF between
// lines and none after the last.
const QByteArray kFile =
    "NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER;BLANKREQ;CALPSB;CALREQ\r\n"
    "905;NH4;24;690;0.02;2.50;0.012;0.842;0.01;NH4-N;mg/l;Jane;1;0;1\r\n"
    "PAIRS_OF_VARIATES\r\n"
    "0.5;0.43\r\n"
    "1;0.854\r\n"
    ";\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n"
    "2.5;";

// The older form has 12 header columns, so its field line stops after the user and carries no
// blank or adjustment flags. Its ten pair lines are all empty, and the last one has no line end.
const QByteArray kOldFile = "NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER\r\n"
                            "905;NH4;24;690;0.02;2.50;0.012;0.842;0.01;NH4-N;mg/l;Jane\r\n"
                            "PAIRS_OF_VARIATES\r\n"
                            ";\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;";

// Builds the record that kFile is written from, so Format of it must give kFile byte for byte and
// Parse of kFile must give the same texts back.
ProgramRecord record905() {
    ProgramRecord r = EmptyProgramRecord();
    const QStringList fields = {"905",   "NH4",   "24",   "690",   "0.02", "2.50",
                                "0.012", "0.842", "0.01", "NH4-N", "mg/l", "Jane"};
    // The twelve texts fill indices 0 to 11 in header-column order, from the number through the
    // user; writesTheFormExactly checks that this matches kFile's field line.
    for (int i = 0; i < fields.size(); ++i)
        r[i] = fields[i];
    r[ProgramField::BlankRequired] = "1";
    r[ProgramField::AdjustmentPossible] = "0";
    r[ProgramField::AdjustmentRequired] = "1";
    // Only pairs 0, 1 and 9 get texts, and pair 9's y stays empty, which matches kFile's last line
    // "2.5;".
    r[ProgramField::pairX(0)] = "0.5";
    r[ProgramField::pairY(0)] = "0.43";
    r[ProgramField::pairX(1)] = "1";
    r[ProgramField::pairY(1)] = "0.854";
    r[ProgramField::pairX(9)] = "2.5";
    return r;
}

// The file with one line replaced (0-based), or with `tail` appended.
QByteArray withLine(const QByteArray& file, int line, const QByteArray& text) {
    QList<QByteArray> lines = file.split('\n');
    lines[line] = text + (line < lines.size() - 1 ? "\r" : "");
    return lines.join('\n');
}
} // namespace

class TestProgramFile : public QObject {
    Q_OBJECT
private slots:
    void writesTheFormExactly() {
        // value_or turns a refused Format into a text that can never equal kFile, so a refusal
        // fails the compare and shows a readable value.
        QCOMPARE(ProgramFile::Format(record905()).value_or("refused"), kFile);
    }

    void roundTripIsByteExact_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("hand-written file") << kFile;
        // A field line of 14 semicolons holds 15 empty fields; a file in which every text is empty
        // must still round-trip.
        QTest::newRow("all pairs empty")
            << QByteArray(ProgramFile::Header + "\r\n;;;;;;;;;;;;;;\r\nPAIRS_OF_VARIATES" +
                          QByteArray("\r\n;").repeated(10));
        // Every byte but ";", CR and LF survives as the same byte: Windows-1252 both ways.
        QByteArray all;
        // These are the 253 byte values other than the three separators. They are placed in the
        // model and in a pair's x, so every one of them must come back unchanged through Parse and
        // Format.
        for (int b = 0; b < 256; ++b)
            if (b != ';' && b != '\r' && b != '\n')
                all += char(b);
        QTest::newRow("every other byte in the model and a pair")
            << QByteArray(ProgramFile::Header + "\r\n900;" + all + ";;;;;;;;;;;;;\r\n" +
                          "PAIRS_OF_VARIATES\r\n" + all + ";x" + QByteArray("\r\n;").repeated(9));
    }
    void roundTripIsByteExact() {
        QFETCH(QByteArray, file);
        const std::optional<ProgramRecord> read = ProgramFile::Parse(file);
        QVERIFY(read);
        // A parsed record must hold exactly ProgramField::Count entries before Format is asked to
        // write it back.
        QCOMPARE(read->size(), ProgramField::Count);
        QCOMPARE(ProgramFile::Format(*read).value_or("refused"), file);
    }

    void readsTheOlderForm() {
        const std::optional<ProgramRecord> read = ProgramFile::Parse(kOldFile);
        QVERIFY(read);
        QCOMPARE(read->at(ProgramField::User), QStringLiteral("Jane"));
        // The older form has no flag columns, so Parse is expected to fill all three flags with
        // "0" rather than leave them empty.
        QCOMPARE(read->mid(ProgramField::BlankRequired, 3), QStringList({"0", "0", "0"}));
        QCOMPARE(read->at(ProgramField::pairY(9)), QString());
    }

    void pairTexts() {
        const std::optional<ProgramRecord> read = ProgramFile::Parse(kFile);
        QVERIFY(read);
        // From FirstPair the texts run x, y, x, y, so the four texts starting there are pair 0
        // followed by pair 1.
        QCOMPARE(read->mid(ProgramField::FirstPair, 4), QStringList({"0.5", "0.43", "1", "0.854"}));
        QCOMPARE(read->at(ProgramField::pairX(9)), QStringLiteral("2.5"));
        QCOMPARE(read->at(ProgramField::pairY(9)), QString());
        QCOMPARE(read->at(ProgramField::AdjustmentRequired), QStringLiteral("1"));
    }

    void notProgramFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray header15 = ProgramFile::Header;
        QTest::newRow("empty") << QByteArray();
        // This has the header, a field line and the pair header, but no pair lines at all.
        QTest::newRow("three lines only") << QByteArray(header15 + "\r\n1\r\nPAIRS_OF_VARIATES");
        // Only CR LF counts as a line end, so the same content with bare LF line ends must be
        // refused.
        QTest::newRow("bare LF line ends") << QByteArray(kFile).replace("\r\n", "\n");
        // The header must match exactly: rows here add a trailing ';', add a trailing blank, or
        // change the case.
        QTest::newRow("header with a trailing ;") << withLine(kFile, 0, header15 + ";");
        QTest::newRow("header with a trailing blank") << withLine(kFile, 0, header15 + " ");
        QTest::newRow("header in other case") << withLine(kFile, 0, header15.toLower());
        QTest::newRow("pair header misspelt") << withLine(kFile, 2, "PAIRS_OF_VARIATE");
        // The new form needs exactly 15 fields. Both 14 and 16 are refused; a surplus field is not
        // folded into the last one.
        QTest::newRow("14 fields") << withLine(kFile, 1, "905;a;b;c;d;e;f;g;h;i;j;k;1;0");
        // Mended: a surplus no longer folds into the last field, which goes to the meter.
        QTest::newRow("16 fields") << withLine(kFile, 1, "905;a;b;c;d;e;f;g;h;i;j;k;1;0;1;1");
        // The 12-column header demands exactly 12 fields. Even 15 is refused, though it would fit
        // the new form, because the header decides the count.
        QTest::newRow("older form with 13 fields")
            << withLine(kOldFile, 1, "905;a;b;c;d;e;f;g;h;i;j;k;1");
        QTest::newRow("older form with 15 fields")
            << withLine(kOldFile, 1, "905;a;b;c;d;e;f;g;h;i;j;k;1;0;1");
        // Cutting at the last CR LF drops the tenth pair line "2.5;", which leaves only nine pair
        // lines.
        QTest::newRow("nine pair lines") << kFile.left(kFile.lastIndexOf("\r\n"));
        QTest::newRow("eleven pair lines") << QByteArray(kFile + "\r\n3;0.1");
        // The last pair line must not be followed by a line end.
        QTest::newRow("a line end after the last pair") << QByteArray(kFile + "\r\n");
        // Every pair line needs exactly one ';' to split it into x and y.
        QTest::newRow("a pair line without ;") << withLine(kFile, 3, "0.5");
        QTest::newRow("a pair line with two ;") << withLine(kFile, 3, "0.5;0.43;1");
        // The length is given explicitly so that the embedded NUL does not end the literal early.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\r\n\r\n\r\n", 9);
    }
    void notProgramFiles() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!ProgramFile::Parse(bytes));
    }

    void unwritableTexts_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // Each row puts a field separator or a line-end byte into one text. Format must refuse the
        // record rather than write a file whose fields or lines would shift when read back.
        QTest::newRow("; in the model") << ProgramField::Model << "N;H";
        QTest::newRow("; in a pair's x") << ProgramField::pairX(2) << "1;2";
        QTest::newRow("CR LF in the unit") << ProgramField::Unit << "mg\r\nl";
        QTest::newRow("LF in the user") << ProgramField::User << "Ja\nne";
        QTest::newRow("CR in a flag") << ProgramField::AdjustmentRequired << "1\r";
    }
    void unwritableTexts() {
        QFETCH(int, index);
        QFETCH(QString, text);
        ProgramRecord r = record905();
        r[index] = text;
        QVERIFY(!ProgramFile::Format(r));
    }

    void shortRecordIsNotWritten() {
        ProgramRecord r = record905();
        // Dropping the last entry leaves a record one text short of Count, and Format refuses such
        // a record.
        r.removeLast();
        QVERIFY(!ProgramFile::Format(r));
    }

    void firstBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("may");
        // MayBeProgramFile sees only the first PeekSize bytes, and both forms must be recognised
        // from that much.
        QTest::newRow("program file") << kFile.left(ProgramFile::PeekSize()) << true;
        QTest::newRow("older form") << kOldFile.left(ProgramFile::PeekSize()) << true;
        QTest::newRow("data-set file")
            << QByteArray("METER;S/N;USER;DATE;TIME\r\nQuantorix;1") << false;
        // The old header alone, with no CR LF after it, is not enough to accept the bytes.
        QTest::newRow("header without line end") << ProgramFile::OldHeader << false;
    }
    void firstBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, may);
        QCOMPARE(ProgramFile::MayBeProgramFile(bytes), may);
    }
};

QTEST_GUILESS_MAIN(TestProgramFile)
#include "tst_programfile.moc"
