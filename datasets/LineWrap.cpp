#include "datasets/LineWrap.h"

#include "platform/Printer.h"

#include <algorithm>

namespace {

const QString Separator = QStringLiteral("; ");

// Up to this many characters a line is tried whole before it is searched: any line that fits
// on paper is shorter.
constexpr qsizetype WholeLineTry = 512;

QString joined(const QString& lead, QStringView part) {
    QString s;
    s.reserve(lead.size() + part.size());
    s.append(lead).append(part);
    return s;
}

qsizetype leadingBlanks(QStringView s) {
    qsizetype n = 0;
    while (n < s.size() && s[n] == QLatin1Char(' '))
        ++n;
    return n;
}

} // namespace

LineWrap::LineWrap(const IPrinter& printer, const QString& text, double width,
                   const QString& continuation)
    : m_printer(printer), m_text(text), m_width(width), m_continuation(continuation) {}

bool LineWrap::fits(const QString& lead, qsizetype length) const {
    return m_printer.textWidth(joined(lead, QStringView(m_text).mid(m_pos, length))) <= m_width;
}

// The most characters from m_pos on that fit behind `lead`. Lines of one field mostly hold as
// many characters as the line before: that count and one more are tried first, then the search
// gallops away from it and halves. Each try measures about one line.
qsizetype LineWrap::fitting(const QString& lead) {
    const qsizetype rest = m_text.size() - m_pos;
    if (rest <= WholeLineTry && fits(lead, rest))
        return rest;
    qsizetype lo = 0, hi = rest + 1; // lo fits (or is nothing), hi does not
    const qsizetype start = std::clamp<qsizetype>(m_hint, 1, rest);
    qsizetype step = 1;
    if (fits(lead, start)) {
        lo = start;
        while (lo < rest) {
            const qsizetype n = std::min(rest, lo + step);
            if (!fits(lead, n)) {
                hi = n;
                break;
            }
            lo = n;
            step *= 2;
        }
    } else {
        hi = start;
        while (hi - step > 0) {
            const qsizetype n = hi - step;
            if (fits(lead, n)) {
                lo = n;
                break;
            }
            hi = n;
            step *= 2;
        }
    }
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        (fits(lead, mid) ? lo : hi) = mid;
    }
    m_hint = std::max<qsizetype>(lo, 1);
    return lo;
}

// Where a line that does not fit whole ends: after the last "; ", else after the last blank,
// else where the room ends, but never before firstAllowed + 1 so that every line takes something.
qsizetype LineWrap::breakAt(QStringView fit, qsizetype firstAllowed) {
    const qsizetype separator = fit.lastIndexOf(Separator);
    if (separator >= firstAllowed)
        return separator + Separator.size();
    const qsizetype blank = fit.lastIndexOf(QLatin1Char(' '));
    if (blank >= firstAllowed)
        return blank + 1;
    return std::max(fit.size(), firstAllowed + 1);
}

void LineWrap::skipBlanks() {
    while (m_pos < m_text.size() && m_text[m_pos].isSpace())
        ++m_pos;
}

bool LineWrap::next(QString& line) {
    if (m_done)
        return false;
    const QString lead = m_first ? QString() : m_continuation;
    const qsizetype fit = fitting(lead);
    if (fit >= m_text.size() - m_pos) {
        line = joined(lead, QStringView(m_text).mid(m_pos));
        m_done = true;
        return true;
    }
    const QStringView room = QStringView(m_text).mid(m_pos, fit);
    // The indent of a first line is no place to break.
    const qsizetype end = breakAt(room, m_first ? leadingBlanks(room) : 0);
    line = joined(lead, QStringView(m_text).mid(m_pos, end));
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    m_pos += end;
    m_first = false;
    skipBlanks();
    m_done = m_pos >= m_text.size();
    return true;
}
