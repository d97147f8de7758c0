// The program console and the program editor as real windows, offscreen: the lists and the detail
// frame, clicks that reach the flow, closing while a command runs, the typing rules as text
// arrives typed or pasted, the two states of the editor, and Take over through its buttons.
#include "WindowRig.h"

#include "base/StringTable.h"
#include "base/ui/Twips.h"
#include "programs/frmProgConsole.h"
#include "programs/frmProgEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>

namespace {
// Looks a control up by object name anywhere under w. A missing name stops the whole run with
// qFatal, naming the control, instead of a null dereference later.
template <typename T> T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}
QLineEdit* box(QWidget* w, const QString& name) {
    return child<QLineEdit>(w, name);
}
QPushButton* button(QWidget* w, const QString& name) {
    return child<QPushButton>(w, name);
}
// Returns the texts of a list's rows in order, so whole lists can be compared at once.
QStringList items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A console loaded on the rig's store, with two meter programs and two files.
struct Console {
    WindowRig rig;
    std::unique_ptr<frmProgConsole> window;
    // The fake store is filled here, before load(), so the window's Load() finds two meter
    // programs and two files.
    Console() {
        rig.store.addMeter("950");
        rig.store.addMeter("951");
        rig.store.addFile("a.csv", makeProgram("960", "NO3", "517"));
        rig.store.addFile("b.csv", makeProgram("961", "NH4", "690"));
    }
    // Creates the console on the rig's main window and services, then loads and shows it. The
    // window is held in the struct, next to the rig it was built on.
    frmProgConsole* load() {
        window = std::make_unique<frmProgConsole>(rig.main, rig.windowServices(),
                                                  rig.programServices(), &rig.main.window);
        window->Load();
        window->show();
        return window.get();
    }
};

// An editor as the console opens it, on the rig's store.
struct Editor {
    WindowRig rig;
    FakeConsoleLink console;
    std::unique_ptr<frmProgEdit> window;
    // Opens the editor with whatever the test set on console beforehand. With its defaults, the
    // editor opens as "New program", as twoStates shows.
    frmProgEdit* load() {
        window = std::make_unique<frmProgEdit>(rig.main, rig.windowServices(),
                                               rig.programServices(), console, &rig.main.window);
        window->Load();
        window->show();
        // Leaving a box needs the focus, which only an active window hands on.
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        // An editor that does not become active is only reported, and the tests that need the
        // focus then fail on their own checks.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the editor did not become active");
        return window.get();
    }
};

// Converts the widget's size to twips, the unit of frmProgEdit's width and height constants.
QSize twips(QWidget* w) {
    return {Twips::fromPixelsX(w->width(), w), Twips::fromPixelsY(w->height(), w)};
}

// The width a control has for its text: a line edit's less its frame and margins.
int textRoom(QWidget* w) {
    // Any control other than a line edit gets its contents rectangle. A line edit asks the style
    // for its text area, with its default frame width.
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit)
        return w->contentsRect().width();
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins margins = edit->textMargins();
    // Subtracts the text margins and a further 4 pixels. For example, a 100-pixel text area with
    // no margins leaves 96.
    return contents.width() - margins.left() - margins.right() - 4; // 2 pixels each side
}

