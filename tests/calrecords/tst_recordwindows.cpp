// The two record windows and the lot editor, offscreen: what they show after the load, their
// buttons, the lot editor's typing rules and its round trip, the texts of all four editions
// (none cut, none covering another), F1, and the box after a cancelled read on the real Qt box.
#include "FakeMainHost.h"
#include "FakePrinter.h"
#include "GraficsFixture.h"
#include "RecordRig.h"
#include "ShellFixture.h"
#include "base/CIni.h"
#include "base/StringTable.h"
#include "base/ui/EditionTexts.h"
#include "base/ui/MainHost.h"
#include "calrecords/frmCalProtEdit.h"
#include "calrecords/frmCalProtocolPH.h"
#include "calrecords/frmCalProtocolTurb.h"
#include "datasets/CPrint.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace RecordRigData;

namespace {

// Looks a name up as a label first, then as any button. A missing widget yields "<no name>", so
// QCOMPARE reports a mismatch instead of crashing.
QString text(const QWidget* window, const char* name) {
    if (auto* label = window->findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    if (auto* button = window->findChild<QAbstractButton*>(QLatin1String(name)))
        return button->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

QStringList texts(const QWidget* window, const QList<const char*>& names) {
    QStringList out;
    for (const char* n : names)
        out << text(window, n);
    return out;
}

// The named push button must exist: findChild's result is dereferenced without a check.
bool enabled(const QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QLatin1String(name))->isEnabled();
}

// Every text a window shows whole and apart: a label's or button's text fits its width, and no
// two of them in one frame overlap. Returns what is wrong, empty when nothing is.
QStringList layoutFaults(QWidget* window) {
    // Fills with one message per problem found; an empty list means the window passed every check.
    QStringList faults;
    QList<QWidget*> shown;
    // Every descendant is walked, not just direct children, so labels inside group boxes are
    // checked too.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden widgets and the two image widgets are left out of both the width check and the
        // overlap check.
        if (!w->isVisibleTo(window) || w->objectName() == QLatin1String("imgLogo") ||
            w->objectName() == QLatin1String("imgHead"))
            continue;
        // Only labels, buttons and line edits are kept. A line edit leaves t empty, so it is never
        // checked for a cut text, but it still takes part in the outside-the-window and overlap
        // checks.
        QString t;
        if (auto* l = qobject_cast<QLabel*>(w))
            t = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            t = b->text();
        else if (!qobject_cast<QLineEdit*>(w))
            continue;
        shown << w;
        // A button needs its style's margins around the text as well.
        const bool button = qobject_cast<QAbstractButton*>(w);
        // Example: a button 80 wide whose sizeHint asks for 96 is reported as "needs 96, has 80".
        // A label is measured by its text's advance against its contents rect, so its frame and
        // margins don't count as room.
        const int needed = button ? w->sizeHint().width() : w->fontMetrics().horizontalAdvance(t);
        const int room = button ? w->width() : w->contentsRect().width();
        if (!t.isEmpty() && needed > room)
            faults << QStringLiteral("%1 cut: \"%2\" needs %3, has %4")
                          .arg(w->objectName(), t)
                          .arg(needed)
                          .arg(room);
        // The widget's rectangle is mapped into window coordinates. Any part lying past the
        // window's own rect is reported, even if nothing is cut.
        if (!window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            faults << w->objectName() + QStringLiteral(" outside the window");
    }
    // Each unordered pair is compared once. Group boxes never enter shown, so a frame holding a
    // label does not count as covering it.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect a(shown[i]->mapTo(window, QPoint(0, 0)), shown[i]->size());
            const QRect b(shown[j]->mapTo(window, QPoint(0, 0)), shown[j]->size());
            if (a.intersects(b))
                faults << shown[i]->objectName() + QStringLiteral(" covers ") +
                              shown[j]->objectName();
        }
    return faults;
}

// Listed in the order the expected string lists use, so texts() can be compared to them position
// by position.
const QList<const char*> PHValues{"lblMeterValue",   "lblSerNoValue",   "lblUserValue",
                                  "lblCalDateValue", "lblCalTimeValue", "lblCalIntervalValue",
                                  "lblCalModeValue", "lblSlopeValue",   "lblAsyValue",
                                  "lblSensQualValue"};
// Three point rows of four labels each; rows the record doesn't fill are expected to be empty
// strings.
const QList<const char*> PointRows{"lblBufNo1", "lblBufPH1", "lblBufVolt1", "lblBufTemp1",
                                   "lblBufNo2", "lblBufPH2", "lblBufVolt2", "lblBufTemp2",
                                   "lblBufNo3", "lblBufPH3", "lblBufVolt3", "lblBufTemp3"};
const QList<const char*> TurbValues{"lblMeterValue",    "lblSerNoValue",   "lblUserValue",
                                    "lblCalDateValue",  "lblCalTimeValue", "lblCalIntervalValue",
                                    "lblLOTTotalValue", "lblExpiryValue",  "lblManufacturerValue"};
// Each standard has a caption, a value and a status label, in that order.
const QList<const char*> Standards{"lblStdLow",  "lblStdLowValue",  "lblStdLowStatus",
                                   "lblStdMid",  "lblStdMidValue",  "lblStdMidStatus",
                                   "lblStdHigh", "lblStdHighValue", "lblStdHighStatus"};
// The six line edits of the lot editor. The typing, layout and edition tests all walk this same
// list.
const QList<const char*> LotBoxes{"txtLOTTotal", "txtExpiry", "txtManufacturer",
                                  "txtStdLow",   "txtStdMid", "txtStdHigh"};

QLineEdit* lineEdit(QWidget* editor, const char* name) {
    return editor->findChild<QLineEdit*>(QLatin1String(name));
}

} // namespace

