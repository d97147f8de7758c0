/*
 * Fits a least-squares line through n (x, y) pairs and derives its figures of merit in a chain of
 * checked steps. The sums about the means come from CMath, and the degeneracy tests then reject
 * flat or uncorrelated data. Slope and zero point, residual deviation, method deviation and
 * variation, and the detection and quantification limits follow, each tested for NaN or infinity.
 * The first failure ends CalculateLine with an all-zero line and its reason. The classic members
 * wrap the pure functions and show the error box only for the arithmetic failures.
 */
#include "programs/CCalibration.h"

#include "base/ErrorBox.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {
// A spread or a correlation this small relative to the values is rounding noise, not data.
constexpr double kRounding = 64 * std::numeric_limits<double>::epsilon();

// Maps a CMath failure one to one onto the calibration reasons; a value outside the enumerators
// falls through to InvalidOperation.
CalibrationFailure fromMath(MathFailure f) {
    switch (f) {
    case MathFailure::None:
        return CalibrationFailure::None;
    case MathFailure::TooFewElements:
        return CalibrationFailure::TooFewElements;
    case MathFailure::Overflow:
        return CalibrationFailure::Overflow;
    case MathFailure::DivisionByZero:
        return CalibrationFailure::DivisionByZero;
    case MathFailure::InvalidOperation:
        return CalibrationFailure::InvalidOperation;
    }
    return CalibrationFailure::InvalidOperation;
}

// NaN counts as an invalid operation and either infinity as an overflow, the same split that CMath
// uses for its partial sums.
CalibrationFailure checked(double value) {
    if (std::isnan(value))
        return CalibrationFailure::InvalidOperation;
    if (std::isinf(value))
        return CalibrationFailure::Overflow;
    return CalibrationFailure::None;
}

// What the prediction interval needs, seen with a rising line: for a falling one y, A0 and YM
// are mirrored, so that the limits are the same positive quantities as for the mirror image.
struct IntervalTerms {
    // sy is the residual standard deviation, t Student's t, XM the mean of x and Qx the sum of
    // squares of x about it; limits always fills A1 with the slope's magnitude.
    double sy, t, A1, A0, YM, XM, Qx;
    int n;
};

// Turns a deviation in y into one in x: sy·t divided by the slope.
double factor(const IntervalTerms& k) {
    return (k.sy * k.t) / k.A1;
}

// The 1 stands for the single new reading and 1/n for the mean of the n pairs; for example, n = 4
// gives 1.25.
double tail(const IntervalTerms& k) {
    return 1.0 / k.n + 1;
}

// Inverse of the line: the x whose predicted y is y.
double XFromY(double y, const IntervalTerms& k) {
    return (y - k.A0) / k.A1;
}

// Half-width in x of the prediction interval at concentration x, which grows with the distance
// from XM.
double ConfIntervalX(double x, const IntervalTerms& k) {
    const double d = x - k.XM;
    return factor(k) * std::sqrt(d * d / k.Qx + tail(k));
}

// The same half-width for the x that reading y maps to: (y − YM)/A1 is that x's distance from XM,
// so the squared term is d²/(A1²·Qx).
double ConfIntervalXAtY(double y, const IntervalTerms& k) {
    const double d = y - k.YM;
    return factor(k) * std::sqrt(d * d / (k.A1 * k.Qx * k.A1) + tail(k));
}

// Multiplying by the slope turns an x half-width back into a y half-width.
double ConfIntervalYAtY(double y, const IntervalTerms& k) {
    return k.A1 * ConfIntervalXAtY(y, k);
}

double ConfIntervalYAtX(double x, const IntervalTerms& k) {
    return k.A1 * ConfIntervalX(x, k);
}

// Detection limit: r is the y half-width at the zero point, and the limit is twice the x
// half-width at the reading A0 + r.
double LimitOfDetection(const IntervalTerms& k) {
    const double r = ConfIntervalYAtY(k.A0, k);
    return 2 * ConfIntervalXAtY(k.A0 + r, k);
}

// Quantification limit: x1 is the x half-width at x = 0, and yb is the reading two y half-widths
// above the zero point at x1; the limit is the x of yb plus that x's own half-width.
double LimitOfQuantification(const IntervalTerms& k) {
    const double x1 = ConfIntervalX(0, k);
    const double yb = k.A0 + 2 * ConfIntervalYAtX(x1, k);
    return ConfIntervalXAtY(yb, k) + XFromY(yb, k);
}

// Largest absolute value among the first n entries; 0 when n is 0.
double maxMagnitude(std::span<const double> v, int n) {
    double m = 0;
    for (int i = 0; i < n; ++i)
        m = std::max(m, std::abs(v[i]));
    return m;
}

// The values do not spread beyond the rounding of their size (all equal, or nearly so).
bool flat(std::span<const double> v, int n, double squareSum) {
    // Compares the root-mean-square spread with the largest magnitude. For example, x values near
    // 1e6 that differ by only 1e-12 count as flat even though Qx is not 0.
    return std::sqrt(squareSum / n) <= kRounding * maxMagnitude(v, n);
}

