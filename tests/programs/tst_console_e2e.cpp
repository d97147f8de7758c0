// The program console and editor on the real program store, the real serial port and the real Qt
// message box, against the simulated meter: the load under the wait window and its cancel, a copy
// into the meter that loses the adapter half way, and a program sent from the editor.
#include "FakeMainHost.h"
#include "Fakes.h"
#include "GraficsFixture.h"
#include "MeterOnCom1.h"

#include "base/CConfig.h"
#include "base/CIni.h"
#include "base/CLogin.h"
#include "base/ui/frmWait.h"
#include "platform/qt/QtMessageBox.h"
#include "programs/CCalibration.h"
#include "programs/CUsrDefProg.h"
#include "programs/ProgramSession.h"
#include "programs/frmProgConsole.h"
#include "programs/frmProgEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
// Program records as the simulated meter holds them, comma-separated with the number first;
// quantorix splits each into its fields. The model of the first record, Fe-1, is what the detail
// frame shows after a load.
const QByteArray k901 = "901,Fe-1,16,436,0.05,4.00,0.000,1.234,0.01,Fe,mg/l,1,1,0";
const QByteArray k905 = "905,NH4,16,690,0.02,2.50,0.012,0.842,0.01,NH4-N,mg/l,1,0,0";

// Answers every real message box as it comes up with its default button, noting its text and
// its owner.
class BoxAnswerer : public QObject {
public:
    // The text of each box answered, in the order they came up.
    QStringList texts;
    // Held as QPointer so a test can tell afterwards whether the box's owner was destroyed before
    // the box was answered.
    QList<QPointer<QWidget>> owners;
    BoxAnswerer() {
        // A modal box runs its own event loop, and this timer fires inside it, so boxes raised
        // deep inside a command still get answered every 20 ticks of the timer.
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The active modal widget may also be the wait window or the editor; only a visible
            // QMessageBox is answered.
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            owners << box->parentWidget();
            // Clicking the default button closes the box and lets the blocked call return, so a
            // box without a default button would stop the answerer here.
            box->defaultButton()->click();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Clicks the wait window's Cancel as soon as it stands.
void cancelTheWaitWindow(int triesLeft = 300) {
    // Retries every 10 up to 300 times and then gives up silently; the test then fails on its own
    // checks rather than hanging.
    QTimer::singleShot(10, [triesLeft] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* wait = qobject_cast<frmWait*>(w); wait && wait->isVisible()) {
                wait->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
                return;
            }
        }
        if (triesLeft > 0)
            cancelTheWaitWindow(triesLeft - 1);
    });
}

template <typename T> void whenUp(std::function<void(T*)> action, int triesLeft = 300) {
    // The first try runs at once, later ones every 10; the action gets the first modal widget of
    // type T, so it must be scheduled before the click that opens the dialog modally.
    QTimer::singleShot(triesLeft == 300 ? 0 : 10, [action, triesLeft] {
        if (auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(dlg);
            return;
        }
        if (triesLeft > 0)
            whenUp<T>(action, triesLeft - 1);
    });
}

QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Builds the simulated meter's profile: a fixed model and firmware, and one program per line,
// split on commas into fields.
MeterProfile quantorix(const QList<QByteArray>& programs) {
    MeterProfile p;
    p.model = QStringLiteral("Quantorix");
    p.firmware = QStringLiteral("2.05");
    for (const QByteArray& line : programs)
        p.programs << line.split(',');
    return p;
}
} // namespace

