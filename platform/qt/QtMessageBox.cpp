/*
 * Builds Qt message boxes, input boxes and open and save dialogs for the program's platform
 * interfaces, each parented to the window DialogOwner picks and run modally through OwnedDialog,
 * so a dialog deleted with its owner mid-run yields no answer instead of a dangling pointer.
 * Button sets, icons and answers are translated between the program's enums and QMessageBox's, and
 * the program's own button texts replace Qt's. The file dialogs share one remembered folder:
 * chosen sets it after each pick and startFolder reads it for the next dialog.
 */
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {
QMessageBox::StandardButton toQt(MsgButton b) {
    switch (b) {
    case MsgButton::Ok:
        return QMessageBox::Ok;
    case MsgButton::Cancel:
        return QMessageBox::Cancel;
    case MsgButton::Yes:
        return QMessageBox::Yes;
    case MsgButton::No:
        return QMessageBox::No;
    case MsgButton::Retry:
        return QMessageBox::Retry;
    case MsgButton::None:
        break;
    }
    // None and any value outside the cases give NoButton, which adds nothing to a button set.
    return QMessageBox::NoButton;
}

MsgButton fromQt(int b) {
    switch (b) {
    case QMessageBox::Ok:
        return MsgButton::Ok;
    case QMessageBox::Cancel:
        return MsgButton::Cancel;
    case QMessageBox::Yes:
        return MsgButton::Yes;
    case QMessageBox::No:
        return MsgButton::No;
    case QMessageBox::Retry:
        return MsgButton::Retry;
    default:
        // Any code outside the five buttons is read as Cancel.
        return MsgButton::Cancel;
    }
}

QList<MsgButton> buttonsOf(MsgButtons set) {
    switch (set) {
    case MsgButtons::Ok:
        return {MsgButton::Ok};
    case MsgButtons::OkCancel:
        return {MsgButton::Ok, MsgButton::Cancel};
    case MsgButtons::YesNo:
        return {MsgButton::Yes, MsgButton::No};
    case MsgButtons::YesNoCancel:
        return {MsgButton::Yes, MsgButton::No, MsgButton::Cancel};
    case MsgButtons::RetryCancel:
        return {MsgButton::Retry, MsgButton::Cancel};
    }
    // Reached only for a value outside the enum's cases.
    return {MsgButton::Ok};
}

QMessageBox::Icon iconOf(MsgIcon i) {
    switch (i) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The answer of a box closed without a click: Cancel, else No, else its one button.
MsgButton closedAnswer(const QList<MsgButton>& buttons) {
    if (buttons.contains(MsgButton::Cancel))
        return MsgButton::Cancel;
    if (buttons.contains(MsgButton::No))
        return MsgButton::No;
    // buttonsOf never returns an empty list, so first() always has an element: Ok for an Ok-only
    // box.
    return buttons.first();
}

// A dialog made on the heap and run modally. Were its owner deleted while it runs, the dialog
// goes with it and exec() says so (nullopt); a dialog on the stack would be deleted twice.
template <typename Dialog> class OwnedDialog {
public:
    explicit OwnedDialog(Dialog* dialog) : m_dialog(dialog) {}
    // The QPointer is null once the dialog was deleted elsewhere, and deleting null does nothing,
    // so the dialog is freed once.
    ~OwnedDialog() { delete m_dialog.data(); }
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;

    std::optional<int> exec() {
        const int result = m_dialog->exec();
        // The dialog may be gone when exec() returns, so the pointer is checked before anything
        // reads it.
        if (!m_dialog)
            return std::nullopt;
        return result;
    }
    Dialog* operator->() const { return m_dialog.data(); }

private:
    QPointer<Dialog> m_dialog;
};

// Two-line messages are joined with CR LF as on Windows; a label would show the CR.
QString shownText(QString text) {
    // "Saved.\r\nClose now?" becomes "Saved.\nClose now?"; a lone CR or LF stays as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}
} // namespace

QWidget* DialogOwner::parentForDialog() const {
    // The modal widget Qt reports as active; with none, the main window, or null when it was
    // deleted, which makes the dialog a top-level window.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_main.data();
}

MsgButton QtMessageBox::show(const MessageRequest& request) {
    OwnedDialog box(new QMessageBox(m_owner.parentForDialog()));
    box->setIcon(iconOf(request.icon));
    box->setWindowTitle(request.title);
    box->setText(shownText(request.text));
    QMessageBox::StandardButtons set;
    const auto buttons = buttonsOf(request.buttons);
    for (MsgButton b : buttons)
        set |= toQt(b);
    box->setStandardButtons(set);
    const MsgButton def =
        request.defaultButton == MsgButton::None ? buttons.first() : request.defaultButton;
    box->setDefaultButton(toQt(def));
    for (MsgButton b : buttons)
        if (m_buttonTexts.contains(b))
            box->button(toQt(b))->setText(m_buttonTexts.value(b));
    // Escape gives the same answer as closing without a click: Cancel where there is one, else No;
    // an Ok-only box keeps Qt's own escape handling.
    if (buttons.contains(MsgButton::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);
    else if (buttons.contains(MsgButton::No))
        box->setEscapeButton(QMessageBox::No);
    const auto answer = box.exec();
    // nullopt means the box was deleted with its owner mid-run; it then answers as if closed.
    return answer ? fromQt(*answer) : closedAnswer(buttons);
}

std::optional<QString> QtMessageBox::input(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
    OwnedDialog dialog(new QInputDialog(m_owner.parentForDialog()));
    dialog->setWindowTitle(title);
    dialog->setLabelText(shownText(prompt));
    dialog->setTextValue(defaultText);
    if (m_buttonTexts.contains(MsgButton::Ok))
        dialog->setOkButtonText(m_buttonTexts.value(MsgButton::Ok));
    if (m_buttonTexts.contains(MsgButton::Cancel))
        dialog->setCancelButtonText(m_buttonTexts.value(MsgButton::Cancel));
    // A deleted dialog gives nullopt, which is not Accepted, so it ends as a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->textValue();
}

QtFileDialogs::QtFileDialogs(const DialogOwner& owner, const QString& documentsFolder)
    : m_owner(owner), m_documentsFolder(documentsFolder) {
    if (m_documentsFolder.isEmpty())
        m_documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString QtFileDialogs::toQtFilter(const QString& classicFilter) {
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList out;
    // Takes description and pattern in pairs, skipping a trailing description without a pattern;
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)", since Qt separates patterns with spaces.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral("(%1)").arg(pattern);
        const QString description = parts[i].trimmed();
        // "CSV (*.csv)|*.csv" already ends in "(*.csv)" and is kept as it is.
        out << (description.endsWith(shown) ? description
                                            : QStringLiteral("%1 %2").arg(description, shown));
    }
    return out.join(QStringLiteral(";;"));
}

QString QtFileDialogs::startFolder(const FileDialogRequest& r) const {
    // A folder that is gone (or a documents folder never made) would be taken for a file name.
    for (const QString& folder : {r.initialDir, m_lastFolder, m_documentsFolder})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    // Reached when none of the three is an existing folder.
    return QDir::homePath();
}

QString QtFileDialogs::startPath(const FileDialogRequest& r) const {
    // An absolute proposed name carries its own folder and wins over every start folder.
    if (QFileInfo(r.fileName).isAbsolute())
        return r.fileName;
    const QString folder = startFolder(r);
    // "a.csv" with the start folder "/home/u/Documents" gives "/home/u/Documents/a.csv".
    return r.fileName.isEmpty() ? folder : QDir(folder).filePath(r.fileName);
}

std::optional<QString> QtFileDialogs::chosen(std::optional<QString> path) {
    // Only a picked path moves the remembered folder; a cancel leaves it.
    if (path)
        m_lastFolder = QFileInfo(*path).absolutePath();
    return path;
}

QFileDialog* QtFileDialogs::newDialog(const FileDialogRequest& r) const {
    auto* dlg =
        new QFileDialog(m_owner.parentForDialog(), r.title, startPath(r), toQtFilter(r.filter));
    // A desktop's own dialog (GTK, a portal) speaks the desktop's language, not the edition's:
    // Qt's dialog carries the edition's translation.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    return dlg;
}

std::optional<QString> QtFileDialogs::openFile(const FileDialogRequest& r) {
    OwnedDialog dlg(newDialog(r));
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setFileMode(r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // A cancel, an empty selection or a dialog deleted with its owner all give nullopt and leave
    // the remembered folder unchanged.
    if (dlg.exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return std::nullopt;
    return chosen(dlg->selectedFiles().first());
}

std::optional<QString> QtFileDialogs::saveFile(const FileDialogRequest& r) {
    OwnedDialog dlg(newDialog(r));
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setFileMode(QFileDialog::AnyFile);
    if (!r.defaultSuffix.isEmpty())
        dlg->setDefaultSuffix(r.defaultSuffix);
    if (!r.overwritePrompt)
        dlg->setOption(QFileDialog::DontConfirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return std::nullopt;
    return chosen(dlg->selectedFiles().first());
}

bool QtBrowser::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
