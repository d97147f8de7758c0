#include "base/AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The file is written with the system calls themselves: Qt's file engine reports a write that the
// disk took only in part as a success without a reason, and Qt 6.4's QSaveFile::commit() drops
// the failure of its last flush. Here every short write ends in the system's own error.

namespace {

const QLatin1StringView TempMark(".kolvar-");
constexpr int TempRandomLength = 6;

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString reason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

AtomicFile::Failure failureOf(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return AtomicFile::Failure::DiskFull;
    case EACCES:
    case EPERM:
        return AtomicFile::Failure::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return AtomicFile::Failure::PathNotFound;
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
        return AtomicFile::Failure::AccessError;
    default:
        return AtomicFile::Failure::Other;
    }
}

bool isTemporaryOf(const QString& entry, const QString& targetName) {
    if (entry.size() != targetName.size() + TempMark.size() + TempRandomLength ||
        !entry.startsWith(targetName) ||
        !QStringView(entry).mid(targetName.size()).startsWith(TempMark))
        return false;
    for (QChar c : QStringView(entry).right(TempRandomLength))
        if (!(c.unicode() < 128 && c.isLetterOrNumber()))
            return false;
    return true;
}

// "<name>.XXXXXX" with six ASCII letters: the temporary of Qt's own save.
bool isQtTemporaryOf(const QString& entry, const QString& targetName) {
    if (entry.size() != targetName.size() + 1 + TempRandomLength || !entry.startsWith(targetName) ||
        entry[targetName.size()] != u'.')
        return false;
    for (QChar c : QStringView(entry).right(TempRandomLength))
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    return true;
}

QString randomSuffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < TempRandomLength; ++i)
        s += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return s;
}

// The file that a save of fileName replaces: a link's target, followed to the end.
QString finalNameOf(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical; // a dangling link: its target
}

