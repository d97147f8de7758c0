/*
 * Prints text pages through a QPainter on a high-resolution QPrinter, either straight into a given
 * PDF file or, for a system printer, into a temporary PDF that is handed to CUPS as one job when
 * the document ends. Calls go beginDocument, then drawText, newPage and measuring calls, then
 * endDocument or abortDocument; a failing step leaves its reason in m_error. Tabs are laid out by
 * hand on stops eight average character widths apart, in textWidth and drawText alike, so
 * measuring and drawing agree.
 */
#include "platform/qt/QtPrinter.h"

#include "platform/qt/CupsJob.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cmath>

QtPrinter::QtPrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

QtPrinter::QtPrinter(const QString& pdfFile)
    : m_pdfFile(pdfFile), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(pdfFile);
}

QtPrinter::~QtPrinter() {
    // A document still open when the printer goes away is dropped, which in PDF mode also removes
    // the partial file.
    if (m_painter.isActive())
        abortDocument();
}

QString QtPrinter::defaultPrinterName() const {
    if (!m_pdfFile.isEmpty())
        return m_pdfFile;
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList all = QPrinterInfo::availablePrinterNames();
    // With no default printer set, the first one known, or empty when there is none.
    return all.isEmpty() ? QString() : all.first();
}

QStringList QtPrinter::printerNames() const {
    if (!m_pdfFile.isEmpty())
        return {m_pdfFile};
    return QPrinterInfo::availablePrinterNames();
}

bool QtPrinter::beginDocument(const QString& title) {
    m_error.clear();
    if (m_painter.isActive())
        abortDocument();
    m_title = title;
    if (m_pdfFile.isEmpty() && !beginOnSystemPrinter())
        return false;
    m_printer->setDocName(title);
    if (!m_painter.begin(m_printer.get())) {
        m_error = QStringLiteral("The printer \"%1\" could not start the document.")
                      .arg(defaultPrinterName());
        // Deletes the temporary file of a system printout.
        m_spool.reset();
        return false;
    }
    m_font = m_painter.font();
    return true;
}

bool QtPrinter::beginOnSystemPrinter() {
    // The default printer of this moment, not of the program's start.
    m_queue = defaultPrinterName();
    if (m_queue.isEmpty()) {
        m_error = QStringLiteral("No printer is installed.");
        return false;
    }
    // Used only to read the queue's page layout; the output itself goes to the PDF spool file.
    const QPrinter system(QPrinterInfo::printerInfo(m_queue), QPrinter::HighResolution);
    if (!system.isValid()) {
        m_error = QStringLiteral("The printer \"%1\" cannot be used.").arg(m_queue);
        return false;
    }
    m_spool = std::make_unique<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("Kolvar-print-XXXXXX.pdf")));
    if (!m_spool->open()) {
        m_error = QStringLiteral("The printout cannot be prepared in %1: %2")
                      .arg(QDir::tempPath(), m_spool->errorString());
        m_spool.reset();
        return false;
    }
    // Each system printout gets a fresh PDF QPrinter on the spool file with the queue's page
    // layout, so page sizes and measurements follow the chosen queue.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(m_spool->fileName());
    m_printer->setPageLayout(system.pageLayout());
    return true;
}

void QtPrinter::setFontSize(double points) {
    m_font.setPointSizeF(points);
    if (m_painter.isActive())
        m_painter.setFont(m_font);
}

double QtPrinter::tabStop() const {
    // Eight average character widths in printer pixels: an average width of 10 px gives stops
    // every 80 px.
    return QFontMetricsF(m_font, m_printer.get()).averageCharWidth() * 8;
}

double QtPrinter::textWidth(const QString& text) const {
    const QFontMetricsF fm(m_font, m_printer.get());
    const double stop = tabStop();
    double x = 0;
    const QStringList parts = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Each tab moves to the next stop strictly past x: with stops of 80, x = 30 goes to 80 and
        // x = 80 goes to 160.
        if (i > 0 && stop > 0)
            x = (std::floor(x / stop) + 1) * stop;
        x += fm.horizontalAdvance(parts[i]);
    }
    return x;
}

// One line height for every text; the argument is not used.
double QtPrinter::textHeight(const QString&) const {
    return QFontMetricsF(m_font, m_printer.get()).lineSpacing();
}

double QtPrinter::pageWidth() const {
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).width();
}

double QtPrinter::pageHeight() const {
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).height();
}

bool QtPrinter::drawText(double x, double y, const QString& text) {
    // After abortDocument, or once the printer is in its error state, every further draw fails.
    if (!m_painter.isActive() || m_printer->printerState() == QPrinter::Error) {
        m_error = QStringLiteral("The printer stopped the document.");
        return false;
    }
    const QFontMetricsF fm(m_font, m_printer.get());
    const double stop = tabStop();
    const QStringList parts = text.split(QLatin1Char('\t'));
    double at = x;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0 && stop > 0)
            at = x + (std::floor((at - x) / stop) + 1) * stop;
        // QPainter::drawText takes the baseline, so the ascent turns y, the top of the line, into
        // it.
        m_painter.drawText(QPointF(at, y + fm.ascent()), parts[i]);
        if (i + 1 < parts.size()) // measuring costs as much as drawing: only where a tab follows
            at += fm.horizontalAdvance(parts[i]);
    }
    return true;
}

bool QtPrinter::newPage() {
    if (!m_painter.isActive() || !m_printer->newPage()) {
        m_error = QStringLiteral("The printer could not start a new page.");
        return false;
    }
    return true;
}

bool QtPrinter::endDocument() {
    if (!m_painter.isActive()) {
        m_error = QStringLiteral("No document is open.");
        return false;
    }
    // Ending the painter finishes the PDF; only then is the spool file complete and ready to send.
    const bool ok = m_painter.end() && m_printer->printerState() != QPrinter::Error;
    if (!ok) {
        m_error = QStringLiteral("The document could not be sent to the printer.");
        m_spool.reset();
        return false;
    }
    return m_pdfFile.isEmpty() ? submitToSystemPrinter() : true;
}

bool QtPrinter::submitToSystemPrinter() {
    const CupsJob::Result job = CupsJob::submitPdf(m_queue, m_spool->fileName(), m_title);
    // The spool file is deleted whether or not CUPS took the job.
    m_spool.reset();
    if (job.jobId <= 0) {
        m_error = QStringLiteral("The printer \"%1\" did not take the printout: %2")
                      .arg(m_queue, job.error);
        return false;
    }
    return true;
}

void QtPrinter::abortDocument() {
    if (!m_painter.isActive())
        return;
    m_printer->abort();
    m_painter.end();
    m_spool.reset();
    // A PDF engine may leave the pages written so far; a dropped printout leaves nothing.
    if (!m_pdfFile.isEmpty())
        QFile::remove(m_pdfFile);
}
