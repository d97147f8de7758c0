#pragma once
// The calibration line of a user-defined program from value pairs (x concentrations, y
// absorbances) by least squares, with its characteristics: means, method standard deviation and
// coefficient of variation, and the limits of detection and quantification from the line's 95 %
// prediction interval. Also the check of a measuring range against the photometers' absorbance
// window. Stateless.
#include "programs/CMath.h"

#include <QList>
#include <optional>
#include <span>

class IMessageBox;

struct CalibrationLine {
    double A0 = 0;  // zero point (y at x = 0)
    double A1 = 0;  // slope
    double YM = 0;  // mean of y
    double XM = 0;  // mean of x
    double SX0 = 0; // method standard deviation, sy / |A1|
    double VX0 = 0; // method coefficient of variation in per cent, 100 * SX0 / XM
    double XN = 0;  // limit of detection
    double XB = 0;  // limit of quantification
};

enum class CalibrationFailure {
    None,
    TooFewPairs,    // fewer than 3
    TooFewElements, // an array holds fewer than n values
    AllXEqual,      // within rounding: no line through them
    ZeroSlope,      // all y equal, or no slope within rounding
    DivisionByZero, // the mean of x is 0: no coefficient of variation
    Overflow,       // a result beyond the range of doubles
    InvalidOperation,
};

struct CalibrationResult {
    CalibrationLine line;
    CalibrationFailure failure = CalibrationFailure::None;
    bool ok() const { return failure == CalibrationFailure::None; }
    // The arithmetic failures, which the classic shape reports in the error box.
    bool isRunTimeError() const;
    QString description() const;
};

class CCalibration {
public:
    explicit CCalibration(IMessageBox& box) : m_box(box) {}

    // The line through the first n pairs.
    static CalibrationResult CalculateLine(std::span<const double> x, std::span<const double> y,
                                           int n);

    enum class RangeCheck { Inside, Outside, ZeroSlope, Overflow };
    // Whether the measuring range lies within the concentrations that give the absorbances -0.2
    // and 2.0, in single precision as the meter computes.
    static RangeCheck MeasRange(float sngMRB, float sngMRE, float sngE0, float sngSlope);

    // Student's t for a two-sided 95 % interval with f degrees of freedom (an approximation
    // good to four places from f = 1 on); nullopt for f = 0.
    static std::optional<double> StudentT95(int f);

    // The classic shapes: outputs are written only on True. An arithmetic failure shows the
    // standard error box; too few pairs, equal x, a zero slope and a zero slope show nothing.
    bool Calculate(double& dblA0, double& dblA1, double& dblYM, double& dblXM, double& dblSX0,
                   double& dblVX0, double& dblXN, double& dblXB, const QList<double>& dblArrayX,
                   const QList<double>& dblArrayY, int intCnt) const;
    // A zero slope gives False silently; a quotient beyond single precision after the error box.
    bool CheckMeasRange(float sngMRB, float sngMRE, float sngE0, float sngSlope) const;

private:
    IMessageBox& m_box;
};
