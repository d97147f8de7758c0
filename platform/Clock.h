#pragma once
#include <QDateTime>
#include <QElapsedTimer>

// Time as the program needs it: whole seconds on a clock that never wraps (answer times), and the
// wall clock (status bar, stamps on data sets).
class IClock {
public:
    virtual ~IClock() = default;
    virtual qint64 monotonicSeconds() const = 0;
    virtual QDateTime now() const = 0;
};

class QtClock : public IClock {
public:
    QtClock() { m_timer.start(); }
    qint64 monotonicSeconds() const override { return m_timer.elapsed() / 1000; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer m_timer;
};