class TestConsoleE2E : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    GraficsFixture pictures;
    FakeMainHost main;
    DialogOwner owner;
    std::unique_ptr<QtMessageBox> box;
    FakeFileDialogs dialogs;
    std::unique_ptr<FakeSpecialFolders> folders;
    FakeTrash trash;
    QtClock clock;
    std::unique_ptr<CIni> ini;
    std::unique_ptr<MeterOnCom1> com1;
    std::unique_ptr<CConfig> config;
    std::unique_ptr<CLogin> login;
    std::unique_ptr<CUsrDefProg> store;
    std::unique_ptr<CCalibration> calibration;
    std::unique_ptr<ProgramSession> session;
    std::unique_ptr<frmProgConsole> console;

    // The simulated meter comes first because the store and the session take its link, comm and
    // device; recognition must succeed before programs can be read, and the log is cleared so
    // later checks see only what the test does.
    void connectMeter(const MeterProfile& p) {
        com1 = std::make_unique<MeterOnCom1>(p, dir.path(), clock, *box);
        QVERIFY2(com1->startError.isEmpty(), qPrintable(com1->startError));
        config = std::make_unique<CConfig>(*folders, *box);
        login = std::make_unique<CLogin>();
        login->setUserName(QStringLiteral("Jane"));
        // The last argument is a callback that runs pending Qt events whenever the store calls it.
        store = std::make_unique<CUsrDefProg>(com1->link, com1->comm, com1->device, *config, trash,
                                              *box, [] { QCoreApplication::processEvents(); });
        calibration = std::make_unique<CCalibration>(*box);
        session = std::make_unique<ProgramSession>(com1->device, *login, com1->link);
        QString name, serial;
        QCOMPARE(com1->device.Recognise(name, serial), int(CDevice::Recognised));
        com1->sim->clearLog();
    }

    frmProgConsole* loadConsole() {
        // The stop action halts the port and the store's update together; the busy check reports
        // whether the link is in use.
        WindowServices ws{*box,
                          dialogs,
                          clock,
                          *ini,
                          pictures.path(),
                          [this] {
                              com1->link.COMStop();
                              store->StopUpdate();
                          },
                          [this] { return com1->link.isBusy(); }};
        ProgramServices ps{*store, *session, *calibration, {}};
        // The console is owned by the test but parented to the fake main window, and Load runs
        // before show, so the lists are filled when the window appears.
        console = std::make_unique<frmProgConsole>(main, ws, ps, &main.window);
        console->Load();
        console->show();
        return console.get();
    }

    QListWidget* list(const char* name) { return console->findChild<QListWidget*>(name); }
    QPushButton* button(QWidget* w, const char* name) {
        return w->findChild<QPushButton*>(QLatin1String(name));
    }

