#pragma once
// The printer service on Qt: the system's default printer (CUPS on Linux), or a PDF file.
// Lengths are device pixels of the printer; tab stops are every eight average characters.
//
// For the system printer the document is painted into a private PDF file in the printer's page
// layout, and handed to CUPS when it ends: only then does the print system say whether it took
// the job, and a refusal is a failed end of document.
#include "platform/Printer.h"

#include <QFont>
#include <QPainter>
#include <memory>

class QPrinter;
class QTemporaryFile;

class QtPrinter : public IPrinter {
public:
    // Prints on the system's default printer (the first installed one when none is marked).
    QtPrinter();
    // Prints into a PDF file instead: for tests and for trying printouts without a printer.
    explicit QtPrinter(const QString& pdfFile);
    ~QtPrinter() override;

    QString defaultPrinterName() const override;
    QStringList printerNames() const override;
    bool beginDocument(const QString& title) override;
    void setFontSize(double points) override;
    double textWidth(const QString& text) const override;
    double textHeight(const QString& text) const override;
    double pageWidth() const override;
    double pageHeight() const override;
    bool drawText(double x, double y, const QString& text) override;
    bool newPage() override;
    bool endDocument() override;
    void abortDocument() override;
    QString errorString() const override { return m_error; }

private:
    double tabStop() const;
    bool beginOnSystemPrinter();
    bool submitToSystemPrinter();

    QString m_pdfFile; // empty: the system printer
    QString m_queue;   // the system printer of the current document
    QString m_title;
    std::unique_ptr<QTemporaryFile> m_spool;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    QFont m_font;
    QString m_error;
};
