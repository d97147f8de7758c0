// The program store's file side on a real folder: the listing of the working directory (what is
// listed, in which order, what is read again and what reports once), reading, writing and moving
// program files to the trash.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "base/CConfig.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "programs/CUsrDefProg.h"
#include "programs/ProgramFile.h"
#include "programs/ProgramFileCache.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

namespace {
// Builds a valid 15-column program file whose ten pair lines are all empty, with no line end after
// the last. Only the number and the model vary between calls.
QByteArray programFile(const QByteArray& number, const QByteArray& model = "Fe") {
    return ProgramFile::Header + "\r\n" + number + ";" + model +
           ";16;436;0.05;4.00;0.000;1.234;0.01;Fe;mg/l;Jane;1;1;0\r\nPAIRS_OF_VARIATES" +
           QByteArray("\r\n;").repeated(10);
}

ProgramRecord record(const QString& number) {
    // Starts from the parsed file and fills pair 4, so a saved record has one non-empty pair line
    // set among empty ones.
    ProgramRecord r = *ProgramFile::Parse(programFile(number.toLatin1()));
    r[ProgramField::pairX(4)] = "2.5";
    r[ProgramField::pairY(4)] = "0.31";
    return r;
}
} // namespace

// LinkRig supplies link and box. Through box the tests read the messages shown (shown, texts())
// and queue answers for questions that will be asked.
class TestProgramFiles : public QObject, private LinkRig {
    Q_OBJECT

    CCommunication* comm = nullptr;
    CDevice* device = nullptr;
    FakeSpecialFolders* folders = nullptr;
    CConfig* config = nullptr;
    FakeTrash* trash = nullptr;
    CUsrDefProg* store = nullptr;
    QString dir;

