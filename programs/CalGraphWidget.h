#pragma once
// Draws the calibration-line graph of CalGraph with QPainter, in the design's twips inside the
// frame fraCalLine: axes and ticks in the window's text colour, a cross on every point, the line
// in the system's highlight colour, the scale labels and the two axis titles.
#include <QWidget>

class CalGraph;

class CalGraphWidget : public QWidget {
    Q_OBJECT
public:
    CalGraphWidget(const CalGraph& graph, QWidget* frame);
    void setAxisTitles(const QString& x, const QString& y);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CalGraph& m_graph;
    QString m_xTitle, m_yTitle;
};
