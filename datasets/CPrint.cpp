/*
 * Draws the data-set and calibration-record printouts line by line through IPrinter. Each public
 * printout runs inside Guarded and goes through BeginPrintout, then PrintLine for every text line,
 * then FinishPrintout, which ends the document or aborts it. PrintLine wraps a line with LineWrap
 * and hands each piece to EmitLine, which counts the lines on the page, opens new pages and puts
 * the two-line top margin on each. Fail keeps the first printer failure in m_failed and m_failure;
 * from then on EmitLine draws nothing, so callers need not check after each line, and
 * FinishPrintout drops the job and shows the reason.
 */
#include "datasets/CPrint.h"

#include "base/ClassicConversions.h"
#include "base/ErrorBox.h"
#include "base/LocaleText.h"
#include "base/StringTable.h"
#include "datasets/CalProtocolSource.h"
#include "datasets/LineWrap.h"
#include "datasets/RecordWalk.h"
#include "platform/Ansi.h"
#include "platform/Clock.h"
#include "platform/Printer.h"

#include <cmath>
#include <exception>

namespace {

const QString Indent(12, QLatin1Char(' '));
// Where the rest of a wrapped line goes on: a little deeper than the indent, so a reader sees
// that it continues the line above.
const QString ContinuationIndent(16, QLatin1Char(' '));
const QString Blank = QStringLiteral(" ");
// Follows every field and column header, the last one too, so each one ends in the break point the
// line wrap prefers.
const QString Separator = QStringLiteral("; ");

// An indented line of the resource text with the given id, a blank and the value; an empty value
// still leaves the label and its blank.
QString labelLine(int id, const QString& value) {
    return Indent + LoadResString(id) + Blank + value;
}

// "Kolvar - Calibration record - pH - K-5200 S/N: 4711"; the parts that are empty are left out.
QString jobTitle(const QString& printout, const QString& meter, const QString& serNo) {
    // The program name always leads. Example: printout empty, meter " M1 " and serial number ""
    // give the name and "M1" joined by " - "; meter "" and serial number " 12 " give the
    // serial-number label, a blank and "12" as the device part.
    QStringList parts{QStringLiteral("Kolvar")};
    if (!printout.isEmpty())
        parts << printout;
    QString device = meter.trimmed();
    if (!serNo.trimmed().isEmpty())
        device +=
            (device.isEmpty() ? QString() : Blank) + LoadResString(1064) + Blank + serNo.trimmed();
    if (!device.isEmpty())
        parts << device;
    return parts.join(QStringLiteral(" - "));
}

} // namespace

CPrint::CPrint(IPrinter* printer, IMessageBox& box, const IClock& clock, TableLayoutFn layout,
               YieldFn yield)
    : m_printer(printer), m_box(box), m_clock(clock), m_layout(std::move(layout)),
      m_yield(std::move(yield)) {}

QString CPrint::PrinterName() const {
    return m_printer ? m_printer->defaultPrinterName() : QString();
}

bool CPrint::PrinterAvailable() const {
    return m_printer && !m_printer->printerNames().isEmpty();
}

// Clears the previous job's failure and per-page yield first so they never carry over. When
// PreparePage refuses the page, the document is already begun, so it is aborted; no box is shown
// for that here.
bool CPrint::BeginPrintout(const QString& title) {
    m_failed = false;
    m_yieldPerPage = false;
    m_failure.clear();
    if (!PrinterAvailable()) {
        ShowErrorBox(m_box, LoadResString(1211));
        return false;
    }
    if (!m_printer->beginDocument(title)) {
        ShowErrorBox(m_box, m_printer->errorString());
        return false;
    }
    if (!PreparePage()) {
        m_printer->abortDocument();
        return false;
    }
    return true;
}

// Derives the lines per page from the page height and the line height at 11 points, less two.
// Example: height 1000 and line height 16 give 62.5, rounded half to even to 62, so 60 lines. The
// cap of 1e6 keeps the conversion to int in range. The line count starts at 0, so the first page's
// top margin comes from the header code.
bool CPrint::PreparePage() {
    m_printer->setFontSize(11);
    m_lineHeight = m_printer->textHeight(QStringLiteral("test"));
    mintLineCount = 0;
    mintLinesPerPage = 0;
    const double lines = m_lineHeight > 0 ? m_printer->pageHeight() / m_lineHeight : 0;
    if (!(lines > 0) || !std::isfinite(lines))
        return false;
    mintLinesPerPage = int(std::min(Classic::RoundHalfEven(lines), 1e6)) - 2;
    if (mintLinesPerPage < MinLinesPerPage)
        return false; // too small for the header block: fail before anything is printed
    // A wrapped line must be able to go on with at least one character.
    return m_printer->textWidth(ContinuationIndent + QLatin1Char('W')) <= m_printer->pageWidth();
}

// Only the first failure's reason is kept; an empty one becomes a generic text, so FinishPrintout
// always has one to show.
void CPrint::Fail(const QString& why) {
    if (m_failed)
        return;
    m_failed = true;
    m_failure = why.isEmpty() ? QStringLiteral("Printer error") : why;
}