    void write(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // numbers and names are seeded with "old" and n with -1, so a failed ListPC shows what it left
    // in them. The failure pair joins n and both lists; for example, missingWorkDir expects "0",
    // meaning n was set to 0 and both lists were emptied.
    QList<QPair<QString, QString>> listPC() {
        QStringList numbers{"old"}, names{"old"};
        int n = -1;
        if (!store->ListPC(numbers, names, n))
            return {{"failed", QString::number(n) + numbers.join(',') + names.join(',')}};
        QList<QPair<QString, QString>> out;
        // Only the first n entries count, whatever the lengths of the lists.
        for (int i = 0; i < n; ++i)
            out << qMakePair(numbers[i], names[i]);
        return out;
    }

private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    // The store is built last from the other objects, and cleanup deletes it first and the rest in
    // reverse order. This way no object outlives one it was given by reference.
    void init() {
        createLink();
        comm = new CCommunication(*link);
        device = new CDevice(*link, *comm, *box);
        folders = new FakeSpecialFolders;
        config = new CConfig(*folders, *box);
        trash = new FakeTrash;
        store = new CUsrDefProg(*link, *comm, *device, *config, *trash, *box);
        // Files written into dir are the ones the store lists, so the store's working directory
        // starts at the fake documents folder.
        dir = folders->docs;
    }
    void cleanup() {
        delete store;
        delete trash;
        delete config;
        delete folders;
        delete device;
        delete comm;
        destroyLink();
    }

    void listsReadableProgramFilesByName() {
        write("PROG 905.csv", programFile("905"));
        // A 12-column old-form file is listed as well.
        write("b old.csv", ProgramFile::OldHeader +
                               "\r\n906;a;b;c;d;e;f;g;h;i;j;k\r\nPAIRS_OF_VARIATES" +
                               QByteArray("\r\n;").repeated(10));
        write("a twin.csv", programFile("905"));
        write("upper.CSV", programFile("907"));
        write("data.csv", "METER;S/N;USER;DATE;TIME\r\nQuantorix;1;Jane;1/2/2026;8:00:00\r\n");
        // A line end after the last pair makes the file unparsable, so it is left out without any
        // message.
        write("almost.csv", programFile("908") + "\r\n");
        // Only names ending in lower-case ".csv" are listed: upper.CSV and notes.txt are skipped
        // even though their contents are valid.
        write("notes.txt", programFile("909"));
        // The four-digit number 1234 is listed as it stands, so the listing does not check the
        // range of the number.
        write("any number.csv", programFile("1234"));
        // A folder and a FIFO with .csv names must be skipped, and the FIFO must be skipped
        // without the listing blocking on it.
        QVERIFY(QDir(dir).mkdir("folder.csv"));
        QVERIFY(mkfifo(QFile::encodeName(QDir(dir).filePath("pipe.csv")).constData(), 0600) == 0);
        // The list is ordered by file name, with upper-case "PROG" before lower-case names, not by
        // number. Both files carrying 905 appear.
        const QList<QPair<QString, QString>> want = {{"905", "PROG 905.csv"},
                                                     {"905", "a twin.csv"},
                                                     {"1234", "any number.csv"},
                                                     {"906", "b old.csv"}};
        QCOMPARE(listPC(), want);
        QVERIFY(box->shown.isEmpty());
    }

    void missingWorkDir() {
        // setWorkDir accepts a folder that does not exist; the failure only shows when listing,
        // with n set to 0.
        QVERIFY(store->setWorkDir(dir + "/gone"));
        QCOMPARE(listPC().value(0).first, QStringLiteral("failed"));
        QCOMPARE(listPC().value(0).second, QStringLiteral("0"));
        QVERIFY(store->setWorkDir(QString()));
        QCOMPARE(listPC().value(0).first, QStringLiteral("failed"));
    }

    // 105 files named p000 to p104 are written, but only the first 100 in name order are listed.
    void atMostAHundred() {
        for (int i = 0; i < 105; ++i)
            write(QString("p%1.csv").arg(i, 3, 10, QChar('0')), programFile("901"));
        const auto listed = listPC();
        QCOMPARE(listed.size(), 100);
        QCOMPARE(listed.last().second, QStringLiteral("p099.csv"));
    }

    // The console lists every five seconds: a file that cannot be read reports once, not at every
    // listing, and a changed file is read again.
    void brokenFileReportsOnce() {
        write("a.csv", programFile("901"));
        write("broken.csv", "");
        QCOMPARE(listPC().size(), 1);
        QCOMPARE(box->texts(), QStringList{"Input past end of file"});
        // With nothing changed, a second listing shows no second message for broken.csv.
        QCOMPARE(listPC().size(), 1);
        QCOMPARE(box->shown.size(), 1);

        // The wait gives the rewritten files a later modification time than the first listing saw,
        // which is what makes them be read again.
        QTest::qWait(5);
        write("a.csv", programFile("9030"));
        write("broken.csv", programFile("904"));
        QCOMPARE(listPC(),
                 (QList<QPair<QString, QString>>{{"9030", "a.csv"}, {"904", "broken.csv"}}));
        // Now that broken.csv reads, it is listed, and still only the first message has been
        // shown.
        QCOMPARE(box->shown.size(), 1);
    }

    void cacheReadsOnlyWhatChanged() {
        write("a.csv", programFile("901"));
        write("b.csv", programFile("902"));
        write("c.txt", programFile("903"));
        QStringList reads;
        // The reader records every file it is asked to read and returns a fixed name, so the test
        // counts reads independently of any parsing.
        const ProgramFileCache::Reader reader = [&](const QString& path) {
            reads << QFileInfo(path).fileName();
            return std::optional<QString>(QStringLiteral("n"));
        };
        ProgramFileCache cache;
        // Only the two .csv files are read; c.txt is never passed to the reader.
        QCOMPARE(cache.list(dir, 100, reader)->size(), 2);
        QCOMPARE(reads, QStringList({"a.csv", "b.csv"}));
        reads.clear();
        // A listing with nothing changed reads no file at all.
        QCOMPARE(cache.list(dir, 100, reader)->size(), 2);
        QCOMPARE(reads, QStringList());

        QTest::qWait(5); // a later time of change than the listing's
        write("b.csv", programFile("904"));
        // a.csv only has its permissions changed, yet it is read again, so a permission change
        // counts as a change too.
        QVERIFY(QFile::setPermissions(QDir(dir).filePath("a.csv"), QFile::ReadOwner));
        QCOMPARE(cache.list(dir, 100, reader)->size(), 2);
        QCOMPARE(reads, QStringList({"a.csv", "b.csv"}));

        // A removed file is dropped from the cache as well, and knownCount falls to 1.
        QVERIFY(QFile::remove(QDir(dir).filePath("a.csv")));
        QCOMPARE(cache.list(dir, 100, reader)->size(), 1);
        QCOMPARE(cache.knownCount(), 1);
    }

    void readFromFile_data() {
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("program file") << programFile("905", "NH4") << true << QStringList();
        QTest::newRow("missing") << QByteArray() << false << QStringList();
        QTest::newRow("not a program file")
            << QByteArray("METER;S/N\r\n") << false << QStringList();
        // A valid file followed by MaxFileSize extra bytes is refused without showing a message.
        QTest::newRow("a huge file is not read")
            << QByteArray(programFile("905") + QByteArray(ProgramFile::MaxFileSize, 'x')) << false
            << QStringList();
        QTest::newRow("binary") << QByteArray("\x00\xff\r\n\x01", 5) << false << QStringList();
    }
    void readFromFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QStringList, boxes);
        // An empty row means no file is written, so the read is of a missing file.
        if (!bytes.isEmpty())
            write("p.csv", bytes);
        // The 37 "untouched" texts show which entries ReadFromFile writes. On success only the
        // first 35 are replaced; on failure none are.
        ProgramRecord r(37, "untouched");
        QCOMPARE(store->ReadFromFile(r, "p.csv"), ok);
        QCOMPARE(box->texts(), boxes);
        if (ok) {
            QCOMPARE(r.mid(0, 2), QStringList({"905", "NH4"}));
            QCOMPARE(r.mid(35), QStringList(2, "untouched"));
        } else {
            QCOMPARE(r, QStringList(37, "untouched"));
        }
    }

    // Reading from a FIFO must return false rather than block on it.
    void readFromPipeDoesNotHang() {
        QVERIFY(mkfifo(QFile::encodeName(QDir(dir).filePath("pipe.csv")).constData(), 0600) == 0);
        ProgramRecord r = EmptyProgramRecord();
        QVERIFY(!store->ReadFromFile(r, "pipe.csv"));
    }

    void saveThenRead() {
        const QString path = QDir(dir).filePath("PROG 905.csv");
        QVERIFY(store->SaveToFile(record("905"), path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file should end with pair 4's line followed by five empty pair lines, the last
        // without a line end.
        QVERIFY(bytes.endsWith("\r\n2.5;0.31\r\n;\r\n;\r\n;\r\n;\r\n;"));
        ProgramRecord back = EmptyProgramRecord();
        QVERIFY(store->ReadFromFile(back, "PROG 905.csv"));
        QCOMPARE(back, record("905"));
    }

    void saveRefusesWhatCannotReadBack() {
        ProgramRecord r = record("905");
        // A ';' in the model cannot be read back, so SaveToFile must refuse without touching the
        // existing file and without showing a message.
        r[ProgramField::Model] = "N;H";
        const QString path = QDir(dir).filePath("p.csv");
        write("p.csv", "kept");
        QVERIFY(!store->SaveToFile(r, path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("kept"));
        QVERIFY(box->shown.isEmpty());
    }

    void saveIntoAMissingFolder() {
        // A folder that does not exist makes the save fail with exactly one critical message.
        QVERIFY(!store->SaveToFile(record("905"), dir + "/gone/p.csv"));
        QCOMPARE(box->shown.size(), 1);
        QCOMPARE(box->shown[0].icon, MsgIcon::Critical);
    }

    void deleteFile() {
        write("a.csv", programFile("901"));
        write("b.csv", programFile("902"));
        // A missing file returns false without asking anything.
        QVERIFY(!store->DeleteFile("gone.csv"));
        QVERIFY(box->shown.isEmpty());
        // The queued No declines the confirmation; DeleteFile still returns true, and the listing
        // shows that a.csv stays.
        box->answers << MsgButton::No;
        QVERIFY(store->DeleteFile("a.csv")); // declined: the file stays, as the listing shows
        QCOMPARE(listPC().size(), 2);
        // With no answer queued, the delete goes ahead, and a.csv is moved to the trash rather
        // than removed.
        QVERIFY(store->DeleteFile("a.csv"));
        QCOMPARE(trash->moved, QStringList{dir + "/a.csv"});
        QCOMPARE(listPC(), (QList<QPair<QString, QString>>{{"902", "b.csv"}}));
    }

    void deleteFileAll() {
        write("a.csv", programFile("901"));
        write("b.csv", programFile("902"));
        write("data.csv", "METER;S/N\r\n");
        write("other.txt", "x");
        // Only the program files go to the trash; data.csv, which does not parse, and other.txt
        // stay in the folder.
        QVERIFY(store->DeleteFileAll());
        QCOMPARE(box->shown.size(), 1); // one question for all
        QCOMPARE(trash->moved, QStringList({dir + "/a.csv", dir + "/b.csv"}));
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList({"data.csv", "other.txt"}));
        box->clear();
        // With no program files left, the call succeeds and asks nothing.
        QVERIFY(store->DeleteFileAll()); // nothing left to delete, nothing asked
        QVERIFY(box->shown.isEmpty());
        QVERIFY(store->setWorkDir(dir + "/gone"));
        // A missing work dir makes DeleteFileAll fail.
        QVERIFY(!store->DeleteFileAll());
    }
};

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
