/*
 * Computes extremes, sums, offset sums and Horner polynomials over the first count elements of
 * spans. Each returns a MathResult that carries either the value or the reason there is none. Sums
 * and Horner steps check every partial result, so the first NaN or infinity ends the loop. The
 * QList members convert with asSpan and pass each result through deliver, which writes the output
 * only on success and shows the error box only for arithmetic failures.
 */
#include "programs/CMath.h"

#include "base/ErrorBox.h"

#include <cmath>

// These are the texts the error box shows; the silent failures have none.
QString MathFailureDescription(MathFailure failure) {
    switch (failure) {
    case MathFailure::Overflow:
        return QStringLiteral("Overflow");
    case MathFailure::DivisionByZero:
        return QStringLiteral("Division by zero");
    case MathFailure::InvalidOperation:
        return QStringLiteral("Invalid procedure call or argument");
    case MathFailure::None:
    case MathFailure::TooFewElements:
        break;
    }
    return {};
}

namespace {
// A count of 0 or less is never too few, so the loops below run no step.
bool tooFew(std::span<const double> values, int count) {
    return count > 0 && values.size() < size_t(count);
}

MathResult failed(MathFailure failure) {
    return {0, failure};
}

// Every partial result is tested, as the classic run time raises its error at the first one that
// leaves the range of doubles.
MathFailure checked(double value) {
    if (std::isnan(value))
        return MathFailure::InvalidOperation;
    if (std::isinf(value))
        return MathFailure::Overflow;
    return MathFailure::None;
}

// For example, adding 1e308 twice reaches infinity at the second term and reports Overflow with
// the value 0.
template <typename Term> MathResult sumOf(int count, Term term) {
    double s = 0;
    for (int i = 0; i < count; ++i) {
        s += term(i);
        if (const MathFailure f = checked(s); f != MathFailure::None)
            return failed(f);
    }
    return {s};
}
} // namespace

// The negated test lets the next entry replace a NaN maximum, and it makes a NaN entry the maximum
// until the entry after it. {1, NaN, 2} therefore gives 2, while a NaN in last place stays the
// result.
MathResult CMath::Max(std::span<const double> values, int count, double start) {
    if (tooFew(values, count))
        return failed(MathFailure::TooFewElements);
    double m = start;
    for (int i = 0; i < count; ++i)
        if (!(m >= values[i]))
            m = values[i];
    return {m};
}

// Here a NaN entry never passes the test and is skipped, while a NaN start stays the result.
MathResult CMath::Min(std::span<const double> values, int count, double start) {
    if (tooFew(values, count))
        return failed(MathFailure::TooFewElements);
    double m = start;
    for (int i = 0; i < count; ++i)
        if (m > values[i])
            m = values[i];
    return {m};
}

MathResult CMath::Sum(std::span<const double> values, int count) {
    if (tooFew(values, count))
        return failed(MathFailure::TooFewElements);
    return sumOf(count, [&](int i) { return values[i]; });
}

MathResult CMath::SquareSumOffs(std::span<const double> values, double offs, int count) {
    if (tooFew(values, count))
        return failed(MathFailure::TooFewElements);
    return sumOf(count, [&](int i) {
        const double d = values[i] - offs;
        return d * d;
    });
}

MathResult CMath::ProductSumOffs(std::span<const double> x, std::span<const double> y, double offsX,
                                 double offsY, int count) {
    if (tooFew(x, count) || tooFew(y, count))
        return failed(MathFailure::TooFewElements);
    return sumOf(count, [&](int i) { return (x[i] - offsX) * (y[i] - offsY); });
}

// Runs from the highest coefficient down: coeffs {1, 2, 3} at x = 2 give 3, then 3·2 + 2 = 8, then
// 8·2 + 1 = 17.
MathResult CMath::Polynom(double x, std::span<const double> coeffs, int polyOrder) {
    if (tooFew(coeffs, polyOrder))
        return failed(MathFailure::TooFewElements);
    double v = 0;
    for (int k = polyOrder - 1; k >= 0; --k) {
        v = v * x + coeffs[k];
        if (const MathFailure f = checked(v); f != MathFailure::None)
            return failed(f);
    }
    return {v};
}

// TooFewElements is an error in the caller's count and stays silent; out keeps its old value on
// any failure.
bool CMath::deliver(const MathResult& result, double& out) const {
    if (result.ok()) {
        out = result.value;
        return true;
    }
    if (result.failure != MathFailure::TooFewElements)
        ShowErrorBox(m_box, MathFailureDescription(result.failure));
    return false;
}

bool CMath::ArrayMax(double& dblArrayMax, const QList<double>& dblArray, int intCnt,
                     double dblStart) const {
    return deliver(Max(asSpan(dblArray), intCnt, dblStart), dblArrayMax);
}

bool CMath::ArrayMin(double& dblArrayMin, const QList<double>& dblArray, int intCnt,
                     double dblStart) const {
    return deliver(Min(asSpan(dblArray), intCnt, dblStart), dblArrayMin);
}

bool CMath::ArraySum(double& dblArraySum, const QList<double>& dblArray, int intCnt) const {
    return deliver(Sum(asSpan(dblArray), intCnt), dblArraySum);
}

bool CMath::ArraySquareSumOffs(double& dblArraySquareSumOffs, const QList<double>& dblArray,
                               double dblOffs, int intCnt) const {
    return deliver(SquareSumOffs(asSpan(dblArray), dblOffs, intCnt), dblArraySquareSumOffs);
}

bool CMath::ArrayProductSumOffs(double& dblArrayProductSumOffs, const QList<double>& dblArrayX,
                                const QList<double>& dblArrayY, double dblOffsX, double dblOffsY,
                                int intCnt) const {
    return deliver(ProductSumOffs(asSpan(dblArrayX), asSpan(dblArrayY), dblOffsX, dblOffsY, intCnt),
                   dblArrayProductSumOffs);
}

bool CMath::PolynomValue(double& dblPolynomValue, double dblX, const QList<double>& dblCoeffs,
                         int intPolyOrder) const {
    return deliver(Polynom(dblX, asSpan(dblCoeffs), intPolyOrder), dblPolynomValue);
}
