#pragma once
// What both timing programs share: the photometer records they time, one report line per step
// with its time and the peak memory it took, and the count of failed steps.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <charconv>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

inline QByteArray photometerRecords(int n) {
    static const char* const values[] = {"0.25", "1.5E3", "<0.02", "----", "12.75"};
    QByteArray text = "\r\n";
    text.reserve(qsizetype(n) * 80 + 8);
    char digits[16];
    auto number = [&](int v) {
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        text.append(digits, end - digits);
    };
    for (int k = 1; k <= n; ++k) {
        number(k);
        text += ";05.03.12;09:05:11;";
        number(k % 100);
        text += ';';
        number(300 + k % 50);
        text += ";PO4-P;AR;1:1;";
        text += values[k % 5];
        text += ";mg/l;OK;";
        number(k % 1000);
        text += ".5;mg/l P;OK\r\n";
    }
    text += "!\r\n>";
    return text;
}

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
inline qint64 statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

inline qint64 cpuNs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ns = [](const timeval& t) {
        return qint64(t.tv_sec) * 1000000000 + qint64(t.tv_usec) * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// Time and peak memory of one step: the time on the clock and on the processor (the one that a
// busy machine spoils less), and the peak resident size above what was resident at the start.
class Step {
public:
    Step() {
        // "5" resets the peak resident size to the present one (Linux 4.0 and later).
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
        m_startKb = statusKb("VmRSS:");
        m_cpuStart = cpuNs();
        m_timer.start();
    }
    // Ends the step, so that checking its result is not timed with it.
    void stop() {
        if (m_stopped)
            return;
        m_ns = m_timer.nsecsElapsed();
        m_cpu = cpuNs() - m_cpuStart;
        m_peak = (statusKb("VmHWM:") - m_startKb) * 1024;
        m_stopped = true;
    }
    qint64 ns() const { return m_ns; }
    qint64 cpu() const { return m_cpu; }
    qint64 peakBytes() const { return m_peak; }

private:
    qint64 m_startKb;
    qint64 m_cpuStart;
    QElapsedTimer m_timer;
    bool m_stopped = false;
    qint64 m_ns = 0;
    qint64 m_cpu = 0;
    qint64 m_peak = 0;
};

inline int failures = 0;

// One line: the step, its time (and processor time), its peak memory (and that peak as a multiple
// of `size` when one is given), then ok or FAILED and a detail.
inline void report(const char* step, Step& s, bool ok, qint64 size = 0,
                   const QString& detail = {}) {
    s.stop();
    const qint64 ns = s.ns();
    const double peakMb = double(s.peakBytes()) / (1024 * 1024);
    QString ratio;
    if (size > 0)
        ratio = QStringLiteral("(%1 x text)").arg(double(s.peakBytes()) / double(size), 0, 'f', 2);
    std::printf("%-40s %8.1f ms (cpu %8.1f ms)  peak %+7.1f MB %-14s %s %s\n", step,
                double(ns) / 1e6, double(s.cpu()) / 1e6, peakMb, qPrintable(ratio),
                ok ? "ok" : "FAILED", qPrintable(detail));
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

} // namespace bench
