#pragma once
// Draws the calibration-line graph of CalGraph with QPainter, in the design's twips inside the
// frame fraCalLine: axes and ticks in the window's text colour, a cross on every point, the line
// in the system's highlight colour, the scale labels and the two axis titles.
#include "programs/CalGraph.h"

#include <QWidget>

class CalGraphWidget : public QWidget {
    Q_OBJECT
public:
    CalGraphWidget(const CalGraph& graph, QWidget* frame);
    void setAxisTitles(const QString& x, const QString& y);

    // Where a scale label stands as it is drawn, in twips: its place, moved where its text would
    // meet an axis or a tick (CalGraph::LabelShifts). For XAxisMax the top-left corner of its
    // right-aligned box.
    QPointF labelPlace(CalGraph::ScaleLabel which) const;
    // The rectangle that a scale label's text covers as it is drawn, in twips.
    QRectF labelRect(CalGraph::ScaleLabel which) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The rectangle the label's text covers at its place, before any move.
    QRectF textAtPlace(CalGraph::ScaleLabel which) const;
    std::array<QRectF, 4> textsAtPlace() const;
    QPointF labelShift(CalGraph::ScaleLabel which) const;

    const CalGraph& m_graph;
    QString m_xTitle, m_yTitle;
};
