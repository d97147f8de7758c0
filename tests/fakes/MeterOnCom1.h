#pragma once
// The end-to-end tests' meter: the simulator on a pseudo-terminal, behind the real serial port.
//
// ScaledClock runs the link's second-based answer times a tenth as long (with
// SerialLink::setClockTick(ScaledClock::MsPerSecond)), so a test of a silent meter waits tenths,
// not seconds.
//
// MeterOnCom1 is the meter as the program has it after its start-up search: COM1 pinned to the
// simulator, the link, the port probe and the device, ready for Recognise(). Dropping `sim`
// unplugs the adapter while the link stays.
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tools/metersim/MeterSim.h"

#include "SanitizedBuild.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <memory>

class ScaledClock : public IClock {
public:
    // The sanitized build's program is several times slower, and a dialogue of four seconds
    // (0.4 s here) no longer fits on a loaded machine: its seconds are longer too.
    static constexpr int MsPerSecond = SanitizedBuild ? 300 : 100;
    // fixedNow: the wall-clock time every call of now() gives; the real time when invalid.
    explicit ScaledClock(const QDateTime& fixedNow = {}) : m_fixedNow(fixedNow) { m_timer.start(); }
    qint64 monotonicSeconds() const override { return m_timer.elapsed() / MsPerSecond; }
    QDateTime now() const override {
        return m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime();
    }

private:
    QElapsedTimer m_timer;
    QDateTime m_fixedNow;
};

class MeterOnCom1 {
public:
    // The link of the pseudo-terminal is made in `folder`. A clockTickMs above 0 is the link's
    // length of one clock second (see ScaledClock).
    MeterOnCom1(const MeterProfile& profile, const QString& folder, IClock& clock, IMessageBox& box,
                int clockTickMs = 0)
        : sim(std::make_unique<MeterSim>()), linkPath(folder + QStringLiteral("/meter")),
          startError(sim->start(profile, linkPath).isEmpty() ? sim->errorString() : QString()),
          port(ComPortMap::pinnedOnly({{1, linkPath}})), link(port, clock, box), comm(link),
          device(link, comm, box) {
        if (clockTickMs > 0)
            link.setClockTick(clockTickMs);
    }

    // What the meter received, waiting up to 2 s for `expected` frames still on their way.
    QList<QByteArray> frames(int expected = 0) const {
        QList<QByteArray> out;
        if (!sim)
            return out;
        sim->waitForFrames(expected, 2000);
        for (const MeterFrame& f : sim->receivedFrames())
            out << f.text;
        return out;
    }

    std::unique_ptr<MeterSim> sim;
    const QString linkPath;
    const QString startError; // empty when the simulator runs
    QtSerialPort port;
    SerialLink link;
    CCommunication comm;
    CDevice device;
};
