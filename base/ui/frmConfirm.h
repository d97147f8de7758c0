#pragma once
// Yes/No confirmation with the safe answer preset: "No" is selected and Cancel has the focus, so a
// hasty Enter never confirms. Used as: construct, SetText, read Result (shows it modally).
#include <QDialog>

class IMessageBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmConfirm : public QDialog {
    Q_OBJECT
public:
    frmConfirm(QWidget* owner, IMessageBox& box, const QString& programFolder);

    // The question. True when set.
    bool SetText(const QString& text);
    // Shows the dialog modally; True only for OK with "Yes" selected.
    bool Result();

public Q_SLOTS:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    // The design's places, with the question's label, the frame and the dialog grown by
    // `growth` (pixels), and the options and buttons moved down by its height.
    void Arrange(QSize growth);
    // How much more than the design the question needs; none where it fits.
    QSize TextGrowth() const;

    IMessageBox& m_box;
    QString m_programFolder;
    bool m_answer = false;

    QGroupBox* fraSelection;
    QLabel* lblText;
    QRadioButton* optYes;
    QRadioButton* optNo;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};
