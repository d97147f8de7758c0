/*
 * Works as the fake port's exchange engine. open() follows the openResults table, and write() logs
 * the frame and swaps in the responder's script for it. A zero-delay timer plays the steps one at
 * a time. After each step, the next one is scheduled only once readAll() has taken the data. A
 * failure step closes the port and drops what is left.
 */
#include "FakeSerialPort.h"

#include <QTimer>

SerialError FakeSerialPort::open(int comNumber, qint32 baudRate) {
    if (openPort)
        return SerialError::other(3, QStringLiteral("Port already open"));
    SerialError result =
        openResults.value(comNumber, {SerialError::Kind::NoSuchDevice, 1,
                                      QStringLiteral("No such device")});
    // Every open attempt is logged, failed ones too, but not a call turned away because a port is
    // already open.
    opens.append({comNumber, baudRate, result.ok()});
    if (result.ok())
        openPort = comNumber;
    return result;
}

SerialError FakeSerialPort::close() {
    ++closes;
    // The port ends up closed even when closeError makes this close fail. That error is used once,
    // then reset.
    openPort = 0;
    if (closeError) {
        const SerialError e = *closeError;
        closeError.reset();
        return e;
    }
    return SerialError::none();
}

void FakeSerialPort::clear() {
    ++clears;
    m_rx.clear();
}

SerialError FakeSerialPort::write(const QByteArray& data) {
    // Frames are logged before the open check, so a write to a closed port still shows up in
    // `written`.
    written.append(data);
    if (!openPort)
        return SerialError::other(13, QStringLiteral("Port not open"));
    // Timers still queued for the previous frame compare their generation against this one and
    // return without playing anything.
    ++m_generation;
    m_script = responder ? responder(data) : Script();
    m_stepPending = false;
    m_stepScheduled = false;
    scheduleNext();
    return SerialError::none();
}

QByteArray FakeSerialPort::readAll() {
    ++reads;
    const QByteArray out = m_rx;
    m_rx.clear();
    // Only a read that follows a played step moves the script on. Any other read just drains m_rx.
    if (m_stepPending) {
        m_stepPending = false;
        scheduleNext();
    }
    return out;
}

void FakeSerialPort::scheduleNext() {
    if (m_script.isEmpty() || m_stepScheduled)
        return;
    m_stepScheduled = true;
    const int generation = m_generation;
    // A zero delay plays the step from the event loop, after write() or readAll() has returned, so
    // readyRead never fires inside those calls.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation != m_generation)
            return;
        m_stepScheduled = false;
        playNext();
    });
}

void FakeSerialPort::playNext() {
    if (m_script.isEmpty())
        return;
    const Step step = m_script.takeFirst();
    if (step.before)
        step.before();
    if (step.failure) {
        m_script.clear();
        // Closing here makes isOpen() false before errorOccurred reaches the link, and no later
        // step gets scheduled.
        openPort = 0;
        emit errorOccurred(*step.failure);
        return;
    }
    m_stepPending = true;
    m_rx.append(step.data);
    emit readyRead();
}
