/*
 * Fake dialogs, trash and folders: each call is logged, then answered from a queue the test fills.
 * When the queue is empty, a default answer is given.
 */
#include "Fakes.h"

#include "base/StringTable.h"

#include <QDir>
#include <QFile>

MsgButton FakeMessageBox::show(const MessageRequest& request) {
    shown.append(request);
    if (onShow)
        onShow(request);
    // Answer order: the queued button first, then the request's default button, then the first
    // positive button of its set. For example, YesNoCancel with no default gives Yes.
    if (!answers.isEmpty())
        return answers.takeFirst();
    if (request.defaultButton != MsgButton::None)
        return request.defaultButton;
    switch (request.buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return MsgButton::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgButton::Yes;
    case MsgButtons::RetryCancel:
        return MsgButton::Retry;
    }
    // Used when `buttons` holds a value none of the cases name.
    return MsgButton::Ok;
}

std::optional<QString> FakeMessageBox::input(const QString& prompt, const QString& title,
                                             const QString& defaultText) {
    inputs.append({prompt, title, defaultText});
    // An empty queue answers nullopt, as a cancelled prompt would. A queued nullopt also cancels,
    // one prompt at a time.
    if (inputAnswers.isEmpty())
        return std::nullopt;
    return inputAnswers.takeFirst();
}

QStringList FakeMessageBox::texts() const {
    QStringList out;
    for (const auto& r : shown)
        out << r.text;
    return out;
}

std::optional<QString> FakeFileDialogs::openFile(const FileDialogRequest& request) {
    openRequests.append(request);
    return openAnswers.isEmpty() ? std::nullopt : openAnswers.takeFirst();
}

std::optional<QString> FakeFileDialogs::saveFile(const FileDialogRequest& request) {
    saveRequests.append(request);
    return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
}

FakeSpecialFolders::FakeSpecialFolders() {
    // The three folders are made in the fixture's own temporary directory, so each fixture starts
    // empty and everything goes away with `dir`.
    docs = dir.filePath(QStringLiteral("docs"));
    app = dir.filePath(QStringLiteral("appdata"));
    program = dir.filePath(QStringLiteral("program"));
    for (const QString& p : {docs, app, program})
        QDir().mkpath(p);
}

bool FakeTrash::moveToTrash(const QString& path, QString* error) {
    // A missing file fails the same way as a listed one, with "locked". On success the file is
    // deleted outright, and the path is recorded.
    if (failPaths.contains(path) || !QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("locked");
        return false;
    }
    QFile::remove(path);
    moved << path;
    return true;
}

void useEdition(const QString& edition) {
    // qFatal ends the whole test run.
    if (!StringTable::loadEdition(edition))
        qFatal("string table %s is not compiled into the test", qPrintable(edition));
}
