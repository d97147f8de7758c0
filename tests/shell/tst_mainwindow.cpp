/*
 * Tests frmMain, the multiple-document main window, through ShellFixture. The fixture builds it
 * with fakes for the message box, file dialogs, settings, serial port, clock and help, and each
 * fake records what the window asked of it. The tests cover what the load builds, the first
 * data-set window and how its menus take over the menu bar, the order in which service objects are
 * created and released, the window placement kept in twips in the settings, and how toolbar and
 * menu items are enabled with or without a data-set window, a recognised meter, or a busy serial
 * link. The helpers in the anonymous namespace find actions by object name and turn pixel geometry
 * back into twips.
 */
#include "ShellFixture.h"

#include "base/CLogin.h"
#include "base/LocaleText.h"
#include "base/ui/Twips.h"
#include "datasets/frmDocument.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {
// An event filter that counts LayoutRequest events on the widgets handed to it.
struct LayoutRequestCounter : QObject {
    explicit LayoutRequestCounter(const QList<QWidget*>& widgets) {
        for (QWidget* w : widgets)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // The bool comparison adds 1 for each layout request and 0 for any other event.
        count += event->type() == QEvent::LayoutRequest;
        // Returning false lets every event through, so counting does not change what the window
        // does.
        return false;
    }
    int count = 0;
};
// Looks up a toolbar action by its object name. It returns null if there is none, and the tests
// dereference the result directly.
QAction* button(frmMain& main, const char* key) {
    return main.findChild<QToolBar*>("tbToolBar")->findChild<QAction*>(QLatin1String(key));
}
QStringList menuBarNames(frmMain& main) {
    QStringList names;
    // Only visible actions are collected, so hidden entries such as the Window menu are left out
    // of the comparison.
    for (QAction* a : main.menuBar()->actions())
        if (a->isVisible())
            names << a->objectName();
    return names;
}
bool ownedBy(const QObject* object, const QObject* owner) {
    // Walks up the parent chain, starting with the object itself. A null object or a null owner
    // gives false.
    for (; object; object = object->parent())
        if (object == owner)
            return true;
    return false;
}
// An item of the main window's own menus (closed data-set windows may still be its children).
QAction* ownItem(frmMain& main, const char* name) {
    // Direct children only, so menus that belong to data-set windows under the main window are
    // skipped. A match on the menu's own name returns its menu action; otherwise an item of that
    // name inside the menu is returned.
    for (QMenu* menu : main.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        if (menu->objectName() == QLatin1String(name))
            return menu->menuAction();
        if (auto* item = menu->findChild<QAction*>(QLatin1String(name)))
            return item;
    }
    return nullptr;
}
QRect twipsOf(const frmMain& w) {
    // Each pixel value is converted on its own axis into a rectangle of left, top, width and
    // height in twips.
    return {Twips::fromPixelsX(w.x()), Twips::fromPixelsY(w.y()), Twips::fromPixelsX(w.width()),
            Twips::fromPixelsY(w.height())};
}
// A meter on COM1 in memory that answers the identification.
void plugMeter(FakeSerialPort& port, const QByteArray& model, const QByteArray& firmware = "1.90") {
    // Opening port 1 succeeds, and the responder below answers every command that is sent.
    port.openResults[1] = SerialError::none();
    // Every reply ends in this same suffix. The firmware and model strings given by the caller are
    // spliced into the matching replies.
    const QByteArray ok = "\r\n!\r\n>";
    port.responder = fakeMeter({{"U.400", ok},
                                {"U.597", "\r\n" + firmware + ok},
                                {"U.595", "\r\n" + model + ok},
                                {"U.596", "\r\n4711" + ok}});
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void loadBuildsTheWindow() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        // A maximised data-set window adds its caption, as in every multiple-document frame.
        QCOMPARE(main.windowTitle(), QStringLiteral("Kolvar - [Datasets]"));
        QVERIFY(!main.windowIcon().isNull());
        QVERIFY(f.box.shown.isEmpty());

        // Menus by name, with the table's captions.
        const QStringList expected = {"mnuFile",     "mnuDevice", "mnuDataExchange",
                                      "mnuPrograms", "mnuView",   "mnuHelp"};
        // With the data-set window active, its menus stand in the bar. Closing all of them lets
        // the main window's own menus and its plain title be checked.
        main.CloseAllDocuments(); // the main window's own menu bar shows with no data-set window
        QCOMPARE(menuBarNames(main), expected);
        QCOMPARE(main.windowTitle(), QStringLiteral("Kolvar"));
        QCOMPARE(main.findChild<QMenu*>("mnuFile")->title(), QStringLiteral("&File"));
        QCOMPARE(main.findChild<QMenu*>("mnuDevice")->title(), QStringLiteral("&Login"));
        QCOMPARE(ownItem(main, "mnuDeviceSearch")->text(), QStringLiteral("&Search meter"));
        QCOMPARE(ownItem(main, "mnuHelpAbout")->text(), QStringLiteral("&About "));
        QCOMPARE(ownItem(main, "mnuFileNew")->shortcut(), QKeySequence("Ctrl+N"));
        QVERIFY(ownItem(main, "mnuViewToolbar")->isChecked());
        auto* window = main.findChild<QMenu*>("mnuWindow");
        // The Window menu is both hidden and disabled.
        QVERIFY(!window->menuAction()->isVisible() && !window->menuAction()->isEnabled());

        // Ten buttons: seven keys and three separators, tool tips from the table.
        const QList<QAction*> buttons = main.findChild<QToolBar*>("tbToolBar")->actions();
        // Ten actions: seven keyed buttons and three separators.
        QCOMPARE(buttons.size(), 10);
        QStringList keys, tips;
        for (QAction* b : buttons) {
            // Separators are recorded as "-", so the grouping of the buttons is compared along
            // with their order.
            keys << (b->isSeparator() ? QStringLiteral("-") : b->property("Key").toString());
            if (!b->isSeparator()) {
                tips << b->toolTip();
                // If a check fails, the message names the button that has no icon.
                QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
            }
        }
        QCOMPARE(keys, QStringList({"New", "Open", "Save", "-", "Print", "-", "Import", "Export",
                                    "-", "UsrProgs"}));
        QCOMPARE(tips, QStringList({"New", "Open", "Save", "Print", "Import datasets",
                                    "Export as .xls", "User defined programs"}));

        // Seven panels of 2540 twips; panel 1 "offline", panel 2 empty; tool tips 1 to 5.
        auto* bar = main.findChild<QStatusBar*>("sbStatusBar");
        QVERIFY(bar);
        const QStringList panelTips = {"Interface", "Baud rate", "Meter", "Serial number",
                                       "User",      "",          ""};
        // Panels are named sbPanel1 to sbPanel7, and their tips are indexed from 0. Panels 6 and
        // 7, which hold the date and time, have no tip.
        for (int i = 1; i <= 7; ++i) {
            auto* panel = bar->findChild<QLabel*>(QStringLiteral("sbPanel%1").arg(i));
            QVERIFY(panel);
            QCOMPARE(panel->width(), Twips::toPixelsX(2540));
            QCOMPARE(panel->toolTip(), panelTips[i - 1]);
        }
        // Before any search, panel 1 reads "offline" and panel 2 is empty.
        QCOMPARE(main.PanelText(1), QStringLiteral("offline"));
        QCOMPARE(main.PanelText(2), QString());
    }

    void firstDataSetWindow() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        QCOMPARE(main.NumDocs(), 1);
        frmDocument* doc = main.ActiveDocument();
        QVERIFY(doc);
        QCOMPARE(doc->windowTitle(), QStringLiteral("Datasets"));
        // The document sits inside a maximised QMdiSubWindow.
        auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
        QVERIFY(sub && sub->isMaximized());
        // Its menus stand in the menu bar while it is active.
        QVERIFY(menuBarNames(main).contains("mnuFile"));
        // The first menu in the bar belongs to the document, not to the main window.
        QVERIFY(ownedBy(main.menuBar()->actions().first()->menu(), doc));
        // Offline: no import; everything else on.
        QVERIFY(!doc->findChild<QAction*>("mnuImport")->isEnabled());
        QVERIFY(!button(main, "Import")->isEnabled());
        for (const char* key : {"Save", "Print", "Export", "UsrProgs", "New", "Open"})
            QVERIFY2(button(main, key)->isEnabled(), key);
        QVERIFY(doc->findChild<QAction*>("mnuCalProtPH")->isEnabled());
        QVERIFY(ownItem(main, "mnuCalProtTurb")->isEnabled());
    }

    // The objects exist in their order from the load on, and go in the reverse order.
    void servicesInOrder() {
        ShellFixture f;
        // Nothing exists before loadMain. The log gets "+Name" for each creation and "-Name" for
        // each release.
        QVERIFY(!f.services->ObjectsCreated());
        frmMain& main = f.loadMain();
        const QStringList created = {
            "+SerialLink", "+CMeasVal",     "+CCommunication", "+CImportMVal", "+CExportExcel",
            "+CDevice",    "+CLogin",       "+CConfig",        "+CUsrDefProg", "+CCalProtocol",
            "+CMath",      "+CCalibration", "+CPrint",         "+CIni"};
        QCOMPARE(f.services->Log(), created);
        QVERIFY(main.close());
        QStringList released;
        // Builds the expected release list by reversing the creation list and swapping "+" for
        // "-". For example, the last entry "+CIni" becomes the first released, "-CIni".
        for (auto it = created.crbegin(); it != created.crend(); ++it)
            released << QStringLiteral("-") + it->mid(1);
        // Skips the 14 creation entries and compares only what closing the window logged.
        QCOMPARE(f.services->Log().mid(created.size()), released);
        QVERIFY(main.IsUnloaded());
    }

    void placement_data() {
        QTest::addColumn<QStringList>("stored"); // MainLeft, MainTop, MainWidth, MainHeight
        QTest::addColumn<QRect>("expected");
        // The default placement in twips. Any row with a value that is not a number, is empty, has
        // a width or height that is not positive, or puts the window off every screen must fall
        // back to it.
        const QRect defaults(1000, 1000, 6500, 6500);
        QTest::newRow("nothing stored") << QStringList() << defaults;
        QTest::newRow("stored") << QStringList({"1500", "600", "9000", "7000"})
                                << QRect(1500, 600, 9000, 7000);
        QTest::newRow("not a number") << QStringList({"abc", "600", "9000", "7000"}) << defaults;
        QTest::newRow("empty") << QStringList({"1500", "", "9000", "7000"}) << defaults;
        QTest::newRow("no width") << QStringList({"1500", "600", "0", "7000"}) << defaults;
        QTest::newRow("negative height") << QStringList({"1500", "600", "9000", "-5"}) << defaults;
        QTest::newRow("off every screen")
            << QStringList({"900000", "900000", "9000", "7000"}) << defaults;
        QTest::newRow("left of every screen")
            << QStringList({"-90000", "600", "9000", "7000"}) << defaults;
    }
    void placement() {
        QFETCH(QStringList, stored);
        QFETCH(QRect, expected);
        ShellFixture f;
        const char* keys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
        // Writes only as many keys as the row has values: none for "nothing stored", otherwise all
        // four in key order.
        for (int i = 0; i < stored.size(); ++i)
            f.settings.setValue("Settings", keys[i], stored[i]);
        frmMain& main = f.loadMain();
        // StoredPlacement is the rectangle the load chose in twips. The real geometry is then
        // checked against it, allowing the rounding noted below.
        QCOMPARE(main.StoredPlacement(), expected);
        const QRect got = twipsOf(main);
        // One pixel is 15 twips at 96 dpi: the way back to twips rounds.
        QVERIFY2(qAbs(got.left() - expected.left()) <= 15 &&
                     qAbs(got.top() - expected.top()) <= 15 &&
                     qAbs(got.width() - expected.width()) <= 15 &&
                     qAbs(got.height() - expected.height()) <= 15,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(got.left())
                                .arg(got.top())
                                .arg(got.width())
                                .arg(got.height())));
        // Falling back to the defaults is silent: no message box appears.
        QVERIFY(f.box.shown.isEmpty());
    }

    void placementStoredOnExit() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        // The window is moved and sized in pixels converted from known twips, so the values stored
        // on exit can be checked against those twips.
        main.move(Twips::toPixelsX(2000), Twips::toPixelsY(1500));
        main.resize(Twips::toPixelsX(9000), Twips::toPixelsY(8000));
        main.MenuFileExit();
        QVERIFY(main.IsUnloaded());
        // Reads a stored setting back as a number. A missing key converts to 0.
        const auto number = [&](const char* key) {
            return f.settings.values.value(QStringLiteral("Settings/") + key).toString().toInt();
        };
        QVERIFY(qAbs(number("MainLeft") - 2000) <= 15);
        QVERIFY(qAbs(number("MainTop") - 1500) <= 15);
        QVERIFY(qAbs(number("MainWidth") - 9000) <= 15);
        QVERIFY(qAbs(number("MainHeight") - 8000) <= 15);
        // Stored as text.
        QCOMPARE(f.settings.values.value("Settings/MainLeft").typeId(), QMetaType::QString);

        // The next start comes back there.
        ShellFixture next;
        // Copying the whole settings map into a fresh fixture stands for the next start of the
        // program.
        next.settings.values = f.settings.values;
        QVERIFY(qAbs(twipsOf(next.loadMain()).width() - 9000) <= 15);
    }

    void notStoredWhenMinimised() {
        ShellFixture f;
        f.settings.setValue("Settings", "MainLeft", "1234");
        frmMain& main = f.loadMain();
        main.showMinimized();
        QVERIFY(main.isMinimized());
        main.MenuFileExit();
        QVERIFY(main.IsUnloaded());
        // While the window is minimised, exit keeps the old MainLeft and writes no width at all.
        QCOMPARE(f.settings.values.value("Settings/MainLeft").toString(), QStringLiteral("1234"));
        QVERIFY(!f.settings.values.contains("Settings/MainWidth"));
    }

    void maximisedStoresItsBounds() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        main.showMaximized();
        // Maximising finishes asynchronously, so the test waits for it before reading the width.
        QVERIFY(QTest::qWaitFor([&] { return main.isMaximized(); }));
        const int width = Twips::fromPixelsX(main.width());
        main.MenuFileExit();
        // The stored width is the maximised width, converted exactly as this test converts it, so
        // the two compare equal.
        QCOMPARE(f.settings.values.value("Settings/MainWidth").toString().toInt(), width);
    }

    void viewToolbarTwice() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        auto* toolbar = main.findChild<QToolBar*>("tbToolBar");
        QVERIFY(main.ToolbarIsChecked());
        // MenuViewToolbar flips both the checked state and the toolbar's visibility.
        main.MenuViewToolbar();
        QVERIFY(!main.ToolbarIsChecked());
        QVERIFY(!toolbar->isVisible());
        // The item itself works the same way.
        main.CloseAllDocuments();
        ownItem(main, "mnuViewToolbar")->trigger();
        QVERIFY(main.ToolbarIsChecked());
        QVERIFY(toolbar->isVisible());
    }

    void fileOpen() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        QPointer<frmDocument> first = main.ActiveDocument();
        // No answer is queued in the fake, so the dialog counts as cancelled. One request is
        // recorded, no message is shown, and the same document stays active.
        main.MenuFileOpen(); // cancelled
        QCOMPARE(f.fileDialogs.openRequests.size(), 1);
        const FileDialogRequest& r = f.fileDialogs.openRequests[0];
        QCOMPARE(r.title, QStringLiteral("Open"));
        QCOMPARE(r.filter, QStringLiteral("CSV (separator-delimited) (*.csv)|*.csv"));
        QVERIFY(r.fileMustExist);
        QVERIFY(f.box.shown.isEmpty());
        QCOMPARE(main.ActiveDocument(), first.data());

        // Even a path that does not exist replaces the current document. The count stays at 1, and
        // the old window is deleted only once events run, so its QPointer is polled until it goes
        // null.
        f.fileDialogs.openAnswers << QStringLiteral("/no/such/file.csv");
        main.MenuFileOpen();
        QCOMPARE(main.NumDocs(), 1);
        QVERIFY(main.ActiveDocument() != first.data());
        QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }));
    }

    void toolbarWithoutDataSetWindow() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        QVERIFY(button(main, "Save")->isEnabled());
        QPointer<frmDocument> doc0 = main.ActiveDocument();
        // CloseFirstDocument returns true when it closed a window, and false when none was left.
        QVERIFY(main.CloseFirstDocument());
        QCOMPARE(main.NumDocs(), 0);
        QVERIFY(!main.CloseFirstDocument());
        // Lets pending events run before the menu bar is read.
        QTest::qWait(0);
        QCOMPARE(menuBarNames(main).first(), QStringLiteral("mnuFile"));
        // doc0 may already be null here; ownedBy then returns false.
        QVERIFY(!ownedBy(main.menuBar()->actions().first()->menu(), doc0));
        // The unload of the last window took the document buttons off.
        for (const char* key : {"Save", "Print", "Import", "Export"})
            QVERIFY2(!button(main, key)->isEnabled(), key);
        QVERIFY(button(main, "UsrProgs")->isEnabled());
        // With no document, Save does nothing and shows nothing.
        button(main, "Save")->trigger(); // nothing happens, whatever the state
        QVERIFY(f.box.shown.isEmpty());
        // File > New brings them back.
        ownItem(main, "mnuFileNew")->trigger();
        QCOMPARE(main.NumDocs(), 1);
        QVERIFY(button(main, "Save")->isEnabled());
        // New restores the document buttons, but Import stays off because no meter has been found.
        QVERIFY(!button(main, "Import")->isEnabled());
        button(main, "Save")->trigger(); // reaches the data-set window
        // An empty new document answers Save with this message.
        QCOMPARE(f.box.texts(), QStringList({"No datasets imported!"}));
    }

    // The data-set window's own File > Close takes its frame along and leaves the count. The main
    // window hears of the deletion while the window is no data-set window any more, though it
    // was the active one: the sanitized run reports any cast of it back to one.
    void documentClosesItself() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        QPointer<frmDocument> doc = main.ActiveDocument();
        doc->findChild<QAction*>("mnuFileClose")->trigger();
        // The document is deleted once events run, so the test polls for it instead of checking at
        // once.
        QVERIFY(QTest::qWaitFor([&] { return doc.isNull(); }));
        QCOMPARE(main.NumDocs(), 0);
        // Its sub-window frame is gone from the area too, and the main window's own File menu
        // leads the bar again.
        QVERIFY(main.findChild<QMdiArea*>()->subWindowList().isEmpty());
        QVERIFY(!button(main, "Save")->isEnabled());
        QCOMPARE(menuBarNames(main).first(), QStringLiteral("mnuFile"));
        QVERIFY(ownItem(main, "mnuFileNew"));
    }

    // Deleting the main window with a data-set window open: QWidget's destructor closes the frame
    // after frmMain's own part is gone, and hiding the child windows makes the frame area report
    // a newly active one. Nothing of the main window may still be connected to hear it.
    void deletedWithDataSetWindowOpen() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        QVERIFY(main.ActiveDocument());
        auto* area = main.findChild<QMdiArea*>(QStringLiteral("mdiArea"));
        // The address is kept as a plain QObject because the frmMain part is destroyed during the
        // reset.
        const QObject* dying = &main;
        int reports = 0;
        bool mainHeard = false;
        // Connected after the main window's own connection, so it runs after it would have.
        QObject::connect(area, &QMdiArea::subWindowActivated, [&] {
            ++reports;
            // disconnect returns true only if a connection from the area's signal to the main
            // window still existed. That would mean the main window could still hear this report.
            mainHeard |= QObject::disconnect(area, SIGNAL(subWindowActivated(QMdiSubWindow*)),
                                             dying, nullptr);
        });
        // Deletes the main window while its data-set window is still open.
        f.main.reset();
        QVERIFY(reports > 0); // the teardown did report: the case is the one meant
        QVERIFY(!mainHeard);
    }

    void mousePointer() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        frmDocument* doc = main.ActiveDocument();
        // 11 gives the wait cursor and 0 the arrow, on the main window and on the document alike.
        // It also works once no document is left.
        main.SetMousePointer(11);
        QCOMPARE(main.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(doc->cursor().shape(), Qt::WaitCursor);
        main.SetMousePointer(0);
        QCOMPARE(main.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(doc->cursor().shape(), Qt::ArrowCursor);
        main.CloseAllDocuments();
        main.SetMousePointer(11);
        QCOMPARE(main.cursor().shape(), Qt::WaitCursor);
    }

    void help() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        // The help file is looked for under the program folder.
        const QString file = QDir(f.folders.program).filePath("Help/KolvarHlp_e.chm");
        QCOMPARE(main.HelpFile(), file);
        main.MenuHelpApp();
        QCOMPARE(f.help.topics.size(), 1);
        // The Help menu command asks for topic 0 of that file.
        QCOMPARE(f.help.topics[0], qMakePair(file, 0));
        // F1 asks for the topic of the data-set window.
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(f.help.topics.size(), 2);
        // With the data-set window open, F1 asks for topic 10000; with none open, it asks for
        // topic 0.
        QCOMPARE(f.help.topics[1].second, 10000);
        main.CloseAllDocuments();
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(f.help.topics.last().second, 0);
    }

    void aboutBoxIsModalAndOwned() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        QWidget* owner = nullptr;
        bool modal = false;
        // The callback records the dialog's owner and modality, checks its name and closes it. The
        // checks after the trigger read what it recorded.
        whenModal<QDialog>([&](QDialog* dlg) {
            owner = dlg->parentWidget();
            modal = dlg->isModal();
            QCOMPARE(dlg->objectName(), QStringLiteral("frmAbout"));
            dlg->close();
        });
        ownItem(main, "mnuHelpAbout")->trigger();
        QCOMPARE(owner, &main);
        QVERIFY(modal);
    }

    // The commands of the two later jobs open their windows modally, owned by the main window,
    // with no meter online (the windows then work on files only).
    void subsystemWindows_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("window");
        // Each row names a command item in the main window's own menus and the object name of the
        // dialog it must open.
        QTest::newRow("programs menu") << QByteArray("mnuProgsUserDef") << "frmProgConsole";
        QTest::newRow("pH records") << QByteArray("mnuCalProtPH") << "frmCalProtocolPH";
        QTest::newRow("turbidity records") << QByteArray("mnuCalProtTurb") << "frmCalProtocolTurb";
    }
    void subsystemWindows() {
        QFETCH(QByteArray, item);
        QFETCH(QString, window);
        ShellFixture f;
        frmMain& main = f.loadMain();
        QString opened;
        QWidget* owner = nullptr;
        bool modal = false;
        whenModal<QDialog>([&](QDialog* dlg) {
            opened = dlg->objectName();
            owner = dlg->parentWidget();
            modal = dlg->isModal();
            dlg->reject();
        });
        QAction* action = ownItem(main, item.constData());
        // Offline, every one of these items is present and enabled.
        QVERIFY(action && action->isEnabled());
        action->trigger();
        QCOMPARE(opened, window);
        QCOMPARE(owner, &main);
        QVERIFY(modal);
    }

    void programsToolbarButton() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        QString opened;
        whenModal<QDialog>([&](QDialog* dlg) {
            opened = dlg->objectName();
            dlg->reject();
        });
        // The toolbar's UsrProgs button opens the same console as the Programs menu.
        button(main, "UsrProgs")->trigger();
        QCOMPARE(opened, QStringLiteral("frmProgConsole"));
    }

    // The clock ticks every second; a tick repaints its panel and lays nothing out again, or an
    // idle program would spend its time on the window's layout.
    void dateAndTimePanels() {
        ShellFixture f(nullptr, true);
        // The fake wall clock is set before the load, so panels 6 and 7 show that date and time in
        // the locale's short-date and long-time formats.
        f.fakeClock.wallClock = QDateTime(QDate(2026, 12, 24), QTime(17, 5, 9));
        frmMain& main = f.loadMain();
        QCOMPARE(main.PanelText(6), LocaleText::shortDate(QDate(2026, 12, 24)));
        QCOMPARE(main.PanelText(7), LocaleText::longTime(QTime(17, 5, 9)));
        // Wide enough that every panel is on show.
        main.resize(1400, 600); // every panel on show
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Lets the layout work from showing the window settle before the counter is installed, so
        // only later requests are counted.
        QTest::qWait(50);
        LayoutRequestCounter layouts({&main, main.statusBar()});
        // Advancing 61 seconds from 17:05:09 gives 17:06:10, which the next tick must show. The
        // test waits up to 3000 ms for that tick.
        f.fakeClock.wallClock = f.fakeClock.wallClock.addSecs(61);
        QVERIFY(QTest::qWaitFor(
            [&] { return main.PanelText(7) == LocaleText::longTime(QTime(17, 6, 10)); }, 3000));
        // A short extra wait, so that any layout request posted by the tick is counted too.
        QTest::qWait(20);
        QCOMPARE(layouts.count, 0);
    }

    void statusBarSetters() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        // COM and baud rate go to panels 1 and 2, meter and serial number to panels 3 and 4, and
        // the user to panel 5.
        main.SetStatusBarCOM("COM 3", "2400 Baud");
        main.SetStatusBarDevice("Quantorix", "12345678");
        main.SetStatusBarUserName("Jane");
        QCOMPARE(QStringList({main.PanelText(1), main.PanelText(2), main.PanelText(3),
                              main.PanelText(4), main.PanelText(5)}),
                 QStringList({"COM 3", "2400 Baud", "Quantorix", "12345678", "Jane"}));
    }

    // The menu state of the table, applied to the widgets after a search.
    void meterStateReachesTheWidgets_data() {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<bool>("ph");
        QTest::addColumn<bool>("turbidity");
        QTest::addColumn<bool>("programs");
        // Each row gives a model string for the fake meter to report, and whether the pH records,
        // the turbidity records and the programs should be enabled after a search.
        QTest::newRow("turbidimeter") << QByteArray("Clavo 55 T") << false << true << false;
        QTest::newRow("photometer without records")
            << QByteArray("K-5200") << false << false << true;
        QTest::newRow("photometer with both records")
            << QByteArray("Quantorix Turb") << true << true << true;
    }
    void meterStateReachesTheWidgets() {
        QFETCH(QByteArray, model);
        ShellFixture f;
        // The meter is plugged in before the load, so the search finds it on port 1.
        plugMeter(*f.fakePort(), model);
        frmMain& main = f.loadMain();
        main.MenuDeviceSearch(); // M3 is answered OK by default
        QCOMPARE(f.box.shown.size(), 1);
        // The only message is the model name followed by " recognized!".
        QCOMPARE(f.box.shown[0].text, QString::fromLatin1(model) + " recognized!");
        frmDocument* doc = main.ActiveDocument();
        // Import is on for every recognised model; only the record and program items depend on the
        // model.
        QVERIFY(doc->findChild<QAction*>("mnuImport")->isEnabled());
        QVERIFY(button(main, "Import")->isEnabled());
        QTEST(doc->findChild<QAction*>("mnuCalProtPH")->isEnabled(), "ph");
        QTEST(ownItem(main, "mnuCalProtPH")->isEnabled(), "ph");
        QTEST(doc->findChild<QAction*>("mnuCalProtTurb")->isEnabled(), "turbidity");
        QTEST(doc->findChild<QMenu*>("mnuPrograms")->menuAction()->isEnabled(), "programs");
        QTEST(ownItem(main, "mnuPrograms")->isEnabled(), "programs");
        QTEST(button(main, "UsrProgs")->isEnabled(), "programs");
    }

    // While a meter dialogue holds the link, nothing can start a second one; afterwards the
    // state comes back.
    void meterCommandsOffWhileBusy() {
        ShellFixture f;
        plugMeter(*f.fakePort(), "Quantorix");
        frmMain& main = f.loadMain();
        main.MenuDeviceSearch();
        frmDocument* doc = main.ActiveDocument();
        QVERIFY(button(main, "Import")->isEnabled());
        {
            // The guard holds the link for this scope, and its bool conversion is checked to be
            // true. While it is held, the window reports MeterBusy.
            SerialLink::DialogueGuard dialogue(f.services->link());
            QVERIFY(dialogue);
            QVERIFY(main.MeterBusy());
            for (const char* key : {"Import", "UsrProgs", "New", "Open"})
                QVERIFY2(!button(main, key)->isEnabled(), key);
            for (const char* name :
                 {"mnuImport", "mnuCalProtPH", "mnuCalProtTurb", "mnuDeviceSearch", "mnuFileNew",
                  "mnuFileOpen", "mnuFileClose"})
                QVERIFY2(!doc->findChild<QAction*>(name)->isEnabled(), name);
            for (const char* name : {"mnuDeviceSearch", "mnuFileNew", "mnuFileOpen"})
                QVERIFY2(!ownItem(main, name)->isEnabled(), name);
            // Save touches no meter and stays enabled.
            QVERIFY(button(main, "Save")->isEnabled());
            // A search asked for anyway is refused without touching the port.
            const int opens = int(f.fakePort()->opens.size());
            main.MenuDeviceSearch();
            QCOMPARE(int(f.fakePort()->opens.size()), opens);
            QCOMPARE(main.ActiveDocument(), doc);
            // The data-set window stays: a read-out may be filling it.
            main.MenuFileNew();
            f.fileDialogs.openAnswers << QStringLiteral("/some/file.csv");
            main.MenuFileOpen();
            // Neither New nor Open acts: no file dialog is requested, and the queued answer is
            // left unused.
            QVERIFY(f.fileDialogs.openRequests.isEmpty());
            // Closing the document's frame is refused, so the same single document stays.
            QVERIFY(!qobject_cast<QMdiSubWindow*>(doc->parentWidget())->close());
            QCOMPARE(main.ActiveDocument(), doc);
            QCOMPARE(main.NumDocs(), 1);
        }
        // With the guard gone, the busy state ends and the meter commands come back.
        QVERIFY(!main.MeterBusy());
        QVERIFY(button(main, "Import")->isEnabled());
        QVERIFY(doc->findChild<QAction*>("mnuDeviceSearch")->isEnabled());
    }

    // Exit while a meter dialogue waits: the dialogue is stopped, ends, and then the program
    // closes; the objects it used stay until it has returned.
    void exitDuringSearchWaitsForIt() {
        ShellFixture f;
        // The port opens, but nobody answers, so the search would otherwise go on waiting.
        f.fakePort()->openResults[1] = SerialError::none(); // a port where nobody answers
        frmMain& main = f.loadMain();
        bool closedAtOnce = true;
        // Fires 200 ms into the search, while MenuDeviceSearch is still running. The close is
        // refused, and the window is not unloaded yet.
        QTimer::singleShot(200, &main, [&] {
            QVERIFY(main.MeterBusy());
            closedAtOnce = main.close();
            QVERIFY(!main.IsUnloaded());
        });
        QElapsedTimer timer;
        timer.start();
        main.MenuDeviceSearch();
        // Well under the time that waiting through all five baud rates would take, which shows the
        // search was stopped.
        QVERIFY(timer.elapsed() < 1500); // stopped, not timed out through five baud rates
        QVERIFY(!closedAtOnce);
        QCOMPARE(f.box.texts(),
                 QStringList({"No Quantorix, Quantorix Turb or Clavo 55 recognized!"}));
        // Once CommandDone is called, the pending exit goes ahead. The test waits up to 2000 ms
        // for the unload.
        main.CommandDone();
        QVERIFY(QTest::qWaitFor([&] { return main.IsUnloaded(); }, 2000));
        QVERIFY(!main.isVisible());
        // After the unload, every service object has been released.
        QVERIFY(!f.services->ObjectsCreated());
    }
};

// Q_OBJECT is used in this .cpp file, so the moc output included below is needed.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
