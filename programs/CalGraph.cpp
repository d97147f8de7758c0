#include "programs/CalGraph.h"

#include "programs/CMath.h"
#include "programs/ProgEditRules.h"

#include <algorithm>
#include <cmath>

namespace {
const QString DivisionByZero = QStringLiteral("Division by zero");

void setError(QString* error, const QString& description) {
    if (error)
        *error = description;
}

// What a moved label keeps between its text and the line it cleared: two pixels at 96 dpi.
constexpr double Clearance = 30;

// The lines are horizontal or vertical strokes, each covering the pixels from its coordinates on,
// and a text's pixels end before the right and bottom edges of its rectangle: a line along those
// edges runs beside the text, one along the left or top edge over it.
bool meets(const QRectF& r, const QLineF& l) {
    return std::min(l.x1(), l.x2()) < r.right() && std::max(l.x1(), l.x2()) >= r.left() &&
           std::min(l.y1(), l.y2()) < r.bottom() && std::max(l.y1(), l.y2()) >= r.top();
}
} // namespace

const CalGraph::Label& CalGraph::label(ScaleLabel which) const {
    switch (which) {
    case ScaleLabel::YAxisMax:
        return m_yAxisMax;
    case ScaleLabel::YAxisMin:
        return m_yAxisMin;
    case ScaleLabel::XAxisMin:
        return m_xAxisMin;
    case ScaleLabel::XAxisMax:
        break;
    }
    return m_xAxisMax;
}

std::array<QLineF, 5> CalGraph::AxisLines() const {
    return {YAxis, YAxisMaxTick, YAxisMinTick, m_xAxis, m_xAxisMaxTick};
}

QPointF CalGraph::LabelShift(ScaleLabel which, const QRectF& drawn) const {
    const std::array<QLineF, 5> lines = AxisLines();
    const auto meetsAny = [&lines](const QRectF& r) {
        return std::any_of(lines.begin(), lines.end(),
                           [&r](const QLineF& l) { return meets(r, l); });
    };
    if (drawn.isEmpty() || !meetsAny(drawn))
        return {};
    // Level with its tick a y label still reads as that tick's value: left of the ticks, where
    // the frame has room for it there.
    const bool yLabel = which == ScaleLabel::YAxisMax || which == ScaleLabel::YAxisMin;
    if (yLabel) {
        const double dx = YAxisMinTick.x1() - Clearance - drawn.right();
        const QRectF left = drawn.translated(dx, 0);
        if (left.left() >= Clearance && !meetsAny(left))
            return {dx, 0};
    }
    // Moving one way, a line once cleared stays cleared: as many passes as lines clear them all.
    const bool up = which == ScaleLabel::YAxisMax;
    QRectF r = drawn;
    for (size_t step = 0; step < lines.size(); ++step)
        for (const QLineF& l : lines)
            if (meets(r, l)) {
                if (up)
                    r.moveBottom(std::min(l.y1(), l.y2()) - Clearance);
                else
                    r.moveTop(std::max(l.y1(), l.y2()) + Clearance);
            }
    return r.topLeft() - drawn.topLeft();
}

void CalGraph::ResetAxes() {
    m_xAxis = QLineF(600, 3720, 4560, 3720);
    m_xAxisMaxTick = QLineF(4440, 3600, 4440, 3840);
    m_xAxisMin.topLeft = QPointF(600, 3960);
    m_xAxisMax.topLeft.setY(m_xAxisMin.topLeft.y());
}

void CalGraph::Clear() {
    ResetAxes();
    for (Marker& m : m_markers)
        m.visible = false;
    m_lineVisible = false;
}

bool CalGraph::Draw(const CalState& state, QString* error) {
    return ScaleAxes(state, error) && DrawPoints(state, error) && DrawLine(state, error);
}

bool CalGraph::ScaleOf(const CalState& state, Scale& scale, QString* error) {
    const std::span<const double> x(state.x), y(state.y);
    const MathResult xmax = CMath::Max(x, state.count, 0);
    const MathResult ymax = CMath::Max(y, state.count, 0);
    const MathResult ymin = CMath::Min(y, state.count, 100);
    for (const MathResult* r : {&xmax, &ymax, &ymin}) {
        if (!r->ok()) {
            setError(error, MathFailureDescription(r->failure));
            return false;
        }
    }
    scale.xmax = xmax.value;
    scale.ymax = ymax.value;
    scale.ymin = ymin.value;
    scale.yOffset = scale.ymin < 0 ? -scale.ymin : 0;
    scale.yRange = scale.ymin < 0 ? -scale.ymin + scale.ymax : scale.ymax;
    return true;
}

bool CalGraph::ScaleAxes(const CalState& state, QString* error) {
    Scale s;
    if (!state.valid || !ScaleOf(state, s, error))
        return false;
    m_xAxisMax.text = ProgEditRules::ThreeDecimals(s.xmax);
    m_xAxisMin.text = QStringLiteral("0.000");
    m_yAxisMax.text = ProgEditRules::ThreeDecimals(s.ymax);
    if (s.ymin >= 0) {
        s.ymin = 0;
    } else if (!ShiftXAxis(hy() * -s.ymin / (-s.ymin + s.ymax))) {
        setError(error, DivisionByZero);
        return false;
    }
    m_yAxisMin.text = ProgEditRules::ThreeDecimals(s.ymin);
    return true;
}

bool CalGraph::ShiftXAxis(double offset) {
    if (!std::isfinite(offset))
        return false;
    const double y = m_xAxis.y1() - offset;
    m_xAxis.setLine(m_xAxis.x1(), y, m_xAxis.x2(), y);
    m_xAxisMaxTick.translate(0, -offset);
    m_xAxisMin.topLeft += QPointF(200, -offset);
    m_xAxisMax.topLeft.setY(m_xAxisMin.topLeft.y());
    return true;
}

bool CalGraph::DrawPoints(const CalState& state, QString* error) {
    Scale s;
    if (!state.valid || !ScaleOf(state, s, error))
        return false;
    for (int i = 0; i < state.count; ++i)
        if (!DrawPoint(i, state.x[size_t(i)], s, state.y[size_t(i)], error))
            return false;
    return true;
}

bool CalGraph::DrawPoint(int i, double x, const Scale& s, double y, QString* error) {
    if (s.xmax == 0 || s.yRange == 0) {
        setError(error, DivisionByZero);
        return false;
    }
    const double px = x0() + wx() * x / s.xmax;
    const double py = y0() - hy() * (y + s.yOffset) / s.yRange;
    Marker& m = m_markers[size_t(i)];
    m.horizontal = QLineF(px - MarkerHalf, py, px + MarkerHalf, py);
    m.vertical = QLineF(px, py - MarkerHalf, px, py + MarkerHalf);
    m.visible = true;
    return true;
}

bool CalGraph::DrawLine(const CalState& state, QString* error) {
    Scale s;
    if (!state.valid || !ScaleOf(state, s, error))
        return false;
    if (s.yRange == 0) {
        setError(error, DivisionByZero);
        return false;
    }
    const double yEnd = state.a1 * s.xmax + state.a0;
    m_line = QLineF(m_xAxis.x1() + mx(), y0() - hy() * (state.a0 + s.yOffset) / s.yRange,
                    m_xAxis.x2() - mx(), y0() - hy() * (yEnd + s.yOffset) / s.yRange);
    m_lineVisible = true;
    return true;
}
