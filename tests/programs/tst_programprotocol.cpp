// The program commands and the meter's answers to them: the list answer cut into numbers, the
// read-back of one program, the frames of add, modify and erase, and the answers that accept them.
#include "programs/ProgramProtocol.h"

#include <QTest>

using namespace ProgramProtocol;
// Registering the type lets ListFailure serve as a column type in the data tables.
Q_DECLARE_METATYPE(ListFailure)

namespace {
// An accepted answer ends with CR LF "!" CR LF ">"; a refused one has "?" where the "!" would be.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");

// The meter's list answer: CR LF before every number, then "!" CR LF ">".
QByteArray listAnswer(const QList<QByteArray>& lines) {
    QByteArray a;
    for (const QByteArray& l : lines)
        a += "\r\n" + l;
    return a + OK;
}

// i % 100 wraps the numbers back to first. For example, numbersFrom(900, 101) gives 900 to 999 and
// then 900 again, so in the 101-line case every number is in range and only the count fails.
QList<QByteArray> numbersFrom(int first, int count) {
    QList<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out << QByteArray::number(first + i % 100);
    return out;
}

// A read answer carries 15 fields in meter order, without the user. Its seventh field "0" has no
// place in the record.
const QByteArray kProgram905 = "\r\n905;NH4;24;690;0.02;2.50;0;0.012;0.842;0.01;NH4-N;mg/l;1;0;1";

// RecordIndex maps each of the 14 meter texts to its index in the record. The user and pair 0 are
// filled only so that the tests can show WriteFrame leaves them out.
ProgramRecord record905() {
    ProgramRecord r = EmptyProgramRecord();
    const QStringList meter = {"905",   "NH4",  "24",    "690",  "0.02", "2.50", "0.012",
                               "0.842", "0.01", "NH4-N", "mg/l", "1",    "0",    "1"};
    for (int i = 0; i < 14; ++i)
        r[MeterProgEntry::RecordIndex[i]] = meter[i];
    r[ProgramField::User] = "Jane";
    r[ProgramField::pairX(0)] = "1";
    r[ProgramField::pairY(0)] = "0.5";
    return r;
}
} // namespace

