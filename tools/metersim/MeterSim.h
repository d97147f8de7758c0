#pragma once
// MeterSim: a meter on a pseudo-terminal, for end-to-end tests and for trying the program
// without a meter. It runs in a thread of its own, so a test whose main thread waits in a
// QEventLoop (as the program's serial link does) still gets its answers.
//
//   MeterSim sim;
//   const QString port = sim.start(*MeterProfile::fromFile(KOLVAR_SOURCE_DIR
//                                  "/tools/metersim/profiles/demo.json"));   // "/dev/pts/7"
//   // point COMn at `port` (Settings.ini [Ports]) and run the dialogue under test, then:
//   QVERIFY(sim.waitForFrames(2, 5000));
//   QCOMPARE(sim.receivedFrames().at(1).text, QByteArray("U.597"));
//   sim.setFault("U.581", MeterFault::cut(100).once());
//
// Several simulators may run at once (one port each); a profile with `silent` set makes a port
// where nobody answers.
//
// The line: the meter reads the baud rate the client set on the port at the moment each command
// arrives, and answers only at the profile's rate (any other rate garbles the line on a real
// cable; such frames are logged with answered == false). Data bits and parity cannot be checked:
// a Linux pty forces 8 bits, no parity. Commands are their text followed by CR LF; answers:
//   "U.400", "U.999"           the OK terminator alone: CR LF "!" CR LF ">"
//   "U.597" / "U.595" / "U.596" CR LF, firmware / model / serial number, OK terminator
//   "U.592"                    CR LF, options, OK terminator (error terminator without options)
//   "U.581"                    CR LF, each record line followed by CR LF, "!" CR LF ">"
//   "U.512"                    the same shape with the stored program numbers
//   "U.513#1,<n>"              CR LF, n;model;cell;lambda;MRB;MRE;0;A0;slope;res;cit;unit;blank;
//                              adjPossible;adjRequired, OK terminator (error when n is not stored)
//   "U.500#14,..."/"U.502#14,..." add / modify a program; OK terminator alone, error terminator for
//                              a wrong field count, a number outside 900..999 (..949 on the K-5200
//                              and Quantorix STD), adding a stored or modifying a missing number
//   "U.521#1,<n>", "U.520"     erase one / all programs; OK terminator (error when n is missing)
//   "U.585" / "U.586"          CR LF, turbidity / pH record text, OK terminator (error without one)
//   anything else              the error terminator CR LF "?" CR LF ">"
// A command that arrives while an answer is going out is answered after it. A command met by
// the silence or error-terminator fault is not carried out; under every other fault the meter
// acts on it (a program is stored, say) and only the answer is spoilt.
//
// The client may open and close the port as often as it likes. While nobody holds the port
// open, the pty master reports EIO at once; the simulator then looks again every 20 ms instead
// of reading (every 100 ms once nobody has come for two seconds), so an idle port costs no CPU.
// It keeps no descriptor of the port open itself: that would hide the client's close, and an
// answer written after that close would wait in the line for the next client. What is still on
// its way when the client closes is dropped, and what the client left unread is flushed, as on
// a real line.
//
// Fault "disconnect" unplugs the meter: the pty is closed (the client's next read or write
// fails, the device node disappears) and a new one is made at once under a new path, reported
// by devicePath() and deviceChanged(); a link path given to start() follows it.
//
// Profile file (JSON); every key optional, defaults as in MeterProfile:
//   { "model": "Quantorix", "serialNumber": "12345678", "firmware": "2.05",
//     "options": "CAL;...",            // null: "U.592" answers the error terminator
//     "baudRate": 19200, "silent": false, "pace": false,
//     "records": ["1;04.03.2024;08:15:02;17;302;NH4-N;;1:1;0.42;mg/l;;0.54;mg/l;", ...],
//     "generate": {"count": 250, "family": "photometer" | "turbidimeter", "seed": 1},
//                                      // lines appended after "records"
//     "programs": ["901,Fe,16,436,0.05,4.00,0.000,1.234,0.01,Fe,mg/l,1,1,0", ...],
//                                      // or arrays of 14 strings, in the add command's order
//     "calibration": {"ph": "0,2024,3,4,9,5,0,1,-58.3,2.1,3,7,0,0,1,7.00,1.2,25.0",
//                     "turbidity": "0,2024,3,4,9,5,0,7"},
//                                      // the answer texts, or objects (CalibrationRecords.h)
//     "faults": {"U.581": {"kind": "cut", "bytes": 100, "once": true}} }
// Fault keys: "kind" (silence, delay, error, garbage, cut, trailing, split, disconnect),
// "delayMs", "bytes", "pauseMs", "data" (text) or "hex", "once" or "times".
// Texts of the profile go to the line as Windows-1252 bytes.
#include "tools/metersim/MeterProfile.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>

class QThread;
class MeterSimEngine;

struct MeterFrame {
    QByteArray text;      // the command as received, without its CR LF
    int baudRate = 0;     // the rate the client's port was set to when the frame ended
    bool complete = true; // false: the client closed the port before the CR LF came
    bool answered = false;// the meter understood it (right rate, not silent) and answered
    QString fault;        // name of the fault that shaped the answer, empty for none
    qint64 msecs = 0;     // arrival, in ms since start()
};
Q_DECLARE_METATYPE(MeterFrame)

class MeterSim : public QObject {
    Q_OBJECT
public:
    explicit MeterSim(QObject* parent = nullptr);
    ~MeterSim() override;

    // Makes the pty and starts the meter; returns the slave device path ("/dev/pts/N"), or an
    // empty text with errorString() set. `linkPath`, when given, becomes a symbolic link to the
    // device (replaced if it exists) and is removed by stop(). A running simulator is restarted.
    QString start(const MeterProfile& profile, const QString& linkPath = {});
    void stop();
    bool isRunning() const;
    QString devicePath() const;
    QString errorString() const { return m_error; }

    // Faults by command: the exact frame text ("U.513#1,905"), the command code ("U.513",
    // any arguments) or "*" (every command); the most exact key wins. In force when the call
    // returns. A fault with times == n applies to the next n commands it matches, then goes.
    void setFault(const QString& command, const MeterFault& fault);
    void clearFault(const QString& command);
    void clearFaults();

    void setPacing(bool on);          // send at the speed of the cable (10 bits per character)
    void setBaudRate(int baudRate);   // the meter's own rate from now on
    void setSilent(bool silent);

    QList<QList<QByteArray>> programs() const;  // the meter's program memory now

    // The log of every frame received since start() or clearLog(); safe from any thread.
    QList<MeterFrame> receivedFrames() const;
    int frameCount() const;
    void clearLog();
    // Waits, letting the calling thread's events run, until the log holds `count` frames
    // (timeoutMs -1: no limit). False on time-out.
    bool waitForFrames(int count, int timeoutMs);

signals:
    void frameReceived(const MeterFrame& frame);
    void deviceChanged(const QString& path);
    void note(const QString& text);   // what happened on the line, for people

private:
    friend class MeterSimEngine;
    void logFrame(const MeterFrame& frame);
    void deviceMoved(const QString& path);
    template <typename F> void inEngine(F&& f) const;

    QThread* m_thread = nullptr;
    MeterSimEngine* m_engine = nullptr;
    QString m_error;
    QString m_linkPath;
    mutable QMutex m_mutex;
    QList<MeterFrame> m_frames;
    QString m_devicePath;
};
