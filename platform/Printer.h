#pragma once
// The printer that printouts go to. Lengths (page size, text measures, positions) are in one
// unit of the implementation's choosing; callers only compare and add them.
#include <QString>
#include <QStringList>

class IPrinter {
public:
    virtual ~IPrinter() = default;

    // The printer printouts go to; "" when there is none.
    virtual QString defaultPrinterName() const = 0;
    // Every installed printer; empty when none is.
    virtual QStringList printerNames() const = 0;

    // Starts a document on the default printer; `title` names the job in the printer's queue and
    // the document itself. False (see errorString) when it cannot.
    virtual bool beginDocument(const QString& title) = 0;
    // Font size in points for the following measures and lines; the face stays the printer's.
    virtual void setFontSize(double points) = 0;
    virtual double textWidth(const QString& text) const = 0;
    virtual double textHeight(const QString& text) const = 0;
    // The printable area of a page of the current document.
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;
    // Draws one line whose top left corner is at (x, y) of the printable area. A tab moves to
    // the next tab stop, the same way textWidth measures it.
    virtual bool drawText(double x, double y, const QString& text) = 0;
    virtual bool newPage() = 0;
    // Sends the document to the printer.
    virtual bool endDocument() = 0;
    // Drops the document: nothing of it is printed.
    virtual void abortDocument() = 0;
    // Why the last call failed.
    virtual QString errorString() const = 0;
};
