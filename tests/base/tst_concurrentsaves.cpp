// Two copies of Kolvar run by one user (two editions, say) share KolvarConfig.ini and may save
// the same program, record or CSV file at the same moment. Each copy's clean-up of leftovers
// must leave the other's save in progress alone. The copies here are real processes: this test
// program started again as a worker, two at a time, released together.
#include "Fakes.h"
#include "base/AtomicFile.h"
#include "base/CConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <iostream>
#include <string>

namespace {

// ---- the worker: one copy of the program ----

// Saves `count` times, each save released by a line on stdin so that both copies start their
// saves together; answers each with "ok" or the failure's reason.
int saveLoop(const QString& path, const QByteArray& tag) {
    std::string line;
    for (int i = 0; std::getline(std::cin, line); ++i) {
        // Large enough that writing takes a while, so the two saves overlap.
        const QByteArray bytes = (tag + ' ' + QByteArray::number(i) + '\n').repeated(4000);
        AtomicFile file(path);
        const bool saved = file.open() && file.write(bytes) == bytes.size() && file.commit();
        std::cout << (saved ? std::string("ok") : file.errorString().toStdString()) << std::endl;
    }
    return 0;
}

// A new user's first start: each line names a home folder without .config and Documents; the
// worker reads the working directory as the main window's load does, with the real folders of
// the desktop, and answers with it and the texts of the boxes it would have shown.
int firstStart() {
    std::string line;
    while (std::getline(std::cin, line)) {
        qputenv("HOME", QByteArray::fromStdString(line));
        qunsetenv("XDG_CONFIG_HOME");
        QtSpecialFolders folders;
        FakeMessageBox box;
        const QString dir = CConfig(folders, box).WorkDir();
        std::cout << dir.toStdString() << '|' << box.texts().join(u'/').toStdString() << '|'
                  << (QFileInfo(dir).isDir() ? "folder" : "no folder") << std::endl;
    }
    return 0;
}

// ---- the test's side ----

class Worker {
public:
    explicit Worker(const QStringList& arguments) {
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Worker() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    bool started() { return m_process.waitForStarted(); }
    void release(const QByteArray& line) { m_process.write(line + '\n'); }
    void flush() { m_process.waitForBytesWritten(); }
    QByteArray answer() {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return QByteArray("<no answer>");
        return m_process.readLine().trimmed();
    }

private:
    QProcess m_process;
};

// Both workers get their line before either is waited on, so their work overlaps.
QList<QByteArray> releaseBoth(Worker& a, Worker& b, const QByteArray& line) {
    a.release(line);
    b.release(line);
    a.flush();
    b.flush();
    return {a.answer(), b.answer()};
}

QStringList filesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestConcurrentSaves : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        useEdition(QStringLiteral("eng"));
    }

    // Hundreds of saves of one file by two copies at once: every save succeeds and the file is
    // always one copy's whole text, with no temporary left beside it.
    void twoCopiesSaveOneFile() {
        const QString path = m_dir.filePath(QStringLiteral("PROG 901.csv"));
        Worker a({QStringLiteral("--save-loop"), path, QStringLiteral("first")});
        Worker b({QStringLiteral("--save-loop"), path, QStringLiteral("second")});
        QVERIFY(a.started() && b.started());
        int failures = 0;
        QByteArray firstFailure;
        for (int round = 0; round < 300; ++round) {
            for (const QByteArray& answer : releaseBoth(a, b, "go")) {
                if (answer != "ok" && failures++ == 0)
                    firstFailure = answer;
            }
        }
        QVERIFY2(failures == 0, qPrintable(QStringLiteral("%1 of 600 saves failed, first: %2")
                                               .arg(failures)
                                               .arg(QString::fromUtf8(firstFailure))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        const QByteArray line = saved.left(saved.indexOf('\n') + 1);
        QVERIFY(line.startsWith("first 299\n") || line.startsWith("second 299\n"));
        QCOMPARE(saved, line.repeated(4000));
        QCOMPARE(filesIn(m_dir.path()), QStringList{QStringLiteral("PROG 901.csv")});
    }

    // Two editions started together by a new user: both create KolvarConfig.ini at once, both
    // end with the documents folder as their working directory, it exists, and no box shows.
    void twoCopiesStartForANewUser() {
        Worker a({QStringLiteral("--first-start")});
        Worker b({QStringLiteral("--first-start")});
        QVERIFY(a.started() && b.started());
        for (int round = 0; round < 100; ++round) {
            const QString home = m_dir.filePath(QStringLiteral("user%1").arg(round));
            QVERIFY(QDir().mkpath(home));
            const QByteArray expected = QDir(home).filePath(QStringLiteral("Documents")).toUtf8() +
                                        "||folder";
            const QList<QByteArray> answers = releaseBoth(a, b, home.toUtf8());
            QCOMPARE(answers.first(), expected);
            QCOMPARE(answers.last(), expected);
            QCOMPARE(filesIn(home + QStringLiteral("/.config")),
                     QStringList{QStringLiteral("KolvarConfig.ini")});
        }
    }
};

int main(int argc, char* argv[]) {
    if (argc == 4 && std::strcmp(argv[1], "--save-loop") == 0)
        return saveLoop(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]));
    if (argc == 2 && std::strcmp(argv[1], "--first-start") == 0) {
        useEdition(QStringLiteral("eng"));
        return firstStart();
    }
    QCoreApplication app(argc, argv);
    TestConcurrentSaves test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concurrentsaves.moc"
