/*
 * Checks LocalizeForm against a window with one control of each kind, each marked with a string
 * id: by a Tag property, by a helper from Fakes.h, or by a caption, tool tip or header text that
 * is itself an id. Each test picks an edition with useEdition, builds a TestWindow, calls
 * LocalizeForm on it and compares each caption with T(id). T reads the current string table, so
 * the expected texts follow whichever edition is active at that moment. initTestCase and cleanup
 * set English again so that no row leaves another edition behind. The tests also check what must
 * stay as it is: design captions without a usable id, fonts, separators, owned windows, and texts
 * already replaced before a second call.
 */
#include "Fakes.h"
#include "base/StringTable.h"
#include "base/ui/LocalizeForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Expected text for an id in whatever edition is current at the call; everyKind calls it after
// useEdition, so one set of checks serves all four editions.
QString T(int id) {
    return StringTable::current().text(id);
}

// A window with one control of every kind, marked the way the program's windows mark them.
struct TestWindow {
    QMainWindow window;
    QMenu* mnuFile = nullptr;
    QAction *mnuFileOpen = nullptr, *mnuFileBar0 = nullptr, *mnuFileDash = nullptr,
            *mnuFileExit = nullptr;
    QMenu* mnuCalProtocols = nullptr;
    QAction* mnuCalProtPH = nullptr;
    QAction* mnuHelpAbout = nullptr;
    QAction *tbNew = nullptr, *tbUsrProgs = nullptr;
    QLabel *panelCom = nullptr, *panelBaud = nullptr, *panelDate = nullptr;
    QLabel *lblText = nullptr, *lblEmpty = nullptr, *lblUnknown = nullptr, *lblNotWhole = nullptr,
           *lblBold = nullptr;
    QPushButton* cmdCancel = nullptr;
    QList<QPushButton*> buttons; // by the Tag values of kButtonTags
    QGroupBox* fraHeader = nullptr;
    QCheckBox* chkBlank = nullptr;
    QRadioButton* optSearch = nullptr;
    QLineEdit* txtModel = nullptr;
    QTabWidget* tabs = nullptr;
    QPushButton* cmdOnPage = nullptr;
    QTreeWidget* lvwPrograms = nullptr;
    QTableWidget* grid = nullptr;
    QDialog* owned = nullptr;
    QPushButton* ownedButton = nullptr;

