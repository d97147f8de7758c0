#pragma once
// The record as the record file must hold it, to hold the program's saves against: every text
// made file-safe (";" and line ends replaced), field by field.
#include "calrecords/CalProtocolRecord.h"
#include "calrecords/RecordFields.h"

inline CalProtocolRecord fileSafe(CalProtocolRecord r) {
    for (QString* t :
         {&r.Meter,    &r.SerNo,  &r.User,     &r.Year,   &r.Month,  &r.Day,    &r.Hour,
          &r.Min,      &r.Sec,    &r.Interval, &r.Mode,   &r.Slope,  &r.Asy,    &r.Qual,
          &r.LotTotal, &r.Expiry, &r.Manuf,    &r.StdLow, &r.StdMid, &r.StdHigh})
        *t = RecordFields::fileSafe(*t);
    for (int i = 0; i < CalProtocolRecord::MaxCalPts; ++i)
        for (QString* t : {&r.PHValues[i], &r.VoltValues[i], &r.TempValues[i]})
            *t = RecordFields::fileSafe(*t);
    return r;
}
