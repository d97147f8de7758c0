/*
 * Builds and runs the lot editor: a banner, a frame of six one-line boxes for the lot's three
 * texts and the three standard comments, and Cancel and Take over buttons. The constructor builds
 * the controls, hooks the help key to the callback, and then loads texts, pictures, size and tab
 * order. Build must come before Load, because Load tags and sizes the controls that Build made.
 * The caller fills the boxes through the set properties, which bypass the typing filter, runs
 * exec(), and reads DlgRetVal before reading the get properties.
 */
#include "calrecords/frmCalProtEdit.h"

#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/Twips.h"
#include "calrecords/RecordFields.h"
#include "calrecords/RecordWindowParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

frmCalProtEdit::frmCalProtEdit(QWidget* owner, IMessageBox& box, const CIni& ini,
                               const QString& programFolder, std::function<void(int)> showHelp)
    : QDialog(owner, FixedDialogFlags), m_box(box) {
    setObjectName(QStringLiteral("frmCalProtEdit"));
    Build();
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // The callback is copied into the lambda. An empty callback makes the help key do nothing.
    connect(help, &QShortcut::activated, this, [showHelp] {
        if (showHelp)
            showHelp(HelpContext);
    });
    Load(ini, programFolder);
}

QLineEdit* frmCalProtEdit::NewBox(const char* name) {
    auto* box = NewControl<QLineEdit>(frmLOT, name);
    // The width fits 15 zeros plus 180 twips, so a full box shows its whole text.
    box->setMaxLength(MaxLength);
    box->setMinimumWidth(
        box->fontMetrics().horizontalAdvance(QString(MaxLength, QLatin1Char('0'))) +
        Twips::toPixelsX(180));
    // Typed and pasted text alike; the cursor stays where the user left it.
    connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        // textEdited fires only for user edits, not for setText. So the property setters keep
        // their text unfiltered, and the setText below does not re-enter this handler.
        const QString kept = EnteredText(text);
        if (kept == text)
            return;
        // The new cursor is the length of what the filter keeps of the text left of the old
        // cursor. Any change in length before the cursor moves it by the same amount.
        const int cursor = int(EnteredText(text.left(box->cursorPosition())).size());
        box->setText(kept);
        box->setCursorPosition(cursor);
    });
    return box;
}