// Empty lines are counted but not drawn, and a line is drawn at the count times the line height.
// The top margin on a new page cannot open another page, because lines per page is at least
// MinLinesPerPage.
void CPrint::EmitLine(const QString& line) {
    if (m_failed)
        return;
    if (mintLineCount >= mintLinesPerPage) {
        if (!m_printer->newPage()) {
            Fail(m_printer->errorString());
            return;
        }
        mintLineCount = 0;
        // A record of megabytes fills a thousand pages: the window must not freeze meanwhile.
        if (m_yieldPerPage && m_yield)
            m_yield();
        PrintTopMargin();
        if (m_failed)
            return;
    }
    if (!line.isEmpty() && !m_printer->drawText(0, mintLineCount * m_lineHeight, line)) {
        Fail(m_printer->errorString());
        return;
    }
    ++mintLineCount;
}

void CPrint::PrintTopMargin() {
    EmitLine(QString());
    EmitLine(QString());
}

// A line too wide for the page goes on in the lines below it; all of them stay on one page when
// they fit on one, so no page begins with the rest of a record whose start is on the page before.
void CPrint::PrintLine(const QString& text) {
    LineWrap wrap(*m_printer, text, m_printer->pageWidth(), ContinuationIndent);
    // Room is what a fresh page holds below its top margin. When all collected pieces fit on a
    // fresh page but not on the rest of this one, the count is set to full so the first EmitLine
    // opens a new page. Example: 60 lines per page, room 58, count 57 and four pieces: 61 exceeds
    // 60, so they move. A line of 59 or more pieces fits on no page and flows on from where the
    // page stands.
    const qsizetype room = mintLinesPerPage - 2; // below the top margin
    QStringList held;
    QString line;
    while (held.size() <= room && wrap.next(line))
        held << line;
    if (held.size() <= room && mintLineCount + held.size() > mintLinesPerPage)
        mintLineCount = mintLinesPerPage; // the first of them opens the next page
    for (const QString& l : std::as_const(held))
        EmitLine(l);
    while (!m_failed && wrap.next(line))
        EmitLine(line);
}

// A recorded failure wins and shows its reason; ok false without one aborts silently. The end
// failure's text is taken before the abort so the box shows it.
bool CPrint::FinishPrintout(bool ok) {
    if (m_failed) {
        m_printer->abortDocument();
        ShowErrorBox(m_box, m_failure);
        return false;
    }
    if (!ok) {
        m_printer->abortDocument();
        return false;
    }
    if (!m_printer->endDocument()) {
        const QString why = m_printer->errorString();
        m_printer->abortDocument();
        ShowErrorBox(m_box, why.isEmpty() ? QStringLiteral("Printer error") : why);
        return false;
    }
    return true;
}

bool CPrint::PrintMVals(const QString& strDeviceName, const QString& strSerNo,
                        const QString& strUser, const QDateTime& mvalDate,
                        const QByteArray& strMVals) {
    return Guarded([&] {
        if (!BeginPrintout(jobTitle(QString(), strDeviceName, strSerNo)))
            return false;
        // Set after BeginPrintout, which resets it; a failed header skips the table.
        m_yieldPerPage = true;
        PrintMValsHeader(strDeviceName, strSerNo, strUser, mvalDate);
        const bool ok = !m_failed && PrintMValsTable(strDeviceName, strMVals);
        return FinishPrintout(ok);
    });
}

