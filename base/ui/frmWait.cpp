/*
 * Builds the fixed-size wait window (a caption, a wrapped message line and a Cancel button) and
 * ties each unload to the stop callback given at construction. Load sets m_loaded and Unload
 * clears it before running the callback. Cancel, the close box and the caller's close all reach
 * closeEvent. A show after an unload loads again, and the destructor unloads a window that is
 * still loaded, so the callback runs once per load.
 */
#include "base/ui/frmWait.h"

#include "base/ErrorBox.h"
#include "base/ui/Controls.h"
#include "base/ui/DialogWindow.h"
#include "base/ui/GraficsPicture.h"
#include "base/ui/LocalizeForm.h"
#include "base/ui/Twips.h"
#include "platform/MessageBox.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

frmWait::frmWait(QWidget* owner, IMessageBox& box, const QString& programFolder,
                 std::function<void()> onUnload)
    : QWidget(owner, FixedDialogFlags), m_box(box), m_programFolder(programFolder),
      m_onUnload(std::move(onUnload)) {
    setObjectName(QStringLiteral("frmWait"));
    setFixedSize(Twips::toSize(3030, 1665));

    lblPleaseWait = NewControl<QLabel>(this, "lblPleaseWait", 360, 240, 2295, 255);

    lblText = NewControl<QLabel>(this, "lblText", 360, 600, 2295, 495);
    lblText->setWordWrap(true);
    lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdCancel = NewControl<QPushButton>(this, "cmdCancel", 840, 1080, 1335, 375);
    // Cancel goes through close() so it takes the same closeEvent path as the close box and the
    // caller's own close.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    Load();
}

frmWait::~frmWait() {
    // Deleting the window without closing it is the caller's unload as well.
    if (m_loaded)
        Unload();
}

void frmWait::Load() {
    m_loaded = true;
    setTag(lblPleaseWait, 1070);
    setTag(cmdCancel, 1069);
    setTag(this, 1054);
    LocalizeForm(this);

    LoadMainIcon(*this, m_box, m_programFolder);
}

void frmWait::Unload() {
    // Cleared before the callback runs, so a close or deletion that happens during the stop finds
    // the window already unloaded and does not run the stop a second time.
    m_loaded = false;
    if (m_onUnload)
        m_onUnload();
}

bool frmWait::SetText(const QString& text) {
    lblText->setText(text);
    return true;
}

void frmWait::showEvent(QShowEvent* event) {
    // Shown again after an unload: that is a new load.
    if (!m_loaded)
        Load();
    if (QWidget* owner = parentWidget()) {
        const QRect ownerFrame = owner->window()->frameGeometry();
        // rect() is in local coordinates. Moving to the owner frame's centre minus the window's
        // own centre puts the two centres together: a 200×100 window (centre 99,49) over a frame
        // centred at 500,400 lands at 401,351.
        move(ownerFrame.center() - rect().center());
    }
    QWidget::showEvent(event);
}

void frmWait::closeEvent(QCloseEvent* event) {
    // Accepting only hides the window; it stays alive for the caller to close or delete.
    event->accept();
    // A window the user already cancelled finds nothing to do when its caller closes it.
    if (m_loaded)
        Unload();
}
