// Times the program console's listing of a large working directory: 10,000 files, of which 9,800
// are measured-value files (".csv" too), 100 are worksheets and 100 are program files that sort
// last, plus one empty ".csv". The console lists every five seconds; the first listing reads what
// it must, every later one only looks at names, sizes and times. Prints one line per step; exits
// non-zero when a step gives a wrong listing or boxes pile up (not when it is slow).
#include "BenchFakes.h"

#include "base/CConfig.h"
#include "base/StringTable.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SerialPort.h"
#include "platform/SpecialFolders.h"
#include "platform/Trash.h"
#include "programs/CUsrDefProg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

using namespace bench;

// The 10,000 files and one empty ".csv", which is no program file.
void makeWorkDirWithEmptyFile(const QString& dir) {
    makeWorkDir(dir);
    writeFile(dir + "/empty.csv", {});
}

int failures = 0;

// Processor time of this process, in ms: what the listing costs, whatever else the machine runs.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void report(const char* step, double ms, bool ok, const QString& detail = {}) {
    std::printf("%-40s %8.2f ms  %s %s\n", step, ms, ok ? "ok" : "FAILED", qPrintable(detail));
    if (!ok)
        ++failures;
}

// One listing, timed; it must find the 100 program files.
double listOnce(CUsrDefProg& store, int& listed) {
    QStringList numbers, names;
    QElapsedTimer t;
    t.start();
    const bool ok = store.ListPC(numbers, names, listed);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!ok || numbers.value(0) != "900" || names.value(99) != "prog 999.csv")
        listed = -1;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StringTable::loadEdition(QStringLiteral("eng"));
    QTemporaryDir root;
    const QString workDir = root.path() + "/work";
    QElapsedTimer t;
    t.start();
    makeWorkDirWithEmptyFile(workDir);
    std::printf("%-40s %8.2f ms\n", "make 10,000 files", double(t.nsecsElapsed()) / 1e6);

    CountingBox box;
    NoPort port;
    QtClock clock;
    Folders folders(root.path(), root.path());
    NoTrash trash;
    SerialLink link(port, clock, box);
    CCommunication comm(link);
    CDevice device(link, comm, box);
    CConfig config(folders, box);
    CUsrDefProg store(link, comm, device, config, trash, box);

    int listed = 0;
    double ms = listOnce(store, listed);
    report("first listing (reads what it must)", ms, listed == 100 && box.shown == 1,
           QStringLiteral("%1 programs, %2 box").arg(listed).arg(box.shown));

    const int refreshes = 20;
    double total = 0, worst = 0;
    bool same = true;
    const double cpu0 = cpuMs();
    for (int i = 0; i < refreshes; ++i) {
        const double one = listOnce(store, listed);
        total += one;
        worst = std::max(worst, one);
        same = same && listed == 100;
    }
    const double cpu = (cpuMs() - cpu0) / refreshes;
    report("refresh, mean of 20", total / refreshes, same && box.shown == 1,
           QStringLiteral("worst %1 ms, processor %2 ms each (%3 % of a core every 5 s), boxes %4")
               .arg(worst, 0, 'f', 2)
               .arg(cpu, 0, 'f', 2)
               .arg(cpu / 50, 0, 'f', 2)
               .arg(box.shown));

    writeFile(workDir + "/prog 950.csv", programFile(950));
    ms = listOnce(store, listed);
    report("refresh after one file changed", ms, listed == 100 && box.shown == 1);
    return failures == 0 ? 0 : 1;
}
