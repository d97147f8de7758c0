#include "meter/SerialLink.h"

#include "base/ErrorBox.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SerialPort.h"

#include <QEventLoop>
#include <QLocale>
#include <QTimer>

bool MeterAnswer::cutValue(const QByteArray& answer, QByteArray& value, bool* tooShort) {
    value.clear();
    if (tooShort)
        *tooShort = false;
    if (!answer.endsWith(OK))
        return false;
    if (answer.size() < LenEnd + 2) {
        if (tooShort)
            *tooShort = true;
        return false;
    }
    value = answer.mid(2, answer.size() - LenEnd - 2);
    return true;
}

SerialLink::SerialLink(ISerialPort& port, IClock& clock, IMessageBox& box, QObject* parent)
    : QObject(parent), m_port(port), m_clock(clock), m_box(box) {}

SerialLink::~SerialLink() = default;

bool SerialLink::isOpen() const {
    return m_port.isOpen();
}

void SerialLink::showOpenError(const SerialError& error) const {
    // The open error alone carries its number in front of the description.
    ShowErrorBox(m_box, QString::number(error.number) + QLatin1Char(' ') + error.description);
}

bool SerialLink::COMInit(int intPortNum, const QString& strBaudrate, int intMaxAnswTime_s) {
    m_maxAnswerTime = intMaxAnswTime_s;
    m_transferActive = true;
    bool ok = false;
    const qint32 baud = QLocale::c().toInt(strBaudrate.trimmed(), &ok);
    if (!ok || baud <= 0)
        return false; // a rate the port cannot be set to: settings refused, silently
    const SerialError error = m_port.open(intPortNum, baud);
    if (error.ok())
        return true;
    if (!error.silent())
        showOpenError(error);
    return false;
}

bool SerialLink::COMDeinit() {
    m_transferActive = false;
    if (!m_port.isOpen())
        return true;
    const SerialError error = m_port.close();
    if (error.ok())
        return true;
    ShowErrorBox(m_box, error.description);
    return false;
}

bool SerialLink::COMStop() {
    m_transferActive = false;
    if (m_wake)
        m_wake();
    return true;
}

bool SerialLink::COMContinue() {
    m_transferActive = true;
    return true;
}

bool SerialLink::COMChangeAnswerTime(int intMaxAnswTime_s) {
    m_maxAnswerTime = intMaxAnswTime_s;
    return true;
}

bool SerialLink::COMSendAndReceive(const QByteArray& strSend, QByteArray& strAnswer) {
    strAnswer.clear();
    if (m_inExchange)
        return false; // an exchange started from the yield of another would steal its answer
    m_inExchange = true;

    const qint64 start = m_clock.monotonicSeconds();
    m_port.clear();
    SerialError portError = m_port.write(strSend);

    QEventLoop loop;
    bool woken = false;
    m_wake = [&] {
        woken = true;
        loop.quit();
    };
    const auto wakeConn = connect(&m_port, &ISerialPort::readyRead, &loop, [this] { m_wake(); });
    const auto errorConn =
        connect(&m_port, &ISerialPort::errorOccurred, &loop, [&](const SerialError& e) {
            if (portError.ok())
                portError = e;
            m_wake();
        });
    // The answer time counts whole seconds; a tick each second from the start re-reads the clock
    // exactly when the elapsed count can have grown.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(m_clockTickMs);
    connect(&tick, &QTimer::timeout, &loop, [this] { m_wake(); });
    tick.start();

    enum class End { Answer, Stopped, TimedOut, PortFailed, TooLong } end;
    for (;;) {
        if (!portError.ok()) {
            end = End::PortFailed;
            break;
        }
        // Only the end of what has arrived is compared, so a long answer costs one append per read.
        if (strAnswer.endsWith(MeterAnswer::Error) || strAnswer.endsWith(MeterAnswer::OK)) {
            end = m_transferActive ? End::Answer : End::Stopped;
            break;
        }
        if (!m_transferActive) {
            end = End::Stopped;
            break;
        }
        const QByteArray arrived = m_port.readAll();
        strAnswer.append(arrived);
        if (strAnswer.size() > MaxAnswerBytes) {
            end = End::TooLong;
            break;
        }
        if (m_clock.monotonicSeconds() - start > m_maxAnswerTime) {
            end = End::TimedOut;
            break;
        }
        // Wait only when the pass brought nothing: then the next test can change only through the
        // clock, a stop or a port error, and each of those wakes the loop.
        if (arrived.isEmpty() && !woken)
            loop.exec();
        woken = false;
    }

    tick.stop();
    disconnect(wakeConn);
    disconnect(errorConn);
    m_wake = nullptr;
    m_inExchange = false;

    if (end == End::Answer)
        return true;
    strAnswer.clear();
    if (end == End::PortFailed) {
        // An unplugged adapter keeps failing until the port is closed.
        if (m_port.isOpen())
            m_port.close();
        ShowErrorBox(m_box, portError.description);
    }
    return false;
}

bool SerialLink::CutAnswer(const QByteArray& answer, QByteArray& value) const {
    bool tooShort = false;
    if (MeterAnswer::cutValue(answer, value, &tooShort))
        return true;
    if (tooShort)
        ShowErrorBox(m_box, QStringLiteral("Invalid procedure call or argument"));
    return false;
}

void SerialLink::setBusy(bool busy) {
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

SerialLink::DialogueGuard::DialogueGuard(SerialLink& link)
    : m_link(link), m_acquired(!link.m_busy) {
    if (m_acquired)
        m_link.setBusy(true);
}

SerialLink::DialogueGuard::~DialogueGuard() {
    if (m_acquired)
        m_link.setBusy(false);
}
