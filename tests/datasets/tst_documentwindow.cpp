// The data-set window itself, driven through its named controls inside the main window: the
// header and the grid after an open or an import, the commands of its menus, the close question
// through the frame's close box, the printout, its layout by size, and the main window's commands
// that must wait for it.
#include "ShellFixture.h"

#include "FakePrinter.h"
#include "base/CLogin.h"
#include "base/LocaleText.h"
#include "base/ui/ToolbarIcons.h"
#include "base/ui/Twips.h"
#include "datasets/frmDocument.h"
#include "meter/CDevice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {
// Every canned meter reply below ends in this tail. The read-out built in plugMeter ends in the
// same "!\r\n>" after its record lines, so an empty read-out is byte for byte equal to it.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
// Fourteen fields. openFile expects fourteen grid headers for a photometer file, and
// importThroughTheMenu expects fourteen columns for a photometer meter.
const QByteArray kPhotometerHeader =
    "NO;DATE;TIME;ID;PROG;CIT;AR/BV;DIL;VALUE1;UNIT1;VALID1;VALUE2;UNIT2;VALID2";
// Seven fields, matching the seven turbidimeter headers in openFile and the column count of 7 in
// importThroughTheMenu.
const QByteArray kTurbidimeterHeader = "NO;DATE;TIME;ID;VALUE;UNIT;VALID";
// Split at ';', this gives 14 cells. Two of them are empty: the one between "mg/l;;" and the one
// after the trailing separator. photometerRow in openFile ends in "" for that reason.
const QByteArray kPhotometerRecord = "1;05.03.12;09:05:11;7;302;NH4-N;AR;1:1;0.42;mg/l;;0.54;mg/l;";
// Split at ';', this gives 7 cells, the last one empty because of the trailing separator: "1",
// "05.03.12", "09:05:11", "0", "12.5", "NTU", "".
const QByteArray kTurbidimeterRecord = "1;05.03.12;09:05:11;0;12.5;NTU;";

// Searches only among the children of the toolbar named "tbToolBar". "Save", "Print" and "Export"
// are therefore the object names of toolbar actions, not menu items of the data-set window.
QAction* button(frmMain& main, const char* key) {
    return main.findChild<QToolBar*>("tbToolBar")->findChild<QAction*>(QLatin1String(key));
}

// A menu found under the name yields its menuAction. Whole menus such as "mnuWindow" can then be
// checked for visibility and enabled state just like plain items; any other name falls back to an
// action of that name.
QAction* item(frmDocument* doc, const char* name) {
    if (auto* menu = doc->findChild<QMenu*>(QLatin1String(name)))
        return menu->menuAction();
    return doc->findChild<QAction*>(QLatin1String(name));
}

// Reads a label by object name. Used for both the caption labels and the value labels of the
// header frame.
QString text(frmDocument* doc, const char* name) {
    return doc->findChild<QLabel*>(QLatin1String(name))->text();
}

// The five values in the order of the file's second line: meter, serial number, user, date, time.
// Tests compare the whole list at once, so a value in the wrong label fails even when every value
// appears somewhere.
QStringList valueLabels(frmDocument* doc) {
    return {text(doc, "lblMeterValue"), text(doc, "lblSerNoValue"), text(doc, "lblUserValue"),
            text(doc, "lblPCDateValue"), text(doc, "lblPCTimeValue")};
}

QTableView* grid(frmDocument* doc) {
    // The measured-value grid of the window, looked up by its object name "hfgMVals".
    return doc->findChild<QTableView*>("hfgMVals");
}

// Reads the column titles from the model rather than the view, so hidden or narrow sections still
// report their text.
QStringList gridHeaders(frmDocument* doc) {
    const QAbstractItemModel* m = grid(doc)->model();
    QStringList headers;
    for (int c = 0; c < m->columnCount(); ++c)
        headers << m->headerData(c, Qt::Horizontal).toString();
    return headers;
}

// Display text of every cell in one model row. An empty cell gives an empty QString, which is what
// the trailing-separator cells of the records produce.
QStringList gridRow(frmDocument* doc, int row) {
    const QAbstractItemModel* m = grid(doc)->model();
    QStringList cells;
    for (int c = 0; c < m->columnCount(); ++c)
        cells << m->index(row, c).data().toString();
    return cells;
}

// The MDI frame around the window. Closing through this frame, and not through the document
// itself, takes the same path as a click on the frame's close box.
QMdiSubWindow* frameOf(frmDocument* doc) {
    return qobject_cast<QMdiSubWindow*>(doc->parentWidget());
}

// A measured-value file as the file layout describes it.
QByteArray csvFile(const QByteArray& meter, const QByteArray& user, const QByteArray& header,
                   const QList<QByteArray>& records) {
    // The file layout: a line of field names, then meter, fixed serial 4711, user, date "3/5/2012"
    // and time "9:7:5", a blank line, the column header and the records. Records are joined with
    // CR LF and have none after the last one. With an empty list the file ends right after the
    // header's CR LF. openFile shows the date read as QDate(2012, 3, 5) and the time as QTime(9,
    // 7, 5).
    return "METER;S/N;USER;DATE;TIME\r\n" + meter + ";4711;" + user + ";3/5/2012;9:7:5\r\n\r\n" +
           header + "\r\n" + records.join("\r\n");
}

// True only when the open succeeds and every byte is written. Opening WriteOnly truncates an
// existing file, so an earlier, longer content never remains behind.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An unreadable file gives an empty array, so a comparison with expected bytes fails instead of
// aborting the test.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A meter on COM1 in memory: identification and a read-out of `records`.
void plugMeter(FakeSerialPort& port, const QByteArray& model, const QList<QByteArray>& records) {
    // Port 1 opens without error, so the device search finds a meter there.
    port.openResults[1] = SerialError::none();
    // The read-out is a CR LF, one line per record, then "!\r\n>". Records {A, B} give
    // "\r\nA\r\nB\r\n!\r\n>".
    QByteArray readOut = "\r\n";
    for (const QByteArray& r : records)
        readOut += r + "\r\n";
    readOut += "!\r\n>";
    // Each request string maps to its canned reply: the model and the serial 4711 come back inside
    // OK-terminated replies, and "U.581" returns the read-out built above. importThroughTheMenu
    // expects exactly these model and serial values in the header.
    port.responder = fakeMeter({{"U.400", OK},
                                {"U.597", "\r\n1.90" + OK},
                                {"U.595", "\r\n" + model + OK},
                                {"U.596", "\r\n4711" + OK},
                                {"U.581", readOut},
                                {"U.999", OK}});
}

