// A data set's whole road: the simulated meter on a pseudo-terminal pinned to COM1, the search,
// the read-out through the real serial port into the data-set window, the save, the file opened
// again in a new window, the worksheet export and the printout into a PDF file.
#include "ShellFixture.h"

#include "base/CLogin.h"
#include "base/LocaleText.h"
#include "datasets/frmDocument.h"
#include "meter/CDevice.h"
#include "platform/Ansi.h"
#include "platform/qt/QtPrinter.h"
#include "tools/metersim/MeterSim.h"

#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {
// The first record the simulated meter holds, written out by hand; the saved file must contain it
// byte for byte as its first record line, and its µg/l unit is looked for in the grid, the
// worksheet and the printout.
const QByteArray kHandRecord = MeterProfile::encode(
    QStringLiteral("1;04.03.2026;08:15:02;17;302;NH4-N;;1:1;0.42;mg/l;;0.54;\u00B5g/l;"));

// Looks the action up by object name among the children of the main window's toolbar named
// tbToolBar.
QAction* button(frmMain& main, const char* key) {
    return main.findChild<QToolBar*>("tbToolBar")->findChild<QAction*>(QLatin1String(key));
}

// Returns the text of a label found by its object name inside the data-set window.
QString label(frmDocument* doc, const char* name) {
    return doc->findChild<QLabel*>(QLatin1String(name))->text();
}

// The five header values in the order they are checked: meter model, serial number, user, PC date
// and PC time.
QStringList headerLabels(frmDocument* doc) {
    return {label(doc, "lblMeterValue"), label(doc, "lblSerNoValue"), label(doc, "lblUserValue"),
            label(doc, "lblPCDateValue"), label(doc, "lblPCTimeValue")};
}

// Every text of the grid: the header row, then each row.
QList<QStringList> gridTexts(frmDocument* doc) {
    // Reads the texts from the model behind the grid, so the comparison sees what the view
    // displays, header row first.
    const QAbstractItemModel* m = doc->findChild<QTableView*>("hfgMVals")->model();
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < m->columnCount(); ++c)
        header << m->headerData(c, Qt::Horizontal).toString();
    rows << header;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

// The 14 cells a photometer record line fills.
QStringList fields(const QByteArray& record) {
    // The record is decoded, split at ";", padded with empty strings and cut to 14 fields.
    // kHandRecord ends with ";", so its split gives exactly 14 fields, the last one empty; a
    // shorter record gets empty fields added and a longer one loses its extra fields.
    QStringList f = Ansi::decode(record).split(QLatin1Char(';'));
    while (f.size() < 14)
        f << QString();
    return f.mid(0, 14);
}

// The hand record comes first, then the generated records, so meter(250) holds 251 records and the
// imported grid has 1 + 251 rows.
MeterProfile meter(int generated) {
    MeterProfile p;
    p.model = QStringLiteral("Quantorix");
    p.serialNumber = QStringLiteral("23110457");
    p.firmware = QStringLiteral("2.05");
    p.records = {kHandRecord};
    p.records += MeterProfile::generateRecords(generated, MeterFamily::Photometer, 3);
    return p;
}

// The search on the pinned port, answered OK: the meter is online in a new data-set window.
frmDocument* searchMeter(ShellFixture& f, frmMain& main) {
    // The user name is set on the login service and on the status bar before the search, so the
    // data set's user header reads Jane.
    f.services->login().setUserName(QStringLiteral("Jane"));
    main.SetStatusBarUserName(QStringLiteral("Jane"));
    // The search runs on the port pinned to the simulator and must leave the new data-set window
    // active, which is what is returned.
    main.MenuDeviceSearch();
    return main.ActiveDocument();
}
} // namespace

