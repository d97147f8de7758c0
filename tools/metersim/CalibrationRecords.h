#pragma once
// The meter's last pH and turbidity calibrations, as "U.586" and "U.585" answer them: the text
// between the opening CR LF and the OK terminator, fields separated by ",".
//
//   turbidity: 0, year, month, day, hour, minute, second, interval (8 fields)
//   pH:        0, year, month, day, hour, minute, second, buffer set, slope, asymmetry, quality,
//              interval, show in deg F, show in %, point count, then pH, mV and deg C of each point
//              (18, 21 or 24 fields for 1, 2 or 3 points). A pH calibration without points is
//              sent in the 16-field form, whose mode the program does not show and whose field 15
//              is a "0".
// Field 0 is a "0": what the meter keeps there is its own business.
#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <array>
#include <optional>

struct PhCalibration {
    QDateTime when = QDateTime(QDate(2024, 3, 4), QTime(9, 5, 12));
    int bufferSet = 1; // 0: ROV buffers, any other: NIST/DIN
    QByteArray slope = "-58.3";
    QByteArray asymmetry = "2.1";
    int quality = 3; // 0 error, 1 "-" .. 4 "+++", 5 default
    int intervalDays = 7;
    bool fahrenheit = false;
    bool percent = false;
    QList<std::array<QByteArray, 3>> points; // pH, mV, deg C; at most 3

    QByteArray answerText() const;
};

struct TurbidityCalibration {
    QDateTime when = QDateTime(QDate(2024, 2, 27), QTime(14, 41, 3));
    int intervalDays = 30;

    QByteArray answerText() const;
};

// A profile's "calibration" entry: either the answer text itself (a string, sent as it stands,
// for shapes no meter makes) or an object:
//   "ph": {"date": "2024-03-04T09:05:12", "bufferSet": 1, "slope": "-58.3", "asymmetry": "2.1",
//          "quality": 3, "interval": 7, "fahrenheit": false, "percent": false,
//          "points": [["7.00", "-1.2", "24.8"], ["4.01", "172.6", "24.9"]]}
//   "turbidity": {"date": "2024-02-27T14:41:03", "interval": 30}
// Keys left out keep the defaults above. nullopt with *error set for a malformed entry.
std::optional<QByteArray> phCalibrationFromJson(const QJsonValue& v, QString* error);
std::optional<QByteArray> turbidityCalibrationFromJson(const QJsonValue& v, QString* error);
