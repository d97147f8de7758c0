/*
 * Checks SafeDeleteFiles, which asks one yes/no question for a list of files, then moves them to a
 * trash object and reports done, cancelled or failed. Most tests pass a FakeTrash and a
 * FakeMessageBox, which record the paths moved and the boxes shown. The last two use QtTrash
 * against the real desktop trash, inside a temporary home or on a second volume. The count
 * argument picks how many files from the start of the list are taken, and the question either
 * names the first file or gives the number of files.
 */
#include "Fakes.h"
#include "base/basSafeDelete.h"
#include "platform/Trash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Puts an environment variable back as it was when the test leaves, early or not.
struct EnvGuard {
    // Keeps both the old value and whether the variable was set at all, since qgetenv reads an
    // unset variable and an empty one the same.
    explicit EnvGuard(const char* name)
        : name(name), value(qgetenv(name)), set(qEnvironmentVariableIsSet(name)) {}
    // Restores the variable on scope exit, including when a QVERIFY returns early.
    ~EnvGuard() {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    const char* name;
    QByteArray value;
    bool set;
};

class TestSafeDelete : public QObject {
    Q_OBJECT

    static QString make(const QTemporaryDir& dir, const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        // Writes a small CSV body; a failed write ends the run, as the checks would be meaningless
        // without the file.
        if (!f.open(QIODevice::WriteOnly) || f.write("NO;MODEL\r\n901;x") < 0)
            qFatal("cannot write the fixture");
        return path;
    }

private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void countZeroOrLessAsksNothing_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
    }
    void countZeroOrLessAsksNothing() {
        QFETCH(int, count);
        QTemporaryDir dir;
        const QString file = make(dir, QStringLiteral("PROG 901.csv"));
        FakeTrash trash;
        FakeMessageBox box;
        // 0 and -1 both mean nothing to delete: the result is done, no question is asked and
        // nothing is moved.
        QCOMPARE(SafeDeleteFiles({file}, count, trash, box), kSafeDeleteDone);
        QVERIFY(box.shown.isEmpty());
        QVERIFY(trash.moved.isEmpty());
        QVERIFY(QFile::exists(file));
    }

