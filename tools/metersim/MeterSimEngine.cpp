#include "tools/metersim/MeterSimEngine.h"

#include "tools/metersim/MeterSim.h"
#include "tools/metersim/PtyBaud.h"

#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {
// While nobody holds the port open the master reports EIO at once, so instead of reading we look
// again after this long: often just after a close (the program reopens for every dialogue), less
// often once the port has been idle a while.
constexpr int kProbeMs = 20;
constexpr int kIdleProbeMs = 100;
constexpr qint64 kIdleAfterMs = 2000;
// A real meter gives up on a line this long without CR LF; so do we.
constexpr qsizetype kMaxFrame = 4096;
// Paced output is written in batches at least this far apart.
constexpr qint64 kPaceStepMs = 10;
const QByteArray kNoise = QByteArray("\xf8\x00\x7e\x8f\xe0\x1c\xff\x03\x55\xaa", 10);
} // namespace

MeterSimEngine::MeterSimEngine(MeterSim* owner, const MeterProfile& profile, const QString& linkPath)
    : m_owner(owner), m_profile(profile), m_meter(profile), m_linkPath(linkPath),
      m_probeTimer(this), m_outTimer(this), m_faults(profile.faults) {
    m_probeTimer.setSingleShot(true);
    connect(&m_probeTimer, &QTimer::timeout, this, &MeterSimEngine::probe);
    m_outTimer.setSingleShot(true);
    m_outTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_outTimer, &QTimer::timeout, this, &MeterSimEngine::pump);
}

MeterSimEngine::~MeterSimEngine() {
    if (m_master >= 0)
        ::close(m_master);
}

QString MeterSimEngine::open() {
    if (!m_clock.isValid())
        m_clock.start();
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
        m_error = QStringLiteral("cannot make a pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    // Through the master these are the slave's settings: no echo, no line editing, no CR/LF
    // translation, until the client sets its own.
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    m_master = fd;
    m_slavePath = QString::fromLocal8Bit(name);
    m_clientGone = false;
    m_wroteSinceFlush = false;
    m_readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, &MeterSimEngine::onReadable);
    m_writeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, [this] {
        m_writeNotifier->setEnabled(false);
        pump();
    });
    link();
    say(QStringLiteral("meter %1 on %2 at %3 baud").arg(m_profile.model, m_slavePath).arg(m_profile.baudRate));
    return m_slavePath;
}

void MeterSimEngine::close() {
    m_unplugPending = false;
    m_probeTimer.stop();
    m_outTimer.stop();
    m_readNotifier.reset();
    m_writeNotifier.reset();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    m_out.clear();
    m_outPos = 0;
    if (!m_linkPath.isEmpty())
        QFile::remove(m_linkPath);
}

// Replaces the link in one step, so a client never finds it missing.
void MeterSimEngine::link() {
    if (m_linkPath.isEmpty())
        return;
    const QByteArray target = QFile::encodeName(m_slavePath);
    const QByteArray tmp = QFile::encodeName(m_linkPath + QStringLiteral(".new"));
    ::unlink(tmp.constData());
    if (::symlink(target.constData(), tmp.constData()) != 0 ||
        ::rename(tmp.constData(), QFile::encodeName(m_linkPath).constData()) != 0)
        say(QStringLiteral("cannot link %1: %2").arg(m_linkPath, QString::fromLocal8Bit(strerror(errno))));
}

void MeterSimEngine::say(const QString& text) {
    emit m_owner->note(text);
}

void MeterSimEngine::setFault(const QString& command, const MeterFault& fault) {
    if (fault.kind == MeterFault::Kind::None || fault.times == 0)
        m_faults.remove(command);
    else
        m_faults.insert(command, fault);
}

void MeterSimEngine::clearFault(const QString& command) {
    m_faults.remove(command);
}

void MeterSimEngine::clearFaults() {
    m_faults.clear();
}

void MeterSimEngine::onReadable() {
    if (readAvailable() == ReadResult::HungUp)
        clientClosed();
}

