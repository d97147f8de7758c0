// Times the program console as a window (offscreen unless a display is chosen) on a working
// directory of 10,000 files, 100 of them program files, with no meter: its load, a click on a
// program file, and the console left open and idle for 35 s (or the seconds given as the first
// argument), which spans seven refreshes and one full listing. For the idle time it prints the
// share of one core the process used and the longest refresh, the longest the window stood still.
// Exits non-zero when a step gives a wrong listing or a box is
// shown (not when it is slow).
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

class CountingBox : public IMessageBox {
public:
    MsgButton show(const MessageRequest& r) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        ++shown;
        return MsgButton::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    int shown = 0;
};

class NoDialogs : public IFileDialogs {
public:
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
};

// No meter: the console reads no programs from one and lists the directory only.
class NoPort : public ISerialPort {
public:
    SerialError open(int, qint32) override { return {SerialError::Kind::NoSuchDevice, 2, {}}; }
    SerialError close() override { return {}; }
    bool isOpen() const override { return false; }
    void clear() override {}
    SerialError write(const QByteArray&) override { return {SerialError::Kind::Other, 5, {}}; }
    QByteArray readAll() override { return {}; }
};

class Folders : public ISpecialFolders {
public:
    explicit Folders(const QString& root) : m_root(root) {}
    QString documents() const override { return m_root + "/work"; }
    QString appData() const override { return m_root + "/appdata"; }
    QString programFolder() const override { return QStringLiteral(KOLVAR_PROGRAM_DIR); }

private:
    QString m_root;
};

class NoTrash : public ITrash {
public:
    bool moveToTrash(const QString&, QString*) override { return false; }
};

// A main window that is not there: the console alone is timed.
class IdleHost : public MainHost {
public:
    QWidget* MainWidget() override { return nullptr; }
    int NumDocs() override { return 1; }
    void SetStatusBarCOM(const QString&, const QString&) override {}
    void SetStatusBarDevice(const QString&, const QString&) override {}
    void SetStatusBarUserName(const QString&) override {}
    void SetMousePointer(int) override {}
    bool ToolbarIsChecked() override { return true; }
    bool MeterBusy() override { return false; }
    bool UpdateMenuAndToolbar(bool) override { return true; }
    void MenuFileNew() override {}
    void MenuFileOpen() override {}
    void MenuFileExit() override {}
    void MenuDeviceSearch() override {}
    void MenuChangeUser() override {}
    void MenuProgsUserDef() override {}
    void MenuCalProtPH() override {}
    void MenuCalProtTurb() override {}
    void MenuViewToolbar() override {}
    void MenuWindowCascade() override {}
    void MenuWindowTileHorizontal() override {}
    void MenuWindowTileVertical() override {}
    void MenuHelpApp() override {}
    void MenuHelpAbout() override {}
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray programFile(int number) {
    return "NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER;BLANKREQ;CALPSB;CALREQ\r\n" +
           QByteArray::number(number) +
           ";Fe;16;436;0.05;4.00;0.000;1.234;0.01;Fe;mg/l;Jane;1;1;0\r\nPAIRS_OF_VARIATES" +
           QByteArray("\r\n0.5;0.43").repeated(10);
}

// 9,800 measured-value files, 100 worksheets and the 100 program files 900 to 999.
void makeWorkDir(const QString& dir) {
    QDir().mkpath(dir);
    const QByteArray dataSet = "METER;S/N;USER;DATE;TIME\r\nQuantorix;23110457;Jane;3/4/2026;"
                               "9:05:11\r\n\r\nNO;DATE;TIME;ID;PROG" +
                               QByteArray("\r\n1;05.03.12;09:05:11;1;302").repeated(25);
    for (int k = 0; k < 9800; ++k)
        writeFile(QStringLiteral("%1/data %2.csv").arg(dir).arg(k, 5, 10, QChar('0')), dataSet);
    for (int k = 0; k < 100; ++k)
        writeFile(QStringLiteral("%1/report %2.xls").arg(dir).arg(k), QByteArray(4096, '\x09'));
    for (int n = 900; n < 1000; ++n)
        writeFile(QStringLiteral("%1/prog %2.csv").arg(dir).arg(n), programFile(n));
}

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
    explicit Rig(const QString& root) : folders(root) {}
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