    // One question for the lot, naming the one file or giving the number of files.
    void asksOnceThenMoves_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("question");
        QTest::newRow("one file") << "eng" << 1 << 1
                                  << "Really erase the selected program?\r\n<first>";
        QTest::newRow("first of two")
            << "eng" << 2 << 1 << "Really erase the selected program?\r\n<first>";
        // Two files with count 2: the question gives the count instead of a name.
        QTest::newRow("two files") << "eng" << 2 << 2 << "Really erase all programs? (2)";
        // Count 5 over three paths: the question says 3, and mid below takes just the three there
        // are.
        QTest::newRow("count beyond the list")
            << "eng" << 3 << 5 << "Really erase all programs? (3)";
        QTest::newRow("German") << "ger" << 1 << 1
                                << "Ausgewähltes Programm wirklich löschen?\r\n<first>";
        QTest::newRow("French, several")
            << "fre" << 4 << 4 << "Voulez-vous vraiment effacer tous les programmes ? (4)";
    }
    void asksOnceThenMoves() {
        QFETCH(QString, edition);
        QFETCH(int, files);
        QFETCH(int, count);
        QFETCH(QString, question);
        useEdition(edition);
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths << make(dir, QStringLiteral("PROG 90%1.csv").arg(i));
        FakeTrash trash;
        FakeMessageBox box;
        const int result = SafeDeleteFiles(paths, count, trash, box);
        // Back to English before the checks, since this class has no cleanup slot and a failed
        // QCOMPARE would return with the edition still changed.
        useEdition(QStringLiteral("eng"));

        QCOMPARE(result, kSafeDeleteDone);
        QCOMPARE(box.shown.size(), 1);
        const MessageRequest& asked = box.shown.first();
        // <first> stands for the first path in native separators, as the question shows it.
        QCOMPARE(asked.text, QString(question).replace(QStringLiteral("<first>"),
                                                       QDir::toNativeSeparators(paths.first())));
        QCOMPARE(asked.icon, MsgIcon::Question);
        QCOMPARE(asked.buttons, MsgButtons::YesNo);
        // French uses the same title word as English, so both expect "Question".
        QCOMPARE(asked.title, edition == "eng"   ? QStringLiteral("Question")
                              : edition == "ger" ? QStringLiteral("Frage")
                                                 : QStringLiteral("Question"));
        // The first count paths are moved in order, and each other path must still exist.
        const QStringList taken = paths.mid(0, count);
        QCOMPARE(trash.moved, taken);
        for (const QString& p : paths)
            QCOMPARE(QFile::exists(p), !taken.contains(p));
    }

    // No: nothing is moved, and the result says the deletion did not happen.
    void noKeepsEverything() {
        QTemporaryDir dir;
        const QStringList paths = {make(dir, "PROG 901.csv"), make(dir, "PROG 902.csv")};
        FakeTrash trash;
        FakeMessageBox box;
        // Answer No is queued; without a queued answer, the other tests see the files moved.
        box.answers << MsgButton::No;
        QCOMPARE(SafeDeleteFiles(paths, 2, trash, box), kSafeDeleteCancelled);
        QVERIFY(trash.moved.isEmpty());
        QVERIFY(QFile::exists(paths[0]) && QFile::exists(paths[1]));
        QCOMPARE(box.shown.size(), 1);
    }

    // A file that cannot be moved is named in an error box; the others still go; the result is
    // not "done".
    void failedMoveIsReported() {
        QTemporaryDir dir;
        // The third path is never created, so its move fails as well.
        const QStringList paths = {make(dir, "PROG 901.csv"), make(dir, "PROG 902.csv"),
                                   dir.filePath("PROG 903.csv") /* already gone */};
        FakeTrash trash;
        // FakeTrash refuses the first path.
        trash.failPaths << paths[0];
        FakeMessageBox box;
        QCOMPARE(SafeDeleteFiles(paths, 3, trash, box), kSafeDeleteFailed);
        QCOMPARE(trash.moved, QStringList{paths[1]});
        QVERIFY(QFile::exists(paths[0]));
        // One question and one error box; the error names both failed paths and not the one that
        // was moved.
        QCOMPARE(box.shown.size(), 2);
        const MessageRequest& error = box.shown[1];
        QCOMPARE(error.icon, MsgIcon::Critical);
        QCOMPARE(error.title, QStringLiteral("Error"));
        QVERIFY(error.text.contains(QDir::toNativeSeparators(paths[0])));
        QVERIFY(error.text.contains(QDir::toNativeSeparators(paths[2])));
        QVERIFY(!error.text.contains(QDir::toNativeSeparators(paths[1])));
    }

    // The real desktop trash: the file lands in $XDG_DATA_HOME/Trash/files, and a data folder
    // that does not exist yet is made first.
    void realTrash() {
        // Beside the test's home, so that Qt picks the home trash rather than a per-volume one.
        QTemporaryDir dir(QStringLiteral(KOLVAR_BINARY_DIR "/trash-test-XXXXXX"));
        QVERIFY(dir.isValid());
        // HOME and XDG_DATA_HOME are redirected into the temporary folder and restored when the
        // guards go out of scope.
        const EnvGuard keepData("XDG_DATA_HOME"), keepHome("HOME");
        const QString data = dir.filePath(QStringLiteral("home/.local/share"));
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        qputenv("HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        // The data folder must not exist yet, so the move has to succeed with the folder made on
        // the way.
        QVERIFY(!QFileInfo::exists(data));
        // Confirms that Qt reads the redirected variable, so the trash checked below is the one in
        // use.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), data);

        QDir().mkpath(dir.filePath(QStringLiteral("work")));
        const QString file = dir.filePath(QStringLiteral("work/PROG 901.csv"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("NO;MODEL");
        }
        QtTrash trash;
        FakeMessageBox box;
        const int result = SafeDeleteFiles({file}, 1, trash, box);

        QCOMPARE(result, kSafeDeleteDone);
        QCOMPARE(box.shown.size(), 1); // the question only
        QVERIFY(!QFileInfo::exists(file));
        const QString trashed = data + QStringLiteral("/Trash/files/PROG 901.csv");
        QVERIFY2(QFileInfo::exists(trashed), qPrintable(trashed));
        QFile back(trashed);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("NO;MODEL"));
        // A .trashinfo file must sit beside the moved file, as the desktop trash layout requires.
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/Trash/info/PROG 901.csv.trashinfo")));
        // Nothing went astray into a "files" folder under the current directory.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/PROG 901.csv"))));

        QString why;
        // Moving the same path again fails because the file is gone, and it must give a reason.
        QVERIFY(!trash.moveToTrash(file, &why));
        QVERIFY(!why.isEmpty());
    }

    // A file on another volume than the home folder goes to that volume's own trash; that is a
    // move like any other and must not be reported as a failure.
    void realTrashOnAnotherVolume() {
        const QString volume = QStringLiteral("/dev/shm");
        QTemporaryDir dir(volume + QStringLiteral("/kolvar-trash-test-XXXXXX"));
        // Skipped where /dev/shm cannot hold the folder or shares a volume with the home folder,
        // since then there is no second volume to test.
        if (!dir.isValid() || QStorageInfo(volume) == QStorageInfo(QDir::home()))
            QSKIP("needs a writable /dev/shm on a volume of its own");
        // Per-user trash at the top of the volume, named .Trash-<uid>.
        const QString topTrash = volume + QStringLiteral("/.Trash-%1").arg(::getuid());
        // Remembered so that cleanup removes the trash folder only if this test made it.
        const bool trashExisted = QFileInfo::exists(topTrash);
        const QString name = QFileInfo(dir.path()).fileName() + QStringLiteral(".csv");
        const QString file = dir.filePath(name);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("NO;MODEL");
        }
        QtTrash trash;
        FakeMessageBox box;
        const int result = SafeDeleteFiles({file}, 1, trash, box);
        const QString trashed = topTrash + QStringLiteral("/files/") + name;
        const bool landed = QFileInfo::exists(trashed);
        // Cleaned up before the checks, so a failing check leaves nothing behind in the volume's
        // trash.
        QFile::remove(trashed);
        QFile::remove(topTrash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        if (!trashExisted)
            QDir(topTrash).removeRecursively();

        QVERIFY(!QFileInfo::exists(file));
        // Where Qt chose the home trash instead, the result says nothing about this case, so the
        // rest is skipped.
        if (!landed)
            QSKIP("this system's Qt put the file into the home trash");
        QCOMPARE(result, kSafeDeleteDone);
        QCOMPARE(box.shown.size(), 1); // the question only, no error box
    }
};

QTEST_GUILESS_MAIN(TestSafeDelete)
#include "tst_safedelete.moc"
