// Every file Kolvar writes goes through AtomicFile: the old file stays whole until the new one is
// whole on disk, whatever stops the save. Short writes here are real ones: a file-size limit in a
// child process and a small file system that fills up.
#include "DiskFixtures.h"
#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A save as every caller makes it; "ok", or the failure and the system's reason.
QByteArray save(const QString& path, const QByteArray& bytes) {
    AtomicFile file(path);
    if (file.open() && file.write(bytes) == bytes.size() && file.commit())
        return file.writesInPlace() ? "ok in place" : "ok";
    return "failed " + QByteArray::number(int(file.failure())) + ": " + file.errorString().toUtf8();
}

QByteArray failedWith(AtomicFile::Failure failure, const char* reason) {
    return "failed " + QByteArray::number(int(failure)) + ": " + reason;
}

// Content that shows where a cut would fall.
QByteArray content(qsizetype size) {
    QByteArray bytes(size, 'n');
    for (qsizetype i = 0; i < size; i += 100)
        bytes[i] = char('0' + (i / 100) % 10);
    return bytes;
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void replacesTheWholeFile_data() {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("fresh");
        QTest::newRow("new file") << QByteArray() << QByteArray("a;b\r\nc");
        QTest::newRow("shorter than the old one") << content(5000) << QByteArray("short");
        QTest::newRow("empty") << QByteArray("old") << QByteArray();
        QTest::newRow("larger than Qt's buffer") << QByteArray("old") << content(100000);
    }
    void replacesTheWholeFile() {
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, fresh);
        const QString dir = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("data.csv"));
        if (!old.isEmpty())
            writeBytes(path, old);
        QCOMPARE(save(path, fresh), QByteArray("ok"));
        QCOMPARE(readBytes(path), fresh);
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("data.csv")});
    }

    // The write is cut by a file-size limit, as by a full disk: the save fails with the system's
    // reason and the old file stays as it was. Sizes below and above Qt's 16 KB file buffer and
    // the worksheet writer's 1 MB pieces.
    void cutWriteKeepsTheOldFile_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        QTest::newRow("small file") << 100 << 40;
        QTest::newRow("above Qt's buffer") << 64 * 1024 << 4096;
        QTest::newRow("above the writer's pieces") << 3 * 1024 * 1024 << 1024 * 1024 + 100;
        QTest::newRow("nothing fits") << 10 << 0;
    }
    void cutWriteKeepsTheOldFile() {
        QFETCH(int, size);
        QFETCH(int, limit);
        const QString dir = m_dir.filePath(QStringLiteral("cut-%1").arg(size));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("sheet.xls"));
        const QByteArray old("the old file");
        writeBytes(path, old);
        const ChildResult child =
            RunInChild([&] { return save(path, content(size)); }, {.fileSizeLimit = limit});
        QVERIFY(child.ran);
        QCOMPARE(child.output, failedWith(AtomicFile::Failure::DiskFull, "File too large"));
        QCOMPARE(readBytes(path), old);
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("sheet.xls")});
    }

    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("free"); // whole pages
        QTest::addColumn<bool>("fits");
        QTest::newRow("8 KB into 4 KB") << 8000 << 4096 << false;
        QTest::newRow("64 KB into 32 KB") << 64 * 1024 << 32 * 1024 << false;
        QTest::newRow("1.5 MB into 1 MB") << 1536 * 1024 << 1024 * 1024 << false;
        QTest::newRow("8 KB into 8 KB") << 8192 << 8192 << true;
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(int, size);
        QFETCH(int, free);
        QFETCH(bool, fits);
        SmallDisk disk(2 * 1024 * 1024);
        if (!disk.mounted())
            QSKIP("this system refuses to mount a small file system");
        const QString path = disk.filePath(QStringLiteral("data.csv"));
        const QByteArray old("the old file");
        writeBytes(path, old);
        QVERIFY(disk.leaveFree(free));
        const QByteArray fresh = content(size);
        QCOMPARE(save(path, fresh),
                 fits ? QByteArray("ok")
                      : failedWith(AtomicFile::Failure::DiskFull, "No space left on device"));
        QCOMPARE(readBytes(path), fits ? fresh : old);
        QCOMPARE(filesIn(disk.path()),
                 (QStringList{QStringLiteral(".filler"), QStringLiteral("data.csv")}));
    }

    // A save let go without commit, or cancelled, leaves the old file and no temporary file.
    void uncommittedSaveLeavesNothing() {
        const QString dir = m_dir.filePath(QStringLiteral("uncommitted"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("data.csv"));
        writeBytes(path, "old");
        {
            AtomicFile file(path);
            QVERIFY(file.open());
            QCOMPARE(file.write(content(50000)), 50000);
        }
        AtomicFile cancelled(path);
        QVERIFY(cancelled.open());
        cancelled.write("new");
        cancelled.cancelWriting();
        QVERIFY(!cancelled.commit());
        QCOMPARE(readBytes(path), QByteArray("old"));
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("data.csv")});
    }

    // What a killed save left behind goes when the same file is next written; nothing else does,
    // not even files whose names come close.
    void staleTemporariesAreRemoved() {
        const QString dir = m_dir.filePath(QStringLiteral("stale"));
        QVERIFY(QDir().mkpath(dir));
        const QDir d(dir);
        const QStringList stale = {QStringLiteral("data.csv.kolvar-AbC123"),
                                   QStringLiteral("data.csv.kolvar-zzzzzz")};
        const QStringList kept = {
            QStringLiteral("data.csv.backup"),         QStringLiteral("data.csv.kolvar-AbC12"),
            QStringLiteral("data.csv.kolvar-AbC1234"), QStringLiteral("data.csv.kolvar-AbC-12"),
            QStringLiteral("other.csv.kolvar-AbC123"), QStringLiteral("xdata.csv.kolvar-AbC123"),
            QStringLiteral("data.csv.AbCdEf"), // Qt's form: only where the caller asks for it
        };
        for (const QString& name : stale + kept)
            writeBytes(d.filePath(name), "x");
        // A link with a temporary's name is not one of ours: it and what it points to stay.
        writeBytes(d.filePath(QStringLiteral("target")), "linked");
        QVERIFY(QFile::link(d.filePath(QStringLiteral("target")),
                            d.filePath(QStringLiteral("data.csv.kolvar-Linked"))));
        QCOMPARE(save(d.filePath(QStringLiteral("data.csv")), "new"), QByteArray("ok"));
        QStringList expected = kept;
        expected << QStringLiteral("data.csv") << QStringLiteral("data.csv.kolvar-Linked")
                 << QStringLiteral("target");
        expected.sort();
        QCOMPARE(filesIn(dir), expected);
        QCOMPARE(readBytes(d.filePath(QStringLiteral("target"))), QByteArray("linked"));
    }

    // A save killed between writing its temporary file and the rename leaves that file behind;
    // the next save of the same file removes it, and the old file was never touched.
    void killedSaveIsCleanedAtTheNextSave() {
        const QString dir = m_dir.filePath(QStringLiteral("killed"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("KolvarConfig.ini"));
        writeBytes(path, "Dir = /old");
        const ChildResult child = RunInChild([&] {
            AtomicFile file(path);
            if (file.open() && file.write(content(40000)) == 40000)
                ::raise(SIGKILL);
            return QByteArray("not killed");
        });
        QVERIFY(!child.ran);
        QCOMPARE(readBytes(path), QByteArray("Dir = /old"));
        const QStringList left = filesIn(dir);
        QCOMPARE(left.size(), 2);
        QVERIFY(left.last().startsWith(QStringLiteral("KolvarConfig.ini.kolvar-")));
        QCOMPARE(save(path, "Dir = /new"), QByteArray("ok"));
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("KolvarConfig.ini")});
        QCOMPARE(readBytes(path), QByteArray("Dir = /new"));
    }

    // A save still being written is no leftover: the clean-up of a second save of the same file
    // leaves its temporary alone, and both saves succeed. (The same between two processes:
    // tst_concurrentsaves.)
    void saveInProgressSurvivesAnotherSave() {
        const QString dir = m_dir.filePath(QStringLiteral("overlap"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("data.csv"));
        writeBytes(path, "old");
        AtomicFile first(path);
        QVERIFY(first.open());
        QCOMPARE(first.write("first"), qint64(5));
        QCOMPARE(save(path, "second"), QByteArray("ok"));
        QCOMPARE(readBytes(path), QByteArray("second"));
        QVERIFY2(first.commit(), qPrintable(first.errorString()));
        QCOMPARE(readBytes(path), QByteArray("first"));
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("data.csv")});
    }

    // A link stays a link: the file it points to gets the new bytes.
    void followsASymbolicLink() {
        const QString dir = m_dir.filePath(QStringLiteral("link"));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/real")));
        const QString target = dir + QStringLiteral("/real/KolvarConfig.ini");
        const QString link = dir + QStringLiteral("/KolvarConfig.ini");
        writeBytes(target, "Dir = /old");
        QVERIFY(QFile::link(target, link));
        QCOMPARE(save(link, "Dir = /new"), QByteArray("ok"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(target), QByteArray("Dir = /new"));
    }

    void keepsTheOldFilesPermissions() {
        const QString path = m_dir.filePath(QStringLiteral("private.csv"));
        writeBytes(path, "old");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        QCOMPARE(save(path, "new"), QByteArray("ok"));
        struct stat s {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &s), 0);
        QCOMPARE(int(s.st_mode & 07777), 0640);
    }

    void refusesWhatIsNoFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("a folder") << QStringLiteral("folder")
                                  << failedWith(AtomicFile::Failure::AccessError, "Is a directory");
        QTest::newRow("missing folder")
            << QStringLiteral("no/such/data.csv")
            << failedWith(AtomicFile::Failure::PathNotFound, "No such file or directory");
    }
    void refusesWhatIsNoFile() {
        QFETCH(QString, name);
        QFETCH(QByteArray, result);
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("folder"))));
        QCOMPARE(save(m_dir.filePath(name), "x"), result);
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("no"))));
    }

    // A file the user may not write stays as it is, even in a folder where the rename could
    // replace it. Root writes anywhere, so the save runs in a child without root's rights.
    void readOnlyFileIsRefused() {
        const bool root = ::geteuid() == 0;
        const QString dir = m_dir.filePath(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("data.csv"));
        writeBytes(path, "old");
        if (root)
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
        const ChildResult child = RunInChild([&] { return save(path, "new"); }, {.asNobody = root});
        QVERIFY(child.ran);
        QCOMPARE(child.output,
                 failedWith(AtomicFile::Failure::PermissionDenied, "Permission denied"));
        QCOMPARE(readBytes(path), QByteArray("old"));
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("data.csv")});
    }

    // A folder that takes no new file: a file there that the user may write is written in place,
    // as it always could be; a new one cannot be made. Root writes anywhere, so the save runs
    // in a child without root's rights.
    void folderThatTakesNoNewFile_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("writable file") << true << QByteArray("ok in place");
        QTest::newRow("no file yet")
            << false << failedWith(AtomicFile::Failure::PermissionDenied, "Permission denied");
    }
    void folderThatTakesNoNewFile() {
        QFETCH(bool, exists);
        QFETCH(QByteArray, result);
        const bool root = ::geteuid() == 0;
        const QString dir = m_dir.filePath(QStringLiteral("locked-%1").arg(exists));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(QStringLiteral("data.csv"));
        if (exists) {
            writeBytes(path, content(5000));
            if (root)
                QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        }
        const QByteArray fresh("shorter than before");
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0555) == 0);
        const ChildResult child = RunInChild([&] { return save(path, fresh); }, {.asNobody = root});
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        QVERIFY(child.ran);
        QCOMPARE(child.output, result);
        QCOMPARE(readBytes(path), exists ? fresh : QByteArray("<missing>"));
        QCOMPARE(filesIn(dir), exists ? QStringList{QStringLiteral("data.csv")} : QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
