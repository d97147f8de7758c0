#pragma once
// The meter's program commands and what its answers to them mean, as pure functions over bytes.
// Frames are the command text and CR LF; texts go to the meter as Windows-1252 bytes.
#include "programs/ProgramRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace ProgramProtocol {

// A program number as the meter names it: exactly three digits, 900 to 999.
bool IsProgramNumber(QByteArrayView text);
bool IsProgramNumber(const QString& text);
// A text that may be a field of a command: no "," (the command's separator), no ";" (the
// separator of the meter's answer, which would shift every later field on reading back) and no
// line end (which would end the command).
bool IsSendable(const QString& text);

QByteArray OpeningFrame();  // "U.400"
QByteArray EndFrame();      // "U.999": ends a transfer the meter may still be sending
QByteArray ListFrame();     // "U.512"
QByteArray EraseAllFrame(); // "U.520"
// "U.513#1,<n>" and "U.521#1,<n>"; nullopt unless the number is a program number.
std::optional<QByteArray> ReadFrame(const QString& number);
std::optional<QByteArray> EraseFrame(const QString& number);
// "U.500#14," (new) or "U.502#14," (modified) and the record's 14 meter texts joined by ",";
// nullopt for a record of fewer than 35 texts, a number that is no program number, or a text
// that is not sendable.
enum class WriteKind { New, Modified };
std::optional<QByteArray> WriteFrame(const ProgramRecord& record, WriteKind kind);

// The answer to "U.512": one number per line, each line preceded by CR LF, then the terminator.
// An answer that ends with the error terminator lists nothing.
enum class ListFailure { None, TooShort, TooMany, NotAProgramNumber };
struct ProgNumList {
    QStringList numbers;
    ListFailure failure = ListFailure::None;
    bool ok() const { return failure == ListFailure::None; }
};
ProgNumList ParseProgNumList(const QByteArray& answer);

// The answer to "U.513#1,<asked>": CR LF, at least 15 fields separated by ";", the OK
// terminator. nullopt when it is not that, when its seventh field is not "0", or when it names
// another program than the one asked for.
std::optional<MeterProgEntry> ParseProgAnswer(const QByteArray& answer, const QString& asked);

// Add and modify are accepted by the OK terminator alone; the erase commands by an answer that
// ends with it.
bool WriteAccepted(const QByteArray& answer);
bool EraseAccepted(const QByteArray& answer);

} // namespace ProgramProtocol