    TestWindow() {
        window.setObjectName(QStringLiteral("frmTest"));
        // The window's own Tag gives its title; everyKind expects T(1107) there, and secondCall
        // expects it to be set again after code changed it.
        setTag(&window, 1107);

        // Menu captions are ids written as the caption itself, while controls carry theirs in a
        // Tag; the submenu mnuCalProtocols checks that the walk goes below the first menu level.
        mnuFile = window.menuBar()->addMenu(QStringLiteral("1000"));
        mnuFileOpen = mnuFile->addAction(QStringLiteral("1002"));
        mnuFileBar0 = mnuFile->addSeparator();
        // A real separator and an ordinary action captioned "-": the test expects the first to
        // stay a separator with no text and the second to keep "-" rather than have it read as an
        // id.
        mnuFileDash = mnuFile->addAction(QStringLiteral("-"));
        mnuCalProtocols = mnuFile->addMenu(QStringLiteral("1216"));
        mnuCalProtPH = mnuCalProtocols->addAction(QStringLiteral("1217"));
        mnuFileExit = mnuFile->addAction(QStringLiteral("1009"));
        // The Help menu's action: the text for 1019 is checked to end in a blank, so a trimmed
        // caption would fail the check.
        mnuHelpAbout = window.menuBar()->addMenu(QStringLiteral("1016"))->addAction("1019");

        auto* tbToolBar = window.addToolBar(QStringLiteral("tb"));
        tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
        tbNew = tbToolBar->addAction(QStringLiteral("New"));
        setToolTipId(tbNew, 1020);
        setDescriptionId(tbNew, 1147);
        // A menu item that is also a toolbar button keeps its own tool tip id.
        tbToolBar->addAction(mnuFileOpen);
        // Set after the action went on the toolbar, so the same QAction is both a menu item with a
        // caption id and a button with a tool tip id, and both must be read.
        setToolTipId(mnuFileOpen, 1021);
        mnuFileOpen->setStatusTip(QStringLiteral("1193")); // a description kept in the status tip
        tbToolBar->addSeparator();
        tbUsrProgs = tbToolBar->addAction(QStringLiteral("UsrProgs"));
        // Ids held as plain strings in dynamic properties, a second way of marking; the test
        // expects ToolTipText to be rewritten in place as well as the tool tip.
        tbUsrProgs->setProperty("ToolTipText", QStringLiteral("1102"));
        tbUsrProgs->setProperty("Description", QStringLiteral("1148"));

        // Permanent status-bar panels: panelCom has a tool tip id, panelBaud one in ToolTipText
        // and panelDate none, so panelDate's tool tip must stay empty.
        panelCom = new QLabel(QStringLiteral("offline"));
        panelBaud = new QLabel;
        panelDate = new QLabel(QStringLiteral("1.1.2026"));
        window.statusBar()->addPermanentWidget(panelCom);
        window.statusBar()->addPermanentWidget(panelBaud);
        window.statusBar()->addPermanentWidget(panelDate);
        setToolTipId(panelCom, 1182);
        panelBaud->setProperty("ToolTipText", QStringLiteral("1183"));
        setTag(panelCom, 1069); // panels have no caption from a tag

        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        window.setCentralWidget(central);
        auto add = [&](auto* w) {
            layout->addWidget(w);
            return w;
        };
        lblText = add(new QLabel(QStringLiteral("design")));
        setTag(lblText, 1070);
        setToolTipId(lblText, 1071); // a label's tool tip is not a place for ids
        lblEmpty = add(new QLabel(QStringLiteral("design")));
        // An empty Tag string, which must leave the design caption.
        lblEmpty->setProperty("Tag", QString());
        lblUnknown = add(new QLabel(QStringLiteral("design")));
        // Tag 1027; the test expects this label to keep its design caption.
        setTag(lblUnknown, 1027);
        lblNotWhole = add(new QLabel(QStringLiteral("design")));
        // A number followed by more text: a label needs the whole Tag to be the id, so "1069 x"
        // gives nothing, while a button with "1069abc" gets 1069.
        lblNotWhole->setProperty("Tag", QStringLiteral("1069 x"));
        lblBold = add(new QLabel(QStringLiteral("design")));
        // Bold is set before localising; the later check makes sure that setting the text leaves
        // the font alone.
        QFont bold = lblBold->font();
        bold.setBold(true);
        lblBold->setFont(bold);
        setTag(lblBold, 1028);

        cmdCancel = add(new QPushButton(QStringLiteral("design")));
        setTag(cmdCancel, 1069);
        setToolTipId(cmdCancel, 1186);
        // A null entry leaves the Tag property unset, unlike "", which sets an empty string, so
        // both cases are covered.
        for (const char* tag : kButtonTags) {
            auto* b = add(new QPushButton(QStringLiteral("design")));
            if (tag)
                b->setProperty("Tag", QString::fromLatin1(tag));
            // A tool tip with no leading number, so the fallback from Tag to tool tip finds no id
            // either, and each entry with id 0 keeps "design".
            b->setToolTip(QStringLiteral("design tip"));
            buttons << b;
        }
        fraHeader = add(new QGroupBox(QStringLiteral("design")));
        setTag(fraHeader, 1205);
        chkBlank = add(new QCheckBox(QStringLiteral("design")));
        setTag(chkBlank, 1238);
        optSearch = add(new QRadioButton(QStringLiteral("design")));
        setTag(optSearch, 1108);
        txtModel = add(new QLineEdit(QStringLiteral("value")));
        setTag(txtModel, 1077); // no caption: the text stays
        // The line edit's tool tip id comes from ToolTipText even though its Tag gives it no
        // caption.
        txtModel->setProperty("ToolTipText", QStringLiteral("1195"));

        tabs = add(new QTabWidget);
        tabs->addTab(new QWidget, QStringLiteral("design 0"));
        auto* page = new QWidget;
        // A button on the second page: controls inside tab pages must be reached as well.
        cmdOnPage = new QPushButton(QStringLiteral("design"), page);
        setTag(cmdOnPage, 1121);
        tabs->addTab(page, QStringLiteral("design 1"));
        // Only tab 0 is marked, by a tab tag and by a tool tip that is an id; tab 1 keeps "design
        // 1" and "design tip".
        setTabTag(tabs->tabBar(), 0, 1119);
        tabs->tabBar()->setTabToolTip(0, QStringLiteral("1120"));
        tabs->tabBar()->setTabToolTip(1, QStringLiteral("design tip"));

        lvwPrograms = add(new QTreeWidget);
        lvwPrograms->setColumnCount(3);
        // "1075" is an id in the header text and gets localised, "ID" has no number and stays, and
        // column 2 is marked by setColumnTag so its design text is replaced.
        lvwPrograms->setHeaderLabels(
            {QStringLiteral("1075"), QStringLiteral("ID"), QStringLiteral("design")});
        setColumnTag(lvwPrograms, 2, 1092);

        grid = add(new QTableWidget(2, 3));
        grid->setHorizontalHeaderLabels(
            {QStringLiteral("1038"), QStringLiteral("PROG"), QStringLiteral("x")});
        setColumnTag(grid, 2, 1039);

        // A QDialog with a parent is still a window of its own, so its Tag 1024 and its button's
        // 1069 must not be applied by the owner's call.
        owned = new QDialog(&window);
        ownedButton = new QPushButton(QStringLiteral("design"), owned);
        setTag(owned, 1024);
        setTag(ownedButton, 1069);
    }

