#pragma once
// Cuts one printed line into the lines that fit the page's width. It breaks after the last "; "
// that fits, else after the last blank, else (a word wider than the page) inside the word; the
// rest goes on behind the continuation indent.
//
// The cost is linear in the text's length: each line measures only a little more than itself,
// never the whole rest of the text, so a field of megabytes wraps as fast as it is drawn.
#include <QString>

class IPrinter;

class LineWrap {
public:
    // `printer` measures the texts; `width` is the room of a line.
    LineWrap(const IPrinter& printer, const QString& text, double width,
             const QString& continuation);

    // The next line to print; false when the text is used up. An empty text gives one empty line.
    bool next(QString& line);

private:
    qsizetype fitting(const QString& lead);
    bool fits(const QString& lead, qsizetype length) const;
    static qsizetype breakAt(QStringView fit, qsizetype firstAllowed);
    void skipBlanks();

    const IPrinter& m_printer;
    const QString m_text;
    const double m_width;
    const QString m_continuation;
    qsizetype m_pos = 0;
    qsizetype m_hint = 64; // how many characters the last line took
    bool m_first = true;
    bool m_done = false;
};
