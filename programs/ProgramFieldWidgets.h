#pragma once
// The fifteen program fields that the console's detail frame and the editor both show, by record
// index: a label and a control each (text boxes, the three drop-down lists with their fixed
// entries, the three check boxes without captions), named as the designs name them. Each window
// places them in its own layout.
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

class ProgramFieldWidgets {
public:
    // The record indices shown, in the order of the design's table: 0 to 11, then 32 to 34.
    static const QList<int>& Indices();

    // Creates the labels and controls as children of `parent`, with their text ids set.
    explicit ProgramFieldWidgets(QWidget* parent);

    QLabel* label(int index) const;
    QWidget* control(int index) const;
    // The control as its kind, or nullptr when it is of another kind.
    QLineEdit* text(int index) const;
    QComboBox* list(int index) const;
    QCheckBox* check(int index) const;

    // A text box's text, a list's current entry, "1" or "0" for a check box.
    QString field(int index) const;
    // A list selects the entry equal to the text (none when there is no such entry).
    void setField(int index, const QString& text);

private:
    static int Slot(int index);
    QLabel* m_labels[15] = {};
    QWidget* m_controls[15] = {};
};
