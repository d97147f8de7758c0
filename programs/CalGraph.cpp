#include "programs/CalGraph.h"

#include "programs/CMath.h"
#include "programs/ProgEditRules.h"

#include <cmath>

namespace {
const QString DivisionByZero = QStringLiteral("Division by zero");

void setError(QString* error, const QString& description) {
    if (error)
        *error = description;
}
} // namespace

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
