#include "programs/CalGraph.h"

#include "programs/CMath.h"
#include "programs/ProgEditRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// What a label's text must keep clear of: the axes and ticks, and the labels placed before it.
struct Obstacles {
    std::array<QLineF, 5> lines;
    std::vector<QRectF> labels;

    bool struck(const QRectF& r) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&r](const QLineF& l) { return meets(r, l); });
    }
    bool roomFor(const QRectF& r) const {
        return r.left() >= Clearance && !struck(r) &&
               std::none_of(labels.begin(), labels.end(),
                            [&r](const QRectF& p) { return p.intersects(r); });
    }
    // Straight up or down from `r`, past every line and label in the way; moving one way,
    // whatever is passed stays passed.
    QRectF movedAway(QRectF r, bool up) const {
        const auto pass = [&r, up](double top, double bottom) {
            if (up)
                r.moveBottom(top - Clearance);
            else
                r.moveTop(bottom + Clearance);
        };
        for (size_t step = 0; step < lines.size() + labels.size(); ++step) {
            for (const QLineF& l : lines)
                if (meets(r, l))
                    pass(std::min(l.y1(), l.y2()), std::max(l.y1(), l.y2()));
            for (const QRectF& p : labels)
                if (p.intersects(r))
                    pass(p.top(), p.bottom());
        }
        return r;
    }
};

// Where a y label that meets a line goes: `max` for the largest y at the top of the scale.
QRectF yLabelMovedOff(bool max, const QRectF& at, const Obstacles& o) {
    using G = CalGraph;
    // Level with its tick, a y label reads best as that tick's value; next to it, left of the y
    // axis, it still does, first on the scale's side of the tick, then on the other.
    QRectF level = at;
    level.moveRight(G::YAxisMinTick.x1() - Clearance);
    // Left as far as the y axis needs, or as far as the frame allows.
    QRectF beside = at;
    beside.moveRight(std::min(at.right(), G::YAxis.x1() - Clearance));
    if (beside.left() < Clearance)
        beside.moveLeft(Clearance);
    const double tick = (max ? G::YAxisMaxTick : G::YAxisMinTick).y1();
    QRectF above = beside, below = beside;
    above.moveBottom(tick - Clearance);
    below.moveTop(tick + Clearance);
    for (const QRectF& r : {level, max ? below : above, max ? above : below})
        if (o.roomFor(r))
            return r;
    return o.movedAway(beside, max);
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

std::array<QPointF, 4> CalGraph::LabelShifts(const std::array<QRectF, 4>& drawn) const {
    Obstacles obstacles{AxisLines(), {}};
    std::array<QPointF, 4> shifts{};
    // The x labels first: below their axis they meet nothing as a rule, and the y labels, which
    // do, find their room around them.
    for (ScaleLabel which :
         {ScaleLabel::XAxisMin, ScaleLabel::XAxisMax, ScaleLabel::YAxisMin, ScaleLabel::YAxisMax}) {
        const QRectF& at = drawn[size_t(which)];
        if (at.isEmpty())
            continue;
        QRectF r = at;
        if (obstacles.struck(at))
            r = which == ScaleLabel::XAxisMin || which == ScaleLabel::XAxisMax
                    ? obstacles.movedAway(at, false)
                    : yLabelMovedOff(which == ScaleLabel::YAxisMax, at, obstacles);
        obstacles.labels.push_back(r);
        shifts[size_t(which)] = r.topLeft() - at.topLeft();
    }
    return shifts;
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
