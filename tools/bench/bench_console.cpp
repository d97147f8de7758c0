// Times the program console as a window (offscreen unless a display is chosen) on a working
// directory of 10,000 files, 100 of them program files, with no meter: its load, a click on a
// program file, and the console left open and idle for 35 s (or the seconds given as the first
// argument), which spans seven refreshes and one full listing. For the idle time it prints the
// share of one core the process used and the longest refresh, the longest the window stood still.
// Exits non-zero when a step gives a wrong listing or a box is
// shown (not when it is slow).
#include "BenchFakes.h"
#include "BenchSupport.h"

#include "base/CConfig.h"
#include "base/CIni.h"
#include "base/CLogin.h"
#include "base/StringTable.h"
#include "base/WindowServices.h"
#include "base/ui/MainHost.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/SerialPort.h"
#include "platform/SpecialFolders.h"
#include "platform/Trash.h"
#include "programs/CCalibration.h"
#include "programs/CUsrDefProg.h"
#include "programs/ProgramServices.h"
#include "programs/ProgramSession.h"
#include "programs/frmProgConsole.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

using bench::report;
using bench::Step;

namespace {

using namespace bench;

// Times every tick of a timer: from the moment its event arrives to the end of the slots it runs
// (connected after the window's own). A heartbeat would measure the same but cost a share of
// the core that it is meant to measure.
class TickTimes : public QObject {
public:
    explicit TickTimes(QTimer* timer) {
        timer->installEventFilter(this);
        QObject::connect(timer, &QTimer::timeout, this, [this] {
            worstMs = std::max(worstMs, double(m_tick.nsecsElapsed()) / 1e6);
            ++ticks;
        });
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer)
            m_tick.start();
        return false;
    }
    int ticks = 0;
    double worstMs = 0;

private:
    QElapsedTimer m_tick;
};

void idle(int seconds) {
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Rig {
    explicit Rig(const QString& root) : folders(root, QStringLiteral(KOLVAR_PROGRAM_DIR)) {}
    CountingBox box;
    NoDialogs dialogs;
    QtClock clock;
    CIni ini{box};
    IdleHost host;
    NoPort port;
    Folders folders;
    NoTrash trash;
    SerialLink link{port, clock, box};
    CCommunication comm{link};
    CDevice device{link, comm, box};
    CConfig config{folders, box};
    CLogin login;
    CUsrDefProg store{link, comm, device, config, trash, box};
    CCalibration calibration{box};
    ProgramSession session{device, login, link};
    WindowServices services{box,
                            dialogs,
                            clock,
                            ini,
                            QStringLiteral(KOLVAR_PROGRAM_DIR),
                            [this] { store.StopUpdate(); },
                            [this] { return link.isBusy(); }};
    ProgramServices programs{store, session, calibration, [](int) {}};
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StringTable::loadEdition(QStringLiteral("eng"));
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 35;
    QTemporaryDir root;
    makeWorkDir(root.path() + "/work");
    Rig rig(root.path());

    Step load;
    frmProgConsole console(rig.host, rig.services, rig.programs);
    console.Load();
    console.show();
    QCoreApplication::processEvents();
    auto* files = console.findChild<QListWidget*>(QStringLiteral("lstProgsPC"));
    report("console load and first listing", load, files->count() == 100, 0,
           QStringLiteral("%1 program files listed").arg(files->count()));

    Step click;
    files->setCurrentRow(99);
    QCoreApplication::processEvents();
    const QString shown = console.findChild<QLineEdit*>(QStringLiteral("txtProgNum"))->text();
    report("click on the last program file", click, shown == QLatin1String("999"));

    TickTimes refreshes(console.findChild<QTimer*>(QStringLiteral("timUpdate")));
    Step open;
    idle(seconds);
    open.stop();
    const double share = 100.0 * double(open.cpu()) / double(open.ns());
    report("console open and idle", open, files->count() == 100 && files->currentRow() == 99, 0,
           QStringLiteral("%1 s: %2 % of a core; %3 refreshes, the longest %4 ms")
               .arg(seconds)
               .arg(share, 0, 'f', 2)
               .arg(refreshes.ticks)
               .arg(refreshes.worstMs, 0, 'f', 1));
    console.reject();
    if (rig.box.shown)
        std::printf("%d message boxes were shown\n", rig.box.shown);
    return bench::failures || rig.box.shown ? 1 : 0;
}
