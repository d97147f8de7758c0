// The program editor's entry rules and the texts it writes into a program: what reaches the
// program file and the meter's commands must never carry ";", "," or a line end, nor exponent
// notation where the meter reads a plain number.
#include "Fakes.h"

#include "programs/ProgEditRules.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>

using namespace ProgEditRules;

// Lets the Box enum be a test data column.
Q_DECLARE_METATYPE(ProgEditRules::Box)

class TestEditRules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The numbers must not follow the user's locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The question and warning texts are compared in English.
        useEdition(QStringLiteral("eng"));
    }

    // Only exactly three ASCII digits from 900 to 999 pass: signs, blanks, a decimal point,
    // exponent notation and digits of other scripts are refused.
    void progNum_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("950") << "950" << true;
        QTest::newRow("lowest") << "900" << true;
        QTest::newRow("highest") << "999" << true;
        QTest::newRow("below") << "899" << false;
        QTest::newRow("above") << "1000" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("exponent") << "9e2" << false;
        QTest::newRow("decimal") << "9.5" << false;
        QTest::newRow("sign") << "+95" << false;
        QTest::newRow("leading blank") << " 95" << false;
        QTest::newRow("trailing blank") << "950 " << false;
        QTest::newRow("two digits") << "95" << false;
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0669\u0665\u0660") << false;
        QTest::newRow("fullwidth digits") << QString::fromUtf8("\uff19\uff15\uff10") << false;
    }
    void progNum() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidProgNum(text), valid);
    }

    // Comma and semicolon become "." in every box; Text boxes turn blanks into "_" while Model and
    // Number keep them.
    void cleanEntry_data() {
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("decimal comma in MRB") << Box::Number << "1,5"
                                              << "1.5";
        QTest::newRow("semicolon in A0") << Box::Number << "0;5"
                                         << "0.5";
        QTest::newRow("blank kept in a number") << Box::Number << "1 5"
                                                << "1 5";
        QTest::newRow("citation form") << Box::Text << "a b;c"
                                       << "a_b.c";
        QTest::newRow("unit comma") << Box::Text << "mg,l"
                                    << "mg.l";
        QTest::newRow("model keeps blanks") << Box::Model << "a b"
                                            << "a b";
        QTest::newRow("model separators") << Box::Model << "a;b,c"
                                          << "a.b.c";
        QTest::newRow("value pair comma") << Box::ValuePair << "2,5"
                                          << "2.5";
        QTest::newRow("value pair semicolon") << Box::ValuePair << "2;5"
                                              << "2.5";
        QTest::newRow("number box separators") << Box::ProgNum << "9,5;"
                                               << "9.5.";
        // Line ends at either end are dropped; inside, Model turns a run of them into one blank
        // ("ab\r\n\r\ncd" gives "ab cd"), Text turns one into "_" and a bare CR in a value pair
        // becomes a blank.
        QTest::newRow("pasted line end") << Box::Text << "mg/l\r\n"
                                         << "mg/l";
        QTest::newRow("pasted lines in model") << Box::Model << "ab\r\n\r\ncd"
                                               << "ab cd";
        QTest::newRow("pasted lines in unit") << Box::Text << "ab\ncd"
                                              << "ab_cd";
        QTest::newRow("pasted number") << Box::Number << "\r\n1,5\r\n"
                                       << "1.5";
        QTest::newRow("bare CR") << Box::ValuePair << "1\r2"
                                 << "1 2";
        QTest::newRow("unicode line separator")
            << Box::Model << QString::fromUtf8("a\u2028b\u2029") << "a b";
        QTest::newRow("plain text untouched") << Box::Model << "PO4-P"
                                              << "PO4-P";
    }
    void cleanEntry() {
        QFETCH(Box, box);
        QFETCH(QString, text);
        QFETCH(QString, cleaned);
        const QString got = CleanEntry(box, text);
        QCOMPARE(got, cleaned);
        // Whatever the row, the result must carry none of the four characters that would break the
        // program file or a meter command.
        for (const char* banned : {";", ",", "\r", "\n"})
            QVERIFY(!got.contains(QLatin1String(banned)));
    }

    // The whole trimmed text must be one number, otherwise the result is empty ("1.5mg", "1.2.3");
    // a valid number is rewritten in general form: trailing zeros and "-0" vanish, "1e3" becomes
    // "1000".
    void normaliseValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("trailing zero") << "2.50"
                                       << "2.5";
        QTest::newRow("letter") << "x"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("integer") << "3"
                                 << "3";
        QTest::newRow("blanks around") << " 3 "
                                       << "3";
        QTest::newRow("leading point") << ".5"
                                       << "0.5";
        QTest::newRow("trailing point") << "1."
                                        << "1";
        QTest::newRow("negative") << "-0.50"
                                  << "-0.5";
        QTest::newRow("negative zero") << "-0.0"
                                       << "0";
        QTest::newRow("exponent") << "1e3"
                                  << "1000";
        QTest::newRow("small") << "0.00001"
                               << "0.00001";
        // Below 0.00001 the form switches to exponent notation, and beyond 15 significant digits
        // to a rounded mantissa: 123456789012345678 gives "1.23456789012346E+17".
        QTest::newRow("very small") << "0.000001"
                                    << "1E-06";
        QTest::newRow("very large") << "123456789012345678"
                                    << "1.23456789012346E+17";
        QTest::newRow("unit behind") << "1.5mg"
                                     << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "";
        QTest::newRow("non-latin") << QString::fromUtf8("1\u00b75") << "";
    }
    void normaliseValue() {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        QCOMPARE(NormaliseValue(text), normalised);
    }

    void generalNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.5") << 1.5 << "1.5";
        // At most 15 significant digits are printed, which hides the rounding noise of 0.1 + 0.2.
        QTest::newRow("rounding noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("many digits") << 123456789.123 << "123456789.123";
        QTest::newRow("lower bound") << 1e-5 << "0.00001";
        // Below 1e-5 and for large values the exponent carries a sign and at least two digits.
        QTest::newRow("below") << 1.5e-7 << "1.5E-07";
        QTest::newRow("large") << 1e20 << "1E+20";
        QTest::newRow("fifteen digits") << 123456789012345.0 << "123456789012345";
    }
    void generalNumber() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GeneralNumber(value), text);
    }

    // Scientific keeps four significant digits with a signed exponent of at least two digits;
    // OneDecimal and ThreeDecimals are fixed-point forms.
    void formats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("scientific");
        QTest::addColumn<QString>("oneDecimal");
        QTest::addColumn<QString>("threeDecimals");
        QTest::newRow("zero") << 0.0 << "0.000E+00"
                              << "0.0"
                              << "0.000";
        // Negative zero is printed without a minus sign in all three forms.
        QTest::newRow("negative zero") << -0.0 << "0.000E+00"
                                       << "0.0"
                                       << "0.000";
        QTest::newRow("half") << 0.5 << "5.000E-01"
                              << "0.5"
                              << "0.500";
        QTest::newRow("mean") << 0.75 << "7.500E-01"
                              << "0.8"
                              << "0.750";
        QTest::newRow("one and a half") << 1.5 << "1.500E+00"
                                        << "1.5"
                                        << "1.500";
        QTest::newRow("four digits up") << 0.0123456 << "1.235E-02"
                                        << "0.0"
                                        << "0.012";
        // A value typed as a tie rounds up in every form, as the exact tie 12345 does.
        QTest::newRow("typed tie goes up") << 0.012345 << "1.235E-02"
                                           << "0.0"
                                           << "0.012";
        QTest::newRow("exact tie goes up") << 12345.0 << "1.235E+04"
                                           << "12345.0"
                                           << "12345.000";
        // Rounding can carry into a new digit: 9.99951 becomes "1.000E+01" and "10.0".
        QTest::newRow("carry") << 9.99951 << "1.000E+01"
                               << "10.0"
                               << "10.000";
        QTest::newRow("negative") << -0.5 << "-5.000E-01"
                                  << "-0.5"
                                  << "-0.500";
        // Scientific keeps the sign of a tiny value, while the fixed forms show plain zeros
        // without a minus sign.
        QTest::newRow("noise") << -5.551e-17 << "-5.551E-17"
                               << "0.0"
                               << "0.000";
        QTest::newRow("per cent") << 4.75 << "4.750E+00"
                                  << "4.8"
                                  << "4.750";
        QTest::newRow("large") << 123.45 << "1.235E+02"
                               << "123.5"
                               << "123.450";
        QTest::newRow("three-digit exponent") << 1.5e-120 << "1.500E-120"
                                              << "0.0"
                                              << "0.000";
    }
    void formats() {
        QFETCH(double, value);
        QFETCH(QString, scientific);
        QFETCH(QString, oneDecimal);
        QFETCH(QString, threeDecimals);
        QCOMPARE(Scientific(value), scientific);
        QCOMPARE(OneDecimal(value), oneDecimal);
        QCOMPARE(ThreeDecimals(value), threeDecimals);
    }

    // The result keeps four significant digits without exponent notation, padding large values
    // with zeros (123456 gives "123500") and writing small ones in full.
    void takeOver_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("text");
        QTest::newRow("four significant digits") << 0.0123456 << 1.0 << "0.01235";
        QTest::newRow("slope") << 0.5 << 1.0 << "0.5";
        // Values this small against the data scale count as noise and become "0": 1e-12 at scale
        // 1e-3 is cut while 2e-12 survives, and a scale of 0 cuts nothing.
        QTest::newRow("zero point noise") << -5.551e-17 << 1.5 << "0";
        QTest::newRow("zero") << 0.0 << 1.0 << "0";
        QTest::newRow("negative zero") << -0.0 << 1.0 << "0";
        QTest::newRow("large") << 1234.5678 << 1.0 << "1235";
        QTest::newRow("larger") << 123456.0 << 1.0 << "123500";
        QTest::newRow("small negative") << -0.000123456 << 1.0 << "-0.0001235";
        QTest::newRow("small but real") << 2.5e-7 << 2.0 << "0.00000025";
        QTest::newRow("carry") << 9.99951 << 1.0 << "10";
        QTest::newRow("at the noise edge") << 1e-12 << 1e-3 << "0";
        QTest::newRow("above the noise edge") << 2e-12 << 1e-3 << "0.000000000002";
        QTest::newRow("no data scale") << 1e-20 << 0.0 << "0.00000000000000000001";
        // A value that is not finite gives an empty text.
        QTest::newRow("not finite") << std::numeric_limits<double>::quiet_NaN() << 1.0 << "";
    }
    void takeOver() {
        QFETCH(double, value);
        QFETCH(double, scale);
        QFETCH(QString, text);
        const QString got = TakeOverText(value, scale);
        QCOMPARE(got, text);
        QVERIFY(!got.contains(QLatin1Char('E')) && !got.contains(QLatin1Char('e')));
        QVERIFY(!got.contains(QLatin1Char(',')));
    }

    // An existing folder is joined to "PROG <number>.csv" with a single slash, even when it
    // already ends in one; a missing or empty folder leaves the bare name.
    void defaultFileName_data() {
        QTest::addColumn<QString>("workDir");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder") << "/home/lab/Progs" << true << "/home/lab/Progs/PROG 950.csv";
        QTest::newRow("folder with slash")
            << "/home/lab/Progs/" << true << "/home/lab/Progs/PROG 950.csv";
        QTest::newRow("missing folder") << "/home/lab/Progs" << false << "PROG 950.csv";
        QTest::newRow("no folder") << "" << false << "PROG 950.csv";
    }
    void defaultFileName() {
        QFETCH(QString, workDir);
        QFETCH(bool, exists);
        QFETCH(QString, name);
        QCOMPARE(DefaultProgFileName(workDir, exists, QStringLiteral("950")), name);
    }

    void saveDialog() {
        QTemporaryDir dir;
        // A real temporary folder is used so that it exists, and the "/gone" path below does not,
        // which falls back to the bare name.
        const FileDialogRequest r = SaveDialogRequest(dir.path(), QStringLiteral("950"));
        QCOMPARE(r.title, QStringLiteral("Save as"));
        // The filter text holds the description and the pattern separated by "|"; overwrite is
        // prompted and the file need not exist.
        QCOMPARE(r.filter, QStringLiteral("CSV (separator-delimited) (*.csv)|*.csv"));
        QCOMPARE(r.fileName, dir.path() + QStringLiteral("/PROG 950.csv"));
        QVERIFY(r.overwritePrompt);
        QVERIFY(!r.fileMustExist);
        QCOMPARE(
            SaveDialogRequest(dir.path() + QStringLiteral("/gone"), QStringLiteral("950")).fileName,
            QStringLiteral("PROG 950.csv"));
    }

    void bareFileName() {
        // The folder part is dropped, and a name without one is returned as it is.
        QCOMPARE(BareFileName(QStringLiteral("/home/lab/PROG 950.csv")),
                 QStringLiteral("PROG 950.csv"));
        QCOMPARE(BareFileName(QStringLiteral("PROG 950.csv")), QStringLiteral("PROG 950.csv"));
    }
};

QTEST_GUILESS_MAIN(TestEditRules)
#include "tst_editrules.moc"
