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

namespace {
// The design's places that the question's length can change, in pixels.
QRect framePlace() {
    return Twips::toRect(240, 120, 3495, 1455);
}
QRect textPlace() {
    return Twips::toRect(240, 240, 3135, 495);
}
QRect yesPlace() {
    return Twips::toRect(240, 720, 1935, 255);
}
// As tall as "Yes": the design's 195 twips cut off the round indicator in Qt's styles.
QRect noPlace() {
    return Twips::toRect(240, 1080, 2175, 255);
}
} // namespace

frmConfirm::frmConfirm(QWidget* owner, IMessageBox& box, const QString& programFolder)
    : QDialog(owner, FixedDialogFlags), m_box(box), m_programFolder(programFolder) {
    setObjectName(QStringLiteral("frmConfirm"));
    setModal(true);
    fraSelection = NewControl<QGroupBox>(this, "fraSelection");
    lblText = NewControl<QLabel>(fraSelection, "lblText");
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    optYes = NewControl<QRadioButton>(fraSelection, "optYes");
    optNo = NewControl<QRadioButton>(fraSelection, "optNo");
    cmdOK = NewControl<QPushButton>(this, "cmdOK");
    cmdCancel = NewControl<QPushButton>(this, "cmdCancel");
    Arrange(QSize());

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
    Arrange(TextGrowth());
    return true;
}

void frmConfirm::Arrange(QSize growth) {
    const QPoint down(0, growth.height());
    setFixedSize(Twips::toSize(4005, 2385) + growth);
    fraSelection->setGeometry(framePlace().adjusted(0, 0, growth.width(), growth.height()));
    lblText->setGeometry(textPlace().adjusted(0, 0, growth.width(), growth.height()));
    optYes->setGeometry(yesPlace().translated(down));
    optNo->setGeometry(noPlace().translated(down));
    cmdOK->setGeometry(Twips::toRect(480, 1800, 1335, 375).translated(down));
    cmdCancel->setGeometry(Twips::toRect(2160, 1800, 1335, 375).translated(down));
}

QSize frmConfirm::TextGrowth() const {
    const auto needed = [this](int width) {
        return lblText->fontMetrics()
            .boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, lblText->text())
            .size();
    };
    // A word longer than the line widens the label; the lines then break at that width.
    const int width = qMax(textPlace().width(), needed(textPlace().width()).width());
    // The question's room ends where "Yes" begins, not at the bottom of the label's box, which
    // the design lets reach 15 twips into the option.
    const int room = yesPlace().top() - textPlace().top();
    return {width - textPlace().width(), qMax(0, needed(width).height() - room)};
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
