#include "base/ui/frmConfirm.h"

#include "base/ErrorBox.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/GraficsPicture.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/Twips.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

frmConfirm::frmConfirm(QWidget* owner, IMessageBox& box, const QString& programFolder)
    : QDialog(owner, FixedDialogFlags), m_box(box), m_programFolder(programFolder) {
    setObjectName(QStringLiteral("frmConfirm"));
    setModal(true);
    setFixedSize(Twips::toSize(4005, 2385));

    fraSelection = NewControl<QGroupBox>(this, "fraSelection", 240, 120, 3495, 1455);

    lblText = NewControl<QLabel>(fraSelection, "lblText", 240, 240, 3135, 495);
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    optYes = NewControl<QRadioButton>(fraSelection, "optYes", 240, 720, 1935, 255);

    // As tall as "Yes": the design's 195 twips cut off the round indicator in Qt's styles.
    optNo = NewControl<QRadioButton>(fraSelection, "optNo", 240, 1080, 2175, 255);

    cmdOK = NewControl<QPushButton>(this, "cmdOK", 480, 1800, 1335, 375);

    cmdCancel = NewControl<QPushButton>(this, "cmdCancel", 2160, 1800, 1335, 375);

    // Neither button is the default: Enter presses the button that has the focus.
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setDefault(false);
        b->setAutoDefault(true);
    }

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        m_answer = optYes->isChecked();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmConfirm::reject);

    Load();
}

void frmConfirm::Load() {
    setTag(cmdOK, 1026);
    setTag(cmdCancel, 1069);
    setTag(optYes, 1153);
    setTag(optNo, 1154);
    setTag(this, 1095);
    LocalizeForm(this);

    fraSelection->setTitle(QString());
    optNo->setChecked(true);
    setTabOrder(cmdCancel, cmdOK);
    setTabOrder(cmdOK, optYes);
    setTabOrder(optYes, optNo);
    cmdCancel->setFocus();

    // The picture comes last, so a missing one cannot skip the safe preset above.
    LoadMainIcon(*this, m_box, m_programFolder);
}

bool frmConfirm::SetText(const QString& text) {
    lblText->setText(text);
    return true;
}

bool frmConfirm::Result() {
    // The preset holds at every show, so a second look at the same question starts safe again.
    cmdCancel->setFocus();
    exec();
    return m_answer;
}

void frmConfirm::reject() {
    // Cancel and the close box answer "no".
    m_answer = false;
    QDialog::reject();
}

void frmConfirm::keyPressEvent(QKeyEvent* event) {
    // Neither button is the cancel button: Esc leaves the question open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
