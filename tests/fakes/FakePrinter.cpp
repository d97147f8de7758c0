/*
 * Records printing instead of doing it. beginDocument opens a document on page 1, and newPage,
 * drawText and endDocument or abortDocument work only while it is open. Each draw is stored with
 * its 0-based page and position. page() rebuilds one page as text lines from the y positions, with
 * texts() and widestLine() as other views of the same record.
 */
#include "FakePrinter.h"

#include <cmath>

bool FakePrinter::beginDocument(const QString& title) {
    if (failBegin)
        return false;
    titles << title;
    ++begun;
    open = true;
    // The first page starts with the document, so pageCount() is 1 before any newPage(), and
    // drawText stores page pagesStarted - 1, which is 0 for that page.
    pagesStarted = 1;
    return true;
}

double FakePrinter::textWidth(const QString& text) const {
    measured += text.size();
    double x = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('\t'))
            x = (std::floor(x / tabWidth) + 1) * tabWidth;
        else
            x += charWidth;
    }
    return x;
}

bool FakePrinter::drawText(double x, double y, const QString& text) {
    if (!open)
        return false;
    // A failed draw is not appended, so drawn.size() stays at failDrawAt and every later draw
    // fails as well.
    if (failDrawAt >= 0 && drawn.size() == failDrawAt)
        return false;
    drawn.append({pagesStarted - 1, x, y, text});
    return true;
}

bool FakePrinter::newPage() {
    if (!open || failNewPage)
        return false;
    ++pagesStarted;
    return true;
}

bool FakePrinter::endDocument() {
    if (!open || failEnd)
        return false;
    open = false;
    ++ended;
    return true;
}

void FakePrinter::abortDocument() {
    if (!open)
        return;
    open = false;
    ++aborted;
}

QStringList FakePrinter::page(int p) const {
    QStringList lines;
    for (const Drawn& d : drawn) {
        if (d.page != p)
            continue;
        // The slot is y in lines, rounded, so y = 25 with lineHeight 10 gives lround(2.5) = 3. A
        // later text in the same slot replaces the earlier one.
        const int slot = int(std::lround(d.y / lineHeight));
        while (lines.size() <= slot)
            lines << QString();
        lines[slot] = d.text;
    }
    return lines;
}

int FakePrinter::pageCount() const {
    return pagesStarted;
}

QStringList FakePrinter::texts() const {
    QStringList out;
    for (const Drawn& d : drawn)
        out << d.text;
    return out;
}

double FakePrinter::widestLine() const {
    double w = 0;
    for (const Drawn& d : drawn)
        w = std::max(w, textWidth(d.text));
    return w;
}
