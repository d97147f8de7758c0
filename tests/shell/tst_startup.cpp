/*
 * Drives the shell's start-up through Main and the Device > Search and Change user commands,
 * checking what the user sees. Each test builds a ShellFixture, with a fake port or a port on a
 * MeterSim simulator, and loads the main window. It then queues the login answer, plus any
 * message-box or input answers, and only then calls Main or triggers a menu action. The fixture's
 * box records each message or input request, and onShow can inspect the window at that moment. The
 * tests then compare the five status-bar panels, the Import enablement on the toolbar and in the
 * data-set window, the wait window and the cursor.
 */
#include "ShellFixture.h"

#include "base/CLogin.h"
#include "datasets/frmDocument.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"
#include "shell/basMain.h"
#include "tools/metersim/MeterSim.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using OptionalText = std::optional<QString>;
// Registers the optional text so it can be a QTest data column in changeUser_data.
Q_DECLARE_METATYPE(OptionalText)

namespace {
// Finds the toolbar by its object name, then the action on it by the given key.
QAction* button(frmMain& main, const char* key) {
    return main.findChild<QToolBar*>("tbToolBar")->findChild<QAction*>(QLatin1String(key));
}
// The five status-bar panels in order. The expectations show them as port, baud rate, model,
// serial number and user.
QStringList panels(frmMain& main) {
    QStringList p;
    for (int i = 1; i <= 5; ++i)
        p << main.PanelText(i);
    return p;
}
// Every profile has the same serial number, which the tests expect in the fourth panel; the baud
// rate is 19200 unless given.
MeterProfile profile(const QString& model, const QString& firmware, int baud = 19200) {
    MeterProfile p;
    p.model = model;
    p.serialNumber = QStringLiteral("23110457");
    p.firmware = firmware;
    p.baudRate = baud;
    return p;
}
using OptionalText = OptionalText;
// The no-meter error text; a search that finds nothing or is cancelled ends with it.
const QString kM2 = QStringLiteral("No Quantorix, Quantorix Turb or Clavo 55 recognized!");
} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Chooses the edition once, so every text compared below is the English one.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // Cancel at the login ends the program through File > Exit, without a search.
    void loginCancelled() {
        ShellFixture f;
        // Lets port 1 open on the fake, so a search would have a port to try; the test shows none
        // is attempted.
        f.fakePort()->openResults[1] = SerialError::none();
        frmMain& main = f.loadMain();
        // Counted after loadMain, so opens made while loading are excluded; an equal count
        // afterwards means Main opened no port.
        const int probeOpens = int(f.fakePort()->opens.size());
        answerLogin(QStringLiteral("Jane"), false, false);
        Main(main);
        QVERIFY(main.IsUnloaded());
        QVERIFY(!main.isVisible());
        QCOMPARE(int(f.fakePort()->opens.size()), probeOpens);
        QVERIFY(f.fakePort()->written.isEmpty());
        QVERIFY(f.box.shown.isEmpty());
    }

    void workOffline() {
        ShellFixture f;
        f.fakePort()->openResults[1] = SerialError::none();
        frmMain& main = f.loadMain();
        const int probeOpens = int(f.fakePort()->opens.size());
        bool waitSeen = false;
        // Polls every millisecond while Main runs, so a wait window shown at any point sets
        // waitSeen.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { waitSeen |= waitWindow() != nullptr; });
        watch.start(1);
        answerLogin(QStringLiteral(""), true);
        Main(main);
        QCOMPARE(int(f.fakePort()->opens.size()), probeOpens);
        QVERIFY(f.fakePort()->written.isEmpty());
        QVERIFY(!waitSeen);
        QCOMPARE(main.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(f.box.shown.isEmpty());
        // With an empty login name the user panel shows "---" instead of being blank.
        QCOMPARE(panels(main), QStringList({"offline", "", "", "", "---"}));
        QVERIFY(!f.services->login().SearchDevice());
        QVERIFY(!button(main, "Import")->isEnabled());
        QVERIFY(main.isVisible());
    }

    // The start-up search against the simulated meter; OK puts it in the status bar.
    void searchFindsMeter_data() {
        QTest::addColumn<int>("com");
        QTest::addColumn<int>("baud");
        QTest::newRow("COM 1 at 19200") << 1 << 19200;
        QTest::newRow("COM 3 at 9600") << 3 << 9600;
    }
    // The simulator answers at the given baud rate, and the panels must show the COM number and
    // baud the search settled on.
    void searchFindsMeter() {
        QFETCH(int, com);
        QFETCH(int, baud);
        MeterSim sim;
        const QString path =
            sim.start(profile(QStringLiteral("Quantorix"), QStringLiteral("2.05"), baud));
        QVERIFY2(!path.isEmpty(), qPrintable(sim.errorString()));
        // The fixture's port reaches the simulator at path under COM number com.
        ShellFixture f(portOnSimulator(path, com));
        frmMain& main = f.loadMain();
        // A QPointer becomes null if the window is deleted, so the comparison below fails cleanly
        // instead of reading a freed window.
        QPointer<frmDocument> firstDoc = main.ActiveDocument();
        bool waitGoneAtBox = false;
        f.box.onShow = [&](const MessageRequest&) {
            // Recorded when the box appears: the wait window must already be closed and the cursor
            // back to the arrow.
            waitGoneAtBox = waitWindow() == nullptr && main.cursor().shape() == Qt::ArrowCursor;
        };
        answerLogin(QStringLiteral("Jane"));
        Main(main);

        QCOMPARE(f.box.shown.size(), 1);
        const MessageRequest& m3 = f.box.shown[0];
        QCOMPARE(m3.text, QStringLiteral("Quantorix recognized!"));
        QCOMPARE(m3.icon, MsgIcon::Information);
        // The recognition box offers OK and Cancel. recognitionCancelledStaysOffline shows that
        // Cancel leaves the meter offline.
        QCOMPARE(m3.buttons, MsgButtons::OkCancel);
        QCOMPARE(m3.defaultButton, MsgButton::Ok);
        QCOMPARE(m3.title, QStringLiteral("Information"));
        QVERIFY(waitGoneAtBox);
        QCOMPARE(panels(main), QStringList({QStringLiteral("COM %1").arg(com),
                                            QStringLiteral("%1 Baud").arg(baud), "Quantorix",
                                            "23110457", "Jane"}));
        QVERIFY(f.services->device().Online());
        QVERIFY(button(main, "Import")->isEnabled());
        // The start-up search keeps the data-set window of the load.
        QCOMPARE(main.ActiveDocument(), firstDoc.data());
        QVERIFY(firstDoc->findChild<QAction*>("mnuImport")->isEnabled());
        QVERIFY(!main.MeterBusy());
    }

    void recognitionCancelledStaysOffline() {
        MeterSim sim;
        const QString path =
            sim.start(profile(QStringLiteral("Quantorix"), QStringLiteral("2.05")));
        QVERIFY(!path.isEmpty());
        ShellFixture f(portOnSimulator(path));
        frmMain& main = f.loadMain();
        // Queued before Main so the recognition box gets Cancel. The meter name is still kept
        // (checked below) though the panels say offline.
        f.box.answers << MsgButton::Cancel;
        answerLogin(QStringLiteral("Jane"));
        Main(main);
        QCOMPARE(f.box.texts(), QStringList({"Quantorix recognized!"}));
        QCOMPARE(panels(main), QStringList({"offline", "", "", "", "Jane"}));
        QVERIFY(!f.services->device().Online());
        QCOMPARE(f.services->device().DeviceName(), QStringLiteral("Quantorix"));
        QVERIFY(!button(main, "Import")->isEnabled());
        QVERIFY(!main.ActiveDocument()->findChild<QAction*>("mnuImport")->isEnabled());
    }

    void firmwareTooOld() {
        MeterSim sim;
        const QString path =
            sim.start(profile(QStringLiteral("Quantorix"), QStringLiteral("1.79")));
        QVERIFY(!path.isEmpty());
        ShellFixture f(portOnSimulator(path));
        frmMain& main = f.loadMain();
        answerLogin(QStringLiteral("Jane"));
        Main(main);
        QCOMPARE(f.box.shown.size(), 1);
        const MessageRequest& m1 = f.box.shown[0];
        QCOMPARE(m1.text, QStringLiteral("The software version of the meter is too low!\r\n"
                                         "Please update the firmware!"));
        QCOMPARE(m1.icon, MsgIcon::Critical);
        QCOMPARE(m1.buttons, MsgButtons::Ok);
        QCOMPARE(m1.title, QStringLiteral("Error"));
        QCOMPARE(panels(main), QStringList({"offline", "", "", "", "Jane"}));
    }

    void noMeter() {
        // The fixture without a port gives a search that finds nothing and ends with the single
        // critical no-meter box.
        ShellFixture f; // no port at all
        frmMain& main = f.loadMain();
        answerLogin(QStringLiteral("Jane"));
        Main(main);
        QCOMPARE(f.box.shown.size(), 1);
        QCOMPARE(f.box.shown[0].text, kM2);
        QCOMPARE(f.box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(f.box.shown[0].title, QStringLiteral("Error"));
        QCOMPARE(panels(main), QStringList({"offline", "", "", "", "Jane"}));
    }

    // The wait window's Cancel stops the search on a port where nobody answers.
    void searchCancelled() {
        MeterProfile silent = profile(QStringLiteral("Quantorix"), QStringLiteral("2.05"));
        // The simulator keeps silent, so the search waits until the cancel below stops it.
        silent.silent = true;
        MeterSim sim;
        const QString path = sim.start(silent);
        QVERIFY(!path.isEmpty());
        ShellFixture f(portOnSimulator(path));
        frmMain& main = f.loadMain();
        QString waitText;
        bool hourglass = false;
        // Fires 400 ms into Main's own event loop. It reads the wait window's text, the cursor and
        // the busy flag while the search runs, then clicks Cancel.
        QTimer::singleShot(400, &main, [&] {
            frmWait* wait = waitWindow();
            QVERIFY(wait);
            waitText = wait->findChild<QLabel*>("lblText")->text();
            hourglass = main.cursor().shape() == Qt::WaitCursor;
            QVERIFY(main.MeterBusy());
            wait->findChild<QPushButton*>("cmdCancel")->click();
        });
        QElapsedTimer timer;
        timer.start();
        answerLogin(QStringLiteral("Jane"));
        Main(main);
        // A bound of 3 s shows the cancel cut the search short instead of letting it wait out the
        // silent port.
        QVERIFY2(timer.elapsed() < 3000, "the search ran on after the cancel");
        QCOMPARE(waitText, QStringLiteral("Searching for meter..."));
        QVERIFY(hourglass);
        // A cancelled search ends with the same box and panels as one that finds no meter.
        QCOMPARE(f.box.texts(), QStringList({kM2}));
        QCOMPARE(panels(main), QStringList({"offline", "", "", "", "Jane"}));
        QVERIFY(!main.MeterBusy());
        QCOMPARE(main.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!waitWindow());
    }

    // The menu search clears the meter panels first, always replaces the data-set window and
    // recomputes the menus, also when it finds no meter.
    void menuSearch() {
        MeterSim sim;
        // COM1 is a link that goes with the simulator: the pty's own name may be given to another
        // test's simulator once this one stops, and the search must not find that meter.
        QTemporaryDir linkDir;
        const QString link = linkDir.filePath(QStringLiteral("com1"));
        QVERIFY(!sim.start(profile(QStringLiteral("Clavo 55 T"), QStringLiteral("1.60")), link)
                     .isEmpty());
        ShellFixture f(portOnSimulator(link));
        frmMain& main = f.loadMain();
        answerLogin(QStringLiteral("Jane"), true);
        Main(main);
        // Seeds the model and serial panels, so their emptiness when the box shows proves the
        // search cleared them first.
        main.SetStatusBarDevice("old", "1");

        QPointer<frmDocument> before = main.ActiveDocument();
        QStringList panelsAtBox;
        f.box.onShow = [&](const MessageRequest&) { panelsAtBox = panels(main); };
        // Triggered through the menu action, whereas the second search below calls
        // MenuDeviceSearch directly.
        main.findChild<QAction*>("mnuDeviceSearch")->trigger();
        QCOMPARE(f.box.texts(), QStringList({"Clavo 55 T recognized!"}));
        QCOMPARE(panelsAtBox, QStringList({"COM 1", "19200 Baud", "", "", "Jane"}));
        QCOMPARE(panels(main),
                 QStringList({"COM 1", "19200 Baud", "Clavo 55 T", "23110457", "Jane"}));
        QVERIFY(main.ActiveDocument() != before.data());
        QCOMPARE(main.NumDocs(), 1);
        QVERIFY(!button(main, "UsrProgs")->isEnabled()); // a turbidimeter has no programs
        QVERIFY(main.ActiveDocument()->findChild<QAction*>("mnuImport")->isEnabled());

        // Without the meter: the panels were cleared, "offline", and still a new window.
        sim.stop();
        // Forgets the first search's boxes and drops the hook, so only the second search's
        // messages are compared.
        f.box.clear();
        f.box.onShow = nullptr;
        before = main.ActiveDocument();
        main.MenuDeviceSearch();
        QCOMPARE(f.box.texts(), QStringList({kM2}));
        QCOMPARE(panels(main), QStringList({"offline", "", "", "", "Jane"}));
        QVERIFY(main.ActiveDocument() != before.data());
        QVERIFY(!button(main, "Import")->isEnabled());
        // Offline, the programs entry is on again, as in the offline rows of the menu-state table.
        QVERIFY(button(main, "UsrProgs")->isEnabled());
    }

    // Semicolons become dots, input is cut to fifteen characters, and an empty or cancelled answer
    // keeps the current user.
    void changeUser_data() {
        QTest::addColumn<OptionalText>("input");
        QTest::addColumn<QString>("user");
        QTest::newRow("name") << OptionalText("Max") << "Max";
        QTest::newRow("semicolons") << OptionalText("a;b;c") << "a.b.c";
        QTest::newRow("20 characters") << OptionalText("ABCDEFGHIJKLMNOPQRST") << "ABCDEFGHIJKLMNO";
        QTest::newRow("empty keeps") << OptionalText("") << "Jane";
        QTest::newRow("cancel keeps") << OptionalText() << "Jane";
    }
    void changeUser() {
        QFETCH(OptionalText, input);
        QFETCH(QString, user);
        ShellFixture f;
        frmMain& main = f.loadMain();
        answerLogin(QStringLiteral("Jane"), true);
        Main(main);
        // Queued before the trigger; an empty optional stands for Cancel in the input box.
        f.box.inputAnswers << input;
        main.findChild<QAction*>("mnuChangeUser")->trigger();
        QCOMPARE(f.box.inputs.size(), 1);
        QCOMPARE(f.box.inputs[0].prompt, QStringLiteral("User:"));
        QCOMPARE(f.box.inputs[0].title, QStringLiteral("Change user"));
        // The box opens empty rather than showing the current user.
        QCOMPARE(f.box.inputs[0].defaultText, QString());
        QCOMPARE(f.services->login().UserName(), user);
        // The user panel follows the name the login now holds.
        QCOMPARE(main.PanelText(5), user);
    }
};

// Needs a full application, since the main window and its widgets are created.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
