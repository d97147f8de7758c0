#pragma once
// Real short writes for the tests of saving: a small file system that fills up, and a child
// process under a file-size limit or without root's rights.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

// A tmpfs of its own, mounted on a temporary folder. Mounting needs root's rights; where the
// system refuses it, mounted() is false and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Fills the disk with a file of its own until `bytes` (whole pages) are left free.
    bool leaveFree(qint64 bytes);
    qint64 freeBytes() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// What happens to the child before it runs the body.
struct ChildSetup {
    qint64 fileSizeLimit = -1; // RLIMIT_FSIZE in bytes, SIGXFSZ ignored; -1: none
    bool asNobody = false;     // drop root's rights (user and group 65534)
    int timeoutSeconds = 30;   // a child that hangs is killed after this
};

struct ChildResult {
    bool ran = false;  // the child set itself up and returned from the body in time
    QByteArray output; // what the body returned
};

// Runs body in a forked child and hands back what it returned. The body must not use QTest.
ChildResult RunInChild(const std::function<QByteArray()>& body, const ChildSetup& setup = {});
