#pragma once
// The main window's status bar: seven panels side by side, each of the designed width.
#include <QList>
#include <QStatusBar>

class QLabel;

class MainStatusBar : public QStatusBar {
public:
    static constexpr int PanelCount = 7;

    MainStatusBar(int panelWidth, QWidget* parent);

    // Panels 1..7 as labels, named sbPanel1..sbPanel7.
    QLabel* Panel(int panel) const { return m_panels[panel - 1]; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int panelHeight() const;

    QList<QLabel*> m_panels;
};