MeterSimEngine::ReadResult MeterSimEngine::readAvailable() {
    char buf[4096];
    // Bounded, so that a client that never stops writing cannot starve the output.
    for (int i = 0; i < 64 && m_master >= 0; ++i) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            received(QByteArray(buf, n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return ReadResult::Drained;
        return ReadResult::HungUp;  // EIO: the last client descriptor of the slave was closed
    }
    return ReadResult::Drained;
}

// The rate is read when the bytes arrive, so a client that sets it after opening is judged by
// the rate it actually sent with.
void MeterSimEngine::received(const QByteArray& bytes) {
    const int baud = ptyBaudRate(m_master);
    const bool understood = !m_profile.silent && baud == m_profile.baudRate;
    m_inUnderstood = m_in.isEmpty() ? understood : (m_inUnderstood && understood);
    m_inBaud = baud;
    m_in += bytes;
    for (;;) {
        const qsizetype end = m_in.indexOf("\r\n", std::max<qsizetype>(0, m_scanFrom - 1));
        if (end < 0)
            break;
        const QByteArray text = m_in.left(end);
        m_in.remove(0, end + 2);
        m_scanFrom = 0;
        frameEnded(text, true, m_inUnderstood);
        m_inUnderstood = understood;
    }
    m_scanFrom = m_in.size();
    if (m_in.size() > kMaxFrame) {
        frameEnded(m_in, false, false);
        m_in.clear();
        m_scanFrom = 0;
    }
}

void MeterSimEngine::frameEnded(const QByteArray& text, bool complete, bool understood) {
    MeterFrame f;
    f.text = text;
    f.baudRate = m_inBaud;
    f.complete = complete;
    f.answered = complete && understood;
    f.msecs = m_clock.elapsed();
    if (f.answered)
        plan(text, &f.fault);
    m_owner->logFrame(f);
    if (f.answered)
        pump();
}

MeterFault MeterSimEngine::takeFault(const QByteArray& command) {
    const QString text = QString::fromLatin1(command);
    const QString code = text.section(QLatin1Char('#'), 0, 0);
    for (const QString& key : {text, code, QStringLiteral("*")}) {
        auto it = m_faults.find(key);
        if (it == m_faults.end())
            continue;
        const MeterFault f = it.value();
        if (it->times > 0 && --it->times == 0)
            m_faults.erase(it);
        return f;
    }
    return {};
}

// Turns the command into the chunks that go out. A silenced or refused command is not carried
// out; with every other fault the meter acts and only the way back is spoiled.
void MeterSimEngine::plan(const QByteArray& command, QString* faultName) {
    using K = MeterFault::Kind;
    const MeterFault f = takeFault(command);
    if (f.kind != K::None)
        *faultName = MeterFault::kindName(f.kind);
    if (f.kind == K::Silence)
        return;
    if (f.kind == K::ErrorTerminator) {
        m_out.append({SimulatedMeter::kAnswerError, f.delayMs});
        return;
    }
    const QByteArray a = m_meter.answer(command);
    const auto part = [&](int n) { return n < 0 ? a.size() / 2 : std::min<qsizetype>(n, a.size()); };
    switch (f.kind) {
    case K::Garbage:
        m_out.append({f.data.isEmpty() ? kNoise : f.data, f.delayMs});
        break;
    case K::Cut:
        m_out.append({a.left(part(f.bytes)), f.delayMs});
        break;
    case K::TrailingBytes:
        m_out.append({a + (f.data.isEmpty() ? QByteArray("\r\n") : f.data), f.delayMs});
        break;
    case K::Split: {
        const qsizetype piece = f.bytes > 0 ? f.bytes : 1;
        for (qsizetype i = 0; i < a.size(); i += piece)
            m_out.append({a.mid(i, piece), i == 0 ? f.delayMs : f.pauseMs});
        break;
    }
    case K::Disconnect:
        // The pause lets the client take what was sent: a hangup discards unread input.
        m_out.append({a.left(part(f.bytes)), f.delayMs});
        m_out.append({QByteArray(), f.pauseMs, true});
        break;
    default:
        m_out.append({a, f.delayMs});
        break;
    }
}

bool MeterSimEngine::slaveHungUp() const {
    pollfd p{m_master, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
}

void MeterSimEngine::pump() {
    m_outTimer.stop();
    if (m_unplugPending)
        return;
    if (m_clientGone && !m_out.isEmpty()) {
        say(QStringLiteral("nobody holds the port open: answer dropped"));
        m_out.clear();
        m_outPos = 0;
    }
    while (!m_out.isEmpty() && m_master >= 0) {
        Chunk& c = m_out.first();
        const qint64 now = m_clock.nsecsElapsed();
        if (!c.started) {
            c.started = true;
            c.startNs = now + qint64(c.pauseMs) * 1000000;
        }
        if (now < c.startNs) {
            m_outTimer.start(int((c.startNs - now + 999999) / 1000000));
            return;
        }
        qsizetype want = c.bytes.size() - m_outPos;
        if (want > 0 && m_profile.pace && m_profile.baudRate > 0) {
            // A character is on the far side once its 10 bits have gone down the cable.
            const qint64 due = (now - c.startNs) * m_profile.baudRate / 10'000'000'000LL;
            want = std::min<qsizetype>(want, due - m_outPos);
            if (want <= 0) {
                const auto dueAt = [&](qsizetype chars) {
                    return c.startNs + chars * 10'000'000'000LL / m_profile.baudRate;
                };
                const qint64 toNext = (dueAt(m_outPos + 1) - now + 999999) / 1000000;
                const qint64 toEnd = (dueAt(c.bytes.size()) - now + 999999) / 1000000;
                m_outTimer.start(int(std::max(toNext, std::min(kPaceStepMs, toEnd))));
                return;
            }
        }
        if (want > 0 && slaveHungUp()) {
            clientClosed();
            return;
        }
        const ssize_t n = want > 0 ? ::write(m_master, c.bytes.constData() + m_outPos, size_t(want)) : 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN) {  // the client does not read: wait until the line has room
                m_writeNotifier->setEnabled(true);
                return;
            }
            clientClosed();
            return;
        }
        m_wroteSinceFlush = m_wroteSinceFlush || n > 0;
        m_outPos += n;
        if (m_outPos < c.bytes.size())
            continue;
        const bool unplugNow = c.unplugAfter;
        m_out.removeFirst();
        m_outPos = 0;
        if (unplugNow) {
            // Not from here: pump() may run inside the read notifier that unplugging deletes.
            m_unplugPending = true;
            m_readNotifier->setEnabled(false);
            QMetaObject::invokeMethod(this, &MeterSimEngine::unplug, Qt::QueuedConnection);
            return;
        }
    }
}

