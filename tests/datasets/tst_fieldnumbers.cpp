// Numbers in data-set and file fields: "." always, whatever the locale.
#include "datasets/FieldNumbers.h"

#include <QLocale>
#include <QTest>

// Every test runs with German as the default locale, where the decimal separator is a comma; the
// rows show that field numbers still take only "." and treat "," as an ordinary character.
class TestFieldNumbers : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once before any row, so the German default stays in force for every test
    // below; nothing resets it because this test touches no other locale-dependent code.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // wholeNumber accepts a field only when the whole text, apart from blanks and tabs at either
    // end, is one decimal number; for rejected rows the value column is 0.0 but is never read.
    void wholeNumber_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        // Sign, exponent in either letter case, and a point with digits on one side only are all
        // accepted, so "25e-2" gives 0.25, ".5" gives 0.5 and "5." gives 5.0.
        QTest::newRow("integer") << QByteArray("301") << true << 301.0;
        QTest::newRow("decimal") << QByteArray("0.25") << true << 0.25;
        QTest::newRow("signs") << QByteArray("-0.003") << true << -0.003;
        QTest::newRow("plus") << QByteArray("+7") << true << 7.0;
        QTest::newRow("exponent") << QByteArray("1.5E3") << true << 1500.0;
        QTest::newRow("negative exponent") << QByteArray("25e-2") << true << 0.25;
        QTest::newRow("leading point") << QByteArray(".5") << true << 0.5;
        QTest::newRow("trailing point") << QByteArray("5.") << true << 5.0;
        QTest::newRow("blanks around") << QByteArray(" \t12.5 ") << true << 12.5;
        // A comparison sign, a unit after the digits, a blank between digits or a comma makes the
        // whole field not a number, even though a number could be read from its start.
        QTest::newRow("below range") << QByteArray("<0.02") << false << 0.0;
        QTest::newRow("above range") << QByteArray(">2.0") << false << 0.0;
        QTest::newRow("dashes") << QByteArray("----") << false << 0.0;
        QTest::newRow("word") << QByteArray("Overrange") << false << 0.0;
        QTest::newRow("decimal comma") << QByteArray("1,5") << false << 0.0;
        QTest::newRow("blank inside") << QByteArray("1 000") << false << 0.0;
        QTest::newRow("unit behind") << QByteArray("12.5mg") << false << 0.0;
        // A number needs at least one digit in its mantissa and, when there is an "e", at least
        // one in its exponent, so ".", "-" and "1e" are refused.
        QTest::newRow("exponent without digits") << QByteArray("1e") << false << 0.0;
        QTest::newRow("point alone") << QByteArray(".") << false << 0.0;
        QTest::newRow("sign alone") << QByteArray("-") << false << 0.0;
        QTest::newRow("empty") << QByteArray() << false << 0.0;
        // Special words, hexadecimal notation and a value past the largest double (1e400 against
        // about 1.8e308) are refused, so every accepted field is a finite number in plain decimal
        // notation.
        QTest::newRow("inf") << QByteArray("inf") << false << 0.0;
        QTest::newRow("nan") << QByteArray("nan") << false << 0.0;
        QTest::newRow("hex") << QByteArray("0x10") << false << 0.0;
        QTest::newRow("beyond double") << QByteArray("1e400") << false << 0.0;
    }
    void wholeNumber() {
        QFETCH(QByteArray, field);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const auto got = FieldNumbers::wholeNumber(field);
        // The optional must be set exactly when the row says it is a number; its value is compared
        // only then, because an empty optional holds nothing to compare.
        QCOMPARE(got.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*got, value);
    }

    // valPrefix reads the number at the start of the text and stops at the first character that
    // cannot continue it, giving 0 when none starts the text. " 1 2.5" gives 12.5 because blanks
    // between digits are skipped, "1.2.3" gives 1.2 because the second point ends it, and "2D2"
    // gives 200 because D also marks an exponent.
    void valPrefix_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("number") << QByteArray("-58.3") << -58.3;
        QTest::newRow("stops at a letter") << QByteArray("25.0C") << 25.0;
        QTest::newRow("stops at a comma") << QByteArray("1,5") << 1.0;
        QTest::newRow("skips blanks") << QByteArray(" 1 2.5") << 12.5;
        QTest::newRow("second point ends") << QByteArray("1.2.3") << 1.2;
        QTest::newRow("exponent") << QByteArray("1.5E3") << 1500.0;
        QTest::newRow("D exponent") << QByteArray("2D2") << 200.0;
        // An "e" with no digits after it is dropped rather than making the text fail, so "3e"
        // still gives 3; "<0.02" gives 0 because "<" cannot start a number.
        QTest::newRow("incomplete exponent ignored") << QByteArray("3e") << 3.0;
        QTest::newRow("no number") << QByteArray("<0.02") << 0.0;
        QTest::newRow("empty") << QByteArray() << 0.0;
    }
    void valPrefix() {
        QFETCH(QByteArray, text);
        QFETCH(double, value);
        QCOMPARE(FieldNumbers::valPrefix(text), value);
    }

    // Only exact halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2 and -2.5 to -2;
    // 2.51 lies above the half and goes up to 3.
    void roundHalfEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("rounded");
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("2.51") << 2.51 << 3.0;
    }
    void roundHalfEven() {
        QFETCH(double, value);
        QFETCH(double, rounded);
        QCOMPARE(FieldNumbers::roundHalfEven(value), rounded);
    }

    // toInt16 returns the value and reports failure through its IntError argument; leading zeros
    // are allowed, and both ends of the 16-bit range pass.
    void toInt16_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("error"); // 0 none, 1 type mismatch, 2 overflow
        QTest::newRow("leading zeros") << QByteArray("03") << 3 << 0;
        QTest::newRow("lowest") << QByteArray("-32768") << -32768 << 0;
        QTest::newRow("highest") << QByteArray("32767") << 32767 << 0;
        // 32767.5 rounds to 32768, one past the largest 16-bit value, so it counts as overflow
        // although its text is under the limit; text that is no number at all is a type mismatch
        // instead.
        QTest::newRow("rounds to 32768") << QByteArray("32767.5") << 0 << 2;
        QTest::newRow("too large") << QByteArray("40000") << 0 << 2;
        QTest::newRow("empty") << QByteArray() << 0 << 1;
        QTest::newRow("text") << QByteArray("March") << 0 << 1;
    }
    void toInt16() {
        QFETCH(QByteArray, field);
        QFETCH(int, value);
        QFETCH(int, error);
        FieldNumbers::IntError e;
        const int got = FieldNumbers::toInt16(field, e);
        // The error is checked on every row, the value only when there is none, since these rows
        // do not fix what is returned on an error.
        QCOMPARE(int(e), error);
        if (error == 0)
            QCOMPARE(got, value);
    }
};

// A GUI-less main is enough because only number parsing is tested.
QTEST_GUILESS_MAIN(TestFieldNumbers)
#include "tst_fieldnumbers.moc"
