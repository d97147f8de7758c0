/*
 * Turns the editor's value-pair texts into a calibration line. It parses the pairs, has
 * CCalibration compute the coefficients and statistics, formats those into result rows, and stores
 * the pairs and the line in a CalState that CalGraph draws. CalcCalLine clears the state and the
 * graph first, so after a failed calculation the state stays invalid and TakeOver returns nothing.
 * Prompts appear only when showMessages is set; a drawing fault's own description is shown either
 * way.
 */
#include "programs/CalLineView.h"

#include "base/ErrorBox.h"
#include "base/StringTable.h"
#include "programs/CCalibration.h"
#include "programs/ProgEditRules.h"

#include <cmath>

using namespace ProgEditRules;

namespace {
const QString TwoBlanks = QStringLiteral("  ");
}

CalLineView::CalLineView(const CCalibration& calibration, IMessageBox& box)
    : m_calibration(calibration), m_box(box), m_results(ResultRows) {}

QString CalLineView::XHeading() {
    return QStringLiteral("c [") + QLatin1String(Unit) + QLatin1Char(']');
}

bool CalLineView::CalcCalLine(const QStringList& pairTexts, bool showMessages) {
    m_state = CalState();
    m_graph.Clear();
    return CalcAndShowResults(pairTexts, showMessages);
}

std::optional<CalLineView::Pairs> CalLineView::GetValuePairs(const QStringList& pairTexts,
                                                             bool showMessages) const {
    Pairs pairs;
    // Counting stops at the first row with an empty box; rows behind it are not used.
    for (int i = 0; i < Rows && 2 * i + 1 < pairTexts.size(); ++i) {
        const QString& x = pairTexts[2 * i];
        const QString& y = pairTexts[2 * i + 1];
        if (x.isEmpty() || y.isEmpty())
            break;
        pairs.x << Val(x);
        pairs.y << Val(y);
        ++pairs.count;
    }
    // Fewer than three complete pairs fail without calling the calculation. With showMessages
    // false this is silent.
    if (pairs.count < 3) {
        if (showMessages)
            ShowMessage(m_box, LoadResString(1143), MsgIcon::Exclamation, MsgButtons::Ok, 1115);
        return std::nullopt;
    }
    return pairs;
}

bool CalLineView::CalcAndShowResults(const QStringList& pairTexts, bool showMessages) {
    const auto pairs = GetValuePairs(pairTexts, showMessages);
    if (!pairs)
        return false;
    // The eight results in the order Calculate fills them. r[0] and r[1] become a0 and a1, which
    // DrawLine uses as intercept and slope (y = a1 * x + a0).
    double r[8] = {};
    if (!m_calibration.Calculate(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], pairs->x, pairs->y,
                                 pairs->count)) {
        if (showMessages)
            ShowMessage(m_box, LoadResString(1144), MsgIcon::Critical, MsgButtons::Ok, 1033);
        return false;
    }
    ShowResults(r, pairs->count);
    m_state.valid = true;
    m_state.count = pairs->count;
    for (int i = 0; i < pairs->count; ++i) {
        m_state.x[size_t(i)] = pairs->x[i];
        m_state.y[size_t(i)] = pairs->y[i];
    }
    m_state.a0 = r[0];
    m_state.a1 = r[1];

    QString error;
    if (!m_graph.Draw(m_state, &error)) {
        // A fault inside a drawing routine is reported as such in either mode.
        if (!error.isEmpty())
            ShowErrorBox(m_box, error);
        if (showMessages)
            ShowMessage(m_box, LoadResString(1145), MsgIcon::Critical, MsgButtons::Ok, 1033);
    }
    // A drawing failure still returns true: the results and the state stand, and only the graph is
    // incomplete.
    return true;
}

void CalLineView::ShowResults(const double (&r)[8], int count) {
    const QString unit = QLatin1String(Unit);
    // The nine result rows in display order. The count sits fifth, between the fourth and fifth
    // results.
    m_results = {
        Scientific(r[0]),
        Scientific(r[1]) + TwoBlanks + QStringLiteral("1/(") + unit + QLatin1Char(')'),
        Scientific(r[2]),
        Scientific(r[3]) + TwoBlanks + unit,
        QString::number(count),
        Scientific(r[4]) + TwoBlanks + unit,
        OneDecimal(r[5]) + TwoBlanks + QLatin1Char('%'),
        Scientific(r[6]) + TwoBlanks + unit,
        Scientific(r[7]) + TwoBlanks + unit,
    };
}

std::optional<std::pair<QString, QString>> CalLineView::TakeOver() const {
    if (!m_state.valid)
        return std::nullopt;
    // What counts as rounding noise is measured against the data the line came from.
    double yScale = 0, xScale = 0;
    // For example, with the point (2, 5) and a1 = 3, yScale is max(5, 6) = 6 and xScale is 2,
    // giving a slope scale of 3.
    for (int i = 0; i < m_state.count; ++i) {
        const double x = m_state.x[size_t(i)], y = m_state.y[size_t(i)];
        yScale = qMax(yScale, qMax(std::fabs(y), std::fabs(m_state.a1 * x)));
        xScale = qMax(xScale, std::fabs(x));
    }
    // When every x is 0, the slope gets a scale of 0 instead of a division by zero.
    const double slopeScale = xScale > 0 ? yScale / xScale : 0;
    return std::pair{TakeOverText(m_state.a0, yScale), TakeOverText(m_state.a1, slopeScale)};
}
