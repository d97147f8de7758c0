#pragma once
// How every file Kolvar writes reaches the disk: the bytes go to a temporary file beside the
// target, are checked to be on disk whole, and only then take the target's name. A save that
// fails or is interrupted leaves the old file exactly as it was.
//
//   AtomicFile file(path);
//   if (!file.open() || file.write(bytes) != bytes.size() || !file.commit())
//       report(file.errorString());   // the system's reason: "No space left on device", ...
//
// - A write that the disk takes only in part is a failure, with the system's reason; every later
//   write and the commit then fail too, so a caller that checks only the commit is safe.
// - A symbolic link is followed: its target is replaced, the link stays.
// - An existing target that the user may not write is refused ("Permission denied"), and so is
//   one that is no regular file (a FIFO, a device).
// - Where the folder refuses new files but the target exists and may be written, the file is
//   written in place instead (writesInPlace()): the save works as it always could, though a failure
//   part way then leaves a damaged file.
// - Temporary files that an earlier save of the same target left behind when it was killed
//   ("<name>.kolvar-XXXXXX") are removed when the target is next written (and, on request, those
//   of Qt's save, see removeStaleTemporaries). A save holds a lock on its temporary until the
//   rename, so the temporary of a save that another copy of Kolvar is making at the same moment
//   is never taken for a leftover.
#include <QIODevice>
#include <QString>

class AtomicFile : public QIODevice {
public:
    // What went wrong, for callers that map failures to their own numbers.
    enum class Failure { None, DiskFull, PermissionDenied, PathNotFound, AccessError, Other };

    explicit AtomicFile(const QString& fileName, QObject* parent = nullptr);
    ~AtomicFile() override; // an uncommitted save is cancelled

    // Starts the save. The mode must be write-only (the default).
    bool open(OpenMode mode = WriteOnly) override;
    // Puts the written bytes in place of the target. False, with the reason, when any write
    // failed, the bytes on disk are not all that was written, or the rename failed; the target
    // is then untouched (unless written in place).
    bool commit();
    // Drops the save: the temporary file goes, the target stays.
    void cancelWriting();
    // Closing without commit cancels.
    void close() override;

    QString fileName() const { return m_fileName; }
    bool writesInPlace() const { return m_inPlace; }
    Failure failure() const { return m_failure; }

    // Which leftovers removeStaleTemporaries takes: this class's own ("<name>.kolvar-XXXXXX"),
    // or also those of Qt's save ("<name>.XXXXXX", six letters) that earlier versions of Kolvar
    // left when they were killed. The second only beside a file where no one keeps files of that
    // shape: in a user's folder "data.csv.backup" is one.
    enum StaleForms { OwnForm, OwnAndQtForms };
    // Removes what earlier saves of fileName left behind; open() does it too, for OwnForm.
    static void removeStaleTemporaries(const QString& fileName, StaleForms forms = OwnForm);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool fail(int errorNumber);
    bool failWith(Failure failure, const QString& why);
    bool openTemporary(const QString& finalName);
    bool holdTemporary();
    bool openInPlace(const QString& finalName);
    static void removeIfAbandoned(const QByteArray& path);
    bool finishInPlace();
    bool finishTemporary();
    void closeDescriptor();

    QString m_fileName;
    QString m_finalName; // the link's target when fileName is a symbolic link
    QString m_tempName;  // empty when writing in place
    int m_fd = -1;
    qint64 m_written = 0;
    bool m_inPlace = false;
    Failure m_failure = Failure::None;
};