// Every text a window shows whole and apart: a label's or button's text fits its width, no two of
// them overlap, and none is cut by the window's edge. A control that lies wholly outside the window
// is out of view by design (the calibration half of the collapsed editor) and not checked.
QStringList layoutFaults(QWidget* window) {
    QStringList faults;
    QList<QWidget*> shown;
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Skips controls of other top-level windows, hidden ones, and the two images.
        if (w->window() != window || !w->isVisibleTo(window) ||
            w->objectName() == QLatin1String("imgLogo") ||
            w->objectName() == QLatin1String("imgHead"))
            continue;
        QString t;
        // Labels and buttons are checked with their texts, and line edits and combo boxes are kept
        // for the edge and overlap checks. Every other kind of widget, group boxes included, is
        // ignored, so a group box never counts as covering its contents.
        if (auto* l = qobject_cast<QLabel*>(w))
            t = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            t = b->text();
        else if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w))
            continue;
        // Rectangles are taken in the window's coordinates. A control wholly outside the window is
        // skipped before it joins shown.
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.intersects(at))
            continue;
        shown << w;
        // A line edit's text is read here. A combo box keeps an empty t, so its text is never
        // measured.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            t = e->text();
        // A push button must be as wide as its size hint. A check box, label or line edit compares
        // the text's advance with the room textRoom() gives it. For example, a label 80 pixels
        // wide whose text needs 95 gives "name cut: "…" needs 95, has 80".
        const bool button = qobject_cast<QAbstractButton*>(w) && !qobject_cast<QCheckBox*>(w);
        const int needed = button ? w->sizeHint().width() : w->fontMetrics().horizontalAdvance(t);
        const int room = button ? w->width() : textRoom(w);
        if (!t.isEmpty() && needed > room)
            faults << QStringLiteral("%1 cut: \"%2\" needs %3, has %4")
                          .arg(w->objectName(), t)
                          .arg(needed)
                          .arg(room);
        // A control partly outside the window is reported as cut by its edge.
        if (!inside.contains(at))
            faults << w->objectName() + QStringLiteral(" cut by the window's edge");
    }
    // Each pair of kept controls is compared once, and any intersection of their rectangles is
    // reported, in the order they were found.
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

// Saves a picture of the window when KOLVAR_SCREENSHOTS names a folder, for a person to look at.
void keepPicture(QWidget* w, const QString& name) {
    // Does nothing when the variable is unset. Otherwise it saves a PNG named after the window and
    // edition in that folder.
    if (qEnvironmentVariableIsSet("KOLVAR_SCREENSHOTS"))
        w->grab().save(
            QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("KOLVAR_SCREENSHOTS"), name));
}
} // namespace

