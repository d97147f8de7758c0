#pragma once
// The one channel to the meter: open and close the port, stop and re-arm, set the answer time, send
// one command and collect its answer up to a terminator. Waiting happens in a local event loop that
// wakes on received data, on a once-a-second deadline tick and on stop, so the window system keeps
// running (the wait window's Cancel) and no CPU is burnt.
#include "meter/MeterCommands.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class ISerialPort;
class IClock;
class IMessageBox;
struct SerialError;

namespace MeterAnswer {
// The single-value rule without its message: the text between the opening two characters and
// the OK terminator. Fails on anything that does not end with the OK terminator, and (with
// *tooShort set) on an OK-terminated answer shorter than 8 characters.
bool cutValue(const QByteArray& answer, QByteArray& value, bool* tooShort = nullptr);
} // namespace MeterAnswer

class SerialLink : public QObject {
    Q_OBJECT
public:
    // An answer that grows past this without a terminator is cut off with a failure.
    static constexpr qsizetype MaxAnswerBytes = 16 * 1024 * 1024;

    SerialLink(ISerialPort& port, IClock& clock, IMessageBox& box, QObject* parent = nullptr);
    ~SerialLink() override;

    // Sets the answer time, arms the link and opens the port. The three silent port errors give
    // False without a message; any other shows the error number and description.
    bool COMInit(int intPortNum, const QString& strBaudrate, int intMaxAnswTime_s);
    // Disarms the link and closes the port if open. False after the error box.
    bool COMDeinit();
    // Disarms the link: a running exchange ends with False at its next test.
    bool COMStop();
    // Re-arms the link after a stop without reopening the port.
    bool COMContinue();
    bool COMChangeAnswerTime(int intMaxAnswTime_s);
    // One exchange: clears the buffers, writes the frame as given, collects the answer until it
    // ends with either terminator. True with the whole answer, terminator included. False with an
    // empty answer on time-out (more whole seconds elapsed than the answer time), stop, a port
    // error (after the error box; the port is then closed) or an answer over MaxAnswerBytes.
    bool COMSendAndReceive(const QByteArray& strSend, QByteArray& strAnswer);

    // The single-value rule; an OK-terminated answer under 8 characters shows the error box.
    bool CutAnswer(const QByteArray& answer, QByteArray& value) const;

    int MaxAnswerTime() const { return m_maxAnswerTime; }
    bool TransferActive() const { return m_transferActive; }
    bool isOpen() const;

    // How often a waiting exchange re-reads the clock: once a second, the clock's resolution, so
    // the time-out falls exactly N + 1 seconds after the start. Tests that run a scaled clock
    // shorten it.
    void setClockTick(int msecs) { m_clockTickMs = msecs; }

    // True while a meter dialogue holds the link; windows disable meter commands meanwhile.
    bool isBusy() const { return m_busy; }

    // Held by a meter dialogue for its whole length. A second dialogue started while one runs
    // (from a yield of the first) does not acquire it and must give up without touching the link.
    class DialogueGuard {
    public:
        explicit DialogueGuard(SerialLink& link);
        ~DialogueGuard();
        DialogueGuard(const DialogueGuard&) = delete;
        DialogueGuard& operator=(const DialogueGuard&) = delete;
        bool acquired() const { return m_acquired; }
        explicit operator bool() const { return m_acquired; }

    private:
        SerialLink& m_link;
        bool m_acquired;
    };

signals:
    void busyChanged(bool busy);

private:
    void showOpenError(const SerialError& error) const;
    void setBusy(bool busy);

    ISerialPort& m_port;
    IClock& m_clock;
    IMessageBox& m_box;
    int m_maxAnswerTime = 0;
    bool m_transferActive = false;
    bool m_busy = false;
    bool m_inExchange = false;
    int m_clockTickMs = 1000;
    // Wakes the running exchange's event loop (stop); empty when no exchange waits.
    std::function<void()> m_wake;
};