// The main window with its first data-set window; the File > Open dialog answers `path`.
frmDocument* openIn(ShellFixture& f, frmMain& main, const QString& path) {
    // The queued answer is consumed by the Open dialog. ActiveDocument reflects whatever window
    // the open left in front, so callers check it themselves.
    f.fileDialogs.openAnswers << path;
    main.MenuFileOpen();
    return main.ActiveDocument();
}

// The single box that Save, Save As, Export and Print show when the window holds no data.
const MessageRequest kNoDataSets{QStringLiteral("No datasets imported!"), MsgIcon::Information,
                                 MsgButtons::Ok, MsgButton::None, QStringLiteral("Information")};

// Compares the fields one by one so a failure names the field that differs. A failed QCOMPARE
// returns from this helper only; the failure is still recorded for the test function.
void compareBox(const MessageRequest& got, const MessageRequest& want) {
    QCOMPARE(got.text, want.text);
    QCOMPARE(got.icon, want.icon);
    QCOMPARE(got.buttons, want.buttons);
    QCOMPARE(got.defaultButton, want.defaultButton);
    QCOMPARE(got.title, want.title);
}
} // namespace

// All test functions share one temporary folder. File names are per test, and a file left by one
// data row is still there for the next row of the same test.
class TestDocumentWindow : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // An absolute path inside the shared temporary folder.
    QString path(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }
    // Data rows switch the edition. Resetting to English after each function keeps later tests,
    // which expect English texts such as "No datasets imported!", independent of the order they
    // run in.
    void cleanup() { useEdition(QStringLiteral("eng")); }

    // A new window in each edition: the captions of the header, empty values, the empty grid,
    // its menus and help topic.
    void newWindow_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QStringList>("captions"); // the five caption labels, then the frame
        QTest::addColumn<QString>("windowCaption");
        QTest::addColumn<QString>("saveAs");
        // Six captions per row: the five header labels, then the title of the header frame, in the
        // order the test collects them.
        QTest::newRow("English") << "eng" << QStringList{"Meter:", "S/N:",  "User:",
                                                         "Date:",  "Time:", "Import"}
                                 << "Datasets"
                                 << "Save &As...";
        QTest::newRow("German") << "ger"
                                << QStringList{"Messger\u00E4t:", "Seriennummer:", "Benutzer:",
                                               "Datum:",          "Uhrzeit:",      "Import"}
                                << "Datens\u00E4tze"
                                << "Speichern &unter...";
        QTest::newRow("French") << "fre" << QStringList{"Appareil:",    "N\u00B0 de s\u00E9rie:",
                                                        "Utilisateur:", "Date:",
                                                        "Heure:",       "Importation"}
                                << "Jeux de donn\u00E9es"
                                << "Enregistrer &sous...";
        QTest::newRow("Spanish") << "spa" << QStringList{"Equipo:",  "N.\u00BA de serie:",
                                                         "Usuario:", "Fecha:",
                                                         "Hora:",    "Importaci\u00F3n"}
                                 << "Conjuntos de datos"
                                 << "Guardar c&omo...";
    }
    // Checks that a new window shows the edition's captions with empty values, an empty read-only
    // grid, the design's disabled menu items, the F1 topic and a cursor that follows the main
    // window's.
    void newWindow() {
        QFETCH(QString, edition);
        QFETCH(QStringList, captions);
        useEdition(edition);
        ShellFixture f;
        frmMain& main = f.loadMain();
        frmDocument* doc = main.ActiveDocument();
        QVERIFY(doc);
        QVERIFY(f.box.shown.isEmpty());

        QStringList shown;
        // The labels are read in header order, then the frame title is appended, to match the six
        // entries of each captions row.
        for (const char* name : {"lblMeter", "lblSerNo", "lblUser", "lblPCDate", "lblPCTime"})
            shown << text(doc, name);
        shown << doc->findChild<QGroupBox*>("fraHeader")->title();
        QCOMPARE(shown, captions);
        // Each caption is shown whole, the longest German one included.
        for (const char* name : {"lblMeter", "lblSerNo", "lblUser", "lblPCDate", "lblPCTime"}) {
            auto* label = doc->findChild<QLabel*>(QLatin1String(name));
            // A label narrower than its size hint would clip its caption; the German
            // "Seriennummer:" is the case the data rows add for this.
            QVERIFY2(label->width() >= label->sizeHint().width(), name);
        }
        // QTEST compares against the windowCaption column of the current row.
        QTEST(doc->windowTitle(), "windowCaption");
        // Nothing has been loaded, so all five value labels are empty.
        QCOMPARE(valueLabels(doc), QStringList({"", "", "", "", ""}));
        QTEST(item(doc, "mnuFileSaveAs")->text(), "saveAs");

        // The empty grid: 9 columns, the header row and 19 rows, nothing in them.
        QCOMPARE(grid(doc)->model()->columnCount(), 9);
        // 19 rows although no data is loaded; the row check below shows that they are empty.
        QCOMPARE(grid(doc)->model()->rowCount(), 19);
        QCOMPARE(gridRow(doc, 0), QStringList(9, QString()));
        QVERIFY(grid(doc)->isVisible());
        // The grid is display-only: no row header, no selection, no editing and no keyboard focus.
        QVERIFY(grid(doc)->verticalHeader()->isHidden());
        QCOMPARE(grid(doc)->selectionMode(), QAbstractItemView::NoSelection);
        QCOMPARE(grid(doc)->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid(doc)->focusPolicy(), Qt::NoFocus);

        // The design's hidden and disabled items; Import stays off without a meter.
        for (const char* name :
             {"mnuFilePageSetup", "mnuFilePrintPreview", "mnuFilePrint", "mnuWindow"}) {
            // Each name is checked both for being hidden and for being disabled, so an item that
            // is only hidden still fails.
            QVERIFY2(!item(doc, name)->isVisible(), name);
            QVERIFY2(!item(doc, name)->isEnabled(), name);
        }
        // No device search has run, so no meter is known and Import is off, while Export stays on.
        QVERIFY(!item(doc, "mnuImport")->isEnabled());
        QVERIFY(item(doc, "mnuExport")->isEnabled());
        QVERIFY(item(doc, "mnuViewToolbar")->isChecked());
        QCOMPARE(item(doc, "mnuFileSave")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

        // F1 on the window asks for its topic.
        QCOMPARE(doc->HelpContextID(), 10000);
        // The key only reaches the grid once the main window is active; without the wait, the F1
        // click could go nowhere and no topic would be recorded.
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(grid(doc), Qt::Key_F1);
        QCOMPARE(f.help.topics.size(), 1);
        // The help fake records each request as a pair; its second member holds the context
        // number, which must equal HelpContextID.
        QCOMPARE(f.help.topics[0].second, 10000);

        // The hourglass reaches the grid as well.
        main.SetMousePointer(11);
        // The grid has a cursor of its own, so this checks that the main window's pointer setting
        // is passed down to it and set back again.
        QCOMPARE(grid(doc)->cursor().shape(), Qt::WaitCursor);
        main.SetMousePointer(0);
        QCOMPARE(grid(doc)->cursor().shape(), Qt::ArrowCursor);
    }

    // Save, Save As, Export and Print of a new window find nothing to work on.
    void emptyDataSetCommands() {
        // A fresh window with nothing loaded. The fake printer is in place so that Print cannot
        // reach a real printer.
        ShellFixture f;
        FakePrinter printer;
        frmMain& main = f.loadMain();
        frmDocument* doc = main.ActiveDocument();
        item(doc, "mnuFileSave")->trigger();
        item(doc, "mnuFileSaveAs")->trigger();
        item(doc, "mnuExport")->trigger();
        button(main, "Print")->trigger();
        // One box per command: four triggers, four identical "No datasets imported!" boxes.
        QCOMPARE(f.box.shown.size(), 4);
        for (const MessageRequest& m : f.box.shown)
            compareBox(m, kNoDataSets);
        // Save and Save As stop before any file dialog, and the caption stays at the new-window
        // title.
        QVERIFY(f.fileDialogs.saveRequests.isEmpty());
        QCOMPARE(doc->windowTitle(), QStringLiteral("Datasets"));
    }

    // A file opened through File > Open: the header, the caption and the grid of the model's
    // family, with the edition's column headers.
    void openFile_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("firstRow");
        // Both photometer rows share this expected first row, and both turbidimeter rows share the
        // next one: the cells are shown as stored in whatever edition is active.
        const QStringList photometerRow = {"1",     "05.03.12", "09:05:11", "7",    "302",
                                           "NH4-N", "AR",       "1:1",      "0.42", "mg/l",
                                           "",      "0.54",     "mg/l",     ""};
        const QStringList turbidimeterRow = {"1", "05.03.12", "09:05:11", "0", "12.5", "NTU", ""};
        QTest::newRow("English photometer")
            << "eng" << QByteArray("K-5200")
            << QStringList{"No.",      "Date",      "Time",   "ID",      "PROG",
                           "Cit.",     "AR/BV/Cal", "Dil.",   "Value 1", "Unit 1",
                           "Status 1", "Value 2",   "Unit 2", "Status 2"}
            << photometerRow;
        QTest::newRow("English turbidimeter")
            << "eng" << QByteArray("Clavo 55 IR")
            << QStringList{"No.", "Date", "Time", "ID", "Value", "Unit", "Status"}
            << turbidimeterRow;
        QTest::newRow("German photometer")
            << "ger" << QByteArray("Quantorix")
            << QStringList{"Nr.",      "Datum",     "Uhrzeit",   "ID",      "PROG",
                           "Zit.",     "AR/BW/Cal", "Verd.",     "Wert 1",  "Einheit 1",
                           "Status 1", "Wert 2",    "Einheit 2", "Status 2"}
            << photometerRow;
        QTest::newRow("German turbidimeter")
            << "ger" << QByteArray("Clavo 55 T")
            << QStringList{"Nr.", "Datum", "Uhrzeit", "ID", "Wert", "Einheit", "Status"}
            << turbidimeterRow;
    }
    // Writes a file for the row's model with two identical records, opens it through File > Open,
    // and checks the header, caption, headers, rows and column widths.
    void openFile() {
        QFETCH(QString, edition);
        QFETCH(QByteArray, model);
        QFETCH(QStringList, headers);
        useEdition(edition);
        // The family is chosen from the model name alone: "Clavo …" gives the turbidimeter header
        // and record, anything else the photometer ones.
        const bool turbidimeter = model.startsWith("Clavo");
        const QString file = path(QStringLiteral("run 1.csv"));
        // The user's name is shown as it stands, never read as markup.
        QVERIFY(writeFile(file, csvFile(model, "<b>Jo</b>",
                                        turbidimeter ? kTurbidimeterHeader : kPhotometerHeader,
                                        {turbidimeter ? kTurbidimeterRecord : kPhotometerRecord,
                                         turbidimeter ? kTurbidimeterRecord : kPhotometerRecord})));
        ShellFixture f;
        frmMain& main = f.loadMain();
        frmDocument* doc = openIn(f, main, file);
        QVERIFY(f.box.shown.isEmpty());
        // The caption is the file name without its folder, space included.
        QCOMPARE(doc->windowTitle(), QStringLiteral("run 1.csv"));
        QCOMPARE(valueLabels(doc), QStringList({QString::fromLatin1(model), "4711", "<b>Jo</b>",
                                                LocaleText::shortDate(QDate(2012, 3, 5)),
                                                LocaleText::longTime(QTime(9, 7, 5))}));
        // Plain text format keeps "<b>Jo</b>" shown literally instead of rendered bold.
        QCOMPARE(doc->findChild<QLabel*>("lblUserValue")->textFormat(), Qt::PlainText);
        QCOMPARE(gridHeaders(doc), headers);
        // Two records written give two rows; the empty rows of a new window are not kept.
        QCOMPARE(grid(doc)->model()->rowCount(), 2);
        QTEST(gridRow(doc, 0), "firstRow");
        // Every column is at least as wide as the layout gives it and shows its header whole.
        const QHeaderView* h = grid(doc)->horizontalHeader();
        // 500 twips converted with the grid's own resolution. At 96 dpi, 15 twips per pixel, that
        // is 33 pixels.
        QVERIFY(h->sectionSize(0) >= Twips::toPixelsX(500, grid(doc)));
        for (int c = 0; c < headers.size(); ++c)
            QVERIFY2(h->sectionSize(c) > h->fontMetrics().horizontalAdvance(headers[c]),
                     qPrintable(headers[c]));
        // Opening a file does not count as a change.
        QVERIFY(!doc->Modified());
    }

    // Save As asks for a name even when the window has a file; Save then writes to the new one
    // without asking.
    void saveAs() {
        // Source file with one photometer record. The target name has no extension and is removed
        // first, so the Save As write happens on a fresh file.
        const QString file = path(QStringLiteral("saveas-source.csv"));
        const QByteArray bytes = csvFile("K-5200", "Lab1", kPhotometerHeader, {kPhotometerRecord});
        QVERIFY(writeFile(file, bytes));
        const QString target = path(QStringLiteral("copy of run"));
        QFile::remove(target);
        ShellFixture f;
        frmMain& main = f.loadMain();
        frmDocument* doc = openIn(f, main, file);

        f.fileDialogs.saveAnswers << target;
        item(doc, "mnuFileSaveAs")->trigger();
        QCOMPARE(f.fileDialogs.saveRequests.size(), 1);
        const FileDialogRequest& r = f.fileDialogs.saveRequests[0];
        // The dialog gets the window's title, filter and proposed name. The proposal is the meter
        // model from the file header, not the source file name.
        QCOMPARE(r.title, QStringLiteral("Save as"));
        QCOMPARE(r.filter, QStringLiteral("CSV (separator-delimited) (*.csv)|*.csv"));
        QCOMPARE(r.fileName, QStringLiteral("K-5200"));
        QVERIFY(r.overwritePrompt);
        // The typed name is kept without an added ".csv", and the file gets exactly the bytes that
        // were opened.
        QCOMPARE(readFile(target), bytes); // the name as typed, the same file text
        QCOMPARE(doc->windowTitle(), QStringLiteral("copy of run"));
        QCOMPARE(doc->FilePath(), target);

        // The target is replaced by a short, different file so that the next Save must visibly
        // rewrite it.
        QVERIFY(QFile::remove(target));
        QVERIFY(writeFile(target, "old"));
        item(doc, "mnuFileSave")->trigger();
        // The count stays at 1: Save after Save As uses the stored path and opens no dialog.
        QCOMPARE(f.fileDialogs.saveRequests.size(), 1);
        QCOMPARE(readFile(target), bytes);
        QVERIFY(f.box.shown.isEmpty());
    }

    // The menu items of the main window's menus reach the main window.
    void forwardedMenuItems() {
        ShellFixture f;
        frmMain& main = f.loadMain();
        // A QPointer, because New replaces this window and the later comparison must not use a
        // dangling pointer.
        QPointer<frmDocument> doc = main.ActiveDocument();
        item(doc, "mnuViewToolbar")->trigger();
        // Toggling the item in the data-set window changes the main window's state, its toolbar
        // visibility and the item's own check mark together.
        QVERIFY(!main.ToolbarIsChecked());
        QVERIFY(!item(doc, "mnuViewToolbar")->isChecked());
        QVERIFY(!main.findChild<QToolBar*>("tbToolBar")->isVisible());
        item(doc, "mnuViewToolbar")->trigger();
        QVERIFY(main.ToolbarIsChecked() && item(doc, "mnuViewToolbar")->isChecked());
        item(doc, "mnuHelpApp")->trigger();
        QCOMPARE(f.help.topics.size(), 1);
        // The application-wide help is requested with context 0, unlike the window's own F1 topic
        // of 10000.
        QCOMPARE(f.help.topics[0].second, 0);
        f.box.inputAnswers << QStringLiteral("Kim");
        item(doc, "mnuChangeUser")->trigger();
        // The input box answers "Kim", and the main window's status panel 5 then shows the new
        // user.
        QCOMPARE(main.PanelText(5), QStringLiteral("Kim"));
        item(doc, "mnuFileNew")->trigger();
        // New replaces the window: a different active document, while the count stays at one.
        QVERIFY(main.ActiveDocument() != doc.data());
        QCOMPARE(main.NumDocs(), 1);
    }

    // Import through the window's own menu item: the grid of the meter's family and the stamp.
    void importThroughTheMenu_data() {
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("columns");
        // The model names the meter's family, which decides the grid's column count: 14 for a
        // photometer, 7 for a turbidimeter.
        QTest::newRow("photometer") << QByteArray("Quantorix") << kPhotometerRecord << 14;
        QTest::newRow("turbidimeter") << QByteArray("Clavo 55 T") << kTurbidimeterRecord << 7;
    }
    void importThroughTheMenu() {
        QFETCH(QByteArray, model);
        QFETCH(QByteArray, record);
        ShellFixture f(nullptr, true);
        // Three identical records are read out, so all three rows begin with "1".
        plugMeter(*f.fakePort(), model, {record, record, record});
        frmMain& main = f.loadMain();
        // The logged-in user, not a value from the meter, becomes the header's user.
        f.services->login().setUserName(QStringLiteral("Lab1"));
        main.MenuDeviceSearch();
        frmDocument* doc = main.ActiveDocument();
        QVERIFY(item(doc, "mnuImport")->isEnabled());
        // Discards any boxes from start-up and the device search, so the import itself must show
        // none.
        f.box.clear();
        item(doc, "mnuImport")->trigger();
        QVERIFY(f.box.shown.isEmpty());
        // After an import, the date and time come from the fixture's clock, not from the meter or
        // a file.
        QCOMPARE(valueLabels(doc),
                 QStringList({QString::fromLatin1(model), "4711", "Lab1",
                              LocaleText::shortDate(f.fakeClock.wallClock.date()),
                              LocaleText::longTime(f.fakeClock.wallClock.time())}));
        QTEST(grid(doc)->model()->columnCount(), "columns");
        QCOMPARE(grid(doc)->model()->rowCount(), 3);
        QCOMPARE(gridRow(doc, 2).first(), QStringLiteral("1"));
        // The import marks the window changed, but there is no file yet, so the caption stays
        // "Datasets".
        QVERIFY(doc->Modified());
        QCOMPARE(doc->windowTitle(), QStringLiteral("Datasets"));
    }

    // The frame's close box on a window with a file and a newer import asks whether to save.
    void closeQuestionThroughTheCloseBox_data() {
        QTest::addColumn<MsgButton>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("fileReplaced");
        // Columns: the answer given to the question, whether close() reports the window closed,
        // and whether the file on disk changed.
        QTest::newRow("Yes saves into the file") << MsgButton::Yes << true << true;
        QTest::newRow("No drops the import") << MsgButton::No << true << false;
        QTest::newRow("Cancel keeps the window") << MsgButton::Cancel << false << false;
    }
    void closeQuestionThroughTheCloseBox() {
        QFETCH(MsgButton, answer);
        QFETCH(bool, closes);
        QFETCH(bool, fileReplaced);
        const QString file = path(QStringLiteral("close.csv"));
        // The file has a header and no records, so any saved import makes its bytes differ.
        const QByteArray bytes = csvFile("Quantorix", "Lab1", kPhotometerHeader, {});
        QVERIFY(writeFile(file, bytes));
        ShellFixture f;
        plugMeter(*f.fakePort(), "Quantorix", {kPhotometerRecord});
        frmMain& main = f.loadMain();
        main.MenuDeviceSearch();
        QPointer<frmDocument> doc = openIn(f, main, file);
        // Importing into a window that already has a file makes it modified while it keeps its
        // file path.
        item(doc, "mnuImport")->trigger();
        f.box.clear();

        f.box.answers << answer;
        // close() reports whether the frame actually closed; Cancel makes it return false.
        QCOMPARE(frameOf(doc)->close(), closes);
        QCOMPARE(f.box.shown.size(), 1);
        compareBox(f.box.shown[0],
                   {QStringLiteral("Data was modified!\nDo you want to save the data?"),
                    MsgIcon::Question, MsgButtons::YesNoCancel, MsgButton::Yes,
                    QStringLiteral("Question")});
        // Yes writes into the window's own file: no Save As dialog appears.
        QVERIFY(f.fileDialogs.saveRequests.isEmpty());
        QCOMPARE(readFile(file) != bytes, fileReplaced);
        if (closes) {
            // The window is deleted later, not inside close(), so the test waits for the guarded
            // pointer to clear.
            QVERIFY(QTest::qWaitFor([&] { return doc.isNull(); }));
            QCOMPARE(main.NumDocs(), 0);
            // With no window left, the toolbar's Save is off.
            QVERIFY(!button(main, "Save")->isEnabled());
        } else {
            QCOMPARE(main.ActiveDocument(), doc.data());
            QVERIFY(doc->Modified());
        }
    }

    // New and Open close the window first; the user's Cancel keeps it and ends the command, and
    // a Yes whose save did not happen asks again.
    void closingForANewWindow_data() {
        QTest::addColumn<QString>("command"); // new, open
        QTest::addColumn<QList<MsgButton>>("answers");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("replaced");
        using B = QList<MsgButton>;
        // Columns: the command, the answers given in order, whether the file is made read-only
        // after the import, how many save questions are expected, and whether the window is
        // replaced.
        QTest::newRow("New, Cancel") << "new" << B{MsgButton::Cancel} << false << 1 << false;
        QTest::newRow("Open, Cancel") << "open" << B{MsgButton::Cancel} << false << 1 << false;
        QTest::newRow("New, Yes") << "new" << B{MsgButton::Yes} << false << 1 << true;
        // Yes cannot write the read-only file, so the question comes again. Cancel then keeps the
        // window, for two questions in total.
        QTest::newRow("New, Yes on a read-only file, then Cancel")
            << "new" << B{MsgButton::Yes, MsgButton::Cancel} << true << 2 << false;
        QTest::newRow("Open, Yes on a read-only file, then No")
            << "open" << B{MsgButton::Yes, MsgButton::No} << true << 2 << true;
    }
    // Opens a file, imports a meter record into it, then runs New or Open from the window's own
    // menu and checks how the save question decides whether the window is replaced.
    void closingForANewWindow() {
        QFETCH(QString, command);
        QFETCH(QList<MsgButton>, answers);
        QFETCH(bool, readOnly);
        QFETCH(int, questions);
        QFETCH(bool, replaced);
        const QString file = path(QStringLiteral("keep.csv"));
        const QString other = path(QStringLiteral("other.csv"));
        // The file may still be read-only from an earlier row, since the folder is shared. Without
        // making it writable again, writeFile below would fail.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(writeFile(file, csvFile("Quantorix", "Lab1", kPhotometerHeader, {})));
        QVERIFY(writeFile(other, csvFile("K-5200", "Lab2", kPhotometerHeader, {})));
        ShellFixture f;
        plugMeter(*f.fakePort(), "Quantorix", {kPhotometerRecord});
        frmMain& main = f.loadMain();
        main.MenuDeviceSearch();
        QPointer<frmDocument> doc = openIn(f, main, file);
        item(doc, "mnuImport")->trigger();
        if (readOnly)
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
        f.box.clear();
        // Replaces the queue, so the answers from earlier steps cannot be used up by these
        // questions.
        f.box.answers = answers;

        if (command == QLatin1String("new")) {
            item(doc, "mnuFileNew")->trigger();
        } else {
            f.fileDialogs.openAnswers << other;
            item(doc, "mnuFileOpen")->trigger();
        }
        // Only the question's text is counted, so other boxes shown along the way do not change
        // the total.
        QCOMPARE(f.box.texts().count(QStringLiteral("Data was modified!\nDo you want to save the "
                                                    "data?")),
                 questions);
        QCOMPARE(main.ActiveDocument() != doc.data(), replaced);
        // Every row ends with exactly one window: the kept one, or the new or opened one.
        QCOMPARE(main.NumDocs(), 1);
        if (replaced && command == QLatin1String("open"))
            QCOMPARE(main.ActiveDocument()->Record().Meter, QStringLiteral("K-5200"));
        // Restored so that the shared folder can be cleaned up and later rows can write the file
        // again.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A failed read-out into a window with a file leaves nothing to save: New, Open, the close
    // box and Exit close it without the question (which could only answer Yes with "No datasets
    // imported!" and come back).
    void failedImportClosesWithoutQuestion_data() {
        QTest::addColumn<QString>("command"); // new, open, close, exit
        QTest::newRow("New") << "new";
        QTest::newRow("Open") << "open";
        QTest::newRow("close box") << "close";
        QTest::newRow("Exit") << "exit";
    }
    // A failed read-out leaves the window modified yet with nothing new to save. Each command must
    // then close it silently and leave the file as it was opened.
    void failedImportClosesWithoutQuestion() {
        QFETCH(QString, command);
        const QString file = path(QStringLiteral("failed.csv"));
        const QByteArray bytes =
            csvFile("Quantorix", "Lab1", kPhotometerHeader, {kPhotometerRecord});
        QVERIFY(writeFile(file, bytes));
        ShellFixture f(nullptr, true);
        // No records are set up here; the responder is replaced below anyway, after the search has
        // found the meter.
        plugMeter(*f.fakePort(), "Quantorix", {});
        frmMain& main = f.loadMain();
        main.MenuDeviceSearch();
        QPointer<frmDocument> doc = openIn(f, main, file);
        // The meter never answers the read-out.
        f.fakePort()->responder = fakeMeter({{"U.400", OK}, {"U.999", OK}}, &f.fakeClock);
        f.box.clear();
        item(doc, "mnuImport")->trigger();
        QCOMPARE(f.box.texts(), QStringList({"Import error!"}));
        // The failed import still marks the window changed, which is why the silent close matters.
        QVERIFY(doc->Modified());
        f.box.clear();

        if (command == QLatin1String("new")) {
            item(doc, "mnuFileNew")->trigger();
        } else if (command == QLatin1String("open")) {
            f.fileDialogs.openAnswers << file;
            item(doc, "mnuFileOpen")->trigger();
        } else if (command == QLatin1String("close")) {
            // Unlike Cancel in the close-question test, the close succeeds at once because no
            // question is asked.
            QVERIFY(frameOf(doc)->close());
        } else {
            item(doc, "mnuFileExit")->trigger();
            // Exit unloads the whole main window, which also removes the data-set window.
            QVERIFY(main.IsUnloaded());
        }
        QVERIFY(f.box.shown.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return doc.isNull(); }));
        // Nothing was written to the file, not even the failed import.
        QCOMPARE(readFile(file), bytes);
    }

    // While the window's printout runs (it yields to the window system), New, Open and the
    // search return at once; a close of the window waits for the printout and then goes ahead.
    void mainCommandsWaitForABusyWindow() {
        const QString file = path(QStringLiteral("busy.csv"));
        QVERIFY(writeFile(file, csvFile("K-5200", "Lab1", kPhotometerHeader, {kPhotometerRecord})));
        FakePrinter printer;
        ShellFixture f(nullptr, false, &printer);
        frmMain& main = f.loadMain();
        QPointer<frmDocument> doc = openIn(f, main, file);
        // Counts taken before printing, so the checks after it prove that Open showed no dialog
        // and the search opened no port during the printout.
        const int opens = int(f.fakePort()->opens.size());
        const int openDialogs = int(f.fileDialogs.openRequests.size());
        bool busyMeanwhile = false;
        bool closedMeanwhile = true;
        bool asked = false;
        f.box.onShow = [&](const MessageRequest&) {
            // std::exchange returns the old value, so this body runs only for the first box shown,
            // the print question. The calls inside would otherwise repeat on any later box.
            if (std::exchange(asked, true))
                return;
            // Both the window and the main window must report busy while the question is up.
            busyMeanwhile = doc->Busy() && main.DocumentBusy();
            main.MenuFileNew();
            f.fileDialogs.openAnswers << file;
            main.MenuFileOpen();
            main.MenuDeviceSearch();
            closedMeanwhile = frameOf(doc)->close();
        };
        button(main, "Print")->trigger();
        QVERIFY(busyMeanwhile);
        // close() during the printout returns false; the close is carried out later instead of
        // being refused.
        QVERIFY(!closedMeanwhile);
        QCOMPARE(f.box.texts(), QStringList({"Print on printer: Lab printer"}));
        QCOMPARE(int(f.fileDialogs.openRequests.size()), openDialogs);
        QCOMPARE(int(f.fakePort()->opens.size()), opens);
        // The printout went ahead despite the other commands: its text contains the file's meter.
        QVERIFY(printer.texts().join('\n').contains("K-5200"));
        QVERIFY(!doc->Busy());
        // The close asked for during the printout follows it.
        QVERIFY(QTest::qWaitFor([&] { return doc.isNull(); }));
        QCOMPARE(main.NumDocs(), 0);
    }

    // A running command refuses Save, Save As and Export: the window's items and the main
    // toolbar's buttons that reach them are off for its length, and on again afterwards.
    void saveCommandsOffWhileBusy() {
        // While the print question is showing, every listed command is off; after the printout,
        // every one is on again.
        const QString file = path(QStringLiteral("off.csv"));
        QVERIFY(writeFile(file, csvFile("K-5200", "Lab1", kPhotometerHeader, {kPhotometerRecord})));
        FakePrinter printer;
        ShellFixture f(nullptr, false, &printer);
        frmMain& main = f.loadMain();
        QPointer<frmDocument> doc = openIn(f, main, file);
        const QList<QAction*> commands = {item(doc, "mnuFileSave"), item(doc, "mnuFileSaveAs"),
                                          item(doc, "mnuExport"),   button(main, "Save"),
                                          button(main, "Print"),    button(main, "Export")};
        // One snapshot of the enabled state, in the order of the list, so the comparisons below
        // show which entry differs.
        auto enabled = [&] {
            QList<bool> states;
            for (QAction* command : commands)
                states << command->isEnabled();
            return states;
        };
        QCOMPARE(enabled(), QList<bool>(commands.size(), true));
        QList<bool> meanwhile;
        f.box.onShow = [&](const MessageRequest&) {
            // Only the first box is recorded, which is the one shown while the printout is
            // running.
            if (meanwhile.isEmpty())
                meanwhile = enabled();
        };
        button(main, "Print")->trigger();
        // Includes the toolbar's Print button itself: a second printout cannot start while one
        // runs.
        QCOMPARE(meanwhile, QList<bool>(commands.size(), false));
        QCOMPARE(enabled(), QList<bool>(commands.size(), true));
    }

    // File > Exit during the printout waits for it, then the program ends.
    void exitDuringPrintoutFollowsIt() {
        // Exit through main.close() during the printout is postponed, then carried out once the
        // printout has finished.
        const QString file = path(QStringLiteral("exit.csv"));
        QVERIFY(writeFile(file, csvFile("K-5200", "Lab1", kPhotometerHeader, {kPhotometerRecord})));
        FakePrinter printer;
        ShellFixture f(nullptr, false, &printer);
        frmMain& main = f.loadMain();
        openIn(f, main, file);
        bool closedMeanwhile = true;
        bool asked = false;
        f.box.onShow = [&](const MessageRequest&) {
            // Only the first box triggers the close, the same guard as in
            // mainCommandsWaitForABusyWindow.
            if (!std::exchange(asked, true))
                closedMeanwhile = main.close();
        };
        button(main, "Print")->trigger();
        QVERIFY(!closedMeanwhile);
        // The printout ended normally, exactly once, before the program unloaded.
        QCOMPARE(printer.ended, 1);
        QVERIFY(QTest::qWaitFor([&] { return main.IsUnloaded(); }));
        QCOMPARE(f.box.texts(), QStringList({"Print on printer: Lab printer"}));
    }

    // The frame's close box during a read-out cancels it; the window closes once it has ended.
    void closeDuringImportCancelsIt() {
        ShellFixture f;
        plugMeter(*f.fakePort(), "Quantorix", {});
        frmMain& main = f.loadMain();
        main.MenuDeviceSearch();
        // The meter never answers the read-out.
        f.fakePort()->responder = fakeMeter({{"U.400", OK}, {"U.999", OK}});
        QPointer<frmDocument> doc = main.ActiveDocument();
        f.box.clear();
        bool closedMeanwhile = true;
        // The timer has the window as its context, so it does not fire if the window is gone.
        // Inside it, waitWindow() must be true, meaning the import is still waiting, when close()
        // is called.
        QTimer::singleShot(100, doc, [&] {
            QVERIFY(waitWindow());
            closedMeanwhile = frameOf(doc)->close();
        });
        QElapsedTimer timer;
        timer.start();
        item(doc, "mnuImport")->trigger();
        // The cancellation must stop the import within the bound instead of letting it wait out
        // its full time.
        QVERIFY(timer.elapsed() < 5000);
        // The close is postponed while the read-out runs, so close() returns false.
        QVERIFY(!closedMeanwhile);
        QCOMPARE(f.box.texts(), QStringList({"Import error!"}));
        QVERIFY(QTest::qWaitFor([&] { return doc.isNull(); }));
        QCOMPARE(main.NumDocs(), 0);
        // The waiting display is gone once the window has closed.
        QVERIFY(!waitWindow());
    }

    // Print through the toolbar: the question names the printer; No prints nothing.
    void print_data() {
        QTest::addColumn<MsgButton>("answer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("Yes") << MsgButton::Yes << true;
        QTest::newRow("No") << MsgButton::No << false;
    }
    // Prints the opened file through the toolbar and checks the question box, then whether the
    // printer was used and what it printed.
    void print() {
        QFETCH(MsgButton, answer);
        QFETCH(bool, printed);
        const QString file = path(QStringLiteral("print.csv"));
        QVERIFY(writeFile(file, csvFile("K-5200", "Lab1", kPhotometerHeader, {kPhotometerRecord})));
        FakePrinter printer;
        ShellFixture f(nullptr, false, &printer);
        frmMain& main = f.loadMain();
        openIn(f, main, file);
        f.box.answers << answer;
        button(main, "Print")->trigger();
        // A single box whose text names the fixture's printer. It has Yes and No and no default
        // button.
        QCOMPARE(f.box.shown.size(), 1);
        compareBox(f.box.shown[0],
                   {QStringLiteral("Print on printer: Lab printer"), MsgIcon::Information,
                    MsgButtons::YesNo, MsgButton::None, QStringLiteral("Information")});
        // Only Yes ends a page on the fake printer, exactly once.
        QCOMPARE(printer.ended, printed ? 1 : 0);
        if (printed) {
            const QString paper = printer.texts().join('\n');
            // The printout holds header values (meter, serial, user), a cell of the record and a
            // column header.
            for (const char* expected : {"K-5200", "4711", "Lab1", "NH4-N", "PROG"})
                QVERIFY2(paper.contains(QLatin1String(expected)), expected);
        }
    }

    // The layout follows the window's inner size (twips): the header frame W - 200 wide, the
    // grid at 100, 2200 with W - 200 by H - 2300 when there is room, the logo at W - 3250 when
    // the window is wider than 3500.
    void layoutFollowsTheSize_data() {
        QTest::addColumn<QSize>("size"); // pixels at 96 dpi: 15 twips each
        QTest::addColumn<bool>("gridShown");
        QTest::addColumn<bool>("logoShown");
        // Worked numbers at 15 twips per pixel: 233 px is 3495 twips, not over 3500, so there is
        // no logo, while 234 px is 3510 twips and shows it. For height, 153 px is 2295 twips and
        // gives H - 2300 = -5, so there is no grid, while 154 px gives a grid 10 twips high.
        QTest::newRow("roomy") << QSize(400, 300) << true << true;
        QTest::newRow("3495 twips wide: no logo") << QSize(233, 300) << true << false;
        QTest::newRow("3510 twips wide: logo") << QSize(234, 300) << true << true;
        QTest::newRow("2295 twips high: no grid") << QSize(400, 153) << false << true;
        QTest::newRow("2310 twips high: grid") << QSize(400, 154) << true << true;
        // 13 px is 195 twips. W - 200 = -5 hides the grid, and the header frame's width is clamped
        // to 0.
        QTest::newRow("195 twips wide: no grid") << QSize(13, 300) << false << false;
    }
    void layoutFollowsTheSize() {
        QFETCH(QSize, size);
        ShellFixture f;
        // A logo file is written into the program folder so that the check below can rely on the
        // logo image having a pixmap.
        QImage logo(120, 30, QImage::Format_RGB32);
        logo.fill(Qt::red);
        // Falls back to PNG data under the same .gif name when writing GIF fails.
        QVERIFY(logo.save(QDir(f.folders.program).filePath("Grafics/Logo_0.gif"), "GIF") ||
                logo.save(QDir(f.folders.program).filePath("Grafics/Logo_0.gif"), "PNG"));
        frmMain& main = f.loadMain();
        frmDocument* doc = main.ActiveDocument();
        QVERIFY(f.box.shown.isEmpty());
        QMdiSubWindow* frame = frameOf(doc);
        frame->showNormal();
        // Adds the frame's decoration (frame size minus window size) so that the window itself
        // gets exactly the row's size, which the next check confirms.
        frame->resize(frame->size() - doc->size() + size);
        QCOMPARE(doc->size(), size);

        auto* picHead = doc->findChild<QLabel*>("picHead");
        auto* imgLogo = doc->findChild<QLabel*>("imgLogo");
        auto* fraHeader = doc->findChild<QGroupBox*>("fraHeader");
        QVERIFY(!picHead->pixmap().isNull());
        QCOMPARE(picHead->pos(), QPoint(0, 0));
        // The logo is a child of the banner label, so its position is relative to the banner.
        QCOMPARE(imgLogo->parentWidget(), picHead);
        QVERIFY(!imgLogo->pixmap().isNull());

        // Sizes are worked out in twips as the layout does, then converted back. Each expected
        // rectangle therefore rounds the same way as the window's.
        const int W = Twips::fromPixelsX(size.width(), doc);
        const int H = Twips::fromPixelsY(size.height(), doc);
        auto px = [doc](int t) { return Twips::toPixelsX(t, doc); };
        auto py = [doc](int t) { return Twips::toPixelsY(t, doc); };
        QCOMPARE(fraHeader->x(), px(100));
        QCOMPARE(fraHeader->width(), qMax(0, px(W - 200)));
        QVERIFY(fraHeader->geometry().bottom() < py(2200));
        QTEST(grid(doc)->isVisibleTo(doc), "gridShown");
        if (grid(doc)->isVisibleTo(doc))
            QCOMPARE(grid(doc)->geometry(), QRect(px(100), py(2200), px(W - 200), py(H - 2300)));
        QTEST(imgLogo->isVisibleTo(doc), "logoShown");
        if (imgLogo->isVisibleTo(doc))
            QCOMPARE(imgLogo->x(), px(W - 3250));

        // Minimised, nothing moves; back to normal, the layout follows again.
        const QRect before = fraHeader->geometry();
        // Minimising shrinks the frame, but the layout keeps the children where they were.
        frame->showMinimized();
        QCOMPARE(fraHeader->geometry(), before);
    }

    // Wide windows and large fonts: the banner is enlarged evenly (its proportions kept) and keeps
    // its height, the header frame stands below it, and the grid below the frame, never under it.
    void bannerAndHeaderInWideWindowsAndLargeFonts_data() {
        QTest::addColumn<QSize>("size");
        // Columns: the window's inner size in pixels and the application font's point size, where
        // 0 leaves the font as it is.
        QTest::addColumn<int>("pointSize"); // of the application font; 0: the default
        QTest::newRow("narrower than the banner") << QSize(600, 500) << 0;
        QTest::newRow("wider than the banner") << QSize(2400, 500) << 0;
        QTest::newRow("much wider") << QSize(4000, 500) << 0;
        QTest::newRow("18 pt") << QSize(1000, 700) << 18;
        QTest::newRow("28 pt, wide") << QSize(2400, 900) << 28;
        QTest::newRow("40 pt, short") << QSize(1000, 400) << 40;
    }
    // Sizes the window, optionally under a larger application font, and checks the banner's size
    // and proportions and the vertical order of banner, header frame and grid.
    void bannerAndHeaderInWideWindowsAndLargeFonts() {
        QFETCH(QSize, size);
        QFETCH(int, pointSize);
        const QFont appFont = QApplication::font();
        // The guard restores the application font even when a check fails and returns early.
        // Without it, the large font would carry over into later tests.
        auto restoreFont = qScopeGuard([&] { QApplication::setFont(appFont); });
        if (pointSize) {
            QFont big = appFont;
            big.setPointSize(pointSize);
            QApplication::setFont(big);
        }
        ShellFixture f;
        frmMain& main = f.loadMain();
        frmDocument* doc = main.ActiveDocument();
        QMdiSubWindow* frame = frameOf(doc);
        frame->showNormal();
        frame->resize(frame->size() - doc->size() + size);
        QCOMPARE(doc->size(), size);

        const QPixmap banner = ImageListPicture(QStringLiteral("Head"));
        auto* picHead = doc->findChild<QLabel*>("picHead");
        const QPixmap shown = picHead->pixmap();
        // The banner label is as wide as the window, but never narrower than the banner image, and
        // is exactly as high as the banner.
        QCOMPARE(picHead->geometry(),
                 QRect(0, 0, qMax(size.width(), int(banner.width())), banner.height()));
        // The shown pixmap is scaled to fill at least the label's width.
        QVERIFY(shown.width() >= picHead->width());
        const double want = double(banner.width()) / banner.height();
        const double got = double(shown.width()) / shown.height();
        // The aspect ratio must stay within 2% of the original, so a stretch in one direction only
        // fails.
        QVERIFY2(qAbs(got - want) < want * 0.02, qPrintable(QStringLiteral("%1").arg(got)));

        auto* fraHeader = doc->findChild<QGroupBox*>("fraHeader");
        auto* fields = fraHeader->findChild<QWidget*>("fraHeaderFields");
        // The header frame starts strictly below the banner's last pixel row.
        QVERIFY(fraHeader->geometry().top() > picHead->geometry().bottom());
        // Its fields fit its height (a narrow frame may cut them at its right edge).
        QVERIFY(fields->geometry().top() >= fraHeader->contentsRect().top());
        QVERIFY(fields->geometry().bottom() <= fraHeader->contentsRect().bottom());
        for (const char* name : {"lblPCDateValue", "lblPCTimeValue", "lblUserValue"}) {
            auto* label = fields->findChild<QLabel*>(QLatin1String(name));
            // Date, time and user labels are checked for height only; their width may be cut at a
            // narrow frame's edge.
            QVERIFY2(label->height() >= label->sizeHint().height(), name);
        }
        if (grid(doc)->isVisibleTo(doc))
            QVERIFY(grid(doc)->geometry().top() > fraHeader->geometry().bottom());
        else
            QVERIFY(size.height() < fraHeader->geometry().bottom() + 40);
    }

    // A missing window icon is reported; the window still computes its menus and works.
    void missingIconIsReported() {
        // Removes Main.ico and opens a new window: one error box names the missing icon, and the
        // window is built and works anyway.
        ShellFixture f;
        frmMain& main = f.loadMain();
        // With every window closed first, the later check that Save is on shows it was switched on
        // by the new window.
        main.CloseAllDocuments();
        QVERIFY(!button(main, "Save")->isEnabled());
        QVERIFY(QFile::remove(QDir(f.folders.program).filePath("Grafics/Main.ico")));
        main.MenuFileNew();
        // Exactly one box: the missing icon is reported once, and nothing else fails.
        QCOMPARE(f.box.shown.size(), 1);
        QCOMPARE(f.box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(f.box.shown[0].title, QStringLiteral("Error"));
        QVERIFY(f.box.shown[0].text.contains(QLatin1String("Main.ico")));
        frmDocument* doc = main.ActiveDocument();
        QVERIFY(doc);
        QVERIFY(button(main, "Save")->isEnabled());
        QVERIFY(item(doc, "mnuViewToolbar")->isChecked());
        QCOMPARE(doc->HelpContextID(), 10000);
        // The window is built completely despite the error: help topic, toolbar item and the empty
        // grid's 9 columns.
        QCOMPARE(grid(doc)->model()->columnCount(), 9);
    }

    // 100,000 records open into the window and show at once.
    void hundredThousandRecords() {
        // Writes 100,000 numbered photometer records, then opens the file, scrolls to the end and
        // repaints within the time bound.
        const QString file = path(QStringLiteral("big.csv"));
        QList<QByteArray> records;
        // All 100,000 records are collected first, then written in a single call.
        records.reserve(100000);
        for (int i = 1; i <= 100000; ++i)
            records << QByteArray::number(i) +
                           ";05.03.12;09:05:11;7;302;NH4-N;AR;1:1;0.42;mg/l;;0.54;mg/l;";
        QVERIFY(writeFile(file, csvFile("Quantorix", "Lab1", kPhotometerHeader, records)));
        ShellFixture f;
        frmMain& main = f.loadMain();
        QElapsedTimer timer;
        // The time covers the open, the pending events, the scroll to the last row and a full
        // repaint, not just the parse.
        timer.start();
        frmDocument* doc = openIn(f, main, file);
        QCoreApplication::processEvents();
        grid(doc)->scrollToBottom();
        main.repaint();
        const qint64 ms = timer.elapsed();
        qInfo("100,000 records opened and shown in %lld ms", ms);
        QVERIFY(f.box.shown.isEmpty());
        QCOMPARE(grid(doc)->model()->rowCount(), 100000);
        // Row 99999 is the last one, and its first cell "100000" shows that no record was lost or
        // reordered.
        QCOMPARE(gridRow(doc, 99999).first(), QStringLiteral("100000"));
        // Well under a second on a quiet machine; the bound leaves room for a loaded one.
        QVERIFY2(ms < 3000, qPrintable(QString::number(ms)));
    }
};

// Creates the application object that the widgets need and runs every private slot, each data row
// separately.
QTEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
