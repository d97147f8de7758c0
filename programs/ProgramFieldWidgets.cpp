/*
 * Builds the fifteen label-and-control pairs from one design table and finds them again by record
 * index. The constructor walks the table in order and stores each pair at the slot of its row, and
 * Indices lists the table's indices in that same order. So Slot turns a record index into the
 * right slot by its position in that list. field and setField reach the control through the typed
 * getters, which tell a text box, a list and a check box apart by cast.
 */
#include "programs/ProgramFieldWidgets.h"

#include "base/ui/Controls.h"
#include "base/ui/LocalizeForm.h"
#include "programs/ProgramFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// One row per shown field: its record index, the object names of its label and control, and the
// text id the label gets through setTag.
struct FieldDesign {
    int index;
    const char* label;
    int labelId;
    const char* control;
};

// Fifteen rows, one for each of the fifteen slots of m_labels and m_controls; the table and the
// arrays must keep the same count.
constexpr FieldDesign Designs[] = {
    {0, "lblProgNum", 1076, "txtProgNum"},
    {1, "lblModel", 1077, "txtModel"},
    {2, "lblCuvette", 1078, "cboCuvette"},
    {3, "lblLambda", 1079, "cboLambda"},
    {4, "lblMRB", 1080, "txtMRB"},
    {5, "lblMRE", 1081, "txtMRE"},
    {6, "lblE0", 1082, "txtE0"},
    {7, "lblSlope", 1083, "txtSlope"},
    {8, "lblResolution", 1084, "cboResolution"},
    {9, "lblFormula", 1085, "txtFormula"},
    {10, "lblMeasUnit", 1086, "txtMeasUnit"},
    {11, "lblUserName", 1176, "txtUserName"},
    {32, "lblBlankRequired", 1238, "chkBlankRequired"},
    {33, "lblCalLinePossible", 1239, "chkCalLinePossible"},
    {34, "lblCalLineRequired", 1240, "chkCalLineRequired"},
};
} // namespace

const QList<int>& ProgramFieldWidgets::Indices() {
    static const QList<int> indices = [] {
        QList<int> list;
        for (const FieldDesign& d : Designs)
            list << d.index;
        return list;
    }();
    return indices;
}

// -1 for an index without a row, such as 12 to 31 for the value pairs, so label and control return
// nullptr there.
int ProgramFieldWidgets::Slot(int index) {
    return int(Indices().indexOf(index));
}

ProgramFieldWidgets::ProgramFieldWidgets(QWidget* parent) {
    int slot = 0;
    for (const FieldDesign& d : Designs) {
        QLabel* label = NewControl<QLabel>(parent, d.label);
        setTag(label, d.labelId);
        QWidget* control = nullptr;
        // Indices 12 to 31 have no row, so a field that reaches the last branch is one of 0, 1, 4
        // to 7 and 9 to 11, each a text box.
        if (ProgramFields::IsListField(d.index)) {
            auto* list = NewControl<QComboBox>(parent, d.control);
            list->addItems(ProgramFields::Entries(d.index));
            list->setEditable(false);
            control = list;
        } else if (d.index >= ProgramField::BlankRequired) {
            // The label beside it carries the text.
            control = NewControl<QCheckBox>(parent, d.control);
        } else {
            control = NewControl<QLineEdit>(parent, d.control);
        }
        label->setBuddy(control);
        m_labels[slot] = label;
        m_controls[slot] = control;
        ++slot;
    }
}

QLabel* ProgramFieldWidgets::label(int index) const {
    const int slot = Slot(index);
    return slot < 0 ? nullptr : m_labels[slot];
}

QWidget* ProgramFieldWidgets::control(int index) const {
    const int slot = Slot(index);
    return slot < 0 ? nullptr : m_controls[slot];
}

QLineEdit* ProgramFieldWidgets::text(int index) const {
    return qobject_cast<QLineEdit*>(control(index));
}

QComboBox* ProgramFieldWidgets::list(int index) const {
    return qobject_cast<QComboBox*>(control(index));
}

QCheckBox* ProgramFieldWidgets::check(int index) const {
    return qobject_cast<QCheckBox*>(control(index));
}

QString ProgramFieldWidgets::field(int index) const {
    if (QLineEdit* t = text(index))
        return t->text();
    if (QComboBox* l = list(index))
        return l->currentText();
    if (QCheckBox* c = check(index))
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

void ProgramFieldWidgets::setField(int index, const QString& value) {
    if (QLineEdit* t = text(index)) {
        t->setText(value);
        // Shows the start of a long text rather than its end.
        t->setCursorPosition(0);
    } else if (QComboBox* l = list(index)) {
        // findText gives -1 for a text that is no entry, and index -1 leaves the list with no
        // current entry.
        l->setCurrentIndex(l->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (QCheckBox* c = check(index)) {
        c->setChecked(value == QLatin1String("1"));
    }
}
