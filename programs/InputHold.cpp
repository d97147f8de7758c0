/*
 * Holds a window's input. While held, an event filter on the whole application swallows mouse, key
 * and wheel events aimed at that window's controls, and the window shows the wait cursor.
 */
#include "programs/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

// Parented to the window, so it is destroyed with it; the guarded pointer turns null if the window
// goes first.
InputHold::InputHold(QWidget* window) : QObject(window), m_window(window) {}

InputHold::~InputHold() {
    setHeld(false);
}

void InputHold::setHeld(bool held) {
    // A call with the current value returns early, so the filter and the cursor stay in step with
    // m_held.
    if (held == m_held)
        return;
    m_held = held;
    if (held) {
        qApp->installEventFilter(this);
        if (m_window)
            m_window->setCursor(Qt::WaitCursor);
    } else {
        qApp->removeEventFilter(this);
        if (m_window)
            m_window->unsetCursor();
    }
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    // Only the window's own controls; boxes and dialogs on top of it are windows of their own.
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget && m_window && widget->window() == m_window;
}
