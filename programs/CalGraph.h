#pragma once
// The calibration-line graph as line and label positions in twips inside its frame, in the
// design's coordinates: the y axis from (720, 600) to (720, 3840), the x axis from (600, 3720) to
// (4560, 3720) moved up when y values are negative, ticks, scale labels, a cross of 100 by 100
// twips on every point and the line from x = 0 to the largest x. The window paints exactly these
// with QPainter; every decision about where a stroke or a label goes is made here, the window
// only measures the labels' texts.
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <array>

// The calibration state of the editor: the pairs a line was computed from and the line.
struct CalState {
    bool valid = false;
    std::array<double, 10> x{};
    std::array<double, 10> y{};
    int count = 0; // 0, or 3 to 10
    double a0 = 0;
    double a1 = 0;
};

class CalGraph {
public:
    // A scale label: its top-left corner and its text.
    struct Label {
        QPointF topLeft;
        QString text;
    };
    struct Marker {
        bool visible = false;
        QLineF horizontal, vertical;
    };
    // The four scale labels. XAxisMax is right-aligned in XAxisMaxWidth, the others left-aligned
    // at their places.
    enum class ScaleLabel { YAxisMax, YAxisMin, XAxisMin, XAxisMax };

    // Design positions that never move.
    static constexpr QLineF YAxis{720, 600, 720, 3840};
    static constexpr QLineF YAxisMaxTick{600, 720, 840, 720};
    static constexpr QLineF YAxisMinTick{600, 3720, 840, 3720};
    static constexpr QPointF YAxisTitle{120, 1920};
    static constexpr QPointF XAxisTitle{2280, 3960};
    static constexpr double XAxisMaxWidth = 1215; // right-aligned in this width
    static constexpr double MarkerHalf = 50;

    CalGraph() { ResetAxes(); }

    // Axes to their design places; the label texts stay.
    void ResetAxes();
    // Axes reset, markers and line hidden.
    void Clear();
    // Scales the axes, places the markers and the line for a valid state; stops at the first step
    // that fails, with the system's description in *error ("Division by zero" when every x is 0).
    bool Draw(const CalState& state, QString* error = nullptr);

    const QLineF& xAxis() const { return m_xAxis; }
    const QLineF& xAxisMaxTick() const { return m_xAxisMaxTick; }
    const Label& yAxisMax() const { return m_yAxisMax; }
    const Label& yAxisMin() const { return m_yAxisMin; }
    const Label& xAxisMin() const { return m_xAxisMin; }
    const Label& xAxisMax() const { return m_xAxisMax; }
    const Label& label(ScaleLabel which) const;
    // Both axes and their three ticks, as they stand.
    std::array<QLineF, 5> AxisLines() const;
    // How far each scale label's text moves from its place (by ScaleLabel), given the rectangles
    // the texts cover there: not at all, unless it meets an axis or a tick. Then a y label moves
    // left of the ticks, level with its own, or next to its tick and left of the y axis, or, where
    // neither has room, above (the largest y) or below (the smallest) every line and label it
    // meets; an x label moves below them. A moved label lands on no other.
    std::array<QPointF, 4> LabelShifts(const std::array<QRectF, 4>& drawn) const;
    const std::array<Marker, 10>& markers() const { return m_markers; }
    bool lineVisible() const { return m_lineVisible; }
    const QLineF& line() const { return m_line; }

private:
    struct Scale {
        double xmax = 0, ymax = 0, ymin = 0, yOffset = 0, yRange = 0;
    };
    static bool ScaleOf(const CalState& state, Scale& scale, QString* error);
    bool ScaleAxes(const CalState& state, QString* error);
    bool ShiftXAxis(double offset);
    bool DrawPoints(const CalState& state, QString* error);
    bool DrawPoint(int i, double x, const Scale& scale, double y, QString* error);
    bool DrawLine(const CalState& state, QString* error);

    // The geometry the routines read from the lines as they stand.
    double mx() const { return m_xAxis.x2() - m_xAxisMaxTick.x2(); }
    double x0() const { return m_xAxis.x1() + mx(); }
    double wx() const { return m_xAxis.x2() - m_xAxis.x1() - 2 * mx(); }
    static double my() { return YAxisMaxTick.y1() - YAxis.y1(); }
    static double y0() { return YAxis.y2() - my(); }
    static double hy() { return YAxis.y2() - YAxis.y1() - 2 * my(); }

    QLineF m_xAxis;
    QLineF m_xAxisMaxTick;
    Label m_yAxisMax{{120, 600}, {}};
    Label m_yAxisMin{{120, 3600}, {}};
    Label m_xAxisMin;
    Label m_xAxisMax{{3360, 3960}, {}};
    std::array<Marker, 10> m_markers;
    bool m_lineVisible = false;
    QLineF m_line;
};
