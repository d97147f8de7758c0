#pragma once
// Moving files to the desktop's trash, with one confirmation for the whole lot.
#include <QStringList>

class IMessageBox;
class ITrash;

// Result codes of SafeDeleteFiles.
constexpr int kSafeDeleteDone = 0;
constexpr int kSafeDeleteCancelled = 1223; // the user answered No (Windows' ERROR_CANCELLED)
constexpr int kSafeDeleteFailed = 1;       // at least one file is still in place

// Moves the first `count` files of `paths` to the trash. The desktop's trash asks nothing, so the
// user is asked here first: a Question box (Yes/No) that names the file, or gives the number of
// files when there are several. Each file that cannot be moved is named in one error box at the
// end; the others are moved all the same. kSafeDeleteDone only when every file was moved; a
// count of 0 or less asks nothing and is done. A count beyond the list takes the whole list.
int SafeDeleteFiles(const QStringList& paths, int count, ITrash& trash, IMessageBox& box);