private slots:
    void initTestCase() {
        useEdition(QStringLiteral("eng"));
        // The main window becomes the owner of dialogs, so the real message box has a parent for
        // the whole run.
        owner.setMainWindow(&main.window);
        box = std::make_unique<QtMessageBox>(owner);
        ini = std::make_unique<CIni>(*box);
        main.window.show();
    }
    // A fresh folder set for each test, so a removed documents folder or a written program file
    // does not carry into the next test.
    void init() { folders = std::make_unique<FakeSpecialFolders>(); }
    void cleanup() {
        // Torn down in reverse order of building: the console holds the session and store, and
        // those hold the meter's link and device, so com1 has to go after them.
        console.reset();
        session.reset();
        calibration.reset();
        store.reset();
        login.reset();
        config.reset();
        com1.reset();
        folders.reset();
    }

    void loadReadsTheMeterAndTheDirectory() {
        connectMeter(quantorix({k901, k905}));
        QFile file(folders->docs + QStringLiteral("/PROG 960.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A semicolon-separated program file: a header, one record with number 960, then the pairs
        // section with ten empty lines.
        file.write("NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER;BLANKREQ;CALPSB;"
                   "CALREQ\r\n960;Cu;16;436;0.05;8.00;0.000;2.5;0.01;Cu;mg/l;Jane;1;0;1\r\n"
                   "PAIRS_OF_VARIATES\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;");
        file.close();
        // Made before the load so any box that comes up is caught and answered instead of
        // blocking.
        BoxAnswerer boxes;
        loadConsole();
        QCOMPARE(items(list("lstProgsMeter")), (QStringList{"901", "905"}));
        // The directory list shows the program number, three spaces, then the file name in
        // parentheses.
        QCOMPARE(items(list("lstProgsPC")), QStringList{"960   (PROG 960.csv)"});
        QCOMPARE(console->findChild<QLineEdit*>("txtModel")->text(), QStringLiteral("Fe-1"));
        QVERIFY(boxes.texts.isEmpty());
    }

    // A new account without a documents folder: the console opens on the folder proposed for
    // it, made on the way, with no box.
    void newUserWithoutDocumentsFolder() {
        QVERIFY(QDir(folders->docs).removeRecursively());
        connectMeter(quantorix({k901}));
        BoxAnswerer boxes;
        loadConsole();
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY(QFileInfo(folders->docs).isDir());
        QVERIFY(items(list("lstProgsPC")).isEmpty());
        QCOMPARE(items(list("lstProgsMeter")), QStringList{"901"});
    }

    void cancelledLoadEndsInTheRealBox() {
        connectMeter(quantorix({k901, k905}));
        // The meter holds back its answer to U.513, so the load is still waiting under the wait
        // window when Cancel is clicked.
        com1->sim->setFault(QStringLiteral("U.513"), MeterFault::delay(3000));
        BoxAnswerer boxes;
        // Scheduled before the load because Load does not return while the wait window stands; the
        // timer fires from inside it.
        cancelTheWaitWindow();
        frmProgConsole* w = loadConsole();
        QCOMPARE(boxes.texts, QStringList{"Updating of programs failed!"});
        QVERIFY(boxes.owners.first()); // its owner lived on until the box was answered
        QVERIFY(items(list("lstProgsMeter")).isEmpty());
        // After a failed load, New stays disabled, as in the console flow's cancelled-update case.
        QVERIFY(!button(w, "cmdNewProgram")->isEnabled());
        // Cancelling must not leave the link marked busy, or every later meter command would wait
        // for it.
        QVERIFY(!com1->link.isBusy());
        QVERIFY(w->isVisible());
    }

    void unpluggedAdapterDuringACopyIntoTheMeter() {
        connectMeter(quantorix({k901}));
        QFile file(folders->docs + QStringLiteral("/new.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("NO;MODEL;CUV;LAMBDA;MRB;MRE;E0;SLOPE;RES;FORM;UNIT;USER;BLANKREQ;CALPSB;"
                   "CALREQ\r\n960;Cu;16;436;0.05;1.00;0.000;1.5;0.01;Cu;mg/l;Jane;1;0;1\r\n"
                   "PAIRS_OF_VARIATES\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;\r\n;");
        file.close();
        frmProgConsole* w = loadConsole();
        list("lstProgsPC")->setCurrentRow(0);
        // The meter drops off as soon as the program-saving command arrives, so the copy loses the
        // adapter midway.
        com1->sim->setFault(QStringLiteral("U.500"), MeterFault::disconnect(0));
        BoxAnswerer boxes;
        button(w, "cmdCopyToMeter")->click();
        // The port's own reason, then the command's one message; nothing piles up after them.
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts.last(), QStringLiteral("Saving of program failed!"));
        // Both lists keep what they had: the meter did not take 960, and the file stays in the
        // directory.
        QCOMPARE(items(list("lstProgsMeter")), QStringList{"901"});
        QCOMPARE(items(list("lstProgsPC")), QStringList{"960   (new.csv)"});
        QVERIFY(!com1->link.isBusy());
        // The port is closed after the loss, not left open on a vanished adapter.
        QVERIFY(!com1->link.isOpen());
    }

    void programSentFromTheEditor() {
        connectMeter(quantorix({k901}));
        frmProgConsole* w = loadConsole();
        // Cleared again after the load so that frame 1 below counts from the editor's send.
        com1->sim->clearLog();
        BoxAnswerer boxes;
        QString shownAfterSend;
        // Registered before the click, since clicking New opens the editor modally and the click
        // only returns once the editor is closed.
        whenUp<frmProgEdit>([&](frmProgEdit* editor) {
            auto* model = editor->findChild<QLineEdit*>("txtModel");
            model->setText(QStringLiteral("Zn"));
            editor->findChild<QLineEdit*>("txtFormula")->setText(QStringLiteral("Zn"));
            editor->findChild<QLineEdit*>("txtMRE")->setText(QStringLiteral("1.5"));
            editor->findChild<QPushButton*>("cmdSaveDevice")->click();
            // Read after the send: the number field now holds the number the program was stored
            // under.
            shownAfterSend = editor->findChild<QLineEdit*>("txtProgNum")->text();
            editor->findChild<QPushButton*>("cmdCancel")->click();
        });
        button(w, "cmdNewProgram")->click();
        QCOMPARE(boxes.texts, QStringList{"Program successfully saved!"});
        QCOMPARE(shownAfterSend, QStringLiteral("900"));
        // The second frame the meter received is the program itself, with number 900, the edited
        // model, formula and end of range, and every other field equal to k901's, the program
        // selected when the editor opened.
        QVERIFY(com1->sim->waitForFrames(4, 2000));
        QCOMPARE(com1->sim->receivedFrames().at(1).text,
                 QByteArray("U.500#14,900,Zn,16,436,0.05,1.5,0.000,1.234,0.01,Zn,mg/l,1,1,0"));
        // The new program is listed first and selected.
        QCOMPARE(items(list("lstProgsMeter")), (QStringList{"900", "901"}));
        QCOMPARE(list("lstProgsMeter")->currentRow(), 0);
    }
};

QTEST_MAIN(TestConsoleE2E)
#include "tst_console_e2e.moc"
