#pragma once
// Where the meter is: the ports that could be opened when the program started, and the port and
// baud rate at which the last search found a meter. Every meter dialogue opens the link with
// COMPort() and Baudrate().
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class SerialLink;

class CCommunication {
public:
    // Receives every try of a search: "COM 3", "2400 Baud" (the status bar's two panels).
    using StatusSink = std::function<void(const QString& com, const QString& baud)>;

    // Probes COM1..COM16 once at 19200 baud and notes which open. Nothing is sent.
    explicit CCommunication(SerialLink& link, StatusSink statusSink = {});

    void setStatusSink(StatusSink statusSink) { m_statusSink = std::move(statusSink); }

    int COMPort() const { return m_comPort; }
    QString Baudrate() const { return m_baudrate; }
    QByteArray AnswerOK() const;
    QByteArray AnswerError() const;
    int LenAnswerEnd() const;
    const QStringList& BaudrateList() const { return m_baudrateList; }
    // Port 1..16 could be opened when this object was created.
    bool PortAvailable(int port) const;

    // Searches the available ports at each baud rate with "U.400" and an answer time of 1 second.
    // True when a meter answered: COMPort() and Baudrate() then say where. False when none did,
    // the search was stopped, or another meter dialogue holds the link; both then stay as they were.
    bool Scan();
    // Ends a running search at its next test.
    bool StopScan();

    // The search for a caller that already holds the link's dialogue guard (the identification).
    bool ScanHeld();

    SerialLink& link() const { return m_link; }

private:
    bool tryPort(int port, QString& foundBaud);

    SerialLink& m_link;
    StatusSink m_statusSink;
    int m_comPort = 1;
    QString m_baudrate = QStringLiteral("19200");
    std::array<bool, 16> m_portAvailable{};
    QStringList m_baudrateList;
    bool m_scanActive = false;
};