class TestProgramProtocol : public QObject {
    Q_OBJECT
private slots:
    void programNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("900") << "900" << true;
        QTest::newRow("999") << "999" << true;
        QTest::newRow("899") << "899" << false;
        QTest::newRow("1000") << "1000" << false;
        // A number must be exactly three ASCII digits from 900 to 999. "0901", " 901" and "9e2"
        // are refused even though they convert to numbers in that range.
        QTest::newRow("leading zero") << "0901" << false;
        QTest::newRow("blank") << " 901" << false;
        QTest::newRow("exponent") << "9e2" << false;
        QTest::newRow("path") << "../" << false;
        QTest::newRow("empty") << "" << false;
        // Digits from another script are refused, even where they read as a number in range.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf16(u"\u0669\u0660\u0661") << false;
    }
    void programNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsProgramNumber(text), valid);
    }

    void listAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<ListFailure>("failure");
        using F = ListFailure;
        QTest::newRow("two programs")
            << listAnswer({"901", "905"}) << QStringList{"901", "905"} << F::None;
        // The numbers keep the meter's order and are not sorted.
        QTest::newRow("the meter's order is kept")
            << listAnswer({"912", "901"}) << QStringList{"912", "901"} << F::None;
        QTest::newRow("no program") << OK << QStringList() << F::None;
        QTest::newRow("error terminator alone") << ERR << QStringList() << F::None;
        // An error terminator gives an empty list without a failure, and it drops any numbers that
        // came before it.
        QTest::newRow("lines before an error terminator")
            << QByteArray("\r\n901" + ERR) << QStringList() << F::None;
        QTest::newRow("100 programs") << listAnswer(numbersFrom(900, 100)) << QStringList([] {
            QStringList l;
            for (int i = 900; i < 1000; ++i)
                l << QString::number(i);
            return l;
        }()) << F::None;
        QTest::newRow("101 lines")
            << listAnswer(numbersFrom(900, 101)) << QStringList() << F::TooMany;
        // One bad line fails the whole list, so the valid numbers around it are dropped too.
        QTest::newRow("empty line")
            << listAnswer({"901", "", "905"}) << QStringList() << F::NotAProgramNumber;
        QTest::newRow("number below the range")
            << listAnswer({"899"}) << QStringList() << F::NotAProgramNumber;
        QTest::newRow("four digits")
            << listAnswer({"9010"}) << QStringList() << F::NotAProgramNumber;
        QTest::newRow("a path") << listAnswer({"../../etc/passwd"}) << QStringList()
                                << F::NotAProgramNumber;
        QTest::newRow("a number with a blank")
            << listAnswer({"901 "}) << QStringList() << F::NotAProgramNumber;
        // A bare LF is not a line end here, so "901\n905" is a single line that is not a number.
        QTest::newRow("bare LF inside a line")
            << listAnswer({"901\n905"}) << QStringList() << F::NotAProgramNumber;
        QTest::newRow("shorter than a line end") << QByteArray("!") << QStringList() << F::TooShort;
        // With no terminator the list is empty, yet no failure is reported.
        QTest::newRow("no terminator") << QByteArray("\r\n901\r\n905") << QStringList() << F::None;
    }
    void listAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, numbers);
        QFETCH(ListFailure, failure);
        const ProgNumList got = ParseProgNumList(answer);
        QCOMPARE(got.failure, failure);
        QCOMPARE(got.numbers, numbers);
    }

    void programAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QStringList>("entry"); // empty: refused
        const QStringList e905 = {"905",   "NH4",  "24",    "690",  "0.02", "2.50", "0.012",
                                  "0.842", "0.01", "NH4-N", "mg/l", "1",    "0",    "1"};
        // A 15-field answer gives 14 texts, with the seventh field dropped.
        QTest::newRow("15 fields") << kProgram905 + OK << "905" << e905;
        QTest::newRow("further fields ignored")
            << QByteArray(kProgram905 + ";7;8" + OK) << "905" << e905;
        QStringList notRequired = e905;
        notRequired[13] = "0";
        // The adjustment-required text becomes "1" when the field begins with '1' and "0"
        // otherwise. So "2" and "" give "0", while "10" gives "1".
        QTest::newRow("adjustment required other than 1")
            << QByteArray(kProgram905.chopped(1) + "2" + OK) << "905" << notRequired;
        QTest::newRow("adjustment required empty")
            << QByteArray(kProgram905.chopped(1) + OK) << "905" << notRequired;
        QTest::newRow("adjustment required '10' begins with 1")
            << QByteArray(kProgram905.chopped(1) + "10" + OK) << "905" << e905;
        QStringList flags = e905;
        flags[11] = "x";
        flags[12] = "";
        // Unlike the required flag, the blank and adjustment-possible flags pass through as
        // received, even "x" and "".
        QTest::newRow("blank and adjustment flags pass as they are")
            << QByteArray("\r\n905;NH4;24;690;0.02;2.50;0;0.012;0.842;0.01;NH4-N;mg/l;x;;1" + OK)
            << "905" << flags;
        // A first field of "xy905" is reduced to its last three characters, "905", which still
        // matches the number asked.
        QTest::newRow("a longer first field gives its last three characters")
            << QByteArray("\r\nxy" + kProgram905.mid(2) + OK) << "905" << e905;
        QTest::newRow("14 fields") << QByteArray("\r\n905;NH4;24;690;0.02;2.50;0;0.012;0.842;"
                                                 "0.01;NH4-N;mg/l;1;0" +
                                                 OK)
                                   << "905" << QStringList();
        QTest::newRow("error terminator") << kProgram905 + ERR << "905" << QStringList();
        QTest::newRow("no terminator") << kProgram905 << "905" << QStringList();
        // The seventh field must be exactly "0"; "00" makes the whole answer refused.
        QTest::newRow("seventh field not 0")
            << QByteArray("\r\n905;NH4;24;690;0.02;2.50;00;0.012;0.842;0.01;NH4-N;mg/l;1;0;1" + OK)
            << "905" << QStringList();
        // The number in the answer must equal the number asked for.
        QTest::newRow("another program than asked") << kProgram905 + OK << "906" << QStringList();
        QTest::newRow("a number shorter than three characters")
            << QByteArray("05" + kProgram905.mid(5) + OK) << "905" << QStringList();
    }
    void programAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, asked);
        QFETCH(QStringList, entry);
        const std::optional<MeterProgEntry> got = ParseProgAnswer(answer, asked);
        // An empty expected list stands for a refused answer. Otherwise all 14 texts are compared
        // in meter order.
        QCOMPARE(got.has_value(), !entry.isEmpty());
        if (got)
            QCOMPARE(QStringList(got->texts.begin(), got->texts.end()), entry);
    }

    void ansiTextsOfAnAnswer() {
        // The answer's bytes are read as Windows-1252, so 0xE9 gives é and 0xB0 gives °. The
        // literal is split after \xb0 because C++ would otherwise read "\xb0d" as a single hex
        // escape.
        const QByteArray answer = "\r\n907;K\xe9;10;500;0;1;0;0;1;0.1;c;\xb0"
                                  "dH;0;0;0" +
                                  OK;
        const std::optional<MeterProgEntry> got = ParseProgAnswer(answer, "907");
        QVERIFY(got);
        QCOMPARE(got->texts[1], QString::fromUtf16(u"K\u00e9"));
        QCOMPARE(got->texts[10], QString::fromUtf16(u"\u00b0dH"));
    }

    void frames() {
        QCOMPARE(OpeningFrame(), QByteArray("U.400\r\n"));
        QCOMPARE(EndFrame(), QByteArray("U.999\r\n"));
        QCOMPARE(ListFrame(), QByteArray("U.512\r\n"));
        QCOMPARE(EraseAllFrame(), QByteArray("U.520\r\n"));
        // A read or erase frame carries "#1," followed by one program number.
        QCOMPARE(ReadFrame("905"), QByteArray("U.513#1,905\r\n"));
        QCOMPARE(EraseFrame("905"), QByteArray("U.521#1,905\r\n"));
        // A text that is not a single program number gives no frame at all.
        QVERIFY(!ReadFrame("905,906"));
        QVERIFY(!EraseFrame("9051"));
    }

    void writeFrames_data() {
        QTest::addColumn<int>("index"); // a text to change, -1 none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("frame"); // empty: refused
        // The frame sends 14 texts separated by commas, in meter order. Unlike a read answer it
        // has no seventh "0", and "#14" gives the count.
        const QByteArray fields = "905,NH4,24,690,0.02,2.50,0.012,0.842,0.01,NH4-N,mg/l,1,0,1\r\n";
        QTest::newRow("the 14 meter texts, user and pairs left out")
            << -1 << "" << QByteArray("U.500#14," + fields);
        QTest::newRow("empty citation form: two commas in a row")
            << ProgramField::CitationForm << ""
            << QByteArray("U.500#14,905,NH4,24,690,0.02,2.50,0.012,0.842,0.01,,mg/l,1,0,1\r\n");
        // µ is sent as the Windows-1252 byte 0xB5.
        QTest::newRow("Windows-1252 unit")
            << ProgramField::Unit << QString::fromUtf16(u"\u00b5g/l")
            << QByteArray("U.500#14,905,NH4,24,690,0.02,2.50,"
                          "0.012,0.842,0.01,NH4-N,\xb5g/l,1,0,1\r\n");
        // A comma, semicolon, CR or LF in any sent text refuses the frame, and so does a Number
        // that is not a program number.
        QTest::newRow("a comma in the model") << ProgramField::Model << "N,H" << QByteArray();
        QTest::newRow("a semicolon in the unit") << ProgramField::Unit << "mg;l" << QByteArray();
        QTest::newRow("a line end in a flag") << ProgramField::AdjustmentRequired << "1\r\n"
                                              << QByteArray();
        QTest::newRow("a CR in the slope") << ProgramField::Slope << "0.8\r" << QByteArray();
        QTest::newRow("a number that is none") << ProgramField::Number << "9e2" << QByteArray();
        // The user and the pairs are never sent, so a comma in them does not affect the frame.
        QTest::newRow("a comma in the user is not sent")
            << ProgramField::User << "a,b" << QByteArray("U.500#14," + fields);
        QTest::newRow("a comma in a value pair is not sent")
            << ProgramField::pairX(3) << "1,5" << QByteArray("U.500#14," + fields);
    }
    void writeFrames() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QByteArray, frame);
        ProgramRecord r = record905();
        if (index >= 0)
            r[index] = text;
        const std::optional<QByteArray> got = WriteFrame(r, WriteKind::New);
        QCOMPARE(got.value_or(QByteArray()), frame);
        // A Modified frame differs from a New one only in its code, U.502 instead of U.500; mid(5)
        // keeps everything after "U.500".
        if (got)
            QCOMPARE(*WriteFrame(r, WriteKind::Modified), "U.502" + frame.mid(5));
    }

    void shortRecordIsRefused() {
        ProgramRecord r = record905();
        r.removeLast();
        // A record one text short is refused. After "1" and "extra" are appended the record is one
        // longer than before, and it is accepted.
        QVERIFY(!WriteFrame(r, WriteKind::New));
        r << "1"
          << "extra";
        QVERIFY(WriteFrame(r, WriteKind::New));
    }

    void acceptance_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("erase");
        QTest::newRow("OK terminator") << OK << true << true;
        // A write is accepted only by the bare OK terminator, while an erase also accepts text
        // before the terminator. Both refuse an error terminator and an empty answer.
        QTest::newRow("text before it") << QByteArray("\r\nx" + OK) << false << true;
        QTest::newRow("error terminator") << ERR << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }
    void acceptance() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, write);
        QFETCH(bool, erase);
        QCOMPARE(WriteAccepted(answer), write);
        QCOMPARE(EraseAccepted(answer), erase);
    }
};

QTEST_GUILESS_MAIN(TestProgramProtocol)
#include "tst_programprotocol.moc"