// Each test builds its own Console or Editor with a fresh rig, so store contents and fake logs
// never carry over. Only the edition is global, and cleanup() resets it.
class TestProgramWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    // A test of another edition that fails midway leaves the next one in English all the same.
    void cleanup() { useEdition(QStringLiteral("eng")); }

    // ---- console -------------------------------------------------------------------------------

    void consoleShowsBothLists() {
        Console c;
        frmProgConsole* w = c.load();
        QCOMPARE(w->windowTitle(), QStringLiteral("User defined programs"));
        // The meter list shows bare numbers, and the file list shows each number with its file
        // name. The meter list starts on its first row, whose program fills the details, while no
        // file is selected.
        QCOMPARE(items(child<QListWidget>(w, "lstProgsMeter")), (QStringList{"950", "951"}));
        QCOMPARE(items(child<QListWidget>(w, "lstProgsPC")),
                 (QStringList{"960   (a.csv)", "961   (b.csv)"}));
        QCOMPARE(child<QListWidget>(w, "lstProgsMeter")->currentRow(), 0);
        QCOMPARE(child<QListWidget>(w, "lstProgsPC")->currentRow(), -1);
        QCOMPARE(box(w, "txtProgNum")->text(), QStringLiteral("950"));
        // The frame's title shortens the working directory, and its tool tip gives the path in
        // full.
        QCOMPARE(child<QGroupBox>(w, "fraProgsPC")->title(), QStringLiteral("/.../Kolvar"));
        QCOMPARE(child<QGroupBox>(w, "fraProgsPC")->toolTip(), QStringLiteral("/home/lab/Kolvar"));
        QCOMPARE(button(w, "cmdCopyToPC")->toolTip(),
                 QStringLiteral("Copy selected program into directory"));
        QVERIFY(!box(w, "txtModel")->isEnabled());
        QVERIFY(child<QCheckBox>(w, "chkBlankRequired")->text().isEmpty());
        // Only the delete button of the list holding the selection is enabled.
        QVERIFY(button(w, "cmdDeleteMeter")->isEnabled());
        QVERIFY(!button(w, "cmdDeletePC")->isEnabled());
        QCOMPARE(c.rig.main.pointers, (QList<int>{11, 0}));
        QCOMPARE(c.rig.stops, 1); // the wait window's unload after the reading
    }

    void clickOnAFileShowsIt() {
        Console c;
        frmProgConsole* w = c.load();
        auto* pc = child<QListWidget>(w, "lstProgsPC");
        // A click on the second file selects it and shows its model and wavelength. It also clears
        // the meter list's selection and switches delete and copy to the file side.
        QTest::mouseClick(pc->viewport(), Qt::LeftButton, {},
                          pc->visualItemRect(pc->item(1)).center());
        QCOMPARE(box(w, "txtModel")->text(), QStringLiteral("NH4"));
        QCOMPARE(child<QComboBox>(w, "cboLambda")->currentText(), QStringLiteral("690"));
        QCOMPARE(child<QListWidget>(w, "lstProgsMeter")->currentRow(), -1);
        QVERIFY(button(w, "cmdDeletePC")->isEnabled());
        QVERIFY(!button(w, "cmdDeleteMeter")->isEnabled());
        QVERIFY(button(w, "cmdCopyToMeter")->isEnabled());
    }

    // The focus that enters a list without a selection makes its first entry current: that is
    // not a click, and the program selected in the other list stays selected and shown.
    void focusIntoAListKeepsTheSelection() {
        Console c;
        frmProgConsole* w = c.load();
        // The window must be active for setFocus to take effect.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* meter = child<QListWidget>(w, "lstProgsMeter");
        auto* pc = child<QListWidget>(w, "lstProgsPC");
        QTest::mouseClick(pc->viewport(), Qt::LeftButton, {},
                          pc->visualItemRect(pc->item(1)).center());
        QCOMPARE(meter->currentRow(), -1);
        meter->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(meter->hasFocus());
        // The file list keeps row 1 and its details, while the meter list has the focus but no
        // selected item.
        QCOMPARE(pc->currentRow(), 1);
        QCOMPARE(box(w, "txtModel")->text(), QStringLiteral("NH4"));
        QVERIFY(meter->selectedItems().isEmpty());
        QVERIFY(button(w, "cmdDeletePC")->isEnabled());

        QTest::keyClick(meter, Qt::Key_Down); // moving in the list is a choice
        // Moving in the list selects a meter program: the file selection is cleared and the number
        // box shows that entry.
        QVERIFY(pc->selectedItems().isEmpty());
        QCOMPARE(box(w, "txtProgNum")->text(), meter->selectedItems().value(0)->text());
    }

    void closingWaitsForACommand() {
        Console c;
        frmProgConsole* w = c.load();
        bool triedToClose = false;
        // Runs inside the store's meter call while the delete is in progress. The wait cursor is
        // up, and both close() and Escape are refused, so the window stays visible.
        c.rig.store.duringMeterCall = [&](const QString&) {
            QCOMPARE(w->cursor().shape(), Qt::WaitCursor);
            w->close();
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            triedToClose = true;
        };
        // Answers the confirmation that the delete opens, choosing yes and then OK. It is armed
        // before the click that opens it.
        whenModalUp<QDialog>([](QDialog* confirm) {
            confirm->findChild<QAbstractButton*>("optYes")->click();
            confirm->findChild<QAbstractButton*>("cmdOK")->click();
        });
        button(w, "cmdDeleteMeter")->click();
        QVERIFY(triedToClose);
        // The delete reached the store for the selected program 950. Afterwards the normal cursor
        // is back and close() works.
        QVERIFY(c.rig.store.log.contains("Delete 950"));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        w->close();
        QVERIFY(!w->isVisible());
    }

    void refreshTimer() {
        Console c;
        frmProgConsole* w = c.load();
        // The console refreshes on a 5000 ms timer while it is open, and closing stops it.
        auto* timer = w->findChild<QTimer*>("timUpdate");
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 5000);
        w->close();
        QVERIFY(!timer->isActive());
    }

    // Every caption, label and tool tip comes from the edition's table: no text id is left
    // standing and no "#id" of a missing text.
    void everyTextIsLocalised_data() {
        QTest::addColumn<QString>("edition");
        for (const char* e : {"eng", "ger", "fre", "spa"})
            QTest::newRow(e) << e;
    }
    void everyTextIsLocalised() {
        QFETCH(QString, edition);
        // Switches the string table before the windows are built, so they load their texts in that
        // edition.
        useEdition(edition);
        Console c;
        FakeConsoleLink link;
        frmProgConsole* console = c.load();
        // The editor is built with the console as parent and loaded but not shown, since only its
        // texts are read.
        frmProgEdit editor(c.rig.main, c.rig.windowServices(), c.rig.programServices(), link,
                           console);
        editor.Load();
        for (QWidget* w : {static_cast<QWidget*>(console), static_cast<QWidget*>(&editor)}) {
            QStringList texts{w->windowTitle()};
            for (auto* l : w->findChildren<QLabel*>())
                texts << l->text() << l->toolTip();
            for (auto* b : w->findChildren<QAbstractButton*>())
                texts << b->text() << b->toolTip();
            for (auto* g : w->findChildren<QGroupBox*>())
                texts << g->title();
            for (auto* t : w->findChildren<QLineEdit*>())
                texts << t->toolTip();
            // A text that parses as an integer is an id left standing, and one starting with # is
            // a missing text. Empty texts pass, since toInt fails on them.
            for (const QString& t : texts) {
                bool isNumber = false;
                t.toInt(&isNumber);
                QVERIFY2(!isNumber && !t.startsWith(QLatin1Char('#')), qPrintable(t));
            }
        }
        // The save button's caption must equal entry 1104 of the current table.
        QCOMPARE(button(&editor, "cmdSaveDevice")->text(), LoadResString(1104));
        // English comes back here on success, and cleanup() does the same after a failure.
        useEdition(QStringLiteral("eng"));
    }

    // The console, the editor and its calibration view in every edition, with long texts of the
    // kinds they hold: nothing cut, covered or pushed out of the window.
    void layoutInEveryEdition_data() {
        QTest::addColumn<QString>("edition");
        for (const char* e : {"eng", "ger", "fre", "spa"})
            QTest::newRow(e) << e;
    }
    void layoutInEveryEdition() {
        QFETCH(QString, edition);
        useEdition(edition);
        Console c;
        // Builds a record with long texts in every box, a long user name and six value pairs
        // filling FirstPair onward, stored under a long file name.
        ProgramRecord full = makeProgram("999", "ABCDE", "690");
        full[ProgramField::CitationForm] = "NO3-N_max";
        full[ProgramField::Unit] = "mmol/kg";
        full[ProgramField::User] = "Katharina Meyer";
        full[ProgramField::MRB] = "-0.12345";
        full[ProgramField::MRE] = "12345.678";
        full[ProgramField::Resolution] = "0.0001";
        const char* pairs[] = {"0",   "-0.051", "2.5", "0.249", "5",    "0.552",
                               "7.5", "0.748",  "10",  "1.003", "12.5", "1.262"};
        for (int i = 0; i < 12; ++i)
            full[ProgramField::FirstPair + i] = pairs[i];
        c.rig.store.addFile("PROG 999 Nitrat-Stickstoff Langzeit.csv", full);
        frmProgConsole* console = c.load();
        auto* pc = child<QListWidget>(console, "lstProgsPC");
        // The new file is the third row, as the user name in the details confirms.
        pc->setCurrentRow(2);
        QCOMPARE(box(console, "txtUserName")->text(), QStringLiteral("Katharina Meyer"));
        // Layout is measured only once the window is exposed, and the row is checked again
        // afterwards.
        QVERIFY(QTest::qWaitForWindowExposed(console));
        QCOMPARE(pc->currentRow(), 2);

        FakeConsoleLink link;
        // The link opens the editor on the selected file rather than as a new program, so every
        // box holds the long record.
        link.newPressed = false;
        link.selected = true;
        link.fileName = "PROG 999 Nitrat-Stickstoff Langzeit.csv";
        frmProgEdit editor(c.rig.main, c.rig.windowServices(), c.rig.programServices(), link,
                           console);
        editor.Load();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Three layouts are checked: the console, the collapsed editor, and the expanded editor
        // after a calculation has filled its result labels.
        QStringList faults = layoutFaults(console);
        keepPicture(console, "frmProgConsole-" + edition);
        faults << layoutFaults(&editor);
        keepPicture(&editor, "frmProgEdit-" + edition);
        button(&editor, "cmdExtended")->click();
        button(&editor, "cmdCalCalculate")->click();
        QVERIFY(!child<QLabel>(&editor, "lblXNValue")->text().isEmpty());
        // Lets the result labels lay out their new texts before they are measured.
        QCoreApplication::processEvents();
        faults << layoutFaults(&editor);
        keepPicture(&editor, "frmProgEdit-calibration-" + edition);
        // English is restored before the checks, since a failing QVERIFY2 returns at once. All
        // faults go out in one message.
        useEdition(QStringLiteral("eng"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
        QVERIFY(c.rig.box.shown.isEmpty());
    }

    void f1ShowsTheConsoleTopic() {
        Console c;
        frmProgConsole* w = c.load();
        QTest::keyClick(w, Qt::Key_F1);
        QCOMPARE(c.rig.helpTopics, QList<int>{20000});
    }

    // ---- editor --------------------------------------------------------------------------------

    void typingRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        // Each row clears one box, types or pastes into it, and gives the text the box must then
        // hold. A comma in a number box becomes a dot, so "1,5" reads "1.5".
        QTest::newRow("comma in MRB") << "txtMRB"
                                      << "1,5"
                                      << ""
                                      << "1.5";
        // In the citation form a blank becomes an underscore and a semicolon a dot, so "a b;c"
        // gives "a_b.c". The model box keeps blanks but takes only five characters, so "ABCDEFG"
        // ends as "ABCDE".
        QTest::newRow("citation form") << "txtFormula"
                                       << "a b;c"
                                       << ""
                                       << "a_b.c";
        QTest::newRow("blank in model") << "txtModel"
                                        << "a b"
                                        << ""
                                        << "a b";
        QTest::newRow("model limit") << "txtModel"
                                     << "ABCDEFG"
                                     << ""
                                     << "ABCDE";
        // Pasted text follows the same rules: the CR LF pair becomes one underscore, giving
        // "mg_l.x". A trailing line feed in a pair box is dropped, and a paste is cut at the box's
        // limit, nine characters in the citation form.
        QTest::newRow("pasted lines") << "txtMeasUnit"
                                      << ""
                                      << "mg\r\nl;x"
                                      << "mg_l.x";
        QTest::newRow("pasted into a pair") << "txtValX(0)"
                                            << ""
                                            << "2,5\n"
                                            << "2.5";
        QTest::newRow("pasted semicolon into A0") << "txtE0"
                                                  << ""
                                                  << "0;1"
                                                  << "0.1";
        QTest::newRow("pasted beyond the limit") << "txtFormula"
                                                 << ""
                                                 << "abcdefghijkl"
                                                 << "abcdefghi";
    }
    void typingRules() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        Editor e;
        frmProgEdit* w = e.load();
        // The value pair boxes are hidden until the calibration half is shown.
        if (name.startsWith("txtVal"))
            button(w, "cmdExtended")->click();
        QLineEdit* b = box(w, name);
        b->setFocus();
        // The box is emptied so only the row's input counts. An empty typed or pasted value skips
        // that step.
        b->selectAll();
        b->del();
        if (!typed.isEmpty())
            QTest::keyClicks(b, typed);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            b->paste();
        }
        QCOMPARE(b->text(), result);
    }

    void aLoadedTextKeepsItsLength() {
        // A program may hold a longer model than can be typed; showing it cuts nothing.
        Editor e;
        e.rig.store.addFile("long.csv", makeProgram("960", "LONGMODEL"));
        e.console.selected = true;
        e.console.fileName = "long.csv";
        frmProgEdit* w = e.load();
        QCOMPARE(box(w, "txtModel")->text(), QStringLiteral("LONGMODEL"));
        QLineEdit* model = box(w, "txtModel");
        model->setFocus();
        // At the end of a text already over the limit, a typed X is refused, while Backspace still
        // deletes.
        model->end(false);
        QTest::keyClick(model, Qt::Key_X);
        QCOMPARE(model->text(), QStringLiteral("LONGMODEL"));
        QTest::keyClick(model, Qt::Key_Backspace);
        QCOMPARE(model->text(), QStringLiteral("LONGMODE"));
    }

    void leavingTheNumberChecksIt() {
        Editor e;
        frmProgEdit* w = e.load();
        QLineEdit* number = box(w, "txtProgNum");
        number->setFocus();
        number->selectAll();
        // Tab after "9e2" leaves the box, which must then read 900, and a single message gives the
        // allowed range. The compare polls for up to a second.
        QTest::keyClicks(number, "9e2");
        QTest::keyClick(number, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(number->text(), QStringLiteral("900"), 1000);
        QCOMPARE(e.rig.box.texts(), QStringList{"Please enter a number in the range 900 - 999!"});
    }

    void leavingAPairNormalisesIt() {
        Editor e;
        frmProgEdit* w = e.load();
        button(w, "cmdExtended")->click();
        QLineEdit* x = box(w, "txtValX(0)");
        x->setFocus();
        // Leaving the pair box rewrites "2.50" as "2.5".
        QTest::keyClicks(x, "2.50");
        QTest::keyClick(x, Qt::Key_Tab);
        QCOMPARE(x->text(), QStringLiteral("2.5"));
    }

    void twoStates() {
        Editor e;
        frmProgEdit* w = e.load();
        QCOMPARE(w->windowTitle(), QStringLiteral("New program"));
        // Sizes are compared in twips with 30 twips of tolerance. Collapsed, the editor hides the
        // pairs, keeps A0 editable and uses help topic 20010.
        QVERIFY(twips(w).width() >= frmProgEdit::CollapsedWidth - 30);
        QVERIFY(!box(w, "txtValX(0)")->isVisible());
        QVERIFY(box(w, "txtE0")->isEnabled());
        QCOMPARE(button(w, "cmdExtended")->text(), QStringLiteral("Calibration >>"));
        QCOMPARE(w->HelpContextID(), 20010);

        // Expanding grows the window, shows the pairs up to index 9, disables A0 and slope, and
        // switches F1 to topic 20030. Collapsing again undoes these.
        button(w, "cmdExtended")->click();
        QVERIFY(twips(w).width() >= frmProgEdit::ExpandedWidth - 30);
        QVERIFY(twips(w).height() >= frmProgEdit::ExpandedHeight - 30);
        QVERIFY(box(w, "txtValY(9)")->isVisible());
        QVERIFY(!box(w, "txtE0")->isEnabled());
        QVERIFY(!box(w, "txtSlope")->isEnabled());
        QCOMPARE(button(w, "cmdExtended")->text(), QStringLiteral("<< Hide"));
        QTest::keyClick(w, Qt::Key_F1);
        QCOMPARE(e.rig.helpTopics, QList<int>{20030});

        button(w, "cmdExtended")->click();
        QVERIFY(!box(w, "txtValX(0)")->isVisible());
        QVERIFY(box(w, "txtSlope")->isEnabled());
        QCOMPARE(w->HelpContextID(), 20010);
    }

    void calculateAndTakeOver() {
        Editor e;
        frmProgEdit* w = e.load();
        button(w, "cmdExtended")->click();
        // The three points lie on y = 0.21 x. The fit gives A1 = 2.100E-01 in 1/(mg/l) from N = 3
        // pairs, and Take over writes an A0 of 0 and a slope of 0.21, with no box shown.
        const char* pairs[] = {"1", "0.21", "2", "0.42", "3", "0.63"};
        for (int i = 0; i < 3; ++i) {
            box(w, QStringLiteral("txtValX(%1)").arg(i))->setText(pairs[2 * i]);
            box(w, QStringLiteral("txtValY(%1)").arg(i))->setText(pairs[2 * i + 1]);
        }
        button(w, "cmdCalCalculate")->click();
        QCOMPARE(child<QLabel>(w, "lblA1Value")->text(), QStringLiteral("2.100E-01  1/(mg/l)"));
        QCOMPARE(child<QLabel>(w, "lblNValue")->text(), QStringLiteral("3"));
        button(w, "cmdTransfer")->click();
        QCOMPARE(box(w, "txtE0")->text(), QStringLiteral("0"));
        QCOMPARE(box(w, "txtSlope")->text(), QStringLiteral("0.21"));
        QVERIFY(e.rig.box.shown.isEmpty());
    }

    void modifyKeepsTheNumberBoxShut() {
        Editor e;
        // Opens the editor on meter program 950 for modification, with the session offline and
        // calLine off.
        e.console.newPressed = false;
        e.console.selected = e.console.meter = true;
        e.console.number = "950";
        e.rig.store.addMeter("950");
        e.rig.session.calLine = false;
        e.rig.session.isOnline = false;
        frmProgEdit* w = e.load();
        QCOMPARE(w->windowTitle(), QStringLiteral("Modify program"));
        QCOMPARE(box(w, "txtProgNum")->text(), QStringLiteral("950"));
        // The number, user, cmdSaveDevice and cal-line controls are disabled, while the
        // blank-required check stays editable.
        QVERIFY(!box(w, "txtProgNum")->isEnabled());
        QVERIFY(!box(w, "txtUserName")->isEnabled());
        QVERIFY(!button(w, "cmdSaveDevice")->isEnabled());
        QVERIFY(!child<QCheckBox>(w, "chkCalLinePossible")->isEnabled());
        QVERIFY(child<QCheckBox>(w, "chkBlankRequired")->isEnabled());
    }

    // ---- the two together ----------------------------------------------------------------------

    void newFromTheConsole() {
        Console c;
        frmProgConsole* w = c.load();
        QString caption, number;
        // The editor is modal, so the handler reads its caption and proposed number and cancels it
        // before the click returns.
        whenModalUp<frmProgEdit>([&](frmProgEdit* editor) {
            caption = editor->windowTitle();
            number = editor->findChild<QLineEdit*>("txtProgNum")->text();
            editor->findChild<QPushButton*>("cmdCancel")->click();
        });
        button(w, "cmdNewProgram")->click();
        QCOMPARE(caption, QStringLiteral("New program"));
        QCOMPARE(number, QStringLiteral("900"));
        // After the cancel, the console's flow is idle and the meter list keeps its first row.
        QVERIFY(!c.window->flow().busy());
        QCOMPARE(child<QListWidget>(w, "lstProgsMeter")->currentRow(), 0);
    }
};

QTEST_MAIN(TestProgramWindows)
#include "tst_programwindows.moc"