void MeterSimEngine::clientClosed() {
    if (m_clientGone)
        return;
    m_clientGone = true;
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    m_outTimer.stop();
    if (!m_in.isEmpty())
        frameEnded(m_in, false, false);
    m_in.clear();
    m_scanFrom = 0;
    if (!m_out.isEmpty())
        say(QStringLiteral("port closed by the client: rest of the answer dropped"));
    else
        say(QStringLiteral("port closed by the client"));
    m_out.clear();
    m_outPos = 0;
    if (m_wroteSinceFlush)
        flushStaleOutput();
    m_closedAtMs = m_clock.elapsed();
    m_probeTimer.start(kProbeMs);
}

// What the client left unread would greet the next client, which a real port never does.
// The slave's input queue can only be emptied from the slave side.
void MeterSimEngine::flushStaleOutput() {
    m_wroteSinceFlush = false;
    const int fd = ::open(QFile::encodeName(m_slavePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;  // a new client holds it exclusively; its own clear() will do
    tcflush(fd, TCIFLUSH);
    ::close(fd);
}

void MeterSimEngine::probe() {
    const int again = m_clock.elapsed() - m_closedAtMs < kIdleAfterMs ? kProbeMs : kIdleProbeMs;
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) {
        m_probeTimer.start(again);
        return;
    }
    if (p.revents & POLLHUP) {
        // A client that opened, wrote and closed between two looks: take what it sent.
        if (p.revents & POLLIN)
            readAvailable();
        m_probeTimer.start(again);
        return;
    }
    m_clientGone = false;
    say(QStringLiteral("port opened by a client"));
    m_readNotifier->setEnabled(true);
    onReadable();
}

void MeterSimEngine::unplug() {
    m_unplugPending = false;
    if (m_master < 0)
        return;
    say(QStringLiteral("unplugged from %1").arg(m_slavePath));
    if (!m_in.isEmpty())
        frameEnded(m_in, false, false);
    m_in.clear();
    m_scanFrom = 0;
    m_probeTimer.stop();
    m_outTimer.stop();
    m_readNotifier.reset();
    m_writeNotifier.reset();
    ::close(m_master);
    m_master = -1;
    m_out.clear();
    m_outPos = 0;
    const QString path = open();
    if (!path.isEmpty())
        m_owner->deviceMoved(path);
}
