// Array arithmetic: the six members on hand-worked cases, counts at and beyond the array, and the
// error box for sums that leave the range of doubles.
#include "Fakes.h"
#include "programs/CMath.h"

#include <QTest>
#include <cmath>
#include <limits>

using Values = QList<double>;
Q_DECLARE_METATYPE(Values)

namespace {
// Preset into the output before every call, so a row that expects this value proves the member
// wrote nothing; it has to differ from every real result in the table.
constexpr double kUntouched = -12345.5;
// A quiet NaN among the inputs makes the sum fail with the invalid-argument box rather than the
// overflow one.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs member `op` of the classic shape; `a` and `b` are the start value, offsets or argument.
bool run(const CMath& math, const QString& op, double& out, const Values& v, const Values& w,
         int count, double a, double b) {
    // The argument order differs per member: the count comes right after the array for max, min
    // and sum, after the offsets for squares and products, and polynom takes the point `a` before
    // its coefficients.
    if (op == "max")
        return math.ArrayMax(out, v, count, a);
    if (op == "min")
        return math.ArrayMin(out, v, count, a);
    if (op == "sum")
        return math.ArraySum(out, v, count);
    if (op == "squares")
        return math.ArraySquareSumOffs(out, v, a, count);
    if (op == "products")
        return math.ArrayProductSumOffs(out, v, w, a, b, count);
    if (op == "polynom")
        return math.PolynomValue(out, a, v, count);
    // A misspelt op in the table stops the whole run here instead of letting a row pass unchecked.
    qFatal("unknown op");
}
} // namespace

