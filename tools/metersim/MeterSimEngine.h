#pragma once
// The simulator's line: the pty master, the client's comings and goings, paced output and the
// faults. Lives in MeterSim's thread; MeterSim talks to it with blocking queued calls only.
#include "tools/metersim/MeterProfile.h"
#include "tools/metersim/SimulatedMeter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <memory>

class MeterSim;
class QSocketNotifier;

class MeterSimEngine : public QObject {
    Q_OBJECT
public:
    MeterSimEngine(MeterSim* owner, const MeterProfile& profile, const QString& linkPath);
    ~MeterSimEngine() override;

    QString open();  // the slave path, or empty with the reason in error()
    void close();
    void setFault(const QString& command, const MeterFault& fault);
    void clearFault(const QString& command);
    void clearFaults();
    void setPacing(bool on) { m_profile.pace = on; }
    void setBaudRate(int baud) { m_profile.baudRate = baud; }
    void setSilent(bool silent) { m_profile.silent = silent; }
    QList<QList<QByteArray>> programs() const { return m_meter.programs(); }
    QString error() const { return m_error; }

private:
    enum class ReadResult { Drained, HungUp };
    struct Chunk {
        QByteArray bytes;
        int pauseMs = 0;          // wait before the first byte, counted from the previous chunk
        bool unplugAfter = false;
        bool started = false;
        qint64 startNs = 0;
    };

    void onReadable();
    ReadResult readAvailable();
    void received(const QByteArray& bytes);
    void frameEnded(const QByteArray& text, bool complete, bool understood);
    void plan(const QByteArray& command, QString* faultName);
    MeterFault takeFault(const QByteArray& command);
    void pump();
    void clientClosed();
    void probe();
    void unplug();
    void flushStaleOutput();
    bool slaveHungUp() const;
    void link();
    void say(const QString& text);

    MeterSim* m_owner;
    MeterProfile m_profile;
    SimulatedMeter m_meter;
    QString m_linkPath;
    QString m_slavePath;
    QString m_error;
    int m_master = -1;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QTimer m_probeTimer;
    QTimer m_outTimer;
    QElapsedTimer m_clock;
    bool m_clientGone = false;
    bool m_wroteSinceFlush = false;
    qint64 m_closedAtMs = 0;
    bool m_unplugPending = false;

    QByteArray m_in;
    qsizetype m_scanFrom = 0;
    bool m_inUnderstood = true;
    int m_inBaud = 0;

    QList<Chunk> m_out;
    qsizetype m_outPos = 0;
    QHash<QString, MeterFault> m_faults;
};
