/*
 * Puts the disk fixtures in place: SmallDisk mounts a size-limited tmpfs on its temporary folder
 * and can pad it with a filler file until a set number of bytes is left, while RunInChild forks,
 * applies the ChildSetup limits in the child, pipes back what the body returns, and reports
 * whether the child exited with status 0.
 */
#include "DiskFixtures.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

SmallDisk::SmallDisk(qint64 bytes) {
    if (!m_dir.isValid())
        return;
    // Mode 0777 lets a child that dropped root's rights write into the mount.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                        options.constData()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts even while files there are still open; this runs before the
    // QTemporaryDir member removes the folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const {
    struct statvfs s {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &s) != 0)
        return -1;
    // Free blocks times fragment size gives bytes; -1 when statvfs fails.
    return qint64(s.f_bavail) * qint64(s.f_frsize);
}

bool SmallDisk::leaveFree(qint64 bytes) {
    // E.g. 1048576 bytes free and leaveFree(4096) writes 1044480 filler bytes; a failed freeBytes
    // gives -1 and a negative fill.
    const qint64 fill = freeBytes() - bytes;
    if (fill < 0)
        return false;
    QFile filler(filePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    filler.write(QByteArray(fill, 'f'));
    filler.close();
    // Only an exact match counts, which is why the header asks for whole pages.
    return freeBytes() == bytes;
}

namespace {

bool setUp(const ChildSetup& setup) {
    ::alarm(unsigned(setup.timeoutSeconds));
    if (setup.fileSizeLimit >= 0) {
        // With SIGXFSZ ignored, a write over the limit fails instead of killing the child, so the
        // short write reaches the code under test.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(setup.fileSizeLimit);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
    }
    // setgid must come first: once setuid drops root, changing the group is no longer allowed.
    if (setup.asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return false;
    return true;
}

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // Stops on an error or a zero-byte write, so the parent gets a short output.
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

ChildResult RunInChild(const std::function<QByteArray()>& body, const ChildSetup& setup) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    // The child: set up, run the body, send its bytes and leave with _exit, so the parent's atexit
    // handlers and destructors do not run in the copy.
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (!setUp(setup))
            ::_exit(2);
        writeAll(pipeFds[1], body());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    // Reads until end of file, retrying on EINTR and stopping on any other error.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            result.output.append(buffer, n);
        else if (errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal or by setup failure (status 2) counts as not run.
    result.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}