// Builds the windows against fakes from RecordRig and this fixture. init() gives each test fresh
// fakes and cleanup() removes them, so no test sees another's record, answers or help ids.
class TestRecordWindows : public QObject, private RecordRig {
    Q_OBJECT

    FakeMainHost* host = nullptr;
    FakeFileDialogs* dialogs = nullptr;
    FakePrinter* printer = nullptr;
    CPrint* print = nullptr;
    CIni* ini = nullptr;
    GraficsFixture* grafics = nullptr;
    // Help ids in the order the help callbacks were called; both the record windows and the lot
    // editor append here.
    QList<int> helpShown;
    // Counts calls to the stop callback handed to the windows.
    int stops = 0;

    // Bundles the services a window needs. The message box is a parameter so that
    // boxAfterCancelledRead can use the real Qt box instead of the rig's fake.
    WindowServices windowServices(IMessageBox& messageBox) {
        return WindowServices{messageBox,
                              *dialogs,
                              *clock,
                              *ini,
                              grafics->path(),
                              [this] {
                                  // The stop callback both counts and really stops the link, so
                                  // tests can check the count and the link state afterwards.
                                  ++stops;
                                  link->COMStop();
                              },
                              [this] { return link->isBusy(); }};
    }
    CalRecordServices recordServices() {
        // The help callback only records the id, so F1 can be checked without any help viewer.
        return CalRecordServices{*cal, *print, *device, [this](int id) { helpShown << id; }};
    }
    // Uses the rig's box unless a message box is passed; every window is parented to the fake
    // host's main window.
    template <class Window> std::unique_ptr<Window> window(IMessageBox* messageBox = nullptr) {
        auto w = std::make_unique<Window>(*host, windowServices(messageBox ? *messageBox : *box),
                                          recordServices(), &host->window);
        return w;
    }

private slots:
    void initTestCase() { useEdition("eng"); }
    // Everything created here is deleted in cleanup(), in reverse order. print holds the printer
    // and box given to it, so it has to go before them.
    void init() {
        // US English makes dates and times read like "3/4/24" and "9:05:12 AM" in the comparisons
        // below.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        createRecord();
        host = new FakeMainHost;
        dialogs = new FakeFileDialogs;
        printer = new FakePrinter;
        print = new CPrint(printer, *box, *clock);
        ini = new CIni(*box);
        grafics = new GraficsFixture;
        helpShown.clear();
        stops = 0;
    }
    void cleanup() {
        delete grafics;
        delete ini;
        delete print;
        delete printer;
        delete dialogs;
        delete host;
        destroyRecord();
        // editions() switches the edition, the Qt translations and the default locale. They are
        // put back here so a failing row cannot leak into later tests.
        useEdition("eng");
        EditionTexts::installQtTranslations("eng");
        QLocale::setDefault(QLocale::c());
    }