// Makes the rename itself survive a power cut; the file's bytes are on disk already.
void syncFolder(const QString& fileName) {
    const int fd = ::open(native(QFileInfo(fileName).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(const QString& fileName, QObject* parent)
    : QIODevice(parent), m_fileName(fileName) {}

AtomicFile::~AtomicFile() {
    cancelWriting();
}

void AtomicFile::removeStaleTemporaries(const QString& fileName, StaleForms forms) {
    const QFileInfo target(finalNameOf(fileName));
    QDirIterator it(target.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        // Only plain files: a link of that name may point anywhere.
        const QFileInfo entry = it.fileInfo();
        const QString name = entry.fileName();
        if (!entry.isSymLink() && entry.isFile() &&
            (isTemporaryOf(name, target.fileName()) ||
             (forms == OwnAndQtForms && isQtTemporaryOf(name, target.fileName()))))
            removeIfAbandoned(native(entry.absoluteFilePath()));
    }
}

// Another copy of Kolvar may be saving the same file at this moment: its temporary is locked by
// its writer until the rename. Only a file that nobody holds is a leftover; a killed save's lock
// died with it. The lock is taken without waiting, so a clean-up never stalls a save.
void AtomicFile::removeIfAbandoned(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {}, named {};
    // Still the same file under that name once locked: not renamed into place meanwhile.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        ::unlink(path.constData());
    ::close(fd);
}

bool AtomicFile::fail(int errorNumber) {
    return failWith(failureOf(errorNumber), reason(errorNumber));
}

bool AtomicFile::failWith(Failure failure, const QString& why) {
    if (m_failure == Failure::None) {
        m_failure = failure;
        setErrorString(why);
    }
    return false;
}

bool AtomicFile::open(OpenMode mode) {
    if (isOpen() || (mode & ~(WriteOnly | Unbuffered | Truncate)) || !(mode & WriteOnly))
        return false;
    m_failure = Failure::None;
    m_written = 0;
    m_inPlace = false;
    const QFileInfo info(m_fileName);
    if (m_fileName.isEmpty())
        return fail(ENOENT);
    if (info.isDir())
        return fail(EISDIR);
    // A FIFO or a device (or a link to one, /dev/zero say) is never replaced by a file.
    if (info.exists() && !info.isFile())
        return failWith(Failure::AccessError,
                        QStringLiteral("%1 is not a regular file.").arg(m_fileName));
    if (info.exists() && !info.isWritable())
        return fail(EACCES);
    m_finalName = finalNameOf(m_fileName);
    removeStaleTemporaries(m_finalName);
    if (!openTemporary(m_finalName))
        return false;
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool AtomicFile::openTemporary(const QString& finalName) {
    const QFileInfo target(finalName);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_tempName = finalName + TempMark + randomSuffix();
        m_fd =
            ::open(native(m_tempName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            if (holdTemporary())
                break;
            continue;
        }
        if (errno == EEXIST)
            continue;
        const int why = errno;
        m_tempName.clear();
        // A folder that takes no new file: an existing file the user may write is written in
        // place, as it always could be.
        if ((why == EACCES || why == EPERM) && target.exists())
            return openInPlace(finalName);
        return fail(why);
    }
    if (m_fd < 0) {
        m_tempName.clear();
        return fail(EEXIST);
    }
    // A replaced file keeps its permissions; a new one gets those of any new file.
    struct stat old {};
    if (::stat(native(finalName).constData(), &old) == 0)
        ::fchmod(m_fd, old.st_mode & 07777);
    return true;
}

// Marks the new temporary as a save in progress for every clean-up beside it, until the rename.
// A clean-up that came between the creation and the lock may have taken the file: then another
// name is tried. A file system without locks still saves, as before.
bool AtomicFile::holdTemporary() {
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // A clean-up holds it and removes it; leave it to that.
        closeDescriptor();
        return false;
    }
    struct stat held {};
    if (::fstat(m_fd, &held) == 0 && held.st_nlink == 0) {
        closeDescriptor();
        return false;
    }
    return true;
}

bool AtomicFile::openInPlace(const QString& finalName) {
    m_fd = ::open(native(finalName).constData(), O_WRONLY | O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno);
    m_inPlace = true;
    return true;
}

qint64 AtomicFile::readData(char*, qint64) {
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (m_failure != Failure::None || m_fd < 0)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that took nothing without an error would loop for ever: call it full.
            fail(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    m_written += done;
    return done;
}

bool AtomicFile::commit() {
    if (!isOpen())
        return false;
    const bool done =
        m_failure == Failure::None && (m_inPlace ? finishInPlace() : finishTemporary());
    if (!done)
        cancelWriting();
    QIODevice::close();
    return done;
}

bool AtomicFile::finishInPlace() {
    if (::ftruncate(m_fd, m_written) != 0 || ::fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 || fail(errno);
}

bool AtomicFile::finishTemporary() {
    // The one check that the disk holds every byte written, before the old file is given up.
    struct stat written {};
    if (::fstat(m_fd, &written) != 0)
        return fail(errno);
    if (written.st_size != m_written)
        return fail(ENOSPC);
    if (::fsync(m_fd) != 0)
        return fail(errno);
    // The lock is held across the rename: let go earlier, a clean-up by another copy of Kolvar
    // could take the temporary just before it gets its name. The bytes are on disk already, so
    // nothing that closing could report is lost.
    if (::rename(native(m_tempName).constData(), native(m_finalName).constData()) != 0)
        return fail(errno);
    m_tempName.clear();
    closeDescriptor();
    syncFolder(m_finalName);
    return true;
}

void AtomicFile::closeDescriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void AtomicFile::cancelWriting() {
    // Removed while still locked, so no clean-up can have taken the name for another file.
    if (!m_tempName.isEmpty())
        ::unlink(native(m_tempName).constData());
    m_tempName.clear();
    closeDescriptor();
    if (isOpen())
        QIODevice::close();
}

void AtomicFile::close() {
    cancelWriting();
}
