#include "shell/MainStatusBar.h"

#include <QLabel>

MainStatusBar::MainStatusBar(int panelWidth, QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("sbStatusBar"));
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        panel->resize(panelWidth, panel->sizeHint().height());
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
        p->setGeometry(x, 1, p->width(), height() - 2);
        x += p->width();
    }
}

int MainStatusBar::panelHeight() const {
    return fontMetrics().height() + 10;
}
