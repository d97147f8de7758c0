#pragma once
// The meter's protocol in one place: its command codes, the answer time a dialogue gives each of
// them, and the two terminators that end every answer. A command travels as its text followed by
// CR LF; the parameters of the program commands follow their code directly ("U.513#1,905").
#include <QByteArray>
#include <QByteArrayView>

namespace MeterCommand {

// Opens every dialogue; also the probe of the meter search.
inline const QByteArray Open = QByteArrayLiteral("U.400");
// Tells the meter to end a transfer the program gave up on (a failed read-out or program list).
inline const QByteArray EndTransfer = QByteArrayLiteral("U.999");

// Identification. The options are asked for from firmware 2.00 on only.
inline const QByteArray FirmwareVersion = QByteArrayLiteral("U.597");
inline const QByteArray ModelName = QByteArrayLiteral("U.595");
inline const QByteArray SerialNumber = QByteArrayLiteral("U.596");
inline const QByteArray Options = QByteArrayLiteral("U.592");

// Every stored data set in one answer.
inline const QByteArray ReadMVals = QByteArrayLiteral("U.581");

// User-defined programs: the list of stored numbers, one program (followed by its number), add
// and modify (followed by the 14 fields), erase one (followed by its number), erase all.
inline const QByteArray ProgramList = QByteArrayLiteral("U.512");
inline const QByteArray ReadProgram = QByteArrayLiteral("U.513#1,");
inline const QByteArray AddProgram = QByteArrayLiteral("U.500#14,");
inline const QByteArray ModifyProgram = QByteArrayLiteral("U.502#14,");
inline const QByteArray EraseProgram = QByteArrayLiteral("U.521#1,");
inline const QByteArray EraseAllPrograms = QByteArrayLiteral("U.520");

// Calibration records.
inline const QByteArray TurbidityRecord = QByteArrayLiteral("U.585");
inline const QByteArray PhRecord = QByteArrayLiteral("U.586");

// A command as it goes on the wire: the code, its parameters, CR LF.
inline QByteArray Frame(QByteArrayView command, QByteArrayView parameters = {}) {
    QByteArray frame;
    frame.reserve(command.size() + parameters.size() + 2);
    frame.append(command).append(parameters).append("\r\n");
    return frame;
}

} // namespace MeterCommand

// Seconds a dialogue waits for an answer.
namespace AnswerTime {
// Each try of the meter search, port by port and rate by rate.
constexpr int Search = 1;
// Every command of a dialogue, the opening one included.
constexpr int Dialogue = 4;
// The read-out: the meter's whole memory comes in one answer.
constexpr int ReadOut = 600;
} // namespace AnswerTime

namespace MeterAnswer {
// CR LF "!" CR LF ">": the meter accepted the command.
inline const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
// CR LF "?" CR LF ">": the meter refused it.
inline const QByteArray Error = QByteArrayLiteral("\r\n?\r\n>");
constexpr int LenEnd = 6;
} // namespace MeterAnswer
