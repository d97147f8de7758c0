#pragma once
// The whole shell on fakes: platform fakes, a serial port (in memory, or a real pty port on the
// meter simulator), the global services, and the main window loaded and shown.
#include "FakeSerialPort.h"
#include "Fakes.h"

#include "base/ui/frmWait.h"
#include "platform/SerialPort.h"
#include "shell/Services.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// A program folder with the one picture every window loads.
inline void writeMainIcon(const QString& programFolder) {
    QDir(programFolder).mkpath(QStringLiteral("Grafics"));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::darkCyan);
    icon.save(QDir(programFolder).filePath(QStringLiteral("Grafics/Main.ico")), "ICO");
}

struct ShellFixture {
    FakeMessageBox box;
    FakeFileDialogs fileDialogs;
    FakeTrash trash;
    FakeSpecialFolders folders;
    FakeSettingsStore settings;
    FakeHelp help;
    QtClock realClock;
    FakeClock fakeClock;
    std::unique_ptr<ISerialPort> port;
    std::unique_ptr<Services> services;
    std::unique_ptr<ServicesScope> scope;
    std::unique_ptr<frmMain> main;

    // Without a port given: an in-memory port on which no COM number exists. Without a printer
    // no printer is available. Without a message box the fake one (`box`) answers.
    explicit ShellFixture(std::unique_ptr<ISerialPort> serialPort = nullptr,
                          bool useFakeClock = false, IPrinter* printer = nullptr,
                          IMessageBox* messageBox = nullptr) {
        port = serialPort ? std::move(serialPort) : std::make_unique<FakeSerialPort>();
        writeMainIcon(folders.program);
        PlatformServices p;
        p.messageBox = messageBox ? messageBox : &box;
        p.fileDialogs = &fileDialogs;
        p.trash = &trash;
        p.specialFolders = &folders;
        p.settings = &settings;
        p.help = &help;
        p.browser = &help;
        p.clock = useFakeClock ? static_cast<IClock*>(&fakeClock) : &realClock;
        p.serialPort = port.get();
        p.printer = printer;
        services = std::make_unique<Services>(p);
        scope = std::make_unique<ServicesScope>(*services);
    }

    ~ShellFixture() {
        main.reset();
        scope.reset();
    }

    FakeSerialPort* fakePort() const { return dynamic_cast<FakeSerialPort*>(port.get()); }

    frmMain& loadMain() {
        main = std::make_unique<frmMain>(*services);
        services->setMainWindow(main.get());
        main->Load();
        main->show();
        return *main;
    }
};

// The meter on COM1 for the real port: only COM1 exists.
inline std::unique_ptr<ISerialPort> portOnSimulator(const QString& devicePath, int com = 1) {
    return std::make_unique<QtSerialPort>(ComPortMap::pinnedOnly({{com, devicePath}}));
}

// Runs `action` on the modal dialog of type T as soon as it is up (exec() blocks the caller).
template <typename T> void whenModal(std::function<void(T*)> action, int triesLeft = 200) {
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [action, triesLeft] {
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(dlg);
            return;
        }
        if (triesLeft > 0)
            whenModal<T>(action, triesLeft - 1);
    });
}

// Answers the login: a name, the choice, and OK (or Cancel).
inline void answerLogin(const QString& name, bool workOffline = false, bool ok = true) {
    whenModal<frmLogin>([=](frmLogin* dlg) {
        auto* txt = dlg->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        txt->setFocus();
        QTest::keyClicks(txt, name);
        if (workOffline)
            dlg->findChild<QRadioButton*>(QStringLiteral("optWorkOffline"))->click();
        dlg->findChild<QAbstractButton*>(ok ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel"))
            ->click();
    });
}

// The wait window that stands over the main window now, or nullptr.
inline frmWait* waitWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wait = qobject_cast<frmWait*>(w); wait && wait->isVisible())
            return wait;
    return nullptr;
}
