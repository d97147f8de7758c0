#pragma once
// What reading a calibration record (a meter answer or a record file) gave.
#include "calrecords/CalProtocolRecord.h"

#include <QString>

struct ParsedRecord {
    enum Status {
        Parsed,  // the record is complete
        Refused, // not a record of this shape: fails without a message
        Failed,  // a field that cannot be used: fails with the error box showing `error`
    };
    Status status = Refused;
    // Filled as far as the reading went; Valid is never set here.
    CalProtocolRecord record;
    QString error;

    bool ok() const { return status == Parsed; }
};
