#pragma once
// Array arithmetic over the first n elements of arrays of doubles: extremes, sums, sums of squares
// and of products about offsets, the value of a polynomial. The pure forms return their result as
// a value; the members of the classic shape fill their first argument only on success and show the
// standard error box for an arithmetic failure.
#include <QList>
#include <QString>
#include <span>

class IMessageBox;

// Why a calculation gave no number. The arithmetic failures carry the description that the error
// box shows; too few elements is silent.
enum class MathFailure { None, TooFewElements, Overflow, DivisionByZero, InvalidOperation };
QString MathFailureDescription(MathFailure failure);

struct MathResult {
    double value = 0;
    MathFailure failure = MathFailure::None;
    bool ok() const { return failure == MathFailure::None; }
};

class CMath {
public:
    explicit CMath(IMessageBox& box) : m_box(box) {}

    // A count of 0 or less runs no step: the start value, or 0 for the sums and the polynomial.
    static MathResult Max(std::span<const double> values, int count, double start);
    static MathResult Min(std::span<const double> values, int count, double start);
    static MathResult Sum(std::span<const double> values, int count);
    static MathResult SquareSumOffs(std::span<const double> values, double offs, int count);
    static MathResult ProductSumOffs(std::span<const double> x, std::span<const double> y,
                                     double offsX, double offsY, int count);
    // Horner's scheme; coeffs[0] is the constant term, `polyOrder` the number of coefficients.
    static MathResult Polynom(double x, std::span<const double> coeffs, int polyOrder);

    bool ArrayMax(double& dblArrayMax, const QList<double>& dblArray, int intCnt,
                  double dblStart) const;
    bool ArrayMin(double& dblArrayMin, const QList<double>& dblArray, int intCnt,
                  double dblStart) const;
    bool ArraySum(double& dblArraySum, const QList<double>& dblArray, int intCnt) const;
    bool ArraySquareSumOffs(double& dblArraySquareSumOffs, const QList<double>& dblArray,
                            double dblOffs, int intCnt) const;
    bool ArrayProductSumOffs(double& dblArrayProductSumOffs, const QList<double>& dblArrayX,
                             const QList<double>& dblArrayY, double dblOffsX, double dblOffsY,
                             int intCnt) const;
    bool PolynomValue(double& dblPolynomValue, double dblX, const QList<double>& dblCoeffs,
                      int intPolyOrder) const;

private:
    bool deliver(const MathResult& result, double& out) const;

    IMessageBox& m_box;
};

inline std::span<const double> asSpan(const QList<double>& list) {
    return {list.constData(), size_t(list.size())};
}
