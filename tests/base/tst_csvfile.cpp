#include "Fakes.h"
#include "base/CCSVFile.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

class TestCsvFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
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
    QStringList filesIn(const QString& dir) const {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

private Q_SLOTS:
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
        QVERIFY(csv.WriteFile(file, bytes));
        QCOMPARE(readBytes(file), bytes);
        QByteArray back;
        QVERIFY(csv.ReadFile(back, file));
        QCOMPARE(back, bytes);
        QVERIFY(box.shown.isEmpty());
    }

    void shorterRewriteReplacesAll() {
        FakeMessageBox box;
        CCSVFile csv(box);
        const QString file = path(QStringLiteral("shorter.csv"));
        QVERIFY(csv.WriteFile(file, QByteArray("a much longer first content\r\nline 2")));
        QVERIFY(csv.WriteFile(file, QByteArray("short")));
        QCOMPARE(readBytes(file), QByteArray("short"));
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
        const QString file = path(QStringLiteral("read-") + kind + QStringLiteral(".csv"));
        if (kind == QLatin1String("empty"))
            writeBytes(file, QByteArray());
        else if (kind == QLatin1String("folder"))
            QDir().mkpath(file);
        FakeMessageBox box;
        CCSVFile csv(box);
        QByteArray text("before");
        QVERIFY(!csv.ReadFile(text, file));
        QCOMPARE(text, QByteArray("before"));
        verifyErrorBox(box);
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(file));
    }

    // A write that fails leaves the old file exactly as it was, and no stray temporary file.
    void failedWriteKeepsOldFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder missing") << QStringLiteral("nodir");
        QTest::newRow("read-only target") << QStringLiteral("readonly");
        QTest::newRow("folder not writable") << QStringLiteral("lockeddir");
        QTest::newRow("disk refuses a large file part way") << QStringLiteral("full");
        QTest::newRow("disk refuses the buffered end of a small file")
            << QStringLiteral("fullsmall");
    }
    void failedWriteKeepsOldFile() {
        QFETCH(QString, kind);
        const QString dir = path(QStringLiteral("fail-") + kind);
        QDir().mkpath(dir);
        const QString file = QDir(dir).filePath(QStringLiteral("data.csv"));
        const QByteArray old("old;content\r\nkept");
        writeBytes(file, old);
        const QByteArray fresh =
            QByteArray(kind == QLatin1String("fullsmall") ? 100 : 64 * 1024, 'n');
        FakeMessageBox box;
        CCSVFile csv(box);

        if (kind == QLatin1String("nodir")) {
            const QString target = QDir(dir).filePath(QStringLiteral("missing/data.csv"));
            QVERIFY(!csv.WriteFile(target, fresh));
            QVERIFY(!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("missing"))));
        } else if (kind == QLatin1String("readonly")) {
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
            if (QFileInfo(file).isWritable()) {
                QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                QSKIP("running with rights that write any file");
            }
            QVERIFY(!csv.WriteFile(file, fresh));
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (kind == QLatin1String("lockeddir")) {
            const auto keep = QFile::permissions(dir);
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QFile probe(QDir(dir).filePath(QStringLiteral("probe")));
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(dir, keep);
                QSKIP("running with rights that write anywhere");
            }
            const bool written = csv.WriteFile(file, fresh);
            QFile::setPermissions(dir, keep);
            QVERIFY(!written);
        } else {
#ifdef Q_OS_LINUX
            // A file-size limit makes the write fail part way, as a full disk would.
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            auto previous = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = kind == QLatin1String("fullsmall") ? 40 : 4096;
            setrlimit(RLIMIT_FSIZE, &small);
            const bool written = csv.WriteFile(file, fresh);
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previous);
            QVERIFY(!written);
#else
            QSKIP("needs a file-size limit");
#endif
        }
        verifyErrorBox(box);
        QCOMPARE(readBytes(file), old);
        QCOMPARE(filesIn(dir), QStringList{QStringLiteral("data.csv")});
    }
};

QTEST_GUILESS_MAIN(TestCsvFile)
#include "tst_csvfile.moc"
