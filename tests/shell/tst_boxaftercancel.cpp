// The boxes that follow a cancelled wait window, on the real Qt message box. The wait window
// closes in a yield of the meter dialogue; the box shown afterwards runs an event loop of its own,
// in which Qt deletes windows closed earlier. The box must belong to a window that lives on.
#include "ShellFixture.h"

#include "base/CLogin.h"
#include "base/StringTable.h"
#include "base/ui/EditionTexts.h"
#include "datasets/frmDocument.h"
#include "meter/CDevice.h"
#include "platform/qt/QtMessageBox.h"
#include "shell/basMain.h"
#include "tools/metersim/MeterSim.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {
struct SeenBox {
    bool seen = false;
    QString text;
    QPointer<QWidget> parent;
};

// Clicks the default button of the next message box, noting what it showed and whose it is.
void answerNextBox(SeenBox& seen) {
    whenModal<QMessageBox>([&seen](QMessageBox* box) {
        seen.seen = true;
        seen.text = box->text();
        seen.parent = box->parentWidget();
        box->defaultButton()->click();
    });
}

// Clicks the wait window's Cancel as soon as it stands, then answers the box that follows.
void cancelWaitThenAnswer(SeenBox& seen, int triesLeft = 300) {
    QTimer::singleShot(10, [&seen, triesLeft] {
        if (frmWait* wait = waitWindow()) {
            answerNextBox(seen);
            wait->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            return;
        }
        if (triesLeft > 0)
            cancelWaitThenAnswer(seen, triesLeft - 1);
    });
}

MeterProfile quantorix() {
    MeterProfile p;
    p.model = QStringLiteral("Quantorix");
    p.serialNumber = QStringLiteral("23110457");
    p.records = MeterProfile::generateRecords(5, MeterFamily::Photometer);
    return p;
}
} // namespace

class TestBoxAfterCancel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void cleanup() {
        useEdition(QStringLiteral("eng"));
        EditionTexts::installQtTranslations(QStringLiteral("eng"));
    }

    // The search on a port where nobody answers, cancelled: "No ... recognized!", in every
    // edition (each box with its own words on its buttons).
    void searchCancelled_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("menuForm");
        for (const char* edition : {"eng", "ger", "fre", "spa"})
            QTest::addRow("%s start-up search", edition) << QString::fromLatin1(edition) << false;
        QTest::newRow("eng Login > Search meter") << "eng" << true;
    }
    void searchCancelled() {
        QFETCH(QString, edition);
        QFETCH(bool, menuForm);
        useEdition(edition);
        QVERIFY(EditionTexts::installQtTranslations(edition));
        MeterProfile silent = quantorix();
        silent.silent = true;
        MeterSim sim;
        const QString path = sim.start(silent);
        QVERIFY2(!path.isEmpty(), qPrintable(sim.errorString()));
        DialogOwner owner;
        QtMessageBox realBox(owner);
        realBox.setButtonTexts(EditionTexts::buttonTexts());
        ShellFixture f(portOnSimulator(path), false, nullptr, &realBox);
        frmMain& main = f.loadMain();
        owner.setMainWindow(&main);

        SeenBox box;
        cancelWaitThenAnswer(box);
        if (menuForm) {
            main.MenuDeviceSearch();
        } else {
            answerLogin(QStringLiteral("Jane"));
            Main(main);
        }
        QVERIFY(box.seen);
        QCOMPARE(box.text, LoadResString(1060));
        QCOMPARE(box.parent.data(), &main);
        QVERIFY(!waitWindow());
        QVERIFY(!main.MeterBusy());
        QVERIFY(main.isVisible() && !main.IsUnloaded());
        QCOMPARE(main.NumDocs(), 1);
    }

    // A read-out cancelled in the data-set window: "Import error!", in every edition.
    void importCancelled_data() {
        QTest::addColumn<QString>("edition");
        for (const char* edition : {"eng", "ger", "fre", "spa"})
            QTest::newRow(edition) << QString::fromLatin1(edition);
    }
    void importCancelled() {
        QFETCH(QString, edition);
        useEdition(edition);
        QVERIFY(EditionTexts::installQtTranslations(edition));
        MeterProfile p = quantorix();
        p.faults.insert(QStringLiteral("U.581"), MeterFault::silence());
        MeterSim sim;
        const QString path = sim.start(p);
        QVERIFY2(!path.isEmpty(), qPrintable(sim.errorString()));
        DialogOwner owner;
        QtMessageBox realBox(owner);
        realBox.setButtonTexts(EditionTexts::buttonTexts());
        ShellFixture f(portOnSimulator(path), false, nullptr, &realBox);
        frmMain& main = f.loadMain();
        owner.setMainWindow(&main);
        f.services->login().setUserName(QStringLiteral("Jane"));
        SeenBox recognised;
        answerNextBox(recognised);
        main.MenuDeviceSearch();
        QCOMPARE(recognised.text, QStringLiteral("Quantorix ") + LoadResString(1061));
        QVERIFY(f.services->device().Online());

        QPointer<frmDocument> doc = main.ActiveDocument();
        QVERIFY(doc);
        SeenBox box;
        cancelWaitThenAnswer(box);
        doc->MenuImport();
        QVERIFY(box.seen);
        QCOMPARE(box.text, LoadResString(1036));
        QCOMPARE(box.parent.data(), &main);
        QVERIFY(doc);
        QVERIFY(!doc->Busy());
        QVERIFY(!waitWindow());
        QVERIFY(main.isVisible() && !main.IsUnloaded());
    }

    // A box asked for from inside a modal dialog (a console, the login) stands over that dialog,
    // where the user looks, and not behind it over the main window.
    void boxOverModalDialog() {
        DialogOwner owner;
        QtMessageBox realBox(owner);
        QWidget main;
        owner.setMainWindow(&main);
        main.show();
        QDialog console(&main);
        SeenBox box;
        whenModal<QDialog>([&](QDialog* dialog) {
            answerNextBox(box);
            MessageRequest request;
            request.text = QStringLiteral("Reading of program failed!");
            realBox.show(request);
            dialog->accept();
        });
        console.exec();
        QVERIFY(box.seen);
        QCOMPARE(box.parent.data(), &console);
    }
};

QTEST_MAIN(TestBoxAfterCancel)
#include "tst_boxaftercancel.moc"
