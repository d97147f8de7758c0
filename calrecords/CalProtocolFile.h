#pragma once
// The calibration-record file: eight lines joined by CR LF, no line end after the last, fields
// separated by ";", Windows-1252, the same English headers in every edition:
//
//   METER;SERNO;USER;PH
//   <meter>;<serial number>;<user>;True|False
//   YEAR;MONTH;DAY;HOUR;MIN;SEC;INTERVAL;MODE;SLOPE;ASY;QUAL;SHOWF;SHOWPC
//   <the record's texts as they came>;...;True|False;True|False
//   CALPTS;PH1;VOLT1;TEMP1;PH2;VOLT2;TEMP2;PH3;VOLT3;TEMP3
//   <count>;<nine point texts, empty where the record has no point>
//   LOTTOTAL;EXPIRY;MANUF;STDLOW;STDMID;STDHIGH
//   <the six lot texts>
//
// A reader accepts a file of the first six lines alone (no lot), takes any text on line 7, and
// lets the last field of a line take the surplus of its line (on line 8 that is the rest of the
// file). The fields are otherwise not checked for meaning: a record file from a newer edition or
// edited by hand reads as long as its shape is right.
#include "calrecords/ParsedRecord.h"

#include <QByteArray>
#include <optional>

namespace CalProtocolFile {

// The file's text; nullopt for a record that is not valid. Every text field is written through
// RecordFields::fileSafe, so no field can break its line or the file's shape.
std::optional<QByteArray> BuildProtocolText(const CalProtocolRecord& record);
// Reads a file's whole text into a record (not yet marked valid).
ParsedRecord ParseProtocolText(const QByteArray& text);

} // namespace CalProtocolFile