// An exception from any step aborts the document when there is a printer and shows the exception's
// text.
bool CPrint::Guarded(const std::function<bool()>& printout) {
    try {
        return printout();
    } catch (const std::exception& e) {
        // The job is dropped, not left half sent.
        if (m_printer)
            m_printer->abortDocument();
        ShowErrorBox(m_box, QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void CPrint::PrintMValsHeader(const QString& strDeviceName, const QString& strSerNo,
                              const QString& strUser, const QDateTime& mvalDate) {
    // Opens the first page. The two margin lines, five label lines, the empty line and the column
    // header line are the MinLinesPerPage lines a page must hold.
    PrintTopMargin();
    PrintLine(labelLine(1063, strDeviceName));
    PrintLine(labelLine(1064, strSerNo));
    PrintLine(labelLine(1176, strUser));
    PrintLine(labelLine(1049, LocaleText::shortDate(mvalDate.date())));
    PrintLine(labelLine(1050, LocaleText::longTime(mvalDate.time())));
    PrintLine(QString());
}

bool CPrint::PrintMValsTable(const QString& strDeviceName, const QByteArray& strMVals) {
    // A missing layout function or a model without columns gives no columns, and the printout is
    // dropped without a box.
    const TableConfig cfg = m_layout ? m_layout(strDeviceName) : TableConfig{};
    const int n = cfg.count();
    if (n == 0)
        return false;
    QString headers = Indent;
    for (const QString& h : cfg.headers)
        headers += h + Separator;
    PrintLine(headers);
    // The callback's result reports a printer failure back to the walk; m_yield is passed with it.
    return WalkRecords(
        strMVals, n, false,
        [&](int, const RecordBuffer& rec) {
            QString line = Indent;
            for (int i = 0; i < n; ++i)
                line += Ansi::decode(rec[i]) + Separator;
            PrintLine(line);
            return !m_failed;
        },
        m_yield);
}

bool CPrint::PrintCalProtocol(const CalProtocolSource& record) {
    return Guarded([&] {
        QString meter, serNo, user;
        // The header is fetched before the job begins, so a record that is not valid prints
        // nothing.
        if (!record.GetProtocolHeader(meter, serNo, user))
            return false;
        if (!BeginPrintout(
                jobTitle(LoadResString(record.IsProtocolPH() ? 1220 : 1219), meter, serNo)))
            return false;
        const bool ok =
            PrintCalProtocolHeader(record, meter, serNo, user) && PrintCalProtocolBody(record);
        return FinishPrintout(ok);
    });
}

bool CPrint::PrintCalProtocolHeader(const CalProtocolSource& record, const QString& strMeter,
                                    const QString& strSerNo, const QString& strUser) {
    // The time under the title is the printout's own, from the clock, not the calibration time.
    const QDateTime now = m_clock.now();
    PrintTopMargin();
    PrintLine(Indent + LoadResString(record.IsProtocolPH() ? 1220 : 1219));
    PrintLine(Indent + LocaleText::generalDate(now));
    PrintLine(QString());
    PrintLine(labelLine(1063, strMeter));
    PrintLine(labelLine(1064, strSerNo));
    PrintLine(labelLine(1176, strUser));
    PrintLine(QString());
    return !m_failed;
}

bool CPrint::PrintCalProtocolBody(const CalProtocolSource& record) {
    const bool ph = record.IsProtocolPH();
    QString meter, serNo, user, date, time, interval, mode, slope, asy, quality;
    bool showTempF = false, showSlopePC = false;
    int points = 0;
    std::array<QString, 3> phValues, mvValues, tempValues;
    QString lot, expiry, manufacturer, stdLow, stdMid, stdHigh;
    if (ph) {
        if (!record.GetProtocolPH(meter, serNo, user, date, time, interval, mode, slope, asy,
                                  quality, showTempF, showSlopePC, points, phValues, mvValues,
                                  tempValues))
            return false;
    } else {
        // GetProtocolTurbidity goes first, since GetChargeID succeeds for a record that is not
        // valid too.
        if (!record.GetProtocolTurbidity(meter, serNo, user, date, time, interval))
            return false;
        if (!record.GetChargeID(lot, expiry, manufacturer, stdLow, stdMid, stdHigh))
            return false;
    }
    PrintLine(labelLine(1049, date));
    PrintLine(labelLine(1050, time));
    PrintLine(labelLine(1222, interval) + Blank + LoadResString(1223));
    if (ph) {
        PrintLine(labelLine(1224, mode));
        if (showSlopePC) {
            // Example: slope "-56.80" gives 56.80 / 59.16 * 100, printed as 96.0 %.
            const double percent = Classic::Val(slope).value / -59.16 * 100;
            PrintLine(labelLine(1225, LocaleText::oneDecimal(percent)) + QStringLiteral(" %"));
        } else {
            PrintLine(labelLine(1225, slope) + QStringLiteral(" mV/pH"));
        }
        PrintLine(labelLine(1226, asy) + QStringLiteral(" mV"));
        PrintLine(labelLine(1227, quality));
        PrintLine(QString());
        const QChar tab(QLatin1Char('\t'));
        // At most three point rows, none for zero points. A Celsius text prints as given;
        // Fahrenheit is converted and shown with one decimal.
        for (int k = 1; k <= 3 && k <= points; ++k) {
            const int i = k - 1;
            const QString temperature = showTempF ? LocaleText::oneDecimal(record.TempGetFahrenheit(
                                                        Classic::Val(tempValues[i]).value)) +
                                                        QStringLiteral(" \u00B0F")
                                                  : tempValues[i] + QStringLiteral(" \u00B0C");
            PrintLine(Indent + QLatin1Char('#') + QString::number(k) + tab + phValues[i] + tab +
                      mvValues[i] + QStringLiteral(" mV") + tab + temperature);
        }
    } else {
        const QString ok = Blank + LoadResString(1026);
        PrintLine(QString());
        PrintLine(labelLine(1232, lot));
        PrintLine(labelLine(1233, expiry));
        PrintLine(labelLine(1234, manufacturer));
        PrintLine(Indent + QStringLiteral("0.02 FNU/NTU: ") + stdLow + ok);
        PrintLine(Indent + QStringLiteral("10 FNU/NTU: ") + stdMid + ok);
        PrintLine(Indent + QStringLiteral("1000 FNU/NTU: ") + stdHigh + ok);
    }
    PrintLine(QString());
    return !m_failed;
}