    // ---- pH window ----

    void phWindowShowsTheRecordFromTheMeter() {
        Answers a = meter("Quantorix pH");
        // Replaces the meter's answer to U.586 with a fixed record, so the label texts below are
        // known.
        a["U.586"] = value("0,2024,3,4,9,5,12,1,-58.3,2.1,4,7,1,0,1,7.00,-1.2,24.8,4,5,6,7,8,9");
        goOnline(a);
        auto w = window<frmCalProtocolPH>();
        w->Load();
        // Load asks U.400 first, then U.586; the turbidity window asks U.585 instead.
        QCOMPARE(commandsSent(), (QList<QByteArray>{"U.400", "U.586"}));
        // The host's recorded pointer changes during the load, compared in order.
        QCOMPARE(host->pointers, (QList<int>{11, 0}));
        // Exactly one stop call is expected: the one made when the wait window is unloaded.
        QCOMPARE(stops, 1); // the wait window's unload
        QVERIFY(box->shown.isEmpty());
        QCOMPARE(w->windowTitle(), "Calibration record - pH");
        QCOMPARE(texts(w.get(), PHValues),
                 QStringList({"Quantorix pH", "SN-1", "Jane", "3/4/24", "9:05:12 AM", "7 Day(s)",
                              "AutoCal NIST/DIN", "-58.3 mV/pH", "2.1 mV", "+++"}));
        QCOMPARE(texts(w.get(), PointRows),
                 QStringList({"#1", "7.00", "-1.2 mV", QString::fromUtf8("76.6 °F"), "", "", "", "",
                              "", "", "", ""}));
        QVERIFY(enabled(w.get(), "cmdSaveAsFile") && enabled(w.get(), "cmdPrint"));
        // Size equal to the minimum size means the window opened at its fixed frame and was not
        // stretched.
        QCOMPARE(w->size(), w->minimumSize()); // a fixed frame
    }

    // Offline the window opens empty and silent; Save and Print follow the record still held.
    void phWindowOffline_data() {
        QTest::addColumn<bool>("recordHeld");
        QTest::newRow("nothing held") << false;
        QTest::newRow("a record held") << true;
    }
    void phWindowOffline() {
        QFETCH(bool, recordHeld);
        if (recordHeld) {
            // Reading a file first leaves a record held in cal, which is what this row tests.
            put(file("t.csv"), turbidityFile());
            QVERIFY(cal->ReadFromFile(file("t.csv")));
        }
        auto w = window<frmCalProtocolPH>();
        w->Load();
        // Offline, Load must not write anything to the port.
        QVERIFY(port->written.isEmpty());
        QVERIFY(box->shown.isEmpty());
        for (const QString& t : texts(w.get(), PHValues + PointRows))
            QVERIFY(t.isEmpty());
        QCOMPARE(enabled(w.get(), "cmdSaveAsFile"), recordHeld);
        QCOMPARE(enabled(w.get(), "cmdPrint"), recordHeld);
        QVERIFY(enabled(w.get(), "cmdReadFile") && enabled(w.get(), "cmdCancel"));
    }

