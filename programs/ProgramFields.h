#pragma once
// The program fields as the console's detail frame and the editor show them: one box per text of
// a ProgramRecord, three of them drop-down lists that accept only their fixed entries, and three
// check boxes. The window maps record indices to its controls; the rules of showing a record live
// here so that both windows follow them and tests can check them without a window.
#include "programs/ProgramRecord.h"

#include <QString>
#include <QStringList>

class IMessageBox;

// The controls by record index: 0 to 11 the program fields (2, 3 and 8 the lists), 12 to 31 the
// value pairs (editor only), 32 to 34 the check boxes ("1" ticked, "0" clear).
class IProgramFields {
public:
    virtual ~IProgramFields() = default;
    virtual QString field(int index) const = 0;
    // A list takes a text only when it is one of its entries (ProgramFields::IsEntry).
    virtual void setField(int index, const QString& text) = 0;
};

namespace ProgramFields {

constexpr int LastMainField = ProgramField::User; // 11
constexpr int FlagFields[] = {ProgramField::BlankRequired, ProgramField::AdjustmentPossible,
                              ProgramField::AdjustmentRequired};

bool IsListField(int index);
// The fixed entries of a list field; empty for any other index.
const QStringList& Entries(int index);
bool IsEntry(int index, const QString& text);

// Texts 0 to 11 into their boxes, in that order. A list text that is none of the list's entries
// stops the showing there, after the standard error box; the boxes after it keep what they held.
bool ShowMain(IProgramFields& fields, const ProgramRecord& record, IMessageBox& box);
// The twenty value-pair texts.
void ShowPairs(IProgramFields& fields, const ProgramRecord& record);
// Each check box ticked exactly when its text is "1".
void ShowFlags(IProgramFields& fields, const ProgramRecord& record);

} // namespace ProgramFields
