/*
 * Reads settings files through POSIX calls, so that the file's type and size are checked on the
 * descriptor that is read, and records a stamp of that same file. read opens the path without
 * blocking, runs fstat on the open descriptor, and reads the bytes only for a regular file no
 * larger than MaxBytes. It then closes the descriptor and reports the first failure in a fixed
 * order: a system error, then not a regular file, then too large.
 */
#include "base/SettingsFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

SettingsFile::Stamp stampFrom(const struct stat& s) {
    return {quint64(s.st_dev), quint64(s.st_ino), qint64(s.st_size), nanoseconds(s.st_mtim),
            nanoseconds(s.st_ctim)};
}

std::optional<QByteArray> refuse(QString* why, const QString& reason) {
    if (why)
        *why = reason;
    return std::nullopt;
}

// Reads at most limit + 1 bytes, so a file that grew past the limit shows as too large.
std::optional<QByteArray> readAll(int fd, qint64 limit, int* error) {
    QByteArray bytes;
    char buffer[64 * 1024];
    // The loop goes on while at most limit bytes are held, so a file of exactly limit bytes ends
    // on a read that returns 0, and one that grew stops once past limit.
    while (bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

} // namespace

std::optional<SettingsFile::Stamp> SettingsFile::stampOf(const QString& path) {
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0 || !S_ISREG(s.st_mode))
        return std::nullopt;
    return stampFrom(s);
}

std::optional<QByteArray> SettingsFile::read(const QString& path, QString* why, Stamp* stamp) {
    // Opened without waiting: opening a FIFO for reading would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(why, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat s {};
    int error = 0;
    std::optional<QByteArray> bytes;
    // Taking the stamp from fstat on the open descriptor ties it to the bytes read, even when the
    // path is replaced meanwhile.
    if (::fstat(fd, &s) != 0)
        error = errno;
    else if (S_ISREG(s.st_mode) && s.st_size <= MaxBytes)
        bytes = readAll(fd, MaxBytes, &error);
    ::close(fd);
    if (error != 0)
        return refuse(why, QString::fromLocal8Bit(std::strerror(error)));
    if (!S_ISREG(s.st_mode))
        return refuse(why, QStringLiteral("%1 is not a regular file.").arg(path));
    if (!bytes || bytes->size() > MaxBytes)
        return refuse(why, QStringLiteral("%1 is larger than 1 MB.").arg(path));
    if (stamp)
        *stamp = stampFrom(s);
    return bytes;
}
