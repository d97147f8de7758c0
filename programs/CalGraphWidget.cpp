#include "programs/CalGraphWidget.h"

#include "base/ui/Twips.h"
#include "programs/CalGraph.h"

#include <QPainter>

namespace {
// A label's box in twips: as high as a line of text, a generous width to its right.
constexpr double LabelWidth = 1500;
} // namespace

CalGraphWidget::CalGraphWidget(const CalGraph& graph, QWidget* frame)
    : QWidget(frame), m_graph(graph) {
    setObjectName(QStringLiteral("picCalGraph"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CalGraphWidget::setAxisTitles(const QString& x, const QString& y) {
    m_xTitle = x;
    m_yTitle = y;
    update();
}

void CalGraphWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The geometry is in twips; text keeps the window's font size.
    const double sx = Twips::dpiX(this) / Twips::PerInch;
    const double sy = Twips::dpiY(this) / Twips::PerInch;
    auto px = [sx, sy](QPointF twips) { return QPointF(twips.x() * sx, twips.y() * sy); };
    auto line = [&](const QLineF& twips) { p.drawLine(QLineF(px(twips.p1()), px(twips.p2()))); };

    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    line(CalGraph::YAxis);
    line(CalGraph::YAxisMaxTick);
    line(CalGraph::YAxisMinTick);
    line(m_graph.xAxis());
    line(m_graph.xAxisMaxTick());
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
    text(m_graph.yAxisMax().topLeft, LabelWidth, Qt::AlignLeft, m_graph.yAxisMax().text);
    text(m_graph.yAxisMin().topLeft, LabelWidth, Qt::AlignLeft, m_graph.yAxisMin().text);
    text(m_graph.xAxisMin().topLeft, LabelWidth, Qt::AlignLeft, m_graph.xAxisMin().text);
    text(m_graph.xAxisMax().topLeft, CalGraph::XAxisMaxWidth, Qt::AlignRight,
         m_graph.xAxisMax().text);
    text(CalGraph::XAxisTitle, LabelWidth, Qt::AlignLeft, m_xTitle);
    text(CalGraph::YAxisTitle, LabelWidth, Qt::AlignLeft, m_yTitle);

    if (m_graph.lineVisible()) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        line(m_graph.line());
    }
}
