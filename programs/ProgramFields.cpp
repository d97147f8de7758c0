/*
 * Applies the showing rules through IProgramFields alone. The list fields and their entries come
 * from ProgEditRules, and each Show function writes its part of a record only when the record
 * holds all 35 texts; otherwise it leaves every box untouched.
 */
#include "programs/ProgramFields.h"

#include "base/ErrorBox.h"
#include "programs/ProgEditRules.h"

namespace ProgramFields {

bool IsListField(int index) {
    return index == ProgramField::Cell || index == ProgramField::Lambda ||
           index == ProgramField::Resolution;
}

const QStringList& Entries(int index) {
    // Static, so the reference returned for an index that is no list field stays valid.
    static const QStringList none;
    switch (index) {
    case ProgramField::Cell:
        return ProgEditRules::CuvetteEntries();
    case ProgramField::Lambda:
        return ProgEditRules::LambdaEntries();
    case ProgramField::Resolution:
        return ProgEditRules::ResolutionEntries();
    default:
        return none;
    }
}

bool IsEntry(int index, const QString& text) {
    return Entries(index).contains(text);
}

bool ShowMain(IProgramFields& fields, const ProgramRecord& record, IMessageBox& box) {
    // A short record returns false without any error box.
    if (!HasProgramSize(record))
        return false;
    for (int i = 0; i <= LastMainField; ++i) {
        // Checked before the write, so a bad text never reaches the list; the boxes before it
        // already show the new record.
        if (IsListField(i) && !IsEntry(i, record[i])) {
            ShowErrorBox(box, QStringLiteral("Invalid property value: \"%1\"").arg(record[i]));
            return false;
        }
        fields.setField(i, record[i]);
    }
    return true;
}

void ShowPairs(IProgramFields& fields, const ProgramRecord& record) {
    if (!HasProgramSize(record))
        return;
    for (int i = 0; i < ProgramField::PairCount; ++i) {
        fields.setField(ProgramField::pairX(i), record[ProgramField::pairX(i)]);
        fields.setField(ProgramField::pairY(i), record[ProgramField::pairY(i)]);
    }
}

void ShowFlags(IProgramFields& fields, const ProgramRecord& record) {
    if (!HasProgramSize(record))
        return;
    // Any text other than exactly "1", such as "" or "true", clears the box.
    for (int index : FlagFields)
        fields.setField(index, record[index] == QLatin1String("1") ? QStringLiteral("1")
                                                                   : QStringLiteral("0"));
}

} // namespace ProgramFields
