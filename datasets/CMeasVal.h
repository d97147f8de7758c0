#pragma once
// The measured-value file: one data set as ";"-separated ANSI text.
//
//   METER;S/N;USER;DATE;TIME
//   <model>;<serial>;<user>;<month>/<day>/<year>;<hour>:<minute>:<second>
//   <empty line>
//   <table header of the meter family>
//   <the record lines as the meter sent them>
//
// Lines are joined by CR LF with none after the last record (a file without records ends with
// the CR LF after the table header). Dates are month first and without leading zeros in every
// locale. The fixed lines are the same English literals in every edition.
#include "datasets/TableLayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class IMessageBox;

class CMeasVal {
public:
    // Results of OpenFile.
    enum OpenResult {
        OpenOk = 0,
        OpenUnexpected = -1, // an unexpected failure; the error box was shown
        OpenNoFile = -2,     // nothing (or a folder) at the path; outputs untouched
        OpenUnreadable = -3, // the file could not be read (an empty file too); the text service
                             // showed its box; outputs untouched
        OpenInvalid = -4,    // not a measured-value file; MVals empty, the other outputs as far as
                             // the parse got
    };

    static constexpr const char* FileHeader = "METER;S/N;USER;DATE;TIME";
    static constexpr const char* TurbidimeterHeader = "NO;DATE;TIME;ID;VALUE;UNIT;VALID";
    static constexpr const char* PhotometerHeader =
        "NO;DATE;TIME;ID;PROG;CIT;AR/BV;DIL;VALUE1;UNIT1;VALID1;VALUE2;UNIT2;VALID2";

    // isTurbidimeter chooses the table header from the data set's model name; the window passes
    // the meter object's IsClavo55 (whose empty name means the meter online).
    explicit CMeasVal(IMessageBox& box, IsTurbidimeterFn isTurbidimeter = MeterModels::isClavo55);

    // Writes the data set to strFileName, replacing the file atomically: a failed save leaves the
    // old file as it was. False after a failure, which the text service has shown in its box.
    // A ";" in the model, serial number or user becomes "." and a CR or LF a blank, so the file
    // always reads back.
    bool SaveFile(const QByteArray& strMVals, const QString& strMeter, const QString& strSerNo,
                  const QString& strUser, const QDateTime& curDate, const QString& strFileName);

    // Reads a measured-value file; returns an OpenResult. On success strMVals holds the record
    // lines framed like a meter answer with the OK terminator: CR LF, the lines, CR LF "!" CR LF
    // ">".
    int OpenFile(QByteArray& strMVals, QString& strMeter, QString& strSerNo, QString& strUser,
                 QDateTime& curDate, const QString& strFileName);

    // The file text SaveFile writes.
    QByteArray BuildFileStream(const QByteArray& strMVals, const QString& strMeter,
                               const QString& strSerNo, const QString& strUser,
                               const QDateTime& curDate) const;

private:
    // Takes the file's text: on success its buffer becomes the data-set text.
    bool ParseFileStream(QByteArray&& text, QByteArray& strMVals, QString& strMeter,
                         QString& strSerNo, QString& strUser, QDateTime& curDate);

    IMessageBox& m_box;
    IsTurbidimeterFn m_isTurbidimeter;
};
