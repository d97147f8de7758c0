#include "base/basSafeDelete.h"

#include "base/ErrorBox.h"
#include "base/StringTable.h"
#include "platform/MessageBox.h"
#include "platform/Trash.h"

#include <QDir>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The files are program files of the working directory (the only things the program deletes),
// so the console's own questions fit: "Really erase the selected program?" with the file under
// it, or "Really erase all programs?" with their number.
QString question(const QStringList& files) {
    if (files.size() == 1)
        return LoadResString(1096) + kCrLf + QDir::toNativeSeparators(files.first());
    return LoadResString(1099) + QStringLiteral(" (%1)").arg(files.size());
}
} // namespace

int SafeDeleteFiles(const QStringList& paths, int count, ITrash& trash, IMessageBox& box) {
    if (count <= 0)
        return kSafeDeleteDone;
    const QStringList files = paths.mid(0, count);
    if (files.isEmpty())
        return kSafeDeleteDone;

    const MsgButton answer = ShowMessage(box, question(files), MsgIcon::Question, MsgButtons::YesNo,
                                         1095, MsgButton::Yes);
    if (answer != MsgButton::Yes)
        return kSafeDeleteCancelled;

    QStringList failures;
    for (const QString& file : files) {
        QString why;
        if (!trash.moveToTrash(file, &why))
            failures << QDir::toNativeSeparators(file) + QStringLiteral(": ") + why;
    }
    if (failures.isEmpty())
        return kSafeDeleteDone;
    ShowErrorBox(box, failures.join(kCrLf));
    return kSafeDeleteFailed;
}