class TestImportE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The English edition is used so that message texts and column headers compare against the
    // English strings below.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void importSaveReopenExportPrint() {
        // Every file of the run, the PDF included, is written into the temporary folder and goes
        // away with it.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("printout.pdf"));
        // The printer writes into the PDF file; it is handed to the fixture so that Print in the
        // main window uses it.
        QtPrinter printer(pdf);
        MeterSim sim;
        const MeterProfile profile = meter(250);
        // start gives the device path of the simulated meter, or an empty string with the reason
        // in errorString.
        const QString device = sim.start(profile);
        QVERIFY2(!device.isEmpty(), qPrintable(sim.errorString()));
        ShellFixture f(portOnSimulator(device), false, &printer);
        frmMain& main = f.loadMain();

        frmDocument* doc = searchMeter(f, main);
        // The only message box so far is the search's recognition notice.
        QCOMPARE(f.box.texts(), QStringList({"Quantorix recognized!"}));
        QVERIFY(f.services->device().Online());
        QVERIFY(doc && button(main, "Import")->isEnabled());
        QVERIFY(doc->findChild<QAction*>("mnuImport")->isEnabled());

        // Import through the toolbar, as the user does; the wait window stands meanwhile.
        bool waitSeen = false;
        // trigger() returns only when the import has finished, so this 1 ms timer can fire only
        // while the import runs the event loop; waitSeen therefore proves the wait window stood
        // during the transfer, and the checks after it prove it is gone again.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] { waitSeen |= waitWindow() != nullptr; });
        watch.start(1);
        // Clearing the simulator's log leaves only the import's commands in it, which must be
        // "U.400" and then "U.581".
        sim.clearLog();
        button(main, "Import")->trigger();
        watch.stop();
        QVERIFY(waitSeen);
        QVERIFY(!waitWindow());
        // After the import the cursor is back to the arrow and no further message box has
        // appeared.
        QCOMPARE(main.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(f.box.texts(), QStringList({"Quantorix recognized!"}));
        QStringList sent;
        for (const MeterFrame& frame : sim.receivedFrames())
            sent << QString::fromLatin1(frame.text);
        QCOMPARE(sent, QStringList({"U.400", "U.581"}));

        // The header date and time come from the record's MValDate, formatted with LocaleText the
        // way the labels show them.
        const QDateTime stamp = doc->Record().MValDate;
        QCOMPARE(headerLabels(doc),
                 QStringList({"Quantorix", "23110457", "Jane", LocaleText::shortDate(stamp.date()),
                              LocaleText::longTime(stamp.time())}));
        const QList<QStringList> imported = gridTexts(doc);
        // One header row plus 251 record rows, 14 columns each; column 4 of the header is PROG,
        // and column 12 of the first row is the µg/l unit of the hand record.
        QCOMPARE(imported.size(), 1 + 251);
        QCOMPARE(imported[0].size(), 14);
        QCOMPARE(imported[0][4], QStringLiteral("PROG"));
        QCOMPARE(imported[1][12], QStringLiteral("\u00B5g/l"));
        // Every grid row must equal the matching record's fields, in the meter's order.
        for (int r = 0; r < profile.records.size(); ++r)
            QCOMPARE(imported[r + 1], fields(profile.records[r]));
        // The imported data set counts as modified until it is saved.
        QVERIFY(doc->Modified());

        // Save: the window has no file yet, so Save asks for one.
        const QString csv = dir.filePath(QStringLiteral("run 1.csv"));
        // The fake save dialogue answers with this path; the name it was offered is checked to be
        // the meter model.
        f.fileDialogs.saveAnswers << csv;
        button(main, "Save")->trigger();
        QCOMPARE(f.fileDialogs.saveRequests.size(), 1);
        QCOMPARE(f.fileDialogs.saveRequests[0].fileName, QStringLiteral("Quantorix"));
        QCOMPARE(doc->windowTitle(), QStringLiteral("run 1.csv"));
        QVERIFY(!doc->Modified());
        QFile saved(csv);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Splitting at "\n" leaves "\r" on each CRLF line. 4 + 251 lines means file header, meter
        // line, empty line, table header, then the 251 records; a line end after the last record
        // would add an empty 256th entry, so the last record must carry none, which is why it
        // equals the raw record.
        const QList<QByteArray> lines = saved.readAll().split('\n');
        QCOMPARE(lines.size(), 4 + 251);
        QCOMPARE(lines[0], QByteArray("METER;S/N;USER;DATE;TIME\r"));
        QVERIFY(lines[1].startsWith("Quantorix;23110457;Jane;"));
        QCOMPARE(lines[3], QByteArray("NO;DATE;TIME;ID;PROG;CIT;AR/BV;DIL;VALUE1;UNIT1;VALID1;"
                                      "VALUE2;UNIT2;VALID2\r"));
        QCOMPARE(lines[4], kHandRecord + '\r');
        QCOMPARE(lines.last(), profile.records.last());

        // Open it again: a new window with the same grid and header (to the second).
        f.fileDialogs.openAnswers << csv;
        // QPointer turns null when the first window is deleted; qWaitFor runs the event loop until
        // that happens, up to its default time-out.
        QPointer<frmDocument> first = doc;
        ownMenuOf(main, doc, "mnuFileOpen")->trigger();
        frmDocument* reopened = main.ActiveDocument();
        QVERIFY(reopened != doc);
        QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }));
        // Opening the file replaces the first window instead of adding one, so a single window
        // remains.
        QCOMPARE(main.NumDocs(), 1);
        QCOMPARE(reopened->windowTitle(), QStringLiteral("run 1.csv"));
        // The reopened grid must match the imported one, and the header must match to the second,
        // because the file keeps the time only as hours, minutes and seconds.
        QCOMPARE(gridTexts(reopened), imported);
        QCOMPARE(headerLabels(reopened),
                 QStringList({"Quantorix", "23110457", "Jane", LocaleText::shortDate(stamp.date()),
                              LocaleText::longTime(stamp.time())}));
        QCOMPARE(f.box.texts(), QStringList({"Quantorix recognized!"}));

        // Export the worksheet.
        const QString xls = dir.filePath(QStringLiteral("Quantorix.xls"));
        // The export's save dialogue gets this answer; the worksheet is then read back as bytes.
        f.fileDialogs.saveAnswers << xls;
        reopened->findChild<QAction*>("mnuExport")->trigger();
        QFile sheet(xls);
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        const QByteArray biff = sheet.readAll();
        QVERIFY(biff.startsWith(QByteArray("\x09\x00", 2)));       // BOF
        QVERIFY(biff.endsWith(QByteArray("\x0A\x00\x00\x00", 4))); // EOF
        QVERIFY(biff.contains("Meter: Quantorix"));
        // The unit is searched for as a single ANSI byte before "g/l", not as UTF-8.
        QVERIFY(biff.contains("\xB5g/l"));
        // Exporting leaves the window's title, and so its file, unchanged.
        QCOMPARE(reopened->windowTitle(), QStringLiteral("run 1.csv"));

        // Print into the PDF file; the question names the printer and is answered Yes.
        f.box.clear();
        button(main, "Print")->trigger();
        QCOMPARE(f.box.texts(), QStringList({"Print on printer: " + pdf}));
        QVERIFY(QFileInfo(pdf).size() > 0);
        // The printout's text is checked only where pdftotext is installed; without it, only a
        // non-empty PDF file is required.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) {
            qInfo("pdftotext is not installed: the printout's text is not checked");
        } else {
            QProcess proc;
            // With -layout and "-" as output, pdftotext writes the page text to standard output,
            // which is read once it has finished within 30 seconds.
            proc.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            QVERIFY(proc.waitForFinished(30000));
            const QString text = QString::fromUtf8(proc.readAllStandardOutput());
            // Besides header values and units, the date field of the last record must appear, so
            // the printout reaches the end of the data.
            for (const QString& expected :
                 {QStringLiteral("Quantorix"), QStringLiteral("23110457"), QStringLiteral("Jane"),
                  QStringLiteral("NH4-N"), QStringLiteral("\u00B5g/l"), QStringLiteral("PROG"),
                  Ansi::decode(profile.records.last().split(';').at(1))})
                QVERIFY2(text.contains(expected), qPrintable(expected));
        }
    }

    // Pictures of the main window with an imported data set, for people to look at; written
    // only when KOLVAR_SCREENS names a folder.
    void screenshot_data() {
        // An empty size keeps the main window at the size it gets on its first start.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QSize>("size"); // empty: the first start's size
        QTest::newRow("English") << QStringLiteral("eng") << QSize(1100, 720);
        QTest::newRow("German") << QStringLiteral("ger") << QSize(1100, 720);
        QTest::newRow("German, first start") << QStringLiteral("ger") << QSize();
    }
    void screenshot() {
        // Without the folder variable the test is skipped, so normal runs never write pictures.
        const QString folder = qEnvironmentVariable("KOLVAR_SCREENS");
        if (folder.isEmpty())
            QSKIP("KOLVAR_SCREENS is not set");
        QFETCH(QString, edition);
        QFETCH(QSize, size);
        useEdition(edition);
        MeterSim sim;
        const QString device = sim.start(meter(60));
        QVERIFY(!device.isEmpty());
        ShellFixture f(portOnSimulator(device));
        frmMain& main = f.loadMain();
        if (!size.isEmpty())
            main.resize(size);
        frmDocument* doc = searchMeter(f, main);
        QVERIFY(doc);
        button(main, "Import")->trigger();
        // The 200 ms wait lets the window repaint after the import before it is grabbed.
        QTest::qWait(200);
        QDir().mkpath(folder);
        QVERIFY(main.grab().save(QDir(folder).filePath(
            QStringLiteral("docwin_%1_%2.png").arg(edition).arg(main.width()))));
        // Switching back to English keeps the next row and the other tests on the English texts.
        useEdition(QStringLiteral("eng"));
    }

private:
    // A File menu item of the data-set window (the menus the main window shows for it).
    static QAction* ownMenuOf(frmMain&, frmDocument* doc, const char* name) {
        // Looks the action up by object name among the data-set window's own children.
        return doc->findChild<QAction*>(QLatin1String(name));
    }
};

// QTEST_MAIN is needed here because the test drives real widgets.
QTEST_MAIN(TestImportE2E)
#include "tst_import_e2e.moc"
