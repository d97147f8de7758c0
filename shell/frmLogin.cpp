/*
 * Builds the start-up login dialog: a user-name box, a Search/Offline radio pair and OK and
 * Cancel, laid out in a grid. The constructor creates and connects the widgets, then Load sets
 * their texts and the initial choices. The name box swaps each ";" for "." as the user types. OK
 * writes the confirmation, the offline choice and the name into CLogin before accepting; Cancel,
 * Escape and the close box write nothing, so the login stays unconfirmed.
 */
#include "shell/frmLogin.h"

#include "base/CLogin.h"
#include "base/ErrorBox.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/GraficsPicture.h"
#include "base/ui/LocalizeForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmLogin::frmLogin(CLogin& login, IMessageBox& box, const QString& programFolder, QWidget* owner)
    : QDialog(owner, FixedDialogFlags), m_login(login), m_box(box), m_programFolder(programFolder) {
    setObjectName(QStringLiteral("frmLogin"));
    setModal(true);

    lblUserName = NewControl<QLabel>(this, "lblUserName");
    txtUserName = NewControl<QLineEdit>(this, "txtUserName");
    lblUserName->setBuddy(txtUserName);

    Frame1 = NewControl<QGroupBox>(this, "Frame1");
    optSearchDevice = NewControl<QRadioButton>(Frame1, "optSearchDevice");
    optWorkOffline = NewControl<QRadioButton>(Frame1, "optWorkOffline");
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(optSearchDevice);
    frameLayout->addWidget(optWorkOffline);

    cmdOK = NewControl<QPushButton>(this, "cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = NewControl<QPushButton>(this, "cmdCancel");
    // Cancel never becomes the default on focus, so Enter keeps pressing OK.
    cmdCancel->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblUserName);
    nameRow->addWidget(txtUserName, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->addLayout(nameRow, 0, 0);
    grid->addWidget(Frame1, 1, 0);
    grid->addLayout(buttons, 0, 1, 2, 1);
    // The dialog takes the layout's size hint and cannot be resized; longer localised texts widen
    // it instead of being cut.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // QDialog already maps Escape and the close box to reject(): the login stays unconfirmed.
    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtUserName, &QLineEdit::textEdited, this, &frmLogin::txtUserName_Edited);

    Load();
}

void frmLogin::Load() {
    setTag(this, 1107);
    setTag(lblUserName, 1176);
    setTag(optSearchDevice, 1108);
    setTag(optWorkOffline, 1109);
    setTag(cmdOK, 1026);
    setTag(cmdCancel, 1069);
    LocalizeForm(this);

    // A missing icon is reported, but the choices below must still be set up: an unselected
    // search and an unlimited name box would change what OK does.
    LoadMainIcon(*this, m_box, m_programFolder);

    optSearchDevice->setChecked(true);
    txtUserName->clear();
    setTabOrder(txtUserName, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtUserName->setMaxLength(CLogin::UserNameMaxLen);
    txtUserName->setFocus();
}

void frmLogin::txtUserName_Edited(const QString& text) {
    // The name is a field of ";"-separated files: a typed (or pasted) ";" shows as ".".
    if (!text.contains(QLatin1Char(';')))
        return;
    // setText puts the cursor at the end, so the old position is restored; the swap is one
    // character for one, so it still fits, e.g. "ab;c" with the cursor at 3 becomes "ab.c" at 3.
    const int cursor = txtUserName->cursorPosition();
    QString fixed = text;
    fixed.replace(QLatin1Char(';'), QLatin1Char('.'));
    txtUserName->setText(fixed);
    txtUserName->setCursorPosition(cursor);
}

void frmLogin::cmdOK_Click() {
    m_login.setSuccessful(true);
    // Only the offline choice is written; with Search checked, CLogin's SearchDevice keeps its
    // earlier value.
    if (optWorkOffline->isChecked())
        m_login.setSearchDevice(false);
    m_login.setUserName(txtUserName->text());
    accept();
}
