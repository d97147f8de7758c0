#pragma once
// One pH or turbidity calibration record, as the meter sent it or a record file held it. Texts
// are kept exactly as they came (the meter's number formats included); only the buffer-set and
// sensor-quality codes arrive already turned into their words, and the three flags and the point
// count into values. A default-made record is the cleared one.
#include <QString>
#include <array>

struct CalProtocolRecord {
    static constexpr int MaxCalPts = 3;

    bool Valid = false;
    QString Meter;
    QString SerNo;
    QString User;
    bool IsPH = false;
    QString Year, Month, Day;
    QString Hour, Min, Sec;
    QString Interval; // days
    QString Mode;     // "AutoCal ROV", "AutoCal NIST/DIN" or ""
    QString Slope;    // mV/pH
    QString Asy;      // mV
    QString Qual;     // the sensor-quality word
    bool ShowF = false;
    bool ShowPC = false;
    // 16-bit in the file and on the meter. A meter may send a negative count (no points); only a
    // hand-edited file can hold one above MaxCalPts.
    int CalPts = 0;
    std::array<QString, MaxCalPts> PHValues;
    std::array<QString, MaxCalPts> VoltValues; // mV
    std::array<QString, MaxCalPts> TempValues; // degrees Celsius
    // The lot of the turbidity standards: typed by the user or read from a file, never from the
    // meter.
    QString LotTotal;
    QString Expiry;
    QString Manuf;
    QString StdLow;
    QString StdMid;
    QString StdHigh;

    bool operator==(const CalProtocolRecord&) const = default;
};
