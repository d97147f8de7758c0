// The classic conversions every reader of numbers and dates goes through. Expected values follow
// the classic run time's documented rules, written out by hand.
#include "base/ClassicConversions.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>

using Classic::Error;
// Registering Error as a metatype lets it serve as a QTest column type in addColumn<Error> and
// QFETCH; the data functions below rely on this for their error columns.
Q_DECLARE_METATYPE(Classic::Error)

class TestClassicConversions : public QObject {
    Q_OBJECT

private slots:
    // A German default locale would turn "1.5" into 15 in any reader that asked it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Rows for Val. Blanks, tabs and line feeds are skipped anywhere in the text. Any other
    // character that cannot continue the number ends the reading, and the value read so far is
    // kept. Text with no number gives 0 without an error. Only a value beyond the double range
    // reports Overflow.
    void val_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<Error>("error");
        const Error none = Error::None;
        QTest::newRow("number") << QByteArray("-58.3") << -58.3 << none;
        // The blanks between digits are skipped, so the digits read are 1, 2, point, 5, which
        // gives 12.5.
        QTest::newRow("blanks inside a number") << QByteArray(" 1 2.5") << 12.5 << none;
        QTest::newRow("blanks around the exponent") << QByteArray("1.5 e 2") << 150.0 << none;
        QTest::newRow("D exponent") << QByteArray("1d2") << 100.0 << none;
        // A sign after the exponent letter is still taken when blanks come between, so this reads
        // as 1 × 10^-2 = 0.01.
        QTest::newRow("exponent sign after a blank") << QByteArray("1e - 2") << 0.01 << none;
        QTest::newRow("line feed is skipped") << QByteArray("1\n2") << 12.0 << none;
        QTest::newRow("tab is skipped") << QByteArray("\t7") << 7.0 << none;
        // A carriage return is not skipped the way a line feed is. The reading stops after "1",
        // while "1\n2" gives 12.
        QTest::newRow("CR ends the number") << QByteArray("1\r2") << 1.0 << none;
        QTest::newRow("comma ends the number") << QByteArray("1,5") << 1.0 << none;
        QTest::newRow("second point ends") << QByteArray("1.2.3") << 1.2 << none;
        QTest::newRow("unit behind") << QByteArray("25.0C") << 25.0 << none;
        QTest::newRow("exponent without digits") << QByteArray("3e") << 3.0 << none;
        QTest::newRow("exponent sign without digits") << QByteArray("3e+") << 3.0 << none;
        QTest::newRow("leading point") << QByteArray(".5") << 0.5 << none;
        QTest::newRow("sign after blanks") << QByteArray("  - 5") << -5.0 << none;
        QTest::newRow("plus") << QByteArray("+5") << 5.0 << none;
        // The second minus cannot continue a number, so reading stops before any digit and the
        // result is 0, not an error.
        QTest::newRow("two signs") << QByteArray("--5") << 0.0 << none;
        QTest::newRow("no number") << QByteArray("<0.02") << 0.0 << none;
        QTest::newRow("point alone") << QByteArray(".") << 0.0 << none;
        QTest::newRow("empty") << QByteArray() << 0.0 << none;
        // The "&" ends the reading at once, so a radix prefix gives 0 here.
        QTest::newRow("radix prefix is not read") << QByteArray("&H10") << 0.0 << none;
        // Underflow is not an error: a value below the smallest double becomes 0 with Error::None.
        // This differs from 1e400 two rows down.
        QTest::newRow("too small for a double") << QByteArray("1e-400") << 0.0 << none;
        QTest::newRow("too large for a double") << QByteArray("1e400") << 0.0 << Error::Overflow;
        // Four hundred nines make about 10^400, which is past the largest double, so Overflow is
        // expected without any exponent.
        QTest::newRow("too many digits") << QByteArray(400, '9') << 0.0 << Error::Overflow;
        // The 400 digits alone would overflow, but the exponent brings the value back: 1.11… ×
        // 10^399 × 10^-500 = 1.11… × 10^-101. The digits must therefore be combined with the
        // exponent before the range is judged.
        QTest::newRow("many digits, small exponent")
            << QByteArray(400, '1') + "e-500" << 1.111111111111111e-101 << none;
    }
    // Each row goes through both the byte overload and the QString overload, and both must give
    // the same value and error.
    void val() {
        QFETCH(QByteArray, text);
        QFETCH(double, value);
        QFETCH(Error, error);
        const auto bytes = Classic::Val(text);
        // fromLatin1 maps each byte to the code point of the same number, so both overloads see
        // the same characters.
        const auto chars = Classic::Val(QString::fromLatin1(text));
        QCOMPARE(bytes.error, error);
        QCOMPARE(chars.error, error);
        QCOMPARE(bytes.value, value);
        QCOMPARE(chars.value, value);
    }

    // Digits of other scripts are no digits for the classic reader.
    void valReadsAsciiDigitsOnly() {
        // Arabic-Indic digits give 0. In the next line the fullwidth five ends the reading after
        // the ASCII 4.
        QCOMPARE(Classic::Val(QStringView(u"\u0661\u0662")).value, 0.0);
        QCOMPARE(Classic::Val(QStringView(u"4\uFF15")).value, 4.0);
    }

    // Rows for NumberOf, which accepts a field only when the whole field is one number. Spaces and
    // tabs may surround it. A unit, a comma, a line end, a D exponent, inf, nan, hex or an
    // out-of-range value makes the optional empty, even where Val would read a leading part.
    void numberOf_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << QByteArray("301") << true << 301.0;
        QTest::newRow("decimal") << QByteArray("-0.003") << true << -0.003;
        QTest::newRow("plus") << QByteArray("+7") << true << 7.0;
        QTest::newRow("exponent") << QByteArray("1.5E3") << true << 1500.0;
        QTest::newRow("negative exponent") << QByteArray("25e-2") << true << 0.25;
        QTest::newRow("plus exponent") << QByteArray("25e+2") << true << 2500.0;
        QTest::newRow("leading point") << QByteArray(".5") << true << 0.5;
        QTest::newRow("trailing point") << QByteArray("5.") << true << 5.0;
        QTest::newRow("blanks around") << QByteArray(" \t12.5 ") << true << 12.5;
        QTest::newRow("below range") << QByteArray("<0.02") << false << 0.0;
        QTest::newRow("dashes") << QByteArray("----") << false << 0.0;
        QTest::newRow("word") << QByteArray("Overrange") << false << 0.0;
        QTest::newRow("decimal comma") << QByteArray("1,5") << false << 0.0;
        QTest::newRow("blank inside") << QByteArray("1 000") << false << 0.0;
        // Val would read 12 here, but NumberOf does not count CR LF among the blanks allowed
        // around a number.
        QTest::newRow("line end behind") << QByteArray("12\r\n") << false << 0.0;
        QTest::newRow("unit behind") << QByteArray("12.5mg") << false << 0.0;
        QTest::newRow("exponent without digits") << QByteArray("1e") << false << 0.0;
        QTest::newRow("D exponent") << QByteArray("1d2") << false << 0.0;
        QTest::newRow("point alone") << QByteArray(".") << false << 0.0;
        QTest::newRow("sign alone") << QByteArray("-") << false << 0.0;
        QTest::newRow("empty") << QByteArray() << false << 0.0;
        QTest::newRow("inf") << QByteArray("inf") << false << 0.0;
        QTest::newRow("nan") << QByteArray("nan") << false << 0.0;
        QTest::newRow("hex") << QByteArray("0x10") << false << 0.0;
        // Out of range gives an empty optional rather than Overflow, because NumberOf has no error
        // field.
        QTest::newRow("beyond double") << QByteArray("1e400") << false << 0.0;
    }
    // The value is compared only when the field was accepted, since dereferencing an empty
    // optional is undefined.
    void numberOf() {
        QFETCH(QByteArray, field);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        for (const auto got :
             {Classic::NumberOf(field), Classic::NumberOf(QString::fromLatin1(field))}) {
            QCOMPARE(got.has_value(), isNumber);
            if (isNumber)
                QCOMPARE(*got, value);
        }
    }

    // CInt rounds half to even: 0.5 → 0, 1.5 → 2, 2.5 → 2, −2.5 → −2. The 16-bit range
    // −32768..32767 is checked after rounding. So 32767.5 becomes 32768 and overflows, while
    // −32768.5 becomes −32768 and fits. Infinity and NaN report Overflow with value 0.
    void cintOfNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("rounded");
        QTest::addColumn<Error>("error");
        const Error none = Error::None;
        QTest::newRow("0.5") << 0.5 << 0 << none;
        QTest::newRow("1.5") << 1.5 << 2 << none;
        QTest::newRow("2.5") << 2.5 << 2 << none;
        QTest::newRow("-2.5") << -2.5 << -2 << none;
        QTest::newRow("2.51") << 2.51 << 3 << none;
        QTest::newRow("highest") << 32767.49 << 32767 << none;
        QTest::newRow("lowest, half to even") << -32768.5 << -32768 << none;
        QTest::newRow("rounds past the top") << 32767.5 << 0 << Error::Overflow;
        QTest::newRow("below the bottom") << -32769.0 << 0 << Error::Overflow;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0
                                  << Error::Overflow;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0 << Error::Overflow;
    }
    void cintOfNumber() {
        QFETCH(double, value);
        QFETCH(int, rounded);
        QFETCH(Error, error);
        const auto got = Classic::CInt(value);
        QCOMPARE(got.error, error);
        QCOMPARE(got.value, rounded);
        // std::nearbyint under the default rounding mode rounds ties to even, so it serves as a
        // reference for RoundHalfEven. Non-finite inputs are left out of this check.
        if (std::isfinite(value))
            QCOMPARE(Classic::RoundHalfEven(value), std::nearbyint(value));
    }

    // Text goes through the whole-field reading: "12a" or an empty field is a TypeMismatch, not 12
    // or 0. A number read in full is then rounded and range-checked like CInt(double).
    void cintOfText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<Error>("error");
        QTest::newRow("leading zeros") << QByteArray("03") << 3 << Error::None;
        QTest::newRow("blanks around") << QByteArray(" 12 ") << 12 << Error::None;
        QTest::newRow("half to even") << QByteArray("2.5") << 2 << Error::None;
        QTest::newRow("lowest") << QByteArray("-32768") << -32768 << Error::None;
        QTest::newRow("rounds to 32768") << QByteArray("32767.5") << 0 << Error::Overflow;
        QTest::newRow("too large") << QByteArray("40000") << 0 << Error::Overflow;
        QTest::newRow("empty") << QByteArray() << 0 << Error::TypeMismatch;
        QTest::newRow("word") << QByteArray("March") << 0 << Error::TypeMismatch;
        QTest::newRow("number then text") << QByteArray("12a") << 0 << Error::TypeMismatch;
    }
    void cintOfText() {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QFETCH(Error, error);
        for (const auto got : {Classic::CInt(text), Classic::CInt(QString::fromLatin1(text))}) {
            QCOMPARE(got.error, error);
            QCOMPARE(got.value, value);
        }
    }

    // Rows for DateSerial. A month or day out of range carries into the year or month, and day 0
    // is the last day of the month before. Years 0–29 become 20xx and 30–99 become 19xx, applied
    // before the carry, so year 99 with month 13 gives 2000. Results must lie in
    // 100-01-01..9999-12-31, and an invalid QDate marks InvalidArgument.
    void dateSerial_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("date"); // invalid: Invalid procedure call
        QTest::newRow("plain") << 2012 << 3 << 5 << QDate(2012, 3, 5);
        QTest::newRow("month 13") << 2012 << 13 << 1 << QDate(2013, 1, 1);
        QTest::newRow("month 0") << 2012 << 0 << 1 << QDate(2011, 12, 1);
        QTest::newRow("month -1") << 2012 << -1 << 1 << QDate(2011, 11, 1);
        QTest::newRow("day 0") << 2012 << 3 << 0 << QDate(2012, 2, 29);
        QTest::newRow("day 30 of February") << 2013 << 2 << 30 << QDate(2013, 3, 2);
        // Month 14 of 2012 is February 2013, which has 28 days, so day 35 is 35 − 28 = 7 March.
        QTest::newRow("both carry") << 2012 << 14 << 35 << QDate(2013, 3, 7);
        // Year 1980, month 6 and day 0 give the day before 1 June, which is 31 May.
        QTest::newRow("relative to 1990") << 1990 - 10 << 8 - 2 << 1 - 1 << QDate(1980, 5, 31);
        QTest::newRow("many days") << 2000 << 1 << 32767 << QDate(2089, 9, 16);
        QTest::newRow("two-digit year 12") << 12 << 3 << 5 << QDate(2012, 3, 5);
        QTest::newRow("two-digit year 29") << 29 << 1 << 1 << QDate(2029, 1, 1);
        QTest::newRow("two-digit year 30") << 30 << 1 << 1 << QDate(1930, 1, 1);
        QTest::newRow("year 99 into 2000") << 99 << 13 << 1 << QDate(2000, 1, 1);
        QTest::newRow("first year") << 100 << 1 << 1 << QDate(100, 1, 1);
        QTest::newRow("last day") << 9999 << 12 << 31 << QDate(9999, 12, 31);
        // Year 100 is taken as written, not as a two-digit year, so month 0 falls in year 99 and
        // is refused.
        QTest::newRow("before the first year") << 100 << 0 << 1 << QDate();
        QTest::newRow("a day before") << 100 << 1 << 0 << QDate();
        QTest::newRow("after the last year") << 9999 << 13 << 1 << QDate();
        QTest::newRow("a day after") << 9999 << 12 << 32 << QDate();
        QTest::newRow("negative year") << -1 << 1 << 1 << QDate();
        QTest::newRow("largest year") << 32767 << 1 << 1 << QDate();
    }
    // The expected error follows from the row's date, and the value is compared only when a valid
    // date was expected.
    void dateSerial() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, date);
        const auto got = Classic::DateSerial(year, month, day);
        QCOMPARE(got.error, date.isValid() ? Error::None : Error::InvalidArgument);
        if (date.isValid())
            QCOMPARE(got.value, date);
    }

    // Rows for DatePlusTime. TimeSerial carries seconds into minutes and minutes into hours, and
    // every whole 24 hours, forward or back, moves the date. Largest: 32767 s is 9 h 6 min 7 s and
    // 32767 min is 546 h 7 min, so the total is 33322 h 13 min 7 s = 1388 days 10:13:07. Added to
    // 2012-03-05, that gives 2015-12-23.
    void datePlusTime_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<QDateTime>("result"); // invalid: Invalid procedure call
        const QDate d(2012, 3, 5);
        QTest::newRow("plain") << d << 9 << 7 << 5 << QDateTime(d, QTime(9, 7, 5));
        QTest::newRow("midnight") << d << 0 << 0 << 0 << QDateTime(d, QTime(0, 0));
        QTest::newRow("hour 24") << d << 24 << 0 << 0 << QDateTime(d.addDays(1), QTime(0, 0));
        QTest::newRow("hour 25") << d << 25 << 0 << 0 << QDateTime(d.addDays(1), QTime(1, 0));
        QTest::newRow("minute 90") << d << 0 << 90 << 0 << QDateTime(d, QTime(1, 30));
        QTest::newRow("second -1")
            << d << 0 << 0 << -1 << QDateTime(d.addDays(-1), QTime(23, 59, 59));
        QTest::newRow("hour -1") << d << -1 << 0 << 0 << QDateTime(d.addDays(-1), QTime(23, 0));
        QTest::newRow("largest") << d << 32767 << 32767 << 32767
                                 << QDateTime(QDate(2015, 12, 23), QTime(10, 13, 7));
        // One day past 9999-12-31, and in the next row one second before 100-01-01, both fall
        // outside the date range and report InvalidArgument.
        QTest::newRow("past the last day") << QDate(9999, 12, 31) << 24 << 0 << 0 << QDateTime();
        QTest::newRow("before the first day") << QDate(100, 1, 1) << 0 << 0 << -1 << QDateTime();
    }
    void datePlusTime() {
        QFETCH(QDate, date);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(QDateTime, result);
        // The time is built first and then added to the date; only the error of the combined
        // result is checked.
        const auto got = Classic::DatePlusTime(date, Classic::TimeSerial(hour, minute, second));
        QCOMPARE(got.error, result.isValid() ? Error::None : Error::InvalidArgument);
        if (result.isValid())
            QCOMPARE(got.value, result);
    }

    // The texts are compared exactly, so any change to a Description string must be made here as
    // well.
    void descriptions() {
        QCOMPARE(Classic::Description(Error::Overflow), QStringLiteral("Overflow"));
        QCOMPARE(Classic::Description(Error::TypeMismatch), QStringLiteral("Type mismatch"));
        QCOMPARE(Classic::Description(Error::InvalidArgument),
                 QStringLiteral("Invalid procedure call or argument"));
    }
};

// This runs every private slot under a QCoreApplication. initTestCase runs first, so the German
// default locale is in force for every row.
QTEST_GUILESS_MAIN(TestClassicConversions)
#include "tst_classicconversions.moc"
