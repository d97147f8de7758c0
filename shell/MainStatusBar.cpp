#include "shell/MainStatusBar.h"

#include <QLabel>

MainStatusBar::MainStatusBar(int panelWidth, QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("sbStatusBar"));
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        // A fixed size: a new text (the clock's, every second) then repaints the panel alone,
        // where a label free to grow would lay out the status bar and the window again.
        panel->setFixedSize(panelWidth, panel->sizeHint().height());
        panel->setTextFormat(Qt::PlainText);
        m_panels << panel;
    }
}

// The seven panels keep their designed width whatever the window's: a narrow window shows the
// first panels whole and cuts the row at its right edge instead of squeezing every panel.
QSize MainStatusBar::minimumSizeHint() const {
    return {0, panelHeight()};
}

QSize MainStatusBar::sizeHint() const {
    return {PanelCount * m_panels.first()->width(), panelHeight()};
}

void MainStatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    int x = 0;
    for (QLabel* p : m_panels) {
        p->setFixedHeight(qMax(0, height() - 2));
        p->move(x, 1);
        x += p->width();
    }
}

int MainStatusBar::panelHeight() const {
    return fontMetrics().height() + 10;
}
