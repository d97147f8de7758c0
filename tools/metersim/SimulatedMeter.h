#pragma once
// The meter's command interpreter: what the meter answers to one command frame, and the program
// memory that the program commands change. No I/O; MeterSim puts it on a serial line.
#include "tools/metersim/MeterProfile.h"

#include <QByteArray>
#include <QList>

class SimulatedMeter {
public:
    static const QByteArray kAnswerOK;     // CR LF "!" CR LF ">"
    static const QByteArray kAnswerError;  // CR LF "?" CR LF ">"

    explicit SimulatedMeter(const MeterProfile& profile);

    // The whole answer to one command (its text without CR LF), terminator included.
    QByteArray answer(const QByteArray& command);

    const QList<QList<QByteArray>>& programs() const { return m_programs; }

private:
    QByteArray value(const QByteArray& v) const;
    QByteArray lines(const QList<QByteArray>& lines) const;
    QByteArray readProgram(const QList<QByteArray>& args) const;
    QByteArray writeProgram(const QList<QByteArray>& fields, bool isNew);
    QByteArray deleteProgram(const QList<QByteArray>& args);
    int indexOf(const QByteArray& number) const;
    int highestProgram() const;

    MeterProfile m_profile;
    QList<QList<QByteArray>> m_programs;
};
