#pragma once
// The data-set text and its records. A data-set text is the meter's answer to the read-out:
// CR LF, then record lines each followed by CR LF, then the rest of the terminator. Records are
// cut with an index into the text, so walking 100,000 records costs one pass, not a copy per cut.
#include <QByteArray>
#include <array>
#include <functional>

constexpr int MaxRecordFields = 14;
using RecordBuffer = std::array<QByteArray, MaxRecordFields>;

// Cuts the record line that starts at `pos` into `rec[0..num-1]`. The line must be followed by
// CR LF and be at least two characters long; otherwise returns false and changes nothing. On
// success `pos` points at the CR LF that ended the line. Missing trailing fields become empty;
// anything after field num-1 is dropped. Fields are not trimmed.
bool ExtractNextRecSet(RecordBuffer& rec, const QByteArray& text, qsizetype& pos, int num);

// The one record walk of the grid, the worksheet and the printout. Calls emitRecord(k, rec) for record
// k = 1, 2, ...; when emitRecord returns false the walk ends with false at once. yield (optional) is
// called once per cut, the final refused cut included. Ends with true at the first line the
// cutter refuses; false for a text shorter than 2 characters, or when refuseOver14 and num > 14.
bool WalkRecords(const QByteArray& mvals, int num, bool refuseOver14,
                 const std::function<bool(int, const RecordBuffer&)>& emitRecord,
                 const std::function<void()>& yield = {});