// The sums about the means that the line and its degeneracy tests are made of.
struct Moments {
    double XM = 0, YM = 0, Qxy = 0, Qx = 0, Qy = 0;
};

// Takes a sum into `out`, or tells why there is none.
CalibrationFailure take(const MathResult& r, double& out) {
    if (!r.ok())
        return fromMath(r.failure);
    out = r.value;
    return CalibrationFailure::None;
}

// The means come first because the offset sums need them; n ≥ 3 here, so the divisions are by a
// positive count. A span shorter than n gives TooFewElements, and an overflow stops at that sum.
CalibrationFailure moments(std::span<const double> x, std::span<const double> y, int n,
                           Moments& m) {
    CalibrationFailure f = take(CMath::Sum(x, n), m.XM);
    if (f == CalibrationFailure::None)
        f = take(CMath::Sum(y, n), m.YM);
    if (f != CalibrationFailure::None)
        return f;
    m.XM /= n;
    m.YM /= n;
    f = take(CMath::ProductSumOffs(x, y, m.XM, m.YM, n), m.Qxy);
    if (f == CalibrationFailure::None)
        f = take(CMath::SquareSumOffs(x, m.XM, n), m.Qx);
    if (f == CalibrationFailure::None)
        f = take(CMath::SquareSumOffs(y, m.YM, n), m.Qy);
    return f;
}

// Equal x leave no slope to fit. The second test rejects constant y, an exact zero Qxy, and a
// correlation |Qxy|/√(Qx·Qy) no larger than n times the rounding bound.
CalibrationFailure degeneracy(std::span<const double> x, std::span<const double> y, int n,
                              const Moments& m) {
    if (m.Qx == 0 || flat(x, n, m.Qx))
        return CalibrationFailure::AllXEqual;
    if (m.Qxy == 0 || flat(y, n, m.Qy) ||
        std::abs(m.Qxy) <= kRounding * n * std::sqrt(m.Qx) * std::sqrt(m.Qy))
        return CalibrationFailure::ZeroSlope;
    return CalibrationFailure::None;
}

// Each partial sum of squared residuals is checked, and the divisor n − 2 counts the two fitted
// parameters. Example x = {1,2,3}, y = {1,3,4}: A1 = 1.5, A0 = −1/3, residuals 1/6, −1/3, 1/6,
// sres = 1/6, sy ≈ 0.408.
CalibrationFailure residualDeviation(std::span<const double> x, std::span<const double> y, int n,
                                     const CalibrationLine& line, double& sy) {
    double sres = 0;
    for (int i = 0; i < n; ++i) {
        const double d = line.A1 * x[i] + line.A0 - y[i];
        sres += d * d;
        if (const CalibrationFailure f = checked(sres); f != CalibrationFailure::None)
            return f;
    }
    sy = std::sqrt(sres / (n - 2));
    return CalibrationFailure::None;
}

// VX0 is SX0 as a percentage of the mean of x: in the example, SX0 ≈ 0.272 and XM = 2 give about
// 13.6. A zero mean reports Overflow when SX0 is also 0 and DivisionByZero otherwise.
CalibrationFailure variation(CalibrationLine& line) {
    if (line.XM == 0)
        return line.SX0 == 0 ? CalibrationFailure::Overflow : CalibrationFailure::DivisionByZero;
    line.VX0 = line.SX0 * 100 / line.XM;
    return checked(line.VX0);
}

CalibrationFailure limits(CalibrationLine& line, const Moments& m, double sy, int n) {
    // The degrees of freedom n − 2 are at least 1 here, so a missing t comes only from a failing
    // polynomial, and it is reported as DivisionByZero.
    const std::optional<double> t = CCalibration::StudentT95(n - 2);
    if (!t)
        return CalibrationFailure::DivisionByZero;
    // s mirrors a falling line onto its rising image, so the limits come out as positive
    // magnitudes; XM and Qx do not change under the mirror.
    const double s = line.A1 < 0 ? -1 : 1;
    const IntervalTerms k{sy, *t, std::abs(line.A1), s * line.A0, s * m.YM, m.XM, m.Qx, n};
    line.XN = LimitOfDetection(k);
    line.XB = LimitOfQuantification(k);
    if (const CalibrationFailure f = checked(line.XN); f != CalibrationFailure::None)
        return f;
    return checked(line.XB);
}

// Every failure returns an all-zero line, so callers test the failure before using the line.
CalibrationResult fail(CalibrationFailure f) {
    return {CalibrationLine{}, f};
}
} // namespace

// Only the three arithmetic failures count; too few pairs, equal x and a zero slope are outcomes
// of the data.
bool CalibrationResult::isRunTimeError() const {
    return failure == CalibrationFailure::Overflow ||
           failure == CalibrationFailure::DivisionByZero ||
           failure == CalibrationFailure::InvalidOperation;
}

