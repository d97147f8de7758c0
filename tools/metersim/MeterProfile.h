#pragma once
// What a simulated meter is: identity, line speed, memory and the faults it plays.
// A profile is built in code or read from a JSON file; see MeterSim.h for the file format.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One misbehaviour of the meter for one command. Every kind but Silence may start late by delayMs.
struct MeterFault {
    enum class Kind {
        None,
        Silence,          // no answer at all
        Delay,            // the right answer, delayMs late
        ErrorTerminator,  // CR LF "?" CR LF ">" instead of the answer
        Garbage,          // `data` instead of the answer (default: noise without a terminator)
        Cut,              // the first `bytes` of the answer, then nothing
        TrailingBytes,    // the answer, then `data` in the same write (default CR LF)
        Split,            // the answer in pieces of `bytes` with `pauseMs` between them
        Disconnect,       // the first `bytes` of the answer, `pauseMs` later the meter is unplugged
    };

    Kind kind = Kind::None;
    int delayMs = 0;
    int bytes = -1;  // -1: Cut and Disconnect take half the answer, Split takes 1 byte
    int pauseMs = 20;
    QByteArray data;
    int times = -1;  // commands it still applies to; -1 = every time

    static MeterFault silence() { return make(Kind::Silence); }
    static MeterFault delay(int ms) { auto f = make(Kind::Delay); f.delayMs = ms; return f; }
    static MeterFault errorTerminator() { return make(Kind::ErrorTerminator); }
    static MeterFault garbage(const QByteArray& bytes = {}) { auto f = make(Kind::Garbage); f.data = bytes; return f; }
    static MeterFault cut(int bytes) { auto f = make(Kind::Cut); f.bytes = bytes; return f; }
    static MeterFault trailing(const QByteArray& bytes = {}) { auto f = make(Kind::TrailingBytes); f.data = bytes; return f; }
    static MeterFault split(int pieceBytes, int pauseMs) { auto f = make(Kind::Split); f.bytes = pieceBytes; f.pauseMs = pauseMs; return f; }
    static MeterFault disconnect(int afterBytes = -1) { auto f = make(Kind::Disconnect); f.bytes = afterBytes; return f; }

    MeterFault once() const { auto f = *this; f.times = 1; return f; }
    MeterFault repeated(int n) const { auto f = *this; f.times = n; return f; }

    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(const QString& name);

private:
    static MeterFault make(Kind k) { MeterFault f; f.kind = k; return f; }
};

Q_DECLARE_METATYPE(MeterFault)

enum class MeterFamily { Photometer, Turbidimeter };

struct MeterProfile {
    QString model = QStringLiteral("Quantorix");
    QString serialNumber = QStringLiteral("12345678");
    QString firmware = QStringLiteral("2.05");      // "U.597" answers this text as it stands
    std::optional<QString> options = QString();     // "U.592"; nullopt: the meter refuses the command
    int baudRate = 19200;                           // the only rate at which the meter understands
    bool silent = false;                            // a port where nobody answers (frames are still logged)
    bool pace = false;                              // send at the speed of the cable (10 bits per character)

    QList<QByteArray> records;                      // "U.581" read-out lines, without CR LF
    QList<QList<QByteArray>> programs;              // 14 fields each, in the order of the add command
    std::optional<QByteArray> phRecord;             // "U.586" value, e.g. "0,2012,3,15,9,5,0,1,-58.3,..."
    std::optional<QByteArray> turbidityRecord;      // "U.585" value, e.g. "0,2012,3,15,9,5,0,7"
    QHash<QString, MeterFault> faults;              // command -> fault, as MeterSim::setFault takes them

    static std::optional<MeterProfile> fromJson(const QByteArray& json, QString* error = nullptr);
    static std::optional<MeterProfile> fromFile(const QString& path, QString* error = nullptr);

    // Plausible read-out lines for a meter family; the same seed gives the same lines.
    static QList<QByteArray> generateRecords(int count, MeterFamily family, quint32 seed = 1);
    // The meter's bytes for a text: Windows-1252, unknown characters as "?".
    static QByteArray encode(const QString& text);
};
