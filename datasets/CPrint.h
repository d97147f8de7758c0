#pragma once
// Plain-text printouts of a data set and of the current calibration record, on the default
// printer. Every text line starts with 12 blanks; each page starts with two empty lines; the
// font is the printer's at 11 points.
//
// A line wider than the page is wrapped, never cut: it breaks after the last "; " (or blank) that
// fits, and the rest goes on the next line behind a slightly deeper indent, so every column of
// the wide photometer table reaches the paper. The lines of one wrapped line stay on one page
// when they fit on one, so a record's rest never stands on a page without its number.
//
// Every job is named after the program, the printout and the meter, so that a lab finds it in a
// shared queue.
//
// A printout either runs to its end and is sent to the printer (true), or is dropped (false):
// a page too small for the header lines fails before anything is printed, and a printer failure
// half way shows the error box, drops the job and returns false. The caller reports
// "Print error!" on false.
#include "datasets/TableLayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

class CalProtocolSource;
class IClock;
class IMessageBox;
class IPrinter;

class CPrint {
public:
    // printer may be null (no printer service): then no printer is available. layout gives the
    // table layout of a model name (the window passes the meter object's GetTableConfig); yield
    // is called once per record cut of a data-set printout and at each of its new pages; clock
    // stamps the calibration-record printout.
    CPrint(IPrinter* printer, IMessageBox& box, const IClock& clock,
           TableLayoutFn layout = DefaultTableLayout, YieldFn yield = {});

    // The printer printouts go to ("" when there is none).
    QString PrinterName() const;
    // True when at least one printer is installed.
    bool PrinterAvailable() const;

    // The data-set printout: the header block (meter, serial number, user, date, time), the
    // column headers of the model's table layout and one line per record.
    bool PrintMVals(const QString& strDeviceName, const QString& strSerNo, const QString& strUser,
                    const QDateTime& mvalDate, const QByteArray& strMVals);
    // The calibration-record printout of the current record; false, with nothing printed, when
    // the record is not valid.
    bool PrintCalProtocol(const CalProtocolSource& record);

    // Lines of the header block that must fit on a page: two empty top lines, five (or six)
    // header lines, an empty line and the first table line.
    static constexpr int MinLinesPerPage = 9;

private:
    // Runs a printout; an exception from it ends the job and shows its text in the error box.
    bool Guarded(const std::function<bool()>& printout);
    bool BeginPrintout(const QString& title);
    bool PreparePage();
    void PrintLine(const QString& text);
    void EmitLine(const QString& line);
    void PrintTopMargin();
    void PrintMValsHeader(const QString& strDeviceName, const QString& strSerNo,
                          const QString& strUser, const QDateTime& mvalDate);
    bool PrintMValsTable(const QString& strDeviceName, const QByteArray& strMVals);
    bool PrintCalProtocolHeader(const CalProtocolSource& record, const QString& strMeter,
                                const QString& strSerNo, const QString& strUser);
    bool PrintCalProtocolBody(const CalProtocolSource& record);
    bool FinishPrintout(bool ok);
    void Fail(const QString& why);

    IPrinter* m_printer;
    IMessageBox& m_box;
    const IClock& m_clock;
    TableLayoutFn m_layout;
    YieldFn m_yield;

    int mintLineCount = 0;
    int mintLinesPerPage = 0;
    double m_lineHeight = 0;
    bool m_yieldPerPage = false; // the data-set printout yields at each new page too
    bool m_failed = false;
    QString m_failure;
};