    // Tag values of the extra buttons, and the id each should show (0: keeps "design").
    static constexpr const char* kButtonTags[] = {
        nullptr, "",       "0",      "-1069",   "-",   "abc",        "1069abc",
        " 1069", "1069.4", "1068.5", "1 0 6 9", "1e3", "99999999999"};
    // Expected id for each kButtonTags entry, read as a leading number. "1069abc" stops at the
    // letters and " 1069" skips the blank. "1069.4" gives 1069 and "1068.5" gives 1068, so
    // fractions are cut, not rounded. "1 0 6 9" gives 1069, so inner blanks are skipped, and "1e3"
    // gives 1000. "-1069", "0", "-", "abc", "" and no Tag give 0, and so does "99999999999", which
    // is past the int range.
    static constexpr int kButtonIds[] = {0, 0, 0, 0, 0, 0, 1069, 1069, 1069, 1068, 1069, 1000, 0};
};
} // namespace

class TestLocalizeForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both slots reset to English; everyKind and secondCall change the edition, and cleanup puts
    // it back even after a failed check.
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    void cleanup() { useEdition(QStringLiteral("eng")); }

    // The Cancel caption is also written out for each edition, so at least one check does not rest
    // on T and the string table alone.
    void everyKind_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("eng") << "eng"
                             << "Cancel";
        QTest::newRow("ger") << "ger"
                             << "Abbrechen";
        QTest::newRow("fre") << "fre"
                             << "Annuler";
        QTest::newRow("spa") << "spa"
                             << "Cancelar";
    }
    void everyKind() {
        QFETCH(QString, edition);
        QFETCH(QString, cancel);
        useEdition(edition);
        TestWindow t;
        // The font is read before localising, to check that LocalizeForm leaves the window font as
        // it was.
        const QFont windowFont = t.window.font();
        LocalizeForm(&t.window);

        QCOMPARE(t.window.windowTitle(), T(1107));
        QCOMPARE(t.window.font(), windowFont);

        // Menus, submenus included; separators stay separators, a "-" caption stays "-".
        QCOMPARE(t.mnuFile->title(), T(1000));
        QCOMPARE(t.mnuFileOpen->text(), T(1002));
        QVERIFY(t.mnuFileBar0->isSeparator());
        QCOMPARE(t.mnuFileBar0->text(), QString());
        QCOMPARE(t.mnuFileDash->text(), QStringLiteral("-"));
        QCOMPARE(t.mnuCalProtocols->title(), T(1216));
        QCOMPARE(t.mnuCalProtPH->text(), T(1217));
        QCOMPARE(t.mnuFileExit->text(), T(1009));
        QCOMPARE(t.mnuHelpAbout->text(), T(1019));
        QVERIFY(t.mnuHelpAbout->text().endsWith(u' '));

        // Toolbar buttons: tool tip and description.
        QCOMPARE(t.tbNew->toolTip(), T(1020));
        QCOMPARE(t.tbNew->property("Description").toString(), T(1147));
        QCOMPARE(t.tbNew->statusTip(), QString()); // nothing to show over the panels
        QCOMPARE(t.mnuFileOpen->statusTip(), T(1193));
        QCOMPARE(t.tbNew->text(), QStringLiteral("New"));
        QCOMPARE(t.mnuFileOpen->toolTip(), T(1021));
        QCOMPARE(t.tbUsrProgs->toolTip(), T(1102));
        QCOMPARE(t.tbUsrProgs->property("ToolTipText").toString(), T(1102));
        QCOMPARE(t.tbUsrProgs->statusTip(), QString());
        QCOMPARE(t.tbUsrProgs->property("Description").toString(), T(1148));

        // Status-bar panels: tool tips only.
        QCOMPARE(t.panelCom->toolTip(), T(1182));
        QCOMPARE(t.panelCom->text(), QStringLiteral("offline"));
        QCOMPARE(t.panelBaud->toolTip(), T(1183));
        QCOMPARE(t.panelDate->toolTip(), QString());

        // Labels: the whole Tag is the id.
        QCOMPARE(t.lblText->text(), T(1070));
        QCOMPARE(t.lblText->toolTip(), QStringLiteral("1071"));
        QCOMPARE(t.lblEmpty->text(), QStringLiteral("design"));
        QCOMPARE(t.lblUnknown->text(), QStringLiteral("design"));
        QCOMPARE(t.lblNotWhole->text(), QStringLiteral("design"));
        QCOMPARE(t.lblBold->text(), T(1028));
        QVERIFY(t.lblBold->font().bold());

        // Other controls: the leading number of the Tag, then of the tool tip.
        QCOMPARE(t.cmdCancel->text(), cancel);
        QCOMPARE(t.cmdCancel->toolTip(), T(1186));
        // Each extra button against its expected id; QVERIFY2 names the Tag and the text it
        // produced, so a failure shows which entry went wrong.
        for (int i = 0; i < t.buttons.size(); ++i) {
            const int id = TestWindow::kButtonIds[i];
            const QString tag = QString::fromLatin1(TestWindow::kButtonTags[i]);
            QVERIFY2(t.buttons[i]->text() == (id ? T(id) : QStringLiteral("design")),
                     qPrintable(
                         QStringLiteral("Tag \"%1\" gave \"%2\"").arg(tag, t.buttons[i]->text())));
            // No button's tool tip changes: "design tip" holds no id to read.
            QCOMPARE(t.buttons[i]->toolTip(), QStringLiteral("design tip"));
        }
        QCOMPARE(t.fraHeader->title(), T(1205));
        QCOMPARE(t.chkBlank->text(), T(1238));
        QCOMPARE(t.optSearch->text(), T(1108));
        // Tag 1077 gives no caption to a line edit, so its text stays "value".
        QCOMPARE(t.txtModel->text(), QStringLiteral("value"));
        QCOMPARE(t.txtModel->toolTip(), T(1195));
        QCOMPARE(t.txtModel->property("ToolTipText").toString(), T(1195));

        // Tab strip, and the controls on its pages.
        QCOMPARE(t.tabs->tabText(0), T(1119));
        QCOMPARE(t.tabs->tabToolTip(0), T(1120));
        QCOMPARE(t.tabs->tabText(1), QStringLiteral("design 1"));
        QCOMPARE(t.tabs->tabToolTip(1), QStringLiteral("design tip"));
        QCOMPARE(t.cmdOnPage->text(), T(1121));

        // Column headers: the tag, or the header text that is an id.
        QCOMPARE(t.lvwPrograms->headerItem()->text(0), T(1075));
        QCOMPARE(t.lvwPrograms->headerItem()->text(1), QStringLiteral("ID"));
        QCOMPARE(t.lvwPrograms->headerItem()->text(2), T(1092));
        QCOMPARE(t.grid->horizontalHeaderItem(0)->text(), T(1038));
        QCOMPARE(t.grid->horizontalHeaderItem(1)->text(), QStringLiteral("PROG"));
        QCOMPARE(t.grid->horizontalHeaderItem(2)->text(), T(1039));

        // A window the window owns is localised by its own load, not by its owner's.
        QCOMPARE(t.owned->windowTitle(), QString());
        QCOMPARE(t.ownedButton->text(), QStringLiteral("design"));
    }

    // A second call sets again every caption read from a Tag, replacing what code wrote since,
    // and leaves menu captions and tool tips alone: they hold texts now.
    void secondCall() {
        // First pass in German, then code changes several texts, then a second pass in English
        // shows which kinds of text are set again from their marks.
        useEdition(QStringLiteral("ger"));
        TestWindow t;
        LocalizeForm(&t.window);
        t.cmdCancel->setText(QStringLiteral("changed"));
        t.lblText->setText(QStringLiteral("changed"));
        t.fraHeader->setTitle(QStringLiteral("changed"));
        t.tabs->setTabText(0, QStringLiteral("changed"));
        t.window.setWindowTitle(QStringLiteral("changed"));
        t.mnuFileExit->setText(QStringLiteral("changed"));
        t.cmdCancel->setToolTip(QStringLiteral("changed"));
        t.panelCom->setToolTip(QStringLiteral("changed"));

        // Because the edition changes between the calls, captions that are set again show up in
        // English; texts the first pass replaced hold no id any more and stay German.
        useEdition(QStringLiteral("eng"));
        LocalizeForm(&t.window);

        QCOMPARE(t.cmdCancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(t.lblText->text(), QStringLiteral("Please wait..."));
        QCOMPARE(t.fraHeader->title(), QStringLiteral("Import"));
        QCOMPARE(t.tabs->tabText(0), QStringLiteral("Value pairs"));
        QCOMPARE(t.window.windowTitle(), QStringLiteral("Login"));
        // Texts now, so left alone (still German where code did not change them).
        QCOMPARE(t.mnuFileExit->text(), QStringLiteral("changed"));
        QCOMPARE(t.mnuFile->title(), QStringLiteral("&Datei"));
        QCOMPARE(t.cmdCancel->toolTip(), QStringLiteral("changed"));
        QCOMPARE(t.panelCom->toolTip(), QStringLiteral("changed"));
        QCOMPARE(t.tbNew->toolTip(), QStringLiteral("Neu"));
        QCOMPARE(t.tbUsrProgs->toolTip(), QStringLiteral("Benutzerdefinierte Programme"));
        QCOMPARE(t.tabs->tabToolTip(0), QStringLiteral("Kalibriergerade"));
        // Column 0 held its id in the header text, which the first call replaced, so it stays
        // "Programm".
        QCOMPARE(t.lvwPrograms->headerItem()->text(0), QStringLiteral("Programm"));
        // A header read from its tag is set again, like a caption.
        QCOMPARE(t.lvwPrograms->headerItem()->text(2), QStringLiteral("Meter"));
    }

    // A window without ids, and no window at all, are left in peace.
    void nothingToDo() {
        // A null window must be accepted and do nothing.
        LocalizeForm(nullptr);
        QWidget plain;
        plain.setWindowTitle(QStringLiteral("Kolvar"));
        auto* b = new QPushButton(QStringLiteral("OK"), &plain);
        LocalizeForm(&plain);
        QCOMPARE(plain.windowTitle(), QStringLiteral("Kolvar"));
        QCOMPARE(b->text(), QStringLiteral("OK"));
    }

    // A child window inside another widget (a data-set window in the main window's area) is
    // localised on its own.
    void childWidgetAsWindow() {
        // inner has a parent and is not a top-level window, yet its Tag must still become its
        // window title when it is the widget passed in.
        QWidget outer;
        auto* inner = new QWidget(&outer);
        setTag(inner, 1068);
        auto* label = new QLabel(inner);
        setTag(label, 1063);
        LocalizeForm(inner);
        // English from initTestCase and cleanup, so 1068 and 1063 give these texts.
        QCOMPARE(inner->windowTitle(), QStringLiteral("Datasets"));
        QCOMPARE(label->text(), QStringLiteral("Meter:"));
    }
};

QTEST_MAIN(TestLocalizeForm)
#include "tst_localizeform.moc"
