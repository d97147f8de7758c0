// Calibration-line statistics: two worked examples computed by hand, the failure cases, the mended ones
// (falling lines, pairs that are degenerate within rounding, arithmetic beyond doubles), Student's
// t, and the measuring-range check in single precision.
#include "Fakes.h"
#include "programs/CCalibration.h"

#include <QTest>
#include <cmath>
#include <limits>

using Values = QList<double>;
// Registered so these types can serve as QTest data columns.
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(CalibrationFailure)
Q_DECLARE_METATYPE(CalibrationLine)
Q_DECLARE_METATYPE(CCalibration::RangeCheck)

namespace {
// The tolerance is relative for wanted values larger than 1 in size and absolute below: want
// 4.53609 with 1e-5 allows 4.54e-5, and want 0 allows 1e-5.
bool near(double got, double want, double tolerance) {
    return std::abs(got - want) <= tolerance * std::max(1.0, std::abs(want));
}

// On failure both values are printed to 12 significant digits.
#define COMPARE_NEAR(got, want, tol)                                                               \
    QVERIFY2(                                                                                      \
        near(got, want, tol),                                                                      \
        qPrintable(                                                                                \
            QStringLiteral(#got " = %1, expected %2").arg(got, 0, 'g', 12).arg(want, 0, 'g', 12)))

Values negated(const Values& v) {
    Values out;
    for (double d : v)
        out << -d;
    return out;
}
} // namespace

class TestCalibration : public QObject {
    Q_OBJECT
private slots:
    // The message texts below are compared in English.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // Values worked out by hand, to the places the method's documentation gives them.
    void workedExamples_data() {
        QTest::addColumn<Values>("x");
        QTest::addColumn<Values>("y");
        QTest::addColumn<int>("n");
        QTest::addColumn<CalibrationLine>("want");
        // Traced: XM = 2 and YM = 4.16667; Sxy = 4.5 over Sxx = 2 gives A1 = 2.25, and A0 =
        // 4.16667 − 4.5 = −0.33333. Residuals 0.0833, −0.1667 and 0.0833 give a standard deviation
        // of 0.204124 with one degree of freedom. Then SX0 = 0.204124 / 2.25 = 0.0907218 and VX0 =
        // 0.0907218 / 2 · 100 = 4.53609.
        QTest::newRow("three pairs")
            << Values{1, 2, 3} << Values{2, 4, 6.5} << 3
            << CalibrationLine{-0.33333, 2.25, 4.16667, 2, 0.0907218, 4.53609, 2.66764, 4.10567};
        QTest::newRow("five pairs")
            << Values{1, 2, 3, 4, 5} << Values{0.11, 0.19, 0.32, 0.39, 0.52} << 5
            << CalibrationLine{0, 0.102, 0.306, 3, 0.167912, 5.59705, 1.39222, 2.03792};
        // Zero residuals make every spread and limit exactly 0, and that must still count as
        // success.
        QTest::newRow("exactly on a line")
            << Values{1, 2, 3} << Values{2, 4, 6} << 3 << CalibrationLine{0, 2, 4, 2, 0, 0, 0, 0};
        // Only the first n pairs count; the editor passes all ten.
        QTest::newRow("unused pairs behind n")
            << Values{1, 2, 3, 0, 0} << Values{2, 4, 6.5, 9, 9} << 3
            << CalibrationLine{-0.33333, 2.25, 4.16667, 2, 0.0907218, 4.53609, 2.66764, 4.10567};
    }
    void workedExamples() {
        QFETCH(Values, x);
        QFETCH(Values, y);
        QFETCH(CalibrationLine, want);
        // The n column is not read; only the row with unused pairs needs a count below x.size().
        const int n =
            QTest::currentDataTag() == QLatin1String("unused pairs behind n") ? 3 : x.size();
        FakeMessageBox box;
        CCalibration calibration(box);
        double A0, A1, YM, XM, SX0, VX0, XN, XB;
        QVERIFY(calibration.Calculate(A0, A1, YM, XM, SX0, VX0, XN, XB, x, y, n));
        // A successful calculation shows no message.
        QVERIFY(box.shown.isEmpty());
        COMPARE_NEAR(A0, want.A0, 1e-5);
        COMPARE_NEAR(A1, want.A1, 1e-5);
        COMPARE_NEAR(YM, want.YM, 1e-5);
        COMPARE_NEAR(XM, want.XM, 1e-5);
        COMPARE_NEAR(SX0, want.SX0, 1e-5);
        COMPARE_NEAR(VX0, want.VX0, 1e-5);
        COMPARE_NEAR(XN, want.XN, 1e-5);
        COMPARE_NEAR(XB, want.XB, 1e-5);
    }

    // A falling line (absorbance that drops with concentration) is its rising mirror image seen
    // upside down: the deviation and the limits are the same positive quantities.
    void fallingLineGivesMagnitudes_data() {
        QTest::addColumn<Values>("x");
        QTest::addColumn<Values>("y");
        QTest::newRow("three pairs") << Values{1, 2, 3} << Values{2, 4, 6.5};
        QTest::newRow("five pairs")
            << Values{1, 2, 3, 4, 5} << Values{0.11, 0.19, 0.32, 0.39, 0.52};
        QTest::newRow("offset and noise")
            << Values{0.5, 1, 2, 4, 8} << Values{1.02, 1.049, 1.103, 1.196, 1.41};
    }
    // Negating every y flips the signs of A1 and A0, while the spread and limits stay positive and
    // equal to within 1e-12.
    void fallingLineGivesMagnitudes() {
        QFETCH(Values, x);
        QFETCH(Values, y);
        const CalibrationResult rising =
            CCalibration::CalculateLine(asSpan(x), asSpan(y), x.size());
        const Values down = negated(y);
        const CalibrationResult falling =
            CCalibration::CalculateLine(asSpan(x), asSpan(down), x.size());
        QVERIFY(rising.ok() && falling.ok());
        COMPARE_NEAR(falling.line.A1, -rising.line.A1, 1e-12);
        COMPARE_NEAR(falling.line.A0, -rising.line.A0, 1e-12);
        QVERIFY(falling.line.SX0 > 0 && falling.line.XN > 0 && falling.line.XB > 0);
        COMPARE_NEAR(falling.line.SX0, rising.line.SX0, 1e-12);
        COMPARE_NEAR(falling.line.VX0, rising.line.VX0, 1e-12);
        COMPARE_NEAR(falling.line.XN, rising.line.XN, 1e-12);
        COMPARE_NEAR(falling.line.XB, rising.line.XB, 1e-12);
    }

    void failures_data() {
        QTest::addColumn<Values>("x");
        QTest::addColumn<Values>("y");
        QTest::addColumn<int>("n");
        QTest::addColumn<CalibrationFailure>("failure");
        QTest::addColumn<QString>("box");
        using F = CalibrationFailure;
        // Fewer than three pairs is refused; an empty box column here means no message is shown.
        QTest::newRow("two pairs") << Values{1, 2} << Values{2, 4} << 2 << F::TooFewPairs << "";
        // n asks for three pairs but y holds two, so each array is checked against n.
        QTest::newRow("arrays shorter than n")
            << Values{1, 2, 3} << Values{2, 4} << 3 << F::TooFewElements << "";
        QTest::newRow("same x") << Values{2, 2, 2} << Values{1, 2, 3} << 3 << F::AllXEqual << "";
        // 0.1 + 0.2 differs from 0.3 in its last bit, yet the three x still count as equal.
        QTest::newRow("same x within rounding")
            << Values{0.1 + 0.2, 0.3, 0.3} << Values{1, 2, 3} << 3 << F::AllXEqual << "";
        QTest::newRow("same y") << Values{1, 2, 3} << Values{5, 5, 5} << 3 << F::ZeroSlope << "";
        QTest::newRow("same y within rounding")
            << Values{1, 2, 3} << Values{0.3, 0.1 + 0.2, 0.3} << 3 << F::ZeroSlope << "";
        // Moving the one-bit difference to the first y gives the same failure.
        QTest::newRow("same y within rounding, the first apart")
            << Values{1, 2, 3} << Values{0.1 + 0.2, 0.3, 0.3} << 3 << F::ZeroSlope << "";
        // A slope just above the rounding of scattered y: A1·Qx·A1 and (A0 − YM)² underflow to
        // 0 inside the intervals, which give 0/0 for the limits; every earlier step is finite.
        QTest::newRow("slope too small for the intervals")
            << Values{1, 2, 3} << Values{-1e-153, 2e-153, -1e-153 + 1e-163} << 3
            << F::InvalidOperation << "Invalid procedure call or argument";
        // YM = 4/3, so Sxy = (−1)(−1/3) + 0 + (1)(−1/3) = 0 and the slope is exactly 0.
        QTest::newRow("y that rise and fall back")
            << Values{1, 2, 3} << Values{1, 2, 1} << 3 << F::ZeroSlope << "";
        // The slope is 1.25 here, but XM = 0 makes VX0 = SX0 / XM a division by zero, reported
        // with a message.
        QTest::newRow("mean of x 0") << Values{-1, 0, 1} << Values{1, 2, 3.5} << 3
                                     << F::DivisionByZero << "Division by zero";
        // With zero residuals as well, the same x are reported as Overflow instead.
        QTest::newRow("mean of x 0 on an exact line")
            << Values{-1, 0, 1} << Values{1, 2, 3} << 3 << F::Overflow << "Overflow";
        // A zero slope is reported before XM = 0 comes into play.
        QTest::newRow("mean of x 0 and same y")
            << Values{-1, 0, 1} << Values{4, 4, 4} << 3 << F::ZeroSlope << "";
        // Squares such as (1e200)² = 1e400 exceed the largest double, about 1.8e308.
        QTest::newRow("sums beyond doubles")
            << Values{1e200, 2e200, 3e200} << Values{1, 2, 4} << 3 << F::Overflow << "Overflow";
        // Squares of 1e300 overflow the same way on the y side.
        QTest::newRow("absorbances beyond doubles")
            << Values{1, 2, 3} << Values{1e300, -1e300, 1e300} << 3 << F::Overflow << "Overflow";
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A NaN in the input is reported as an invalid operation.
        QTest::newRow("not a number")
            << Values{1, nan, 3} << Values{1, 2, 4} << 3 << F::InvalidOperation
            << "Invalid procedure call or argument";
    }
    void failures() {
        QFETCH(Values, x);
        QFETCH(Values, y);
        QFETCH(int, n);
        QFETCH(CalibrationFailure, failure);
        QFETCH(QString, box);
        // CalculateLine only classifies the failure; Calculate below must also show the box text
        // and leave all eight outputs untouched.
        QCOMPARE(CCalibration::CalculateLine(asSpan(x), asSpan(y), n).failure, failure);

        FakeMessageBox messages;
        CCalibration calibration(messages);
        double out[8];
        // Each output starts at 42, so any write on failure shows up.
        std::fill(std::begin(out), std::end(out), 42.0);
        QVERIFY(!calibration.Calculate(out[0], out[1], out[2], out[3], out[4], out[5], out[6],
                                       out[7], x, y, n));
        // An empty box column means no message at all.
        QCOMPARE(messages.texts(), box.isEmpty() ? QStringList() : QStringList{box});
        for (double o : out)
            QCOMPARE(o, 42.0);
    }

    void studentT_data() {
        QTest::addColumn<int>("f");
        QTest::addColumn<double>("t");
        // Two-sided 95 % values; f = 1 is the n − 2 degrees of freedom of three pairs.
        QTest::newRow("1") << 1 << 12.7065;
        QTest::newRow("2") << 2 << 4.3005;
        QTest::newRow("3") << 3 << 3.1842;
        QTest::newRow("8") << 8 << 2.3059;
    }
    void studentT() {
        QFETCH(int, f);
        QFETCH(double, t);
        const std::optional<double> got = CCalibration::StudentT95(f);
        QVERIFY(got);
        // The table gives four places, so 5e-5 is half a unit in the last place.
        QVERIFY2(std::abs(*got - t) < 5e-5, qPrintable(QString::number(*got, 'g', 10)));
    }

    void measRange_data() {
        QTest::addColumn<float>("mrb");
        QTest::addColumn<float>("mre");
        QTest::addColumn<float>("e0");
        QTest::addColumn<float>("slope");
        QTest::addColumn<CCalibration::RangeCheck>("check");
        using R = CCalibration::RangeCheck;
        // Paired rows bracket each bound: 2.0 passes and 2.1 fails above, −0.2 passes and −0.3
        // fails below, mirrored for a falling slope.
        QTest::newRow("0 to 2.0") << 0.f << 2.0f << 0.f << 1.f << R::Inside;
        QTest::newRow("0 to 2.1") << 0.f << 2.1f << 0.f << 1.f << R::Outside;
        QTest::newRow("-0.2 to 1") << -0.2f << 1.f << 0.f << 1.f << R::Inside;
        QTest::newRow("-0.3 to 1") << -0.3f << 1.f << 0.f << 1.f << R::Outside;
        QTest::newRow("falling: -2 to 0.2") << -2.f << 0.2f << 0.f << -1.f << R::Inside;
        QTest::newRow("falling: -2.1 to 0.2") << -2.1f << 0.2f << 0.f << -1.f << R::Outside;
        // A zero point of 0.5 shifts the tested values, and 0 to 1.5 still passes.
        QTest::newRow("zero point moves the window") << 0.f << 1.5f << 0.5f << 1.f << R::Inside;
        QTest::newRow("begin above end is not tested") << 1.f << 0.f << 0.f << 1.f << R::Inside;
        QTest::newRow("slope 0") << 0.f << 1.f << 0.f << 0.f << R::ZeroSlope;
        // 1e-39 is below the smallest normal float, about 1.18e-38.
        QTest::newRow("window beyond single precision")
            << 0.f << 1.f << 0.f << 1e-39f << R::Overflow;
    }
    void measRange() {
        QFETCH(float, mrb);
        QFETCH(float, mre);
        QFETCH(float, e0);
        QFETCH(float, slope);
        QFETCH(CCalibration::RangeCheck, check);
        QCOMPARE(CCalibration::MeasRange(mrb, mre, e0, slope), check);
        FakeMessageBox messages;
        CCalibration calibration(messages);
        // CheckMeasRange returns true only for Inside and shows a message only on Overflow.
        QCOMPARE(calibration.CheckMeasRange(mrb, mre, e0, slope),
                 check == CCalibration::RangeCheck::Inside);
        QCOMPARE(messages.texts(), check == CCalibration::RangeCheck::Overflow
                                       ? QStringList{"Overflow"}
                                       : QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCalibration)
#include "tst_calibration.moc"
