#pragma once
// An in-memory serial port. Opening follows a table (port → result); every written frame is
// logged and may trigger a script of steps. The port plays one step at a time, and the next only
// after the link has read (one pass of the exchange per step), so a test decides exactly what each
// pass of the exchange sees.
#include "Fakes.h"
#include "meter/SerialLink.h"
#include "platform/SerialPort.h"

#include <QList>
#include <QMap>
#include <functional>
#include <optional>

class FakeSerialPort : public ISerialPort {
    Q_OBJECT
public:
    struct Step {
        std::function<void()> before; // runs first (advance a fake clock, stop the link...)
        QByteArray data;              // then arrives, and readyRead is emitted (also when empty)
        std::optional<SerialError> failure; // or the port fails (it is closed, as the real one does)
    };
    using Script = QList<Step>;

    // Ports that open: port → error (SerialError::none() opens). A port not listed does not exist.
    QMap<int, SerialError> openResults;
    // Answers a written frame with a script (empty: silence).
    std::function<Script(const QByteArray& frame)> responder;

    struct OpenCall {
        int port;
        qint32 baud;
        bool ok;
    };
    QList<OpenCall> opens;
    QList<QByteArray> written;
    int closes = 0;
    int clears = 0;
    int reads = 0;
    int openPort = 0;
    std::optional<SerialError> closeError; // the next close fails with this

    SerialError open(int comNumber, qint32 baudRate) override;
    SerialError close() override;
    bool isOpen() const override { return openPort != 0; }
    void clear() override;
    SerialError write(const QByteArray& data) override;
    QByteArray readAll() override;

    // Script helpers.
    static Step data(const QByteArray& bytes) { return {{}, bytes, {}}; }
    static Step then(std::function<void()> action, const QByteArray& bytes = {}) {
        return {std::move(action), bytes, {}};
    }
    static Step fail(const SerialError& error) { return {{}, {}, error}; }

private:
    void playNext();
    void scheduleNext();

    QByteArray m_rx;
    Script m_script;
    bool m_stepPending = false;  // a step was played and the link has not read since
    bool m_stepScheduled = false;
    int m_generation = 0; // a new frame discards the steps left of the previous one
};

// A meter in a few lines: answers each known command (the frame without CR LF) with its bytes.
// Unknown commands get no answer; with a clock given, the silence lasts longer than any answer
// time (the clock jumps), so the exchange times out at once.
inline std::function<FakeSerialPort::Script(const QByteArray&)>
fakeMeter(const QMap<QByteArray, QByteArray>& answers, FakeClock* clock = nullptr) {
    return [answers, clock](const QByteArray& frame) {
        const QByteArray command = frame.endsWith("\r\n") ? frame.chopped(2) : frame;
        if (answers.contains(command))
            return FakeSerialPort::Script{FakeSerialPort::data(answers.value(command))};
        if (clock)
            return FakeSerialPort::Script{FakeSerialPort::then([clock] { clock->seconds += 100000; })};
        return FakeSerialPort::Script();
    };
}

// The serial link on an in-memory port, a fake clock and a recording message box, made anew for
// each test function: a test class derives from it, calls createLink() in init() and
// destroyLink() in cleanup(), after releasing whatever it built on the link.
class LinkRig {
protected:
    void createLink() {
        port = new FakeSerialPort;
        clock = new FakeClock;
        box = new FakeMessageBox;
        link = new SerialLink(*port, *clock, *box);
    }
    void destroyLink() {
        delete link;
        delete box;
        delete clock;
        delete port;
        link = nullptr;
        box = nullptr;
        clock = nullptr;
        port = nullptr;
    }

    FakeSerialPort* port = nullptr;
    FakeClock* clock = nullptr;
    FakeMessageBox* box = nullptr;
    SerialLink* link = nullptr;
};