    void phWindowButtons() {
        auto w = window<frmCalProtocolPH>();
        w->Load();
        put(file("p.csv"), phFile());
        // The fake file dialog hands out queued answers in order, one per request. cmdReadFile
        // takes this path.
        dialogs->openAnswers << file("p.csv");
        w->findChild<QPushButton*>("cmdReadFile")->click();
        QCOMPARE(text(w.get(), "lblUserValue"), "Bob");
        QCOMPARE(text(w.get(), "lblSlopeValue"), "-58.50 mV/pH");
        QCOMPARE(text(w.get(), "lblBufTemp1"), QString::fromUtf8("77.0 °F"));
        QVERIFY(enabled(w.get(), "cmdPrint"));

        dialogs->saveAnswers << file("saved");
        w->findChild<QPushButton*>("cmdSaveAsFile")->click();
        // The file name proposed to the save dialog is checked, not only the written contents.
        QCOMPARE(dialogs->saveRequests.value(0).fileName, "CalProt pH 20241201");
        QCOMPARE(contents(file("saved")), phFile(";;;;;"));

        // Queues Yes for a question box on the print path; printer->ended then shows one print job
        // was finished.
        box->answers << MsgButton::Yes;
        w->findChild<QPushButton*>("cmdPrint")->click();
        QCOMPARE(printer->ended, 1);
        QVERIFY(printer->texts().contains("            Calibration record - pH"));

        // A turbidity file read into the pH window: the error box appears and the labels are
        // cleared. Print stays enabled, since a record is still held from the earlier read.
        put(file("t.csv"), turbidityFile());
        dialogs->openAnswers << file("t.csv");
        w->findChild<QPushButton*>("cmdReadFile")->click();
        QCOMPARE(box->texts().last(), "Error while reading the calibration record!");
        QCOMPARE(text(w.get(), "lblUserValue"), "");
        QVERIFY(enabled(w.get(), "cmdPrint"));

        // F1 only reaches the window once it is shown and active, hence the wait before the key
        // click.
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F1);
        QCOMPARE(helpShown, QList<int>{30010});
        w->findChild<QPushButton*>("cmdCancel")->click();
        QVERIFY(!w->isVisible());
    }

    // ---- turbidity window ----

    void turbidityWindowShowsTheRecordFromTheMeter() {
        goOnline(meter("Clavo 55 T"));
        auto w = window<frmCalProtocolTurb>();
        w->Load();
        QCOMPARE(commandsSent(), (QList<QByteArray>{"U.400", "U.585"}));
        QCOMPARE(w->windowTitle(), "Calibration record - Turbidity");
        QCOMPARE(texts(w.get(), TurbValues), QStringList({"Clavo 55 T", "SN-1", "Jane", "3/15/12",
                                                          "9:05:00 AM", "7 Day(s)", "", "", ""}));
        // Each standard's value label is empty here while its caption and status are filled.
        QCOMPARE(texts(w.get(), Standards), QStringList({"0.02 FNU/NTU", "", "OK", "10 FNU/NTU", "",
                                                         "OK", "1000 FNU/NTU", "", "OK"}));
        QVERIFY(enabled(w.get(), "cmdEditLOT"));
        // The turbidity window has no slope label at all, not merely an empty one.
        QVERIFY(!w->findChild<QLabel*>("lblSlopeValue"));
    }

    void turbidityWindowEmptyWhenTheReadFails() {
        Answers a = meter("Clavo 55 T");
        // An ERR answer to U.585 must give exactly one error box and leave every label empty.
        a["U.585"] = ERR;
        goOnline(a);
        auto w = window<frmCalProtocolTurb>();
        w->Load();
        QCOMPARE(box->texts(), QStringList{"Error while reading the calibration record!"});
        for (const QString& t : texts(w.get(), TurbValues + Standards))
            QVERIFY(t.isEmpty());
        // With no record, the turbidity window's Save, Edit lot and Print buttons all stay
        // disabled.
        QVERIFY(!enabled(w.get(), "cmdSaveAsFile") && !enabled(w.get(), "cmdEditLOT") &&
                !enabled(w.get(), "cmdPrint"));
    }

    // Edit lot: the editor starts from the record's lot, its Take over reaches the labels and the
    // record, Cancel changes nothing; the lot editor stays loaded for the next use.
    void editLot() {
        // The last six fields fill the lot and the three standards' comments, read back below as
        // L-1, 2026, Acme and a, b, c.
        put(file("t.csv"), turbidityFile("L-1;2026;Acme;a;b;c"));
        auto w = window<frmCalProtocolTurb>();
        w->Load();
        dialogs->openAnswers << file("t.csv");
        w->findChild<QPushButton*>("cmdReadFile")->click();
        QCOMPARE(text(w.get(), "lblStdHighValue"), "c");

        QStringList proposed;
        // Registered before the click, because the click on cmdEditLOT does not return until the
        // modal editor is closed.
        whenModal<frmCalProtEdit>([&](frmCalProtEdit* e) {
            for (const char* n : LotBoxes)
                proposed << lineEdit(e, n)->text();
            // DlgRetVal is false while the editor is open, before Take over is pressed.
            QVERIFY(!e->DlgRetVal());
            // Selecting all first makes the typed text replace "b" instead of being added to it.
            lineEdit(e, "txtStdMid")->setFocus();
            lineEdit(e, "txtStdMid")->selectAll();
            QTest::keyClicks(lineEdit(e, "txtStdMid"), "sub;2");
            e->findChild<QPushButton*>("cmdAccept")->click();
        });
        w->findChild<QPushButton*>("cmdEditLOT")->click();
        QCOMPARE(proposed, QStringList({"L-1", "2026", "Acme", "a", "b", "c"}));
        // The ';' typed as "sub;2" comes back as ',', both on the label and in the record.
        QCOMPARE(text(w.get(), "lblStdMidValue"), "sub,2");
        QCOMPARE(cal->Record().StdMid, "sub,2");
        QCOMPARE(cal->Record().StdHigh, "c");
        // A QPointer turns null if the editor is deleted, so the later comparison proves the same
        // object is reused.
        QPointer<frmCalProtEdit> editor = w->LotEditor();
        QVERIFY(editor);

        whenModal<frmCalProtEdit>([&](frmCalProtEdit* e) {
            QVERIFY(!e->DlgRetVal());
            // Typing X and then pressing Cancel must leave both the label and the record at L-1.
            QTest::keyClicks(lineEdit(e, "txtLOTTotal"), "X");
            e->findChild<QPushButton*>("cmdCancel")->click();
        });
        w->findChild<QPushButton*>("cmdEditLOT")->click();
        QCOMPARE(w->LotEditor(), editor.data());
        QCOMPARE(text(w.get(), "lblLOTTotalValue"), "L-1");
        QCOMPARE(cal->Record().LotTotal, "L-1");

        // Closing the window without either button counts as a cancel: the lot stays unchanged.
        whenModal<frmCalProtEdit>([&](frmCalProtEdit* e) { e->close(); });
        w->findChild<QPushButton*>("cmdEditLOT")->click();
        QCOMPARE(cal->Record().LotTotal, "L-1");
    }

    // ---- lot editor ----

    void lotEditorTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("separator") << "a;b"
                                   << "a,b";
        QTest::newRow("fifteen") << "123456789012345"
                                 << "123456789012345";
        // Each lot box takes at most 15 characters; the sixteenth keystroke is dropped.
        QTest::newRow("sixteenth refused") << "1234567890123456"
                                           << "123456789012345";
    }
    void lotEditorTyping() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // A bare editor, not opened from a record window, so the boxes start empty.
        frmCalProtEdit e(&host->window, *box, *ini, grafics->path());
        for (const char* n : LotBoxes) {
            QLineEdit* b = lineEdit(&e, n);
            QTest::keyClicks(b, typed);
            QCOMPARE(b->text(), shown);
        }
    }

    void lotEditorPaste() {
        frmCalProtEdit e(&host->window, *box, *ini, grafics->path());
        QLineEdit* b = lineEdit(&e, "txtExpiry");
        QTest::keyClicks(b, "ab");
        b->setCursorPosition(1);
        // The clipboard text holds a ';' and a CR LF pair.
        QApplication::clipboard()->setText("1;2\r\n3");
        b->paste();
        // Pasted at position 1 of "ab", ';' becomes ',' and CR LF becomes one space. That inserts
        // "1,2 3", five characters, which leaves the cursor at 1 + 5 = 6.
        QCOMPARE(b->text(), "a1,2 3b");
        QCOMPARE(b->cursorPosition(), 6);
    }

    // Values set before showing come back unchanged, a stored lot longer than a box included.
    void lotEditorKeepsWhatWasSet() {
        frmCalProtEdit e(&host->window, *box, *ini, grafics->path());
        // This value is 19 characters and holds a ';', yet set through the setter it comes back
        // unchanged. The 15-character limit and the ';' replacement apply only to typing and
        // pasting.
        const QString longLot = "LOT-2024-000123-A;B";
        e.setChargeIDTotal(longLot);
        e.setExpiry("");
        e.setManufacturer("Acme");
        e.setChargeIDStdLow("a");
        e.setChargeIDStdMid("b");
        e.setChargeIDStdHigh("c");
        // Take over is pressed once the editor is modal, so DlgRetVal must become true.
        whenModal<frmCalProtEdit>(
            [](frmCalProtEdit* d) { d->findChild<QPushButton*>("cmdAccept")->click(); });
        e.exec();
        QVERIFY(e.DlgRetVal());
        QCOMPARE(QStringList({e.ChargeIDTotal(), e.Expiry(), e.Manufacturer(), e.ChargeIDStdLow(),
                              e.ChargeIDStdMid(), e.ChargeIDStdHigh()}),
                 QStringList({longLot, "", "Acme", "a", "b", "c"}));
        // Shown again: false until Take over.
        whenModal<frmCalProtEdit>([](frmCalProtEdit* d) {
            // A second showing starts from false again, even after the earlier Take over.
            QVERIFY(!d->DlgRetVal());
            d->findChild<QPushButton*>("cmdCancel")->click();
        });
        e.exec();
        QVERIFY(!e.DlgRetVal());
    }

    void lotEditorLayoutAndHelp() {
        // This editor gets its own help callback, which records into the same helpShown list.
        frmCalProtEdit e(&host->window, *box, *ini, grafics->path(),
                         [this](int id) { helpShown << id; });
        QCOMPARE(e.windowTitle(), "Edit lot");
        QCOMPARE(texts(&e, {"lblLOTTotal", "lblExpiry", "lblManufacturer", "lblUsedStds",
                            "lblStdComment", "lblStdLow", "lblStdMid", "lblStdHigh", "cmdAccept",
                            "cmdCancel"}),
                 QStringList({"Set lot no.:", "Expiry date:", "Manufacturer:", "Standard",
                              "Comment (e.g. sub-lot)", "0.02 FNU/NTU", "10 FNU/NTU",
                              "1000 FNU/NTU", "Take over", "Cancel"}));
        // The lot frame has no title; the captions come from the labels inside it.
        QVERIFY(e.findChild<QGroupBox*>("frmLOT")->title().isEmpty());
        e.show();
        e.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&e));
        QTest::keyClick(&e, Qt::Key_F1);
        QCOMPARE(helpShown, QList<int>{30020});
        QVERIFY(box->shown.isEmpty());
    }

    // ---- every edition ----

    void editions_data() {
        // Each row sets an edition, a matching Qt locale, and Qt's translated "Paste" menu word.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("paste"); // Qt's own word in a lot box's context menu
        QTest::newRow("eng") << "eng"
                             << "en_US"
                             << "&Paste";
        QTest::newRow("ger") << "ger"
                             << "de_DE" << QString::fromUtf8("Einf&ügen");
        QTest::newRow("fre") << "fre"
                             << "fr_FR"
                             << "Co&ller";
        QTest::newRow("spa") << "spa"
                             << "es_ES"
                             << "&Pegar";
    }
    void editions() {
        QFETCH(QString, edition);
        QFETCH(QString, locale);
        QFETCH(QString, paste);
        useEdition(edition);
        // Qt's own translations are needed for the context-menu check near the end of this test.
        QVERIFY(EditionTexts::installQtTranslations(edition));
        QLocale::setDefault(QLocale(locale));
        // Long texts of the kinds the values hold: a full user name, a full lot.
        put(file("t.csv"), recordFile("Quantorix Turb;23110457;Katharina Meyer;False",
                                      "2024;12;28;22;58;58;365;;;;;False;False", "0;;;;;;;;;",
                                      "LOT-2024-000123;12/2026;Acme Standards;"
                                      "sub-lot A-12345;sub-lot B-12345;sub-lot C-12345"));
        // Both record files are read through cmdReadFile below, so their texts reach the labels
        // the same way a user's file would.
        put(file("p.csv"), recordFile("Quantorix pH;23110457;Katharina Meyer;True",
                                      "2024;12;28;22;58;58;365;AutoCal NIST/DIN;-59.16;-12.5;"
                                      "Grundeinst.;True;True",
                                      "3;10.01;-176.4;25.1;4.01;172.6;24.9;7.00;-3.2;-40"));
        auto ph = window<frmCalProtocolPH>();
        ph->Load();
        dialogs->openAnswers << file("p.csv");
        ph->findChild<QPushButton*>("cmdReadFile")->click();
        auto turb = window<frmCalProtocolTurb>();
        turb->Load();
        dialogs->openAnswers << file("t.csv");
        turb->findChild<QPushButton*>("cmdReadFile")->click();
        frmCalProtEdit lot(&host->window, *box, *ini, grafics->path());
        // "LOT-2024-000123" is 15 characters, the most a lot box accepts, so the widest allowed
        // text is laid out.
        for (const char* n : LotBoxes)
            lineEdit(&lot, n)->setText("LOT-2024-000123");
        // No message box may appear while the files are read in this edition.
        QVERIFY(box->shown.isEmpty());

        for (QWidget* w : {static_cast<QWidget*>(ph.get()), static_cast<QWidget*>(turb.get()),
                           static_cast<QWidget*>(&lot)}) {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            // Setting this variable saves one screenshot per window and edition as
            // "<dir>/<objectName>-<edition>.png".
            if (qEnvironmentVariableIsSet("KOLVAR_SCREENSHOTS"))
                w->grab().save(
                    QStringLiteral("%1/%2-%3.png")
                        .arg(qEnvironmentVariable("KOLVAR_SCREENSHOTS"), w->objectName(), edition));
            const QStringList faults = layoutFaults(w);
            QVERIFY2(faults.isEmpty(), qPrintable(w->objectName() + ": " + faults.join("; ")));
            // Every caption shows the edition's text of its id.
            for (QWidget* c : w->findChildren<QWidget*>()) {
                // Widgets carrying a Tag property hold a string id; their shown text must equal
                // that id's text in this edition.
                const QVariant tag = c->property("Tag");
                // Group boxes are skipped because they have no label or button text to compare.
                // Any other tagged widget is read as a label or else as a button.
                if (!tag.isValid() || qobject_cast<QGroupBox*>(c))
                    continue;
                const QString shown = qobject_cast<QLabel*>(c)
                                          ? qobject_cast<QLabel*>(c)->text()
                                          : qobject_cast<QAbstractButton*>(c)->text();
                QCOMPARE(shown, LoadResString(tag.toInt()));
            }
        }
        // The menu is owned here and freed by the unique_ptr; it is only read for its action
        // texts.
        std::unique_ptr<QMenu> menu(lineEdit(&lot, "txtLOTTotal")->createStandardContextMenu());
        QStringList menuTexts;
        for (const QAction* a : menu->actions())
            menuTexts << a->text().section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(menuTexts.contains(paste), qPrintable(menuTexts.join(", ")));
        // These captions are filled at run time, not from a Tag, so they are checked against their
        // ids separately.
        QCOMPARE(text(turb.get(), "lblStdLowStatus"), LoadResString(1026));
        QCOMPARE(turb->windowTitle(), LoadResString(1219));
        QCOMPARE(text(ph.get(), "cmdSaveAsFile"), LoadResString(1111));
    }

    // ---- the box after a cancelled read, on the real Qt message box ----

    void boxAfterCancelledRead() {
        goOnline(meter("Quantorix"));
        // Only the U.400 frame gets an OK reply. Any other frame gets an empty script, so the load
        // waits for a record that never arrives.
        port->responder = [](const QByteArray& frame) {
            if (frame.startsWith("U.400"))
                return FakeSerialPort::Script{FakeSerialPort::data(OK)};
            return FakeSerialPort::Script(); // the record never comes
        };
        // A real QtMessageBox whose owner knows the host's main window; the box's parent is
        // checked against it below.
        DialogOwner owner;
        QtMessageBox realBox(owner);
        owner.setMainWindow(&host->window);
        host->window.show();
        auto w = window<frmCalProtocolPH>(&realBox);
        QString seen;
        QPointer<QWidget> parent;
        // The timer fires after 50 ms, inside Load's wait, while the wait window is up.
        QTimer::singleShot(50, [&] {
            frmWait* wait = waitWindow();
            QVERIFY(wait);
            // Set before Cancel is clicked, because the error box opens as a modal box during the
            // cancel.
            whenModal<QMessageBox>([&](QMessageBox* b) {
                seen = b->text();
                parent = b->parentWidget();
                // Pressing the default button closes the real box so Load can return.
                b->defaultButton()->click();
            });
            wait->findChild<QPushButton*>("cmdCancel")->click();
        });
        w->Load();
        QCOMPARE(seen, "Error while reading the calibration record!");
        // The error box must be parented to the host's main window.
        QCOMPARE(parent.data(), &host->window);
        // After the cancel, the wait window is gone, the link is idle, and there is no record to
        // print.
        QVERIFY(!waitWindow());
        QVERIFY(!link->isBusy());
        QVERIFY(!enabled(w.get(), "cmdPrint"));
    }
};

QTEST_MAIN(TestRecordWindows)
#include "tst_recordwindows.moc"
