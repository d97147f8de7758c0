#pragma once
// The meter's answers to "U.586" (pH record) and "U.585" (turbidity record): the whole answer,
// from the CR LF that opens it to the OK terminator, split at "," into fields numbered from 0.
//
//   turbidity, 8 fields: -, year, month, day, hour, minute, second, interval
//   pH, 16/18/21/24 fields: -, year, month, day, hour, minute, second, buffer-set code, slope,
//     asymmetry, sensor-quality code, interval, show in deg F, show in %, point count, then pH,
//     mV and deg C of each point (fields 15 + 3i .. 17 + 3i). The 16-field form has no mode and
//     no points; 18, 21 and 24 fields carry 1, 2 and 3 points.
//
// Field 0 is not used. Texts are taken as the meter sent them (Windows-1252).
#include "calrecords/ParsedRecord.h"

#include <QByteArrayView>
#include <QString>

namespace CalProtocolAnswer {

ParsedRecord ParsePHProtocol(QByteArrayView answer);
ParsedRecord ParseTurbProtocol(QByteArrayView answer);

// The word for the meter's sensor-quality code, in the current edition.
QString SensorQualityText(int code);
// The calibration mode of a buffer-set code; the 16-field answer has none.
QString ModeText(int bufferSetCode, qsizetype fieldCount);

} // namespace CalProtocolAnswer
