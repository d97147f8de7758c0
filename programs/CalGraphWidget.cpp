/*
 * Paints a CalGraph in pixels by scaling its twip coordinates with the screen's dots per inch, and
 * measures the scale labels' texts so that CalGraph can move any label that would meet an axis or
 * a tick. textAtPlace gives each label's covered rectangle in twips, and LabelShifts turns the
 * four rectangles into offsets. paintEvent and the public place and rectangle queries apply the
 * same offsets. The graph is held by reference, so it must outlive the widget.
 */
#include "programs/CalGraphWidget.h"

#include "base/ui/Twips.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
// A label's box in twips: as high as a line of text, a generous width to its right.
constexpr double LabelWidth = 1500;

using ScaleLabel = CalGraph::ScaleLabel;
// The order in which labels are measured and drawn; each value also serves as its index into the
// four-element arrays through size_t(which).
constexpr ScaleLabel ScaleLabels[] = {ScaleLabel::YAxisMax, ScaleLabel::YAxisMin,
                                      ScaleLabel::XAxisMin, ScaleLabel::XAxisMax};
} // namespace

CalGraphWidget::CalGraphWidget(const CalGraph& graph, QWidget* frame)
    : QWidget(frame), m_graph(graph) {
    setObjectName(QStringLiteral("picCalGraph"));
    // Mouse events pass through to the frame beneath, which keeps its own handling.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CalGraphWidget::setAxisTitles(const QString& x, const QString& y) {
    m_xTitle = x;
    m_yTitle = y;
    update();
}

QRectF CalGraphWidget::textAtPlace(ScaleLabel which) const {
    const CalGraph::Label& label = m_graph.label(which);
    // An empty text gives an empty rectangle, which LabelShifts skips, leaving that label unmoved.
    if (label.text.isEmpty())
        return {};
    // Pixels per twip on each axis, used to convert twips to pixels and back.
    const double sx = Twips::dpiX(this) / Twips::PerInch;
    const double sy = Twips::dpiY(this) / Twips::PerInch;
    const QFontMetricsF fm(font(), this);
    // Pixels from the left end of the baseline: the text's own width (not its box's), as high as
    // a line; placed as paintEvent draws it, at the top of its box.
    QRectF covered = fm.boundingRect(label.text);
    double left = label.topLeft.x() * sx;
    if (which == ScaleLabel::XAxisMax)
        left += CalGraph::XAxisMaxWidth * sx - fm.horizontalAdvance(label.text);
    // boundingRect is measured from the baseline, so adding the ascent puts the text's top at the
    // box's top, where paintEvent's AlignTop draws it.
    covered.translate(left, label.topLeft.y() * sy + fm.ascent());
    // Back to twips, so the rectangle can be compared with CalGraph's lines.
    return {covered.left() / sx, covered.top() / sy, covered.width() / sx, covered.height() / sy};
}

std::array<QRectF, 4> CalGraphWidget::textsAtPlace() const {
    std::array<QRectF, 4> texts;
    for (ScaleLabel which : ScaleLabels)
        texts[size_t(which)] = textAtPlace(which);
    return texts;
}

QPointF CalGraphWidget::labelShift(ScaleLabel which) const {
    // A shift depends on all four labels, since each moved label becomes an obstacle for the later
    // ones. The whole set is therefore recomputed for every query.
    return m_graph.LabelShifts(textsAtPlace())[size_t(which)];
}

QPointF CalGraphWidget::labelPlace(ScaleLabel which) const {
    return m_graph.label(which).topLeft + labelShift(which);
}

QRectF CalGraphWidget::labelRect(ScaleLabel which) const {
    return textAtPlace(which).translated(labelShift(which));
}

void CalGraphWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The geometry is in twips; text keeps the window's font size.
    const double sx = Twips::dpiX(this) / Twips::PerInch;
    const double sy = Twips::dpiY(this) / Twips::PerInch;
    auto px = [sx, sy](QPointF twips) { return QPointF(twips.x() * sx, twips.y() * sy); };
    auto line = [&](const QLineF& twips) { p.drawLine(QLineF(px(twips.p1()), px(twips.p2()))); };

    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (const QLineF& axis : m_graph.AxisLines())
        line(axis);
    for (const CalGraph::Marker& m : m_graph.markers()) {
        if (m.visible) {
            line(m.horizontal);
            line(m.vertical);
        }
    }

    const double lineHeight = fontMetrics().height();
    auto text = [&](QPointF topLeft, double widthTwips, Qt::Alignment align, const QString& s) {
        p.drawText(QRectF(px(topLeft), QSizeF(widthTwips * sx, lineHeight)), align | Qt::AlignTop,
                   s);
    };
    // These are the shifts labelPlace and labelRect compute, so the drawn labels stand where those
    // queries report.
    const std::array<QPointF, 4> shifts = m_graph.LabelShifts(textsAtPlace());
    for (ScaleLabel which : ScaleLabels) {
        const bool right = which == ScaleLabel::XAxisMax;
        const CalGraph::Label& label = m_graph.label(which);
        text(label.topLeft + shifts[size_t(which)], right ? CalGraph::XAxisMaxWidth : LabelWidth,
             right ? Qt::AlignRight : Qt::AlignLeft, label.text);
    }
    text(CalGraph::XAxisTitle, LabelWidth, Qt::AlignLeft, m_xTitle);
    text(CalGraph::YAxisTitle, LabelWidth, Qt::AlignLeft, m_yTitle);

    // The line is drawn last, over the axes, markers and labels, antialiased with a two-pixel pen.
    if (m_graph.lineVisible()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        line(m_graph.line());
    }
}
