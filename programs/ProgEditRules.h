#pragma once
// The entry rules of the program editor and the texts it writes into a program: what a typed or
// pasted text becomes in each box, when a program number is valid, how value pairs and the
// taken-over calibration line are written back, and the default name of a program file. Every
// text here ends up in a ";"-separated program file or in a ","-separated meter command, so none
// of them may carry ";", "," or a line end.
#include "platform/FileDialogs.h"

#include <QString>
#include <QStringList>

namespace ProgEditRules {

// The boxes by the rule their text follows.
enum class Box {
    ProgNum,   // txtProgNum
    Model,     // txtModel: "," and ";" become "."
    Text,      // txtFormula, txtMeasUnit: "," and ";" become ".", a blank "_"
    Number,    // txtMRB, txtMRE, txtE0, txtSlope: "," and ";" become "."
    ValuePair, // txtValX(i), txtValY(i): "," and ";" become "."
};

// The text of a box after a user's edit, typed or pasted: line ends at either end go, each run
// of them inside becomes one blank, then the box's replacements apply. The number box takes
// none of the separators either: a "," or ";" there becomes ".", which its own check refuses.
QString CleanEntry(Box box, const QString& text);

// Exactly three digits from 900 to 999.
bool IsValidProgNum(const QString& text);

// The number a text begins with, "." as the decimal point, as the classic Val reads it.
double Val(const QString& text);

// The general number form: up to 15 significant digits, "." as the decimal point, plain decimals
// from 0.00001 to below 1E+15, else exponent notation ("1E+20", "1.5E-07").
QString GeneralNumber(double value);

// A value-pair box as it is left: a number becomes its general number form ("2.50" -> "2.5"),
// anything else becomes empty.
QString NormaliseValue(const QString& text);

// A0 or the slope as the calibration line's Take over writes it: rounded to four significant
// digits and written in plain decimals, never in exponent notation, since the text is sent to the
// meter. A value within rounding noise of zero (at most 1E-9 of `scale`, the size of the data it
// came from) is "0". Empty for a value that is not finite.
QString TakeOverText(double value, double scale);

// "0.000E+00" and "##0.0" of the classic format, with "." whatever the locale.
QString Scientific(double value);
QString OneDecimal(double value);
// "0.000".
QString ThreeDecimals(double value);

// The file name the Save dialogs propose for a program: "PROG " and the number with the ending
// ".csv", so that the file shows in the console's directory list, in the working directory when
// `workDirExists`, else alone.
QString DefaultProgFileName(const QString& workDir, bool workDirExists, const QString& progNum);
// The Save dialog of a program file: title "Save as", the program-file filter, the default file
// name, a prompt before an existing file is overwritten.
FileDialogRequest SaveDialogRequest(const QString& workDir, const QString& progNum);
// The file name of a full path: the text behind the last "/".
QString BareFileName(const QString& path);

// The fixed entries of the three drop-down lists.
const QStringList& CuvetteEntries();
const QStringList& LambdaEntries();
const QStringList& ResolutionEntries();
// The list positions of "16", "436" and "0.01" that a reset selects.
constexpr int DefaultCuvette = 1, DefaultLambda = 0, DefaultResolution = 2;

} // namespace ProgEditRules
