/*
 * Checks that CCSVFile writes and reads raw bytes unchanged, and what a failed read or write
 * leaves on disk. Each case builds a CCSVFile on a FakeMessageBox, and the box's recorded `shown`
 * list tells whether an error box appeared and what it said. Files live in the m_dir temporary
 * folder. Failing writes run either on a SmallDisk with little free room or in a RunInChild
 * process with a file-size limit; the child reports back "written" or its box texts, and the
 * parent checks that the old file and the folder listing did not change. Cases that depend on
 * permissions skip when the process can write anyway.
 */
#include "DiskFixtures.h"
#include "Fakes.h"
#include "base/CCSVFile.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestCsvFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns "<missing>" when the file cannot be opened, so that comparing against an expected
    // empty array still fails instead of matching.
    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Any failure to open or any short write stops the whole run, because every later check
    // depends on this fixture being on disk.
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static void verifyErrorBox(const FakeMessageBox& box) {
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown.first().icon, MsgIcon::Critical);
        QCOMPARE(box.shown.first().buttons, MsgButtons::Ok);
        QCOMPARE(box.shown.first().title, QStringLiteral("Error"));
        QVERIFY(!box.shown.first().text.isEmpty());
    }
    // Hidden and system entries are listed too, so a leftover temporary file whose name starts
    // with a dot still shows up in the comparisons.
    QStringList filesIn(const QString& dir) const {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private Q_SLOTS:
    // English edition, so that error texts can be compared with English strings such as
    // "Permission denied".
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // The bytes go to disk as they are and come back as they are: no line end added, no CR LF
    // translation, no end-of-file character, every Windows-1252 byte kept.
    void byteForByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF lines, no final line end")
            << QByteArray("METER;S/N;USER;DATE;TIME\r\nQuantorix;123;lab;1/2/2026;5:06:07");
        QTest::newRow("final line end stays single") << QByteArray("NO;MODEL\r\n");
        QTest::newRow("bare LF and CR untouched") << QByteArray("a\nb\rc");
        QTest::newRow("Windows-1252 text")
            << Ansi::encode(QString::fromUtf8("Grüße;°C;€;µg/l;Überprüfung"));
        QTest::newRow("one byte") << QByteArray("x");
        // Holds each of the 256 byte values once, in ascending order.
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QTest::newRow("every byte value, NUL and Ctrl-Z included") << all;
        QTest::newRow("large") << QByteArray(3 * 1024 * 1024, 'k');
    }
    void byteForByte() {
        QFETCH(QByteArray, bytes);
        FakeMessageBox box;
        CCSVFile csv(box);
        const QString file = path(QStringLiteral("bytes.csv"));
        // The file on disk is checked with QFile, separately from ReadFile, so a matching change
        // in both CCSVFile methods cannot hide a byte change.
        QVERIFY(csv.WriteFile(file, bytes));
        QCOMPARE(readBytes(file), bytes);
        QByteArray back;
        QVERIFY(csv.ReadFile(back, file));
        QCOMPARE(back, bytes);
        // A successful round trip must show no box at all.
        QVERIFY(box.shown.isEmpty());
    }

    void shorterRewriteReplacesAll() {
        FakeMessageBox box;
        CCSVFile csv(box);
        const QString file = path(QStringLiteral("shorter.csv"));
        QVERIFY(csv.WriteFile(file, QByteArray("a much longer first content\r\nline 2")));
        QVERIFY(csv.WriteFile(file, QByteArray("short")));
        QCOMPARE(readBytes(file), QByteArray("short"));
        // The filter keeps only names containing "shorter", so a stray copy or temporary file for
        // this save would appear next to shorter.csv.
        QCOMPARE(filesIn(m_dir.path()).filter(QStringLiteral("shorter")),
                 QStringList{QStringLiteral("shorter.csv")});
    }

    // A failed read reports and leaves the caller's text as it was; it never creates the file.
    void failedReadKeepsValue_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("zero bytes") << QStringLiteral("empty");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("a folder") << QStringLiteral("folder");
    }
    void failedReadKeepsValue() {
        QFETCH(QString, kind);
        // The kind decides the fixture: "empty" writes zero bytes, "folder" makes a directory
        // under the .csv name, and "missing" creates nothing.
        const QString file = path(QStringLiteral("read-") + kind + QStringLiteral(".csv"));
        if (kind == QLatin1String("empty"))
            writeBytes(file, QByteArray());
        else if (kind == QLatin1String("folder"))
            QDir().mkpath(file);
        FakeMessageBox box;
        CCSVFile csv(box);
        // The preset text is what the read must leave alone when it fails.
        QByteArray text("before");
        QVERIFY(!csv.ReadFile(text, file));
        QCOMPARE(text, QByteArray("before"));
        verifyErrorBox(box);
        // For the missing file, ReadFile must not have created it as a side effect.
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(file));
    }

    // A write that fails leaves the old file exactly as it was, and no stray temporary file; the
    // box gives the system's reason.
    void failedWriteKeepsOldFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing")
            << QStringLiteral("nodir") << QStringLiteral("No such file or directory");
        QTest::newRow("read-only target")
            << QStringLiteral("readonly") << QStringLiteral("Permission denied");
        QTest::newRow("file-size limit cuts a large file")
            << QStringLiteral("full") << QStringLiteral("File too large");
        QTest::newRow("file-size limit cuts a small file")
            << QStringLiteral("fullsmall") << QStringLiteral("File too large");
        QTest::newRow("disk full, larger than Qt's buffer")
            << QStringLiteral("disk") << QStringLiteral("No space left on device");
        QTest::newRow("disk full, smaller than Qt's buffer")
            << QStringLiteral("disksmall") << QStringLiteral("No space left on device");
    }
    void failedWriteKeepsOldFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // A 256 KiB disk is set up for every row, but only the "disk" rows use it; the other rows
        // write into m_dir.
        SmallDisk disk(256 * 1024);
        QString dir = path(QStringLiteral("fail-") + kind);
        const bool onFullDisk = kind.startsWith(QLatin1String("disk"));
        if (onFullDisk) {
            if (!disk.mounted())
                QSKIP("this system refuses to mount a small file system");
            dir = disk.path();
        }
        QDir().mkpath(dir);
        const QString file = QDir(dir).filePath(QStringLiteral("data.csv"));
        const QByteArray old("old;content\r\nkept");
        writeBytes(file, old);
        const bool small = kind.endsWith(QLatin1String("small"));
        // Sizes by row: "fullsmall" writes 100 bytes against a 40-byte limit, "disksmall" writes
        // 8000 bytes into 4096 free bytes, and the other rows write 65536 bytes against a
        // 4096-byte limit or 16 KiB free.
        const QByteArray fresh = QByteArray(small ? (onFullDisk ? 8000 : 100) : 64 * 1024, 'n');
        FakeMessageBox box;
        CCSVFile csv(box);

        if (kind == QLatin1String("nodir")) {
            // The target sits in a subfolder that does not exist, and the next line checks that
            // WriteFile did not create that subfolder.
            const QString target = QDir(dir).filePath(QStringLiteral("missing/data.csv"));
            QVERIFY(!csv.WriteFile(target, fresh));
            QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("missing"))));
        } else if (kind == QLatin1String("readonly")) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
            // If the file is still writable after its write right is removed, the process ignores
            // permissions; the right is given back and the row is skipped.
            if (QFileInfo(file).isWritable()) {
                QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                QSKIP("running with rights that write any file");
            }
            QVERIFY(!csv.WriteFile(file, fresh));
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (onFullDisk) {
            // Leaves less free space than the new content needs, so the write runs out of room
            // part way.
            QVERIFY(disk.leaveFree(small ? 4096 : 16 * 1024));
            QVERIFY(!csv.WriteFile(file, fresh));
        } else {
            // A file-size limit makes the write fail part way, as a full disk would.
            const ChildResult child = RunInChild(
                [&] {
                    FakeMessageBox childBox;
                    const bool written = CCSVFile(childBox).WriteFile(file, fresh);
                    return written ? QByteArray("written") : childBox.texts().join(u'|').toUtf8();
                },
                {.fileSizeLimit = small ? 40 : 4096});
            QVERIFY(child.ran);
            QCOMPARE(QString::fromUtf8(child.output), reason);
            QCOMPARE(readBytes(file), old);
            QCOMPARE(filesIn(dir), QStringList{QStringLiteral("data.csv")});
            // Returns early because the parent's box saw nothing, and the common checks below
            // would fail on it.
            return;
        }
        verifyErrorBox(box);
        QCOMPARE(box.shown.first().text, reason);
        QCOMPARE(readBytes(file), old);
        QStringList expected{QStringLiteral("data.csv")};
        if (onFullDisk)
            expected.prepend(QStringLiteral(".filler"));
        QCOMPARE(filesIn(dir), expected);
    }

    // A file the user may write, in a folder that takes no new file: the save writes it in
    // place, as it always could, and the old bytes beyond the new end are gone. Root writes
    // anywhere, so the save runs without its rights.
    void writableFileInAReadOnlyFolder() {
        const QString dir = path(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(dir));
        const QString file = QDir(dir).filePath(QStringLiteral("data.csv"));
        // 20000 bytes is far longer than the new text, so any old bytes left past the new end
        // would show in the final comparison.
        writeBytes(file, QByteArray(20000, 'o'));
        const bool root = ::geteuid() == 0;
        // As root, the file's owner is changed before the child starts with asNobody set; the
        // chown must succeed, or the case fails.
        if (root)
            QVERIFY(::chown(QFile::encodeName(file).constData(), 65534, 65534) == 0);
        // Opens m_dir to read and search for others, so the child can reach the locked folder if
        // it runs under other rights.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        // A 0555 folder refuses new entries, so a save that first creates a new file there cannot
        // succeed; only writing into the existing file can.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0555) == 0);
        const ChildResult child = RunInChild(
            [&] {
                FakeMessageBox box;
                const bool written = CCSVFile(box).WriteFile(file, "new;text");
                return written ? QByteArray("written") : box.texts().join(u'|').toUtf8();
            },
            {.asNobody = root});
        ::chmod(QFile::encodeName(dir).constData(), 0755);
        QVERIFY(child.ran);
        // The child must report exactly "written", which also means no box text.
        QCOMPARE(child.output, QByteArray("written"));
        QCOMPARE(readBytes(file), QByteArray("new;text"));
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("data.csv")});
    }
};

QTEST_GUILESS_MAIN(TestCsvFile)
#include "tst_csvfile.moc"
