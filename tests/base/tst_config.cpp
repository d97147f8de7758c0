#include "DiskFixtures.h"
#include "Fakes.h"
#include "base/CConfig.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

class TestConfig : public QObject {
    Q_OBJECT

    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
    }
    static QString configPath(const FakeSpecialFolders& folders) {
        return QDir(folders.app).filePath(QStringLiteral("KolvarConfig.ini"));
    }

private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void firstStartCreatesFileWithDocumentsFolder() {
        FakeSpecialFolders folders;
        FakeMessageBox box;
        CConfig config(folders, box);
        QCOMPARE(config.configFilePath(), configPath(folders));
        QCOMPARE(config.WorkDir(), folders.docs);
        QCOMPARE(readBytes(configPath(folders)), "Dir = " + folders.docs.toUtf8());
        QVERIFY(box.shown.isEmpty());
    }

    // Without a documents folder the new file holds the prefix alone, and that is no working
    // directory: it must not be taken for an unreadable or missing file and rewritten.
    void unknownDocumentsFolderGivesEmptyDirectory() {
        FakeSpecialFolders folders;
        folders.docs.clear();
        FakeMessageBox box;
        CConfig config(folders, box);
        QCOMPARE(config.WorkDir(), QString());
        QCOMPARE(readBytes(configPath(folders)), QByteArray("Dir = "));
        QCOMPARE(config.WorkDir(), QString());
        QCOMPARE(readBytes(configPath(folders)), QByteArray("Dir = "));
        QVERIFY(box.shown.isEmpty());
    }

    // A new account that no desktop set up has no documents folder: the working directory
    // proposed for it is made, as the desktop would, so the first listing of it works. A folder
    // the user chose that has gone stays gone; the user is told when it is used.
    void missingDocumentsFolderIsMadeOnlyWhenItIsTheWorkingDirectory_data() {
        QTest::addColumn<QString>("stored"); // "" for a first start
        QTest::addColumn<bool>("made");
        QTest::newRow("first start") << QString() << true;
        QTest::newRow("stored documents folder") << QStringLiteral("<docs>") << true;
        QTest::newRow("chosen folder gone") << QStringLiteral("<gone>") << false;
    }
    void missingDocumentsFolderIsMadeOnlyWhenItIsTheWorkingDirectory() {
        QFETCH(QString, stored);
        QFETCH(bool, made);
        FakeSpecialFolders folders;
        folders.docs = folders.dir.filePath(QStringLiteral("home/Documents"));
        const QString gone = folders.dir.filePath(QStringLiteral("home/Work"));
        stored.replace(QStringLiteral("<docs>"), folders.docs).replace(QStringLiteral("<gone>"), gone);
        if (!stored.isEmpty())
            writeBytes(configPath(folders), "Dir = " + stored.toUtf8());
        FakeMessageBox box;
        CConfig config(folders, box);
        const QString expected = stored.isEmpty() ? folders.docs : stored;
        QCOMPARE(config.WorkDir(), expected);
        QCOMPARE(QFileInfo(expected).isDir(), made);
        QVERIFY(!QFileInfo::exists(made ? gone : folders.docs));
        QVERIFY(box.shown.isEmpty());
    }

    void appDataFolderIsCreatedWhenMissing() {
        FakeSpecialFolders folders;
        folders.app = folders.dir.filePath(QStringLiteral("not/yet/there"));
        FakeMessageBox box;
        CConfig config(folders, box);
        QCOMPARE(config.WorkDir(), folders.docs);
        QVERIFY(QFile::exists(configPath(folders)));
    }

    // What a stored file gives back; the first six characters go whatever they are.
    void readsStoredFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usual") << QByteArray("Dir = /home/lab/Kolvar") << "/home/lab/Kolvar";
        QTest::newRow("exactly the prefix") << QByteArray("Dir = ") << "";
        QTest::newRow("shorter than the prefix") << QByteArray("Dir") << "";
        QTest::newRow("no prefix: six characters lost")
            << QByteArray("/home/lab/Kolvar") << "lab/Kolvar";
        QTest::newRow("other prefix, same length") << QByteArray("DIR=  /x") << "/x";
        QTest::newRow("CR LF after the path") << QByteArray("Dir = /home/lab\r\n") << "/home/lab";
        QTest::newRow("LF after the path") << QByteArray("Dir = /home/lab\n") << "/home/lab";
        QTest::newRow("CR after the path") << QByteArray("Dir = /home/lab\r") << "/home/lab";
        QTest::newRow("second line ignored") << QByteArray("Dir = /a\r\nDir = /b") << "/a";
        QTest::newRow("prefix and line end only") << QByteArray("Dir = \r\n") << "";
        QTest::newRow("trailing blank kept") << QByteArray("Dir = /x ") << "/x ";
        QTest::newRow("Windows-1252") << QByteArray("Dir = /home/J\xFCrgen/\xC9tudes")
                                      << QString::fromUtf8("/home/Jürgen/Études");
    }
    void readsStoredFile() {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        FakeSpecialFolders folders;
        FakeMessageBox box;
        writeBytes(configPath(folders), file);
        CConfig config(folders, box);
        QCOMPARE(config.WorkDir(), expected);
        QCOMPARE(readBytes(configPath(folders)), file); // reading never rewrites a stored file
        QVERIFY(box.shown.isEmpty());
    }

    // An empty file holds no setting (the old delete-then-write could leave one behind), so it
    // is treated like a missing one: rewritten with the documents folder.
    void emptyFileIsTreatedAsMissing() {
        FakeSpecialFolders folders;
        FakeMessageBox box;
        writeBytes(configPath(folders), QByteArray());
        CConfig config(folders, box);
        QCOMPARE(config.WorkDir(), folders.docs);
        QCOMPARE(readBytes(configPath(folders)), "Dir = " + folders.docs.toUtf8());
        QVERIFY(box.shown.isEmpty());
    }

    // A file that cannot be read may still hold the user's setting: it is reported and kept.
    void unreadableFileReportsAndKeepsIt_data() {
        QTest::addColumn<bool>("folder");
        QTest::newRow("no read permission") << false;
        QTest::newRow("a folder in its place") << true;
    }
    void unreadableFileReportsAndKeepsIt() {
        QFETCH(bool, folder);
        FakeSpecialFolders folders;
        FakeMessageBox box;
        const QString path = configPath(folders);
        if (folder) {
            QVERIFY(QDir().mkpath(path));
        } else {
            writeBytes(path, "Dir = /secret");
            QFile::setPermissions(path, QFileDevice::Permissions());
            if (QFile probe(path); probe.open(QIODevice::ReadOnly)) {
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                QSKIP("running with rights that read any file");
            }
        }
        CConfig config(folders, box);
        QCOMPARE(config.WorkDir(), QString());
        QCOMPARE(box.shown.size(), 1);
        QCOMPARE(box.shown.first().icon, MsgIcon::Critical);
        QCOMPARE(box.shown.first().title, QStringLiteral("Error"));
        if (folder) {
            QVERIFY(QFileInfo(path).isDir());
        } else {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QCOMPARE(readBytes(path), QByteArray("Dir = /secret"));
        }
    }

    void setThenGetRoundTrip_data() {
        QTest::addColumn<QString>("dir");
        QTest::newRow("plain") << QStringLiteral("/home/lab/Programs");
        QTest::newRow("blanks") << QStringLiteral("/home/lab/My Programs");
        QTest::newRow("accents") << QString::fromUtf8("/home/lab/Müller/Échantillons");
        QTest::newRow("empty") << QString();
        QTest::newRow("Windows style") << QStringLiteral("C:\\Kolvar\\Programs");
    }
    void setThenGetRoundTrip() {
        QFETCH(QString, dir);
        FakeSpecialFolders folders;
        FakeMessageBox box;
        CConfig config(folders, box);
        QVERIFY(config.setWorkDir(dir));
        QCOMPARE(config.WorkDir(), dir);
        QCOMPARE(readBytes(configPath(folders)), QByteArray("Dir = ") + Ansi::encode(dir));
        QVERIFY(box.shown.isEmpty());
    }

    void setReplacesShorterAndLonger() {
        FakeSpecialFolders folders;
        FakeMessageBox box;
        CConfig config(folders, box);
        QVERIFY(config.setWorkDir(QStringLiteral("/a/very/long/working/directory")));
        QVERIFY(config.setWorkDir(QStringLiteral("/b")));
        QCOMPARE(readBytes(configPath(folders)), QByteArray("Dir = /b"));
        QCOMPARE(config.WorkDir(), QStringLiteral("/b"));
    }

    // The old file is replaced whole, even when it is read-only (the Windows program deleted it
    // first); nothing is deleted before the new content is complete.
    void readOnlyFileIsReplaced() {
        FakeSpecialFolders folders;
        FakeMessageBox box;
        const QString path = configPath(folders);
        writeBytes(path, "Dir = /old");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        CConfig config(folders, box);
        QVERIFY(config.setWorkDir(QStringLiteral("/new")));
        QCOMPARE(readBytes(path), QByteArray("Dir = /new"));
        QCOMPARE(config.WorkDir(), QStringLiteral("/new"));
        QVERIFY(box.shown.isEmpty());
    }

    // When the new file cannot be written (here a file-size limit cuts it, as a full disk
    // would) the old one stays exactly as it was, read-only mark included, and the box says why.
    void failedSetKeepsOldFile() {
        FakeSpecialFolders folders;
        const QString path = configPath(folders);
        writeBytes(path, "Dir = /old");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        const ChildResult child = RunInChild(
            [&] {
                FakeMessageBox box;
                const bool written = CConfig(folders, box).setWorkDir(QStringLiteral("/new"));
                return written ? QByteArray("written") : box.texts().join(u'|').toUtf8();
            },
            {.fileSizeLimit = 4});
        QVERIFY(child.ran);
        QCOMPARE(child.output, QByteArray("File too large"));
        QCOMPARE(readBytes(path), QByteArray("Dir = /old"));
        QVERIFY(!QFileInfo(path).permissions().testFlag(QFileDevice::WriteOwner));
        QCOMPARE(QDir(folders.app).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("KolvarConfig.ini")});
    }

    // Something other than a small regular file where "KolvarConfig.ini" should be: reading gives
    // an empty working directory with the reason, at once, and it is neither followed nor
    // replaced by a save. Each case runs in a child that is killed if it hangs.
    void specialFileIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("is not a regular file.");
        QTest::newRow("link to /dev/zero")
            << QStringLiteral("zero") << QStringLiteral("is not a regular file.");
        QTest::newRow("300 MB file")
            << QStringLiteral("huge") << QStringLiteral("is larger than 1 MB.");
    }
    void specialFileIsRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        FakeSpecialFolders folders;
        const QString path = configPath(folders);
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(300LL << 20)); // sparse: takes no room on disk
        }
        const QString expected = path + u' ' + reason;
        const ChildResult child = RunInChild(
            [&] {
                FakeMessageBox box;
                CConfig config(folders, box);
                const QString dir = config.WorkDir();
                const bool set = config.setWorkDir(QStringLiteral("/new"));
                return (dir + u'|' + (set ? u'1' : u'0') + u'|' + box.texts().join(u'|')).toUtf8();
            },
            {.timeoutSeconds = 10});
        QVERIFY(child.ran);
        // A huge file is a regular one: a save replaces it.
        QCOMPARE(QString::fromUtf8(child.output),
                 kind == QLatin1String("huge")
                     ? QStringLiteral("|1|") + expected
                     : QStringLiteral("|0|") + expected + u'|' + expected);
        const QFileInfo after(path);
        QCOMPARE(after.isSymLink(), kind == QLatin1String("zero"));
        QCOMPARE(after.isFile(), kind == QLatin1String("huge"));
    }

    // A path outside Windows-1252 would come back as another folder ("/home/????"), so it is
    // never written: the folder the user chose is refused with the error box, and so is a
    // documents folder of that kind when the file is first made, which leaves no file and an
    // empty working directory rather than a wrong one.
    void unencodablePathIsRefused_data() {
        QTest::addColumn<bool>("chosen"); // by the user; else the documents folder
        QTest::newRow("folder the user chose") << true;
        QTest::newRow("documents folder on first start") << false;
    }
    void unencodablePathIsRefused() {
        QFETCH(bool, chosen);
        const QString cyrillic = QString::fromUtf8("/home/\u0414\u0430\u043D\u0438");
        FakeSpecialFolders folders;
        FakeMessageBox box;
        CConfig config(folders, box);
        if (chosen) {
            QVERIFY(config.setWorkDir(QStringLiteral("/old")));
            QVERIFY(!config.setWorkDir(cyrillic));
        } else {
            folders.docs = cyrillic;
            QCOMPARE(config.WorkDir(), QString());
        }
        QCOMPARE(box.texts(), QStringList{QStringLiteral("The path %1 cannot be stored: it holds "
                                                         "characters outside the Windows-1252 "
                                                         "character set.")
                                              .arg(cyrillic)});
        QCOMPARE(box.shown.first().icon, MsgIcon::Critical);
        QCOMPARE(readBytes(configPath(folders)),
                 chosen ? QByteArray("Dir = /old") : QByteArray("<missing>"));
    }

    // What a killed save left beside the file, in this class's form or in the form of Qt's
    // save that earlier versions used, goes when the file is next written; nothing else does.
    void staleTemporariesGoAtTheNextWrite() {
        FakeSpecialFolders folders;
        FakeMessageBox box;
        CConfig config(folders, box);
        QVERIFY(config.setWorkDir(QStringLiteral("/old")));
        const QDir dir(folders.app);
        const QStringList stale = {QStringLiteral("KolvarConfig.ini.AbCdEf"),
                                   QStringLiteral("KolvarConfig.ini.kolvar-Ab12Cd")};
        const QStringList kept = {
            QStringLiteral("KolvarConfig.ini.AbCdE1"), QStringLiteral("KolvarConfig.ini.AbCdEfG"),
            QStringLiteral("KolvarConfig.ini.bak"), QStringLiteral("Other.ini.AbCdEf")};
        for (const QString& name : stale + kept)
            writeBytes(dir.filePath(name), "x");
        QVERIFY(config.setWorkDir(QStringLiteral("/new")));
        QStringList expected = kept;
        expected << QStringLiteral("KolvarConfig.ini");
        expected.sort();
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        QCOMPARE(config.WorkDir(), QStringLiteral("/new"));
    }

    void unknownAppDataFolderFails() {
        FakeSpecialFolders folders;
        folders.app.clear();
        FakeMessageBox box;
        CConfig config(folders, box);
        QCOMPARE(config.WorkDir(), QString());
        QVERIFY(!config.setWorkDir(QStringLiteral("/x")));
        QCOMPARE(box.shown.size(), 2);
    }

    // Nothing is cached: a change made by another copy of the program is seen at once.
    void readsAnewEveryCall() {
        FakeSpecialFolders folders;
        FakeMessageBox box;
        CConfig first(folders, box), second(folders, box);
        QCOMPARE(first.WorkDir(), folders.docs);
        QVERIFY(second.setWorkDir(QStringLiteral("/elsewhere")));
        QCOMPARE(first.WorkDir(), QStringLiteral("/elsewhere"));
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
