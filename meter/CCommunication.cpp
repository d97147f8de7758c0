#include "meter/CCommunication.h"

#include "meter/SerialLink.h"

#include <QCoreApplication>

namespace {
constexpr int ProbeBaud = 19200;

void yieldToWindows() {
    QCoreApplication::processEvents();
}
} // namespace

CCommunication::CCommunication(SerialLink& link, StatusSink statusSink)
    : m_link(link), m_statusSink(std::move(statusSink)) {
    // A port counts as available when it opens with the search's own settings. The probe runs
    // during the main window's load and does not yield.
    for (int port = 1; port <= 16; ++port) {
        m_portAvailable[port - 1] =
            m_link.COMInit(port, QString::number(ProbeBaud), AnswerTime::Search);
        m_link.COMDeinit();
    }
    m_baudrateList = {QStringLiteral("19200"), QStringLiteral("9600"), QStringLiteral("4800"),
                      QStringLiteral("2400"), QStringLiteral("1200")};
}

QByteArray CCommunication::AnswerOK() const {
    return MeterAnswer::OK;
}

QByteArray CCommunication::AnswerError() const {
    return MeterAnswer::Error;
}

int CCommunication::LenAnswerEnd() const {
    return MeterAnswer::LenEnd;
}

bool CCommunication::PortAvailable(int port) const {
    return port >= 1 && port <= 16 && m_portAvailable[port - 1];
}

bool CCommunication::Scan() {
    SerialLink::DialogueGuard guard(m_link);
    if (!guard)
        return false;
    return ScanHeld();
}

bool CCommunication::StopScan() {
    m_scanActive = false;
    return true;
}

bool CCommunication::ScanHeld() {
    m_scanActive = true;
    int foundPort = 0;
    QString foundBaud;
    for (int index = 0; index < 16 && m_scanActive && !foundPort; ++index) {
        yieldToWindows();
        if (m_portAvailable[index] && tryPort(index + 1, foundBaud))
            foundPort = index + 1;
    }
    // A meter found in the last try counts even when the search was stopped meanwhile.
    if (!foundPort)
        return false;
    m_comPort = foundPort;
    m_baudrate = foundBaud;
    return true;
}

bool CCommunication::tryPort(int port, QString& foundBaud) {
    for (const QString& baud : std::as_const(m_baudrateList)) {
        if (!m_scanActive)
            break;
        yieldToWindows();
        if (m_statusSink)
            m_statusSink(QStringLiteral("COM ") + QString::number(port),
                         baud + QStringLiteral(" Baud"));
        if (!m_link.COMInit(port, baud, AnswerTime::Search)) {
            // A port that no longer opens has no meter at any rate.
            m_link.COMDeinit();
            return false;
        }
        QByteArray answer;
        const bool answered =
            m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::Open), answer);
        if (!m_link.COMDeinit())
            return false;
        if (answered) {
            foundBaud = baud;
            return true;
        }
    }
    return false;
}
