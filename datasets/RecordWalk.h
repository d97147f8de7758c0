#pragma once
// The data-set text and its records. A data-set text is the meter's answer to the read-out:
// CR LF, then record lines each followed by CR LF, then the rest of the terminator. Records are
// found by their places in the text: walking 1,000,000 records is one pass, with no copy of a
// line or a field unless the caller asks for the fields as byte arrays.
#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <functional>

constexpr int MaxRecordFields = 14;
using RecordBuffer = std::array<QByteArray, MaxRecordFields>;
// The fields of one record as views into its text.
using RecordFields = std::array<QByteArrayView, MaxRecordFields>;

// Where the record line that starts at `pos` ends: the offset of the first CR LF at or after pos.
// -1 when the cutter refuses the line: no CR LF follows it, or it is shorter than two characters.
qsizetype RecordLineEnd(QByteArrayView text, qsizetype pos);

// Splits a record line (without its CR LF) into fields[0..num-1] at ";": missing trailing fields
// become empty, anything after field num-1 is dropped, nothing is trimmed. num is 0 to 14.
void SplitRecordLine(QByteArrayView line, int num, RecordFields& fields);

// Cuts the record line that starts at `pos` into `rec[0..num-1]`. The line must be followed by
// CR LF and be at least two characters long; otherwise returns false and changes nothing. On
// success `pos` points at the CR LF that ended the line. Missing trailing fields become empty;
// anything after field num-1 is dropped. Fields are not trimmed.
bool ExtractNextRecSet(RecordBuffer& rec, const QByteArray& text, qsizetype& pos, int num);

// The one record walk of the grid, the worksheet and the printout, by places: calls
// emitLine(k, start, end) for record k = 1, 2, ... whose line is text[start, end). When emitLine
// returns false the walk ends with false at once. yield (optional) is called once per cut, the
// final refused cut included. Ends with true at the first line the cutter refuses; false for a
// text shorter than 2 characters, or when refuseOver14 and num > 14.
bool WalkRecordLines(QByteArrayView mvals, int num, bool refuseOver14,
                     const std::function<bool(int, qsizetype, qsizetype)>& emitLine,
                     const std::function<void()>& yield = {});

// The same walk with each record cut into a buffer: calls emitRecord(k, rec) with the fields of
// record k in rec[0..num-1].
bool WalkRecords(const QByteArray& mvals, int num, bool refuseOver14,
                 const std::function<bool(int, const RecordBuffer&)>& emitRecord,
                 const std::function<void()>& yield = {});
