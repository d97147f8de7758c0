#pragma once
// One user-defined program as the console, the editor and the store pass it between them: 35
// texts. Numbers stay text with "." as the decimal point, as the editor writes them; nothing here
// converts or checks them.
#include <QString>
#include <QStringList>
#include <array>

using ProgramRecord = QStringList;

namespace ProgramField {
constexpr int Number = 0; // three digits, 900 to 999
constexpr int Model = 1;
constexpr int Cell = 2;   // cell path length in mm
constexpr int Lambda = 3; // wavelength in nm
constexpr int MRB = 4;    // begin of the measuring range
constexpr int MRE = 5;    // end of the measuring range
constexpr int A0 = 6;     // zero point of the calibration line
constexpr int Slope = 7;
constexpr int Resolution = 8;
constexpr int CitationForm = 9;
constexpr int Unit = 10;
constexpr int User = 11;      // "---" in a record taken from the meter list
constexpr int FirstPair = 12; // value pair i: x at 12 + 2i, y at 13 + 2i
constexpr int PairCount = 10;
constexpr int BlankRequired = 32;
constexpr int AdjustmentPossible = 33;
constexpr int AdjustmentRequired = 34;
constexpr int Count = 35;

constexpr int pairX(int i) {
    return FirstPair + 2 * i;
}
constexpr int pairY(int i) {
    return FirstPair + 2 * i + 1;
}
} // namespace ProgramField

// 35 empty texts.
ProgramRecord EmptyProgramRecord();
// The record holds at least the 35 texts; later elements are ignored everywhere.
bool HasProgramSize(const ProgramRecord& record);

// One program of the meter's list: what the meter keeps of a program, without user and value
// pairs. Its 14 texts are the record's indices 0 to 10 and 32 to 34, in the order in which the add
// and modify commands carry them.
struct MeterProgEntry {
    static constexpr std::array<int, 14> RecordIndex = {0, 1, 2, 3,  4,  5,  6,
                                                        7, 8, 9, 10, 32, 33, 34};

    std::array<QString, 14> texts;

    const QString& number() const { return texts[0]; }
    // The entry's 14 texts taken from a record of at least 35 texts.
    static MeterProgEntry fromRecord(const ProgramRecord& record);
    // The record the console and the editor get for a meter program: the 14 texts, the user
    // "---", the value pairs empty.
    ProgramRecord toRecord() const;

    friend bool operator==(const MeterProgEntry&, const MeterProgEntry&) = default;
};
