/*
 * Runs a simulated meter on a worker thread and gives the test thread a blocking interface to it.
 * start() creates a QThread, moves a new MeterSimEngine onto it and opens the pty there. Each
 * setter then runs in the engine's thread and returns only when it has finished. The engine writes
 * the frame log and device path through logFrame() and deviceMoved(), and test code reads them
 * under m_mutex. stop() closes the engine in its own thread before it ends the thread and deletes
 * the objects.
 */
#include "tools/metersim/MeterSim.h"

#include "tools/metersim/MeterSimEngine.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

MeterSim::MeterSim(QObject* parent) : QObject(parent) {
    // Registered so MeterFrame can be passed through queued connections of frameReceived to
    // receivers in other threads.
    qRegisterMetaType<MeterFrame>();
}

MeterSim::~MeterSim() {
    stop();
}

// Runs f in the simulator's thread and returns when it is done, so a setting is in force as
// soon as the setter returns.
template <typename F> void MeterSim::inEngine(F&& f) const {
    if (!m_engine)
        return;
    // A blocking queued call made from the engine's own thread would deadlock, so such calls run
    // directly.
    if (QThread::currentThread() == m_thread)  // a direct connection to one of our signals
        f();
    else
        QMetaObject::invokeMethod(m_engine, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

QString MeterSim::start(const MeterProfile& profile, const QString& linkPath) {
    stop();
    m_error.clear();
    clearLog();
    m_linkPath = linkPath;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("metersim"));
    // The engine is moved before the thread starts, so none of its timers or notifiers are created
    // in the caller's thread.
    m_engine = new MeterSimEngine(this, profile, linkPath);
    m_engine->moveToThread(m_thread);
    m_thread->start();
    QString path;
    inEngine([&] { path = m_engine->open(); });
    if (path.isEmpty()) {
        // The error is copied before stop() deletes the engine that holds it.
        m_error = m_engine->error();
        stop();
        return {};
    }
    QMutexLocker lock(&m_mutex);
    m_devicePath = path;
    return path;
}

void MeterSim::stop() {
    if (!m_thread)
        return;
    // This must run while the thread's event loop is still running; after quit() nobody would
    // serve the blocking call.
    inEngine([this] { m_engine->close(); });
    m_thread->quit();
    m_thread->wait();
    // The engine is deleted only after wait(), so no engine slot can still be running.
    delete m_engine;
    delete m_thread;
    m_engine = nullptr;
    m_thread = nullptr;
    QMutexLocker lock(&m_mutex);
    m_devicePath.clear();
}

bool MeterSim::isRunning() const {
    return m_thread != nullptr;
}

QString MeterSim::devicePath() const {
    QMutexLocker lock(&m_mutex);
    return m_devicePath;
}

void MeterSim::setFault(const QString& command, const MeterFault& fault) {
    inEngine([&] { m_engine->setFault(command, fault); });
}

void MeterSim::clearFault(const QString& command) {
    inEngine([&] { m_engine->clearFault(command); });
}

void MeterSim::clearFaults() {
    inEngine([&] { m_engine->clearFaults(); });
}

void MeterSim::setPacing(bool on) {
    inEngine([&] { m_engine->setPacing(on); });
}

void MeterSim::setBaudRate(int baudRate) {
    inEngine([&] { m_engine->setBaudRate(baudRate); });
}

void MeterSim::setSilent(bool silent) {
    inEngine([&] { m_engine->setSilent(silent); });
}

QList<QList<QByteArray>> MeterSim::programs() const {
    QList<QList<QByteArray>> out;
    inEngine([&] { out = m_engine->programs(); });
    return out;
}

QList<MeterFrame> MeterSim::receivedFrames() const {
    QMutexLocker lock(&m_mutex);
    return m_frames;
}

int MeterSim::frameCount() const {
    QMutexLocker lock(&m_mutex);
    return int(m_frames.size());
}

void MeterSim::clearLog() {
    QMutexLocker lock(&m_mutex);
    m_frames.clear();
}

bool MeterSim::waitForFrames(int count, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QEventLoop loop;
        connect(this, &MeterSim::frameReceived, &loop, &QEventLoop::quit);
        // Checked after connecting: a frame logged from now on also wakes the loop.
        if (frameCount() >= count)
            return true;
        if (deadline.hasExpired())
            return false;
        if (!deadline.isForever())
            QTimer::singleShot(int(std::max<qint64>(1, deadline.remainingTime())), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// Called in the simulator's thread.
void MeterSim::logFrame(const MeterFrame& frame) {
    {
        QMutexLocker lock(&m_mutex);
        m_frames.append(frame);
    }
    // The signal is emitted outside the lock, so a receiver connected directly can call
    // frameCount() without blocking on m_mutex.
    emit frameReceived(frame);
}

// Called in the simulator's thread.
void MeterSim::deviceMoved(const QString& path) {
    {
        QMutexLocker lock(&m_mutex);
        m_devicePath = path;
    }
    emit deviceChanged(path);
}
