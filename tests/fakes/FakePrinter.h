#pragma once
// A printer that records what would reach the paper. Every character is `charWidth` wide (a tab
// moves to the next multiple of `tabWidth`), every line `lineHeight` high, so a test sets the
// page size in characters and lines.
#include "platform/Printer.h"

#include <QList>
#include <QStringList>

class FakePrinter : public IPrinter {
public:
    QString defaultPrinterName() const override {
        return names.isEmpty() ? QString() : names.first();
    }
    QStringList printerNames() const override { return names; }
    bool beginDocument(const QString& title) override;
    void setFontSize(double points) override { fontSizes << points; }
    double textWidth(const QString& text) const override;
    double textHeight(const QString&) const override { return lineHeight; }
    double pageWidth() const override { return width; }
    double pageHeight() const override { return height; }
    bool drawText(double x, double y, const QString& text) override;
    bool newPage() override;
    bool endDocument() override;
    void abortDocument() override;
    QString errorString() const override { return error; }

    // Settings.
    QStringList names{QStringLiteral("Lab printer")};
    double charWidth = 1;
    double tabWidth = 8;
    double lineHeight = 10;
    double width = 100;  // 100 characters
    double height = 660; // 66 lines: 64 per page
    bool failBegin = false;
    int failDrawAt = -1; // the n-th drawText call (0-based) fails
    bool failNewPage = false;
    bool failEnd = false;
    QString error = QStringLiteral("printer jammed");

    // What happened.
    struct Drawn {
        int page;
        double x, y;
        QString text;
    };
    QList<Drawn> drawn;
    QList<double> fontSizes;
    QStringList titles;          // of every document begun
    mutable qint64 measured = 0; // characters measured by textWidth, all calls together
    int begun = 0, ended = 0, aborted = 0, pagesStarted = 0;
    bool open = false;

    // The lines of page p (0-based) by line slot, empty slots as "".
    QStringList page(int p) const;
    int pageCount() const;
    // Every drawn text in order.
    QStringList texts() const;
    // The widest line drawn, in characters of the measure.
    double widestLine() const;
};
