/*
 * Sets up what every fuzz target shares and gives them helpers for files and property checks.
 * LLVMFuzzerInitialize builds one QCoreApplication, silences Qt messages below critical, and loads
 * the English string table, aborting if it cannot. folder() creates one temporary directory on its
 * first call, preferring /dev/shm when writable; writeFile, filesInFolder and clearFolder all work
 * inside it. fail reports the broken condition and aborts.
 */
#include "FuzzSupport.h"

#include "base/StringTable.h"
#include "meter/MeterCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Qt's warnings (a refused file, a failed save) are expected for bad input and would only slow
// the run down; what is critical or fatal still shows.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug, info and warning messages print nothing.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

QString folderRoot() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
}

void loadStrings() {
    QFile file(QStringLiteral(KOLVAR_SOURCE_DIR "/resources/strings/eng.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        Fuzz::fail("the English string table can be read", __FILE__, __LINE__);
    const auto table = StringTable::fromTsv(file.readAll());
    if (!table)
        Fuzz::fail("the English string table parses", __FILE__, __LINE__);
    StringTable::setCurrent(*table);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // These are static because QCoreApplication needs argc and argv to stay valid for its whole
    // life.
    static int argc = 1;
    static char name[] = "kolvar_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);
    loadStrings();
    return 0;
}

namespace Fuzz {

QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

const QString& folder() {
    // Created on the first call only, but validity is checked every call, so a failed creation
    // aborts each use.
    static QTemporaryDir dir(folderRoot() + QStringLiteral("/kolvar-fuzz-XXXXXX"));
    static const QString path = dir.path();
    if (!dir.isValid())
        fail("a temporary folder can be made", __FILE__, __LINE__);
    return path;
}

QString writeFile(const QString& name, const QByteArray& content) {
    const QString path = QDir(folder()).filePath(name);
    QFile file(path);
    // A short write fails just like a refused open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        fail("the input can be written to a file", __FILE__, __LINE__);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesInFolder() {
    // Hidden and system files count too, so leftover dot-files show up in checks.
    return QDir(folder()).entryList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void clearFolder() {
    QDir dir(folder());
    // Only files are removed; subfolders stay.
    for (const QString& name : filesInFolder())
        dir.remove(name);
}

QByteArray answerTaken(const QList<QByteArray>& pieces) {
    QByteArray answer;
    for (const QByteArray& piece : pieces) {
        answer += piece;
        // The terminator is looked for in the joined answer, so one split across pieces is still
        // found; pieces "ab", "c"+OK, "zz" give "abc"+OK.
        if (answer.endsWith(MeterAnswer::OK) || answer.endsWith(MeterAnswer::Error))
            break;
    }
    return answer;
}

void fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "\n==== Property broken: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    // Aborting makes libFuzzer treat this as a crash and keep the input.
    std::abort();
}

} // namespace Fuzz
