#pragma once
// While a meter exchange of a window waits, it yields to the window system, and a click or a key
// would start a second command of the same window. InputHold keeps clicks, keys and the wheel away
// from the window's controls meanwhile and shows the hourglass over it; the window still paints,
// moves and shows the boxes that follow.
#include <QObject>
#include <QPointer>

class QWidget;

class InputHold : public QObject {
public:
    explicit InputHold(QWidget* window);
    ~InputHold() override;
    void setHeld(bool held);
    bool held() const { return m_held; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    bool m_held = false;
};