class TestCMath : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void members_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<Values>("v");
        QTest::addColumn<Values>("w");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("result"); // kUntouched: the output keeps the caller's value
        QTest::addColumn<QString>("box");   // the error box's text, empty for none

        const Values v123{1, 2, 3}, v153{1, 5, 3};
        QTest::newRow("sum of the first two")
            << "sum" << v123 << Values() << 2 << 0. << 0. << true << 3. << "";
        QTest::newRow("sum over more than the array")
            << "sum" << v123 << Values() << 4 << 0. << 0. << false << kUntouched << "";
        QTest::newRow("sum of none")
            << "sum" << v123 << Values() << 0 << 0. << 0. << true << 0. << "";
        // Even with an empty array a count of -3 succeeds with 0, so only a count above the
        // array's size is refused, as the rows with 4 show.
        QTest::newRow("negative count runs no step")
            << "sum" << Values() << Values() << -3 << 0. << 0. << true << 0. << "";
        QTest::newRow("max") << "max" << v153 << Values() << 3 << 0. << 0. << true << 5. << "";
        QTest::newRow("max below the start")
            << "max" << v153 << Values() << 3 << 10. << 0. << true << 10. << "";
        // The start value takes part in the comparison: from 0, neither -4 nor -1 is larger, so 0
        // comes back.
        QTest::newRow("max of negatives from 0")
            << "max" << Values{-4, -1} << Values() << 2 << 0. << 0. << true << 0. << "";
        QTest::newRow("max of none is the start")
            << "max" << v153 << Values() << 0 << 7. << 0. << true << 7. << "";
        QTest::newRow("max over more than the array")
            << "max" << v153 << Values() << 4 << 0. << 0. << false << kUntouched << "";
        QTest::newRow("min") << "min" << v153 << Values() << 3 << 100. << 0. << true << 1. << "";
        QTest::newRow("min above the start")
            << "min" << v153 << Values() << 3 << 0. << 0. << true << 0. << "";
        QTest::newRow("min of values above 100 from 100")
            << "min" << Values{101, 150} << Values() << 2 << 100. << 0. << true << 100. << "";
        // Sum of squared distances from a = 2: (1-2)² + (2-2)² + (3-2)² = 1 + 0 + 1 = 2.
        QTest::newRow("squares about 2")
            << "squares" << v123 << Values() << 3 << 2. << 0. << true << 2. << "";
        // Products of the offsets from a = 2 and b = 4: (1-2)(2-4) + (2-2)(4-4) + (3-2)(6-4) = 2 +
        // 0 + 2 = 4.
        QTest::newRow("products about 2 and 4")
            << "products" << v123 << Values{2, 4, 6} << 3 << 2. << 4. << true << 4. << "";
        // The count of 3 runs past y's two elements, so the call fails before writing the output,
        // just as when x is the short one.
        QTest::newRow("products with y shorter than the count")
            << "products" << v123 << Values{2, 4} << 3 << 2. << 4. << false << kUntouched << "";
        QTest::newRow("products with x shorter than the count")
            << "products" << Values{1} << Values{2, 4, 6} << 3 << 0. << 0. << false << kUntouched
            << "";
        // Coefficients run from the lowest power up: 1 + 2·2 + 3·2² = 1 + 4 + 12 = 17.
        QTest::newRow("polynom 1 + 2x + 3x^2 at 2")
            << "polynom" << v123 << Values() << 3 << 2. << 0. << true << 17. << "";
        QTest::newRow("polynom of no coefficient")
            << "polynom" << v123 << Values() << 0 << 2. << 0. << true << 0. << "";
        QTest::newRow("polynom with more coefficients than given")
            << "polynom" << v123 << Values() << 4 << 2. << 0. << false << kUntouched << "";
        // 1e308 + 1e308 = 2e308, above the largest double (about 1.8e308), so the sum fails with
        // the Overflow box.
        QTest::newRow("sum beyond doubles") << "sum" << Values{1e308, 1e308} << Values() << 2 << 0.
                                            << 0. << false << kUntouched << "Overflow";
        // 1e200 squared is 1e400, far beyond the range of doubles.
        QTest::newRow("square beyond doubles") << "squares" << Values{1e200} << Values() << 1 << 0.
                                               << 0. << false << kUntouched << "Overflow";
        // At x = 1e10 the second term is 1e300 · 1e10 = 1e310, so the value leaves the range of
        // doubles.
        QTest::newRow("polynom beyond doubles") << "polynom" << Values{1, 1e300} << Values() << 2
                                                << 1e10 << 0. << false << kUntouched << "Overflow";
        QTest::newRow("not a number in a sum")
            << "sum" << Values{1, kNaN} << Values() << 2 << 0. << 0. << false << kUntouched
            << "Invalid procedure call or argument";
    }
    void members() {
        QFETCH(QString, op);
        QFETCH(Values, v);
        QFETCH(Values, w);
        QFETCH(int, count);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(bool, ok);
        QFETCH(double, result);
        QFETCH(QString, box);
        FakeMessageBox messages;
        CMath math(messages);
        double out = kUntouched;
        QCOMPARE(run(math, op, out, v, w, count, a, b), ok);
        QCOMPARE(out, result);
        // Exactly one box when the row names one and none otherwise; a second box for the same
        // failure would fail this comparison.
        QCOMPARE(messages.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        if (!box.isEmpty()) {
            // Overflow and NaN alike come as a critical box titled Error.
            QCOMPARE(messages.shown[0].icon, MsgIcon::Critical);
            QCOMPARE(messages.shown[0].title, QStringLiteral("Error"));
        }
    }

    // An element equal to the maximum so far leaves it in place: the first of equals wins.
    void maxKeepsTheFirstOfEquals() {
        const double zero = 0.0;
        const double negZero = -0.0;
        // -0.0 and 0.0 compare equal, so only the sign bit tells which one Max returned; a set
        // sign bit means the start value stood.
        const MathResult r = CMath::Max(std::span(&zero, 1), 1, negZero);
        QVERIFY(r.ok());
        QVERIFY(std::signbit(r.value));
    }
};

QTEST_GUILESS_MAIN(TestCMath)
#include "tst_cmath.moc"
