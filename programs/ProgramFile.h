#pragma once
// The program file: one program as ";"-separated Windows-1252 text, lines joined by CR LF, no line
// end after the last. Line 1 the header, line 2 the program's fields, line 3 "PAIRS_OF_VARIATES",
// lines 4 to 13 the ten value pairs "x;y". Files of the older form, with a 12-column header and
// without the three flags, are read too; the flags then read "0".
//
// Nothing is quoted or escaped, so a text holding ";" or a line end cannot be written, and a file
// with more fields or lines than the form has is refused rather than folded into its last field.
#include "programs/ProgramRecord.h"

#include <QByteArray>
#include <optional>

namespace ProgramFile {

inline const QByteArray Header = QByteArrayLiteral(
    "NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER;BLANKREQ;CALPSB;CALREQ");
inline const QByteArray OldHeader =
    QByteArrayLiteral("NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER");
inline const QByteArray PairsHeader = QByteArrayLiteral("PAIRS_OF_VARIATES");

// A program file is a few hundred bytes; larger files are not read at all, so a big data file in
// the working directory costs nothing.
constexpr qint64 MaxFileSize = 1024 * 1024;

// The file's bytes; nullopt for a record of fewer than 35 texts or a text holding ";", CR or LF.
std::optional<QByteArray> Format(const ProgramRecord& record);
// The 35 texts of a file's bytes, unchanged (no trimming, no check of numbers); nullopt when the
// bytes are not a program file.
std::optional<ProgramRecord> Parse(const QByteArray& bytes);
// The first bytes of a file can begin a program file (a header and its CR LF): a quick test that
// spares reading other files whole.
bool MayBeProgramFile(const QByteArray& firstBytes);
// How many first bytes MayBeProgramFile needs.
qsizetype PeekSize();

} // namespace ProgramFile