// Gives the error box text for the arithmetic failures and an empty string for the rest.
QString CalibrationResult::description() const {
    switch (failure) {
    case CalibrationFailure::Overflow:
        return MathFailureDescription(MathFailure::Overflow);
    case CalibrationFailure::DivisionByZero:
        return MathFailureDescription(MathFailure::DivisionByZero);
    case CalibrationFailure::InvalidOperation:
        return MathFailureDescription(MathFailure::InvalidOperation);
    default:
        return {};
    }
}

// Takes exp of a cubic in 1/f, so as f grows the result tends to exp of the constant coefficient.
std::optional<double> CCalibration::StudentT95(int f) {
    if (f == 0)
        return std::nullopt;
    static constexpr double c[4] = {0.673214, 1.197423, 0.822983, -0.151507};
    const MathResult v = CMath::Polynom(1.0 / f, c, 4);
    if (!v.ok())
        return std::nullopt;
    return std::exp(v.value);
}

CalibrationResult CCalibration::CalculateLine(std::span<const double> x, std::span<const double> y,
                                              int n) {
    if (n < 3)
        return fail(CalibrationFailure::TooFewPairs);
    Moments m;
    if (const CalibrationFailure f = moments(x, y, n, m); f != CalibrationFailure::None)
        return fail(f);
    if (const CalibrationFailure f = degeneracy(x, y, n, m); f != CalibrationFailure::None)
        return fail(f);
    CalibrationLine line;
    line.XM = m.XM;
    line.YM = m.YM;
    // Least-squares slope Qxy/Qx; the line passes through the point of means, which fixes A0.
    line.A1 = m.Qxy / m.Qx;
    line.A0 = m.YM - line.A1 * m.XM;
    // Either coefficient can leave the range of doubles: A1 through a tiny Qx, and A0 through its
    // product with XM.
    for (double v : {line.A1, line.A0})
        if (const CalibrationFailure f = checked(v); f != CalibrationFailure::None)
            return fail(f);
    double sy = 0;
    if (const CalibrationFailure f = residualDeviation(x, y, n, line, sy);
        f != CalibrationFailure::None)
        return fail(f);
    // A falling line is as good a calibration as a rising one: its deviation is a magnitude.
    line.SX0 = sy / std::abs(line.A1);
    if (const CalibrationFailure f = checked(line.SX0); f != CalibrationFailure::None)
        return fail(f);
    if (const CalibrationFailure f = variation(line); f != CalibrationFailure::None)
        return fail(f);
    if (const CalibrationFailure f = limits(line, m, sy, n); f != CalibrationFailure::None)
        return fail(f);
    return {line, CalibrationFailure::None};
}

// Both concentrations are worked out in double and compared as floats, and a negative slope swaps
// them, hence min and max. Inside needs the range's begin at or above the lower one and its end at
// or below the higher one.
CCalibration::RangeCheck CCalibration::MeasRange(float sngMRB, float sngMRE, float sngE0,
                                                 float sngSlope) {
    if (sngSlope == 0)
        return RangeCheck::ZeroSlope;
    const double e0 = sngE0, slope = sngSlope;
    const double c2 = (2.0f - e0) / slope;
    const double c1 = (-0.2f - e0) / slope;
    // A quotient beyond float range, or NaN, fails these negated comparisons and is reported
    // before the float casts.
    if (!(std::abs(c1) <= FLT_MAX) || !(std::abs(c2) <= FLT_MAX))
        return RangeCheck::Overflow;
    const float low = std::min(float(c1), float(c2));
    const float high = std::max(float(c1), float(c2));
    return sngMRE <= high && sngMRB >= low ? RangeCheck::Inside : RangeCheck::Outside;
}

bool CCalibration::Calculate(double& dblA0, double& dblA1, double& dblYM, double& dblXM,
                             double& dblSX0, double& dblVX0, double& dblXN, double& dblXB,
                             const QList<double>& dblArrayX, const QList<double>& dblArrayY,
                             int intCnt) const {
    // The outputs stay untouched on any failure, and the error box shows only for the arithmetic
    // failures.
    const CalibrationResult r = CalculateLine(asSpan(dblArrayX), asSpan(dblArrayY), intCnt);
    if (!r.ok()) {
        if (r.isRunTimeError())
            ShowErrorBox(m_box, r.description());
        return false;
    }
    const CalibrationLine& l = r.line;
    dblXM = l.XM;
    dblYM = l.YM;
    dblA1 = l.A1;
    dblA0 = l.A0;
    dblSX0 = l.SX0;
    dblVX0 = l.VX0;
    dblXN = l.XN;
    dblXB = l.XB;
    return true;
}

bool CCalibration::CheckMeasRange(float sngMRB, float sngMRE, float sngE0, float sngSlope) const {
    // Returns true only for Inside; the error box appears for Overflow alone, so ZeroSlope and
    // Outside both give a silent false.
    const RangeCheck r = MeasRange(sngMRB, sngMRE, sngE0, sngSlope);
    if (r == RangeCheck::Overflow)
        ShowErrorBox(m_box, MathFailureDescription(MathFailure::Overflow));
    return r == RangeCheck::Inside;
}