void frmCalProtEdit::Build() {
    auto* outer = new QVBoxLayout(this);
    // No side margins, so the banner runs edge to edge. The frame and the buttons get their own
    // 120-twip side margins below.
    outer->setContentsMargins(0, 0, 0, Twips::toPixelsY(120));
    imgHead = NewCaptionLabel(this, "imgHead");
    imgHead->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The logo is a child of the banner label rather than of the layout, so PlaceLogo can position
    // it freely over the banner. It stays hidden until a logo loads.
    imgLogo = NewCaptionLabel(imgHead, "imgLogo");
    imgLogo->hide();
    outer->addWidget(imgHead);

    frmLOT = NewControl<QGroupBox>(this, "frmLOT");
    auto* grid = new QGridLayout(frmLOT);
    QWidget* f = frmLOT;
    lblLOTTotal = NewCaptionLabel(f, "lblLOTTotal");
    txtLOTTotal = NewBox("txtLOTTotal");
    lblExpiry = NewCaptionLabel(f, "lblExpiry");
    txtExpiry = NewBox("txtExpiry");
    lblManufacturer = NewCaptionLabel(f, "lblManufacturer");
    txtManufacturer = NewBox("txtManufacturer");
    grid->addWidget(lblLOTTotal, 0, 0);
    grid->addWidget(txtLOTTotal, 0, 1);
    grid->addWidget(lblExpiry, 0, 2);
    grid->addWidget(txtExpiry, 0, 3);
    grid->addWidget(lblManufacturer, 1, 0);
    grid->addWidget(txtManufacturer, 1, 1);

    lblUsedStds = NewCaptionLabel(f, "lblUsedStds");
    lblStdComment = NewCaptionLabel(f, "lblStdComment");
    grid->addWidget(lblUsedStds, 2, 0);
    grid->addWidget(lblStdComment, 2, 1, 1, 3);
    lblStdLow = NewCaptionLabel(f, "lblStdLow");
    txtStdLow = NewBox("txtStdLow");
    lblStdMid = NewCaptionLabel(f, "lblStdMid");
    txtStdMid = NewBox("txtStdMid");
    lblStdHigh = NewCaptionLabel(f, "lblStdHigh");
    txtStdHigh = NewBox("txtStdHigh");
    // Rows 3 to 5 hold the three standards, with the label in column 0 and the comment box in
    // column 1. Rows 0 to 2 are used above.
    int row = 3;
    for (auto [label, box] : {std::pair{lblStdLow, txtStdLow}, std::pair{lblStdMid, txtStdMid},
                              std::pair{lblStdHigh, txtStdHigh}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row++, 1);
    }
    auto* frame = new QVBoxLayout;
    frame->setContentsMargins(Twips::toPixelsX(120), 0, Twips::toPixelsX(120), 0);
    frame->addWidget(frmLOT);
    outer->addLayout(frame);
    // The stretch takes any extra height, so the buttons sit at the bottom of the fixed window.
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(Twips::toPixelsX(120), 0, Twips::toPixelsX(120), 0);
    cmdCancel = NewControl<QPushButton>(this, "cmdCancel");
    cmdAccept = NewControl<QPushButton>(this, "cmdAccept");
    for (QPushButton* b : {cmdCancel, cmdAccept})
        b->setMinimumSize(Twips::toSize(1335, 375));
    buttons->addWidget(cmdCancel);
    buttons->addStretch(1);
    buttons->addWidget(cmdAccept);
    outer->addLayout(buttons);
    connect(cmdAccept, &QPushButton::clicked, this, &frmCalProtEdit::Accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCalProtEdit::Load(const CIni& ini, const QString& programFolder) {
    // Starts false, so a read before any showing reports no take-over.
    m_dlgRetVal = false;
    // All tags are set before LocalizeForm runs. The three standard labels get no tag and receive
    // fixed texts further down.
    setTag(this, 1231);
    setTag(lblLOTTotal, 1232);
    setTag(lblExpiry, 1233);
    setTag(lblManufacturer, 1234);
    setTag(lblUsedStds, 1235);
    setTag(lblStdComment, 1236);
    setTag(cmdAccept, 1141);
    setTag(cmdCancel, 1069);
    LocalizeForm(this);
    const bool pictures = LoadRecordPictures(*this, *imgHead, *imgLogo, m_box, ini, programFolder);
    // 6375 x 4695 twips is the least size. expandedTo grows it to the layout's hints so localized
    // texts are not cut. The size is fixed before PlaceLogo reads width().
    setFixedSize(Twips::toSize(6375, 4695).expandedTo(sizeHint()).expandedTo(minimumSizeHint()));
    PlaceLogo(*this, *imgHead, *imgLogo);
    // A missing picture ends the load after its box, as in the other windows.
    if (!pictures)
        return;
    // Tab runs through the six boxes from top to bottom, then Take over, then Cancel. This is
    // skipped when a picture failed.
    QWidget::setTabOrder(txtLOTTotal, txtExpiry);
    QWidget::setTabOrder(txtExpiry, txtManufacturer);
    QWidget::setTabOrder(txtManufacturer, txtStdLow);
    QWidget::setTabOrder(txtStdLow, txtStdMid);
    QWidget::setTabOrder(txtStdMid, txtStdHigh);
    QWidget::setTabOrder(txtStdHigh, cmdAccept);
    QWidget::setTabOrder(cmdAccept, cmdCancel);
    lblStdLow->setText(QStringLiteral("0.02 FNU/NTU"));
    lblStdMid->setText(QStringLiteral("10 FNU/NTU"));
    lblStdHigh->setText(QStringLiteral("1000 FNU/NTU"));
    // Cleared after LocalizeForm, so the frame shows no caption.
    frmLOT->setTitle(QString());
}

void frmCalProtEdit::showEvent(QShowEvent* event) {
    // Reset on each showing, so Cancel or the close box reads false even after an earlier Take
    // over.
    m_dlgRetVal = false;
    QDialog::showEvent(event);
}

void frmCalProtEdit::Accept() {
    // Set before accept(), so it is already true when exec() returns to the caller.
    m_dlgRetVal = true;
    accept();
}

QString frmCalProtEdit::EnteredText(const QString& text) {
    // Every box applies the same RecordFields::fileSafe rule to user edits.
    return RecordFields::fileSafe(text);
}

void frmCalProtEdit::SetBox(QLineEdit* box, const QString& text) {
    // Raising maxLength first keeps setText from cutting a longer text. A 20-character lot gives
    // maxLength 20; a later 8-character one sets it back to 15.
    box->setMaxLength(qMax<int>(MaxLength, int(text.size())));
    box->setText(text);
    // Text set from code starts out as not modified.
    box->setModified(false);
}

QString frmCalProtEdit::ChargeIDTotal() const {
    // The getters return the box text as it stands, since the filter already ran on each user
    // edit.
    return txtLOTTotal->text();
}
void frmCalProtEdit::setChargeIDTotal(const QString& strChargeIDTotal) {
    SetBox(txtLOTTotal, strChargeIDTotal);
}
QString frmCalProtEdit::Expiry() const {
    return txtExpiry->text();
}
void frmCalProtEdit::setExpiry(const QString& strExpiry) {
    SetBox(txtExpiry, strExpiry);
}
QString frmCalProtEdit::Manufacturer() const {
    return txtManufacturer->text();
}
void frmCalProtEdit::setManufacturer(const QString& strManufacturer) {
    SetBox(txtManufacturer, strManufacturer);
}
QString frmCalProtEdit::ChargeIDStdLow() const {
    return txtStdLow->text();
}
void frmCalProtEdit::setChargeIDStdLow(const QString& strChargeIDStdLow) {
    SetBox(txtStdLow, strChargeIDStdLow);
}
QString frmCalProtEdit::ChargeIDStdMid() const {
    return txtStdMid->text();
}
void frmCalProtEdit::setChargeIDStdMid(const QString& strChargeIDStdMid) {
    SetBox(txtStdMid, strChargeIDStdMid);
}
QString frmCalProtEdit::ChargeIDStdHigh() const {
    return txtStdHigh->text();
}
void frmCalProtEdit::setChargeIDStdHigh(const QString& strChargeIDStdHigh) {
    SetBox(txtStdHigh, strChargeIDStdHigh);
}
