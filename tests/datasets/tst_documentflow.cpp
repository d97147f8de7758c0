/*
 * Drives DocumentFlow, the command logic of one data-set window: import from a meter, open, save,
 * save as, export, print and the close question. It runs against fakes that record every call.
 * FakeHost plays the window, logging pointer changes, the wait window, captions, headers and busy
 * state. FakeServices plays the meter link and the file, export and printer services, with
 * settable results and hooks that run in the middle of an import, export or print and may call
 * back into the flow. FileServices routes save and open through CMeasVal so they reach the disk.
 * Fixture wires the fakes to a DocumentFlow, and its helpers put the window into "opened from
 * file" or "imported" states before each test checks return values, messages, dialogs, captions
 * and modified state.
 */
#include "base/LocaleText.h"
#include "base/StringTable.h"
#include "datasets/CMeasVal.h"
#include "datasets/DocumentFlow.h"
#include "meter/MeterModels.h"

#include "Fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {
// The same terminators as the model tests: the OK form with "!" and the error form with "?".
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
// Two photometer records. The second line "2;3/5/12;9:08" is closed by the CR LF at the start of
// OK, so it counts as a record.
const QByteArray TwoRecords =
    "\r\n1;3/5/12;9:07;0;901;x;A;1:1;1.5;mg/l;ok;;;\r\n2;3/5/12;9:08" + OK;

class FakeHost : public IDocumentHost {
public:
    // Logs "pointer" and the code; the import tests expect code 11 while working and 0 afterwards.
    void setMousePointer(int code) override { log << QStringLiteral("pointer %1").arg(code); }
    // Logs the text id, marks the wait window as open and returns setTextResult, which lets a test
    // make the window refuse its text.
    bool showWait(int textId) override {
        log << QStringLiteral("wait %1").arg(textId);
        waitOpen = true;
        return setTextResult;
    }
    // Closing an open wait window runs onCancel, the way the window's unload stops a running
    // read-out. A second close only logs.
    void closeWait() override {
        log << QStringLiteral("closeWait");
        if (waitOpen && onCancel)
            onCancel();
        waitOpen = false;
    }
    // Answers from linkBusy, so a test can make the link look busy before an import starts.
    bool isLinkBusy() const override { return linkBusy; }
    void setCaption(const QString& caption) override { captions << caption; }
    void showHeader(const DocumentHeader& header) override { headers << header; }
    void closeLater() override { ++closeLaterCalls; }
    // Records each busy change, so a test can check that an import switches the window's commands
    // off and on exactly once.
    void busyChanged(bool busy) override { busyLog << busy; }

    QStringList log;
    QList<bool> busyLog;
    bool setTextResult = true;
    bool waitOpen = false;
    bool linkBusy = false;
    // What the wait window's unload does to a running read-out (the link's stop).
    std::function<void()> onCancel;
    QStringList captions;
    QList<DocumentHeader> headers;
    int closeLaterCalls = 0;
};

class FakeServices : public IDocumentServices {
public:
    QString deviceName() const override { return device; }
    QString serialNumber() const override { return serial; }
    QString userName() const override { return user; }

    // Counts calls and runs the duringImport hook, which may re-enter the flow. It can then throw
    // on request, and hands back importAnswer even when it reports failure, so a failed read-out
    // still delivers partial text. Once cancelled is set it reports failure.
    bool getMVals(QByteArray& mvals) override {
        ++importCalls;
        if (duringImport)
            duringImport();
        if (throwInImport)
            throw std::runtime_error("read-out broke");
        mvals = importAnswer;
        return importResult && !cancelled;
    }
    // Returns 0 columns when layoutFails. Otherwise it loads the layout that MeterModels picks for
    // the device name and returns its column count: 7 for the turbidimeter layout, 14 for the
    // photometer one.
    int getTableConfig(TableConfig& cfg, const QString& name) const override {
        if (layoutFails)
            return 0;
        cfg = MeterModels::tableConfig(MeterModels::isClavo55(name));
        return cfg.count();
    }
    bool saveFile(const MValsRecord& rec, const QString& path) override {
        saves << qMakePair(rec, path);
        return saveResult;
    }
    // Results 0 and -4 copy fileRecord into rec, and -4 then empties MVals, giving a record with
    // metadata but no values. Any other result leaves rec as it was.
    int openFile(MValsRecord& rec, const QString& path) override {
        opens << path;
        if (openResult == 0 || openResult == -4)
            rec = fileRecord;
        if (openResult == -4)
            rec.MVals.clear();
        return openResult;
    }
    bool exportXls(const MValsRecord& rec, const QString& path) override {
        exports << qMakePair(rec, path);
        if (duringExport)
            duringExport();
        return exportResult;
    }
    bool printerAvailable() override { return printer; }
    QString printerName() override { return QStringLiteral("LaserJet 4"); }
    bool printMVals(const MValsRecord& rec) override {
        prints << rec;
        if (duringPrint)
            duringPrint();
        return printResult;
    }

    // The device name, serial number and user that an import stamps on the record. The device name
    // is also the file name the save and export dialogs propose.
    QString device = QStringLiteral("K-5200"), serial = QStringLiteral("123"),
            user = QStringLiteral("Lab1");
    QByteArray importAnswer = TwoRecords;
    bool importResult = true;
    bool cancelled = false;
    bool throwInImport = false;
    int importCalls = 0;
    std::function<void()> duringImport;
    bool layoutFails = false;
    bool saveResult = true;
    QList<QPair<MValsRecord, QString>> saves;
    int openResult = 0;
    // What a successful open returns: a turbidimeter file with one record whose column 5 holds
    // "NTU", stamped 2012-03-05 09:07:05.
    MValsRecord fileRecord{QStringLiteral("Clavo 55 T"), QStringLiteral("77"),
                           QStringLiteral("Ann"), QDateTime(QDate(2012, 3, 5), QTime(9, 7, 5)),
                           "\r\n1;d;t;1;2.5;NTU;ok" + OK};
    QStringList opens;
    bool exportResult = true;
    QList<QPair<MValsRecord, QString>> exports;
    std::function<void()> duringExport;
    bool printer = true;
    bool printResult = true;
    QList<MValsRecord> prints;
    std::function<void()> duringPrint;
};

// The measured-value file itself behind the fake meter: what reaches the disk is what counts.
class FileServices : public FakeServices {
public:
    // Builds a CMeasVal on the given message box, so its own errors are recorded there.
    explicit FileServices(IMessageBox& box) : measVal(box) {}
    bool saveFile(const MValsRecord& rec, const QString& path) override {
        saves << qMakePair(rec, path);
        // Writes the record's fields through CMeasVal to the real path and returns CMeasVal's
        // result instead of a settable one.
        return measVal.SaveFile(rec.MVals, rec.Meter, rec.SerNo, rec.User, rec.MValDate, path);
    }
    int openFile(MValsRecord& rec, const QString& path) override {
        opens << path;
        // Reads the file at the path through CMeasVal into the record's fields and returns
        // CMeasVal's result code.
        return measVal.OpenFile(rec.MVals, rec.Meter, rec.SerNo, rec.User, rec.MValDate, path);
    }
    CMeasVal measVal;
};

// One data-set window's flow with its fakes.
struct Fixture {
    // The fakes are declared before flow because flow holds references to them; members are built
    // in order and destroyed in reverse, so the fakes outlive the flow.
    FakeHost host;
    FakeServices services;
    FakeMessageBox box;
    FakeFileDialogs dialogs;
    FakeClock clock;
    DocumentFlow flow{host, services, box, dialogs, clock};
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // A file on disk to save into; read-only when asked.
    QString existingFile(const QString& name, bool readOnly = false) const {
        // Writes a small placeholder file so the path exists before the flow saves over it.
        const QString p = path(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("old");
        f.close();
        // Read-only permissions make the file unwritable, which the save tests expect to send Save
        // to the dialog.
        if (readOnly)
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser);
        return p;
    }
    // The window as File > Open leaves it: filed, not modified.
    void openFile(const QString& p) {
        // Result 0 makes the fake hand back fileRecord. Clearing the box and captions afterwards
        // leaves only the test's own messages and captions to check.
        services.openResult = 0;
        QVERIFY(flow.FillFromFile(p));
        box.clear();
        host.captions.clear();
    }
    void importOk() {
        // Imports TwoRecords successfully, which leaves the window modified, and drops any
        // messages shown.
        services.importResult = true;
        QVERIFY(flow.MenuImport());
        box.clear();
    }
};

MessageRequest msg(int textId, MsgIcon icon, int titleId) {
    // The expected box: string-table text, the given icon, only an Ok button, no default button
    // and a string-table title.
    return {LoadResString(textId), icon, MsgButtons::Ok, MsgButton::None, LoadResString(titleId)};
}
void compareBox(const MessageRequest& got, const MessageRequest& want) {
    // defaultButton is left unchecked here; the close-question test checks it on its own.
    QCOMPARE(got.text, want.text);
    QCOMPARE(got.icon, want.icon);
    QCOMPARE(got.buttons, want.buttons);
    QCOMPARE(got.title, want.title);
}
QString errorText(int id) {
    return LoadResString(id);
}
} // namespace

class TestDocumentFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sets the "eng" edition so that the expected English texts used below match what the flow
    // shows.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void newWindowHoldsNothing() {
        // A fresh flow holds empty values stamped 2000-01-01 00:00, has no path and is unmodified.
        // Its model keeps the default 9 × 20 grid.
        Fixture f;
        QVERIFY(f.flow.record().MVals.isEmpty());
        QCOMPARE(f.flow.record().MValDate, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        QVERIFY(!f.flow.modified());
        QVERIFY(f.flow.filePath().isEmpty());
        QCOMPARE(f.flow.model().gridColumns(), 9);
        QCOMPARE(f.flow.model().gridRows(), 20);
    }

    // ---- import ----

    void import_data() {
        // Each row sets the device, the read-out answer and result, and whether the layout fails.
        // It then gives the messages, column count, first-column texts and whether the text is
        // kept.
        QTest::addColumn<QString>("meter");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("readOut");
        QTest::addColumn<bool>("layoutFails");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("firstColumn"); // grid rows 0.. of column 0
        QTest::addColumn<bool>("hasData");

        const QStringList none;
        QTest::newRow("photometer records") << "K-5200" << TwoRecords << true << false << none << 14
                                            << QStringList{"No.", "1", "2"} << true;
        QTest::newRow("turbidimeter records")
            << "Clavo 55 T" << QByteArray("\r\n5;d;t;1;2;NTU;ok" + OK) << true << false << none << 7
            << QStringList{"No.", "5"} << true;
        QTest::newRow("OK terminator alone")
            << "K-5200" << OK << true << false << none << 14 << QStringList{"No.", ""} << true;
        // An error terminator without records still counts as a successful read-out and shows no
        // message.
        QTest::newRow("error terminator alone: no message")
            << "K-5200" << ERR << true << false << none << 14 << QStringList{"No.", ""} << true;
        QTest::newRow("records before the error terminator")
            << "K-5200" << QByteArray("\r\n8;a\r\n9;b" + ERR) << true << false << none << 14
            << QStringList{"No.", "8", "9"} << true;
        // A failed read-out shows message 1036, keeps no text and leaves the grid at the default 9
        // columns with empty cells.
        QTest::newRow("time-out or cancel")
            << "K-5200" << QByteArray() << false << false << QStringList{errorText(1036)} << 9
            << QStringList{"", ""} << false;
        // A partial answer left by a failed read-out is dropped as well: MVals stays empty.
        QTest::newRow("serial error leaves a part of the answer")
            << "K-5200" << QByteArray("\r\n1;3/5/12;9:07") << false << false
            << QStringList{errorText(1036)} << 9 << QStringList{"", ""} << false;
        // When the layout cannot be loaded, the read text is still stored, but the display fails
        // with message 1051 and the import returns false.
        QTest::newRow("no layout")
            << "K-5200" << TwoRecords << true << true << QStringList{errorText(1051)} << 9
            << QStringList{"", ""} << true;
    }
    void import() {
        QFETCH(QString, meter);
        QFETCH(QByteArray, answer);
        QFETCH(bool, readOut);
        QFETCH(bool, layoutFails);
        QFETCH(QStringList, messages);
        QFETCH(int, columns);
        QFETCH(QStringList, firstColumn);
        QFETCH(bool, hasData);

        Fixture f;
        f.services.device = meter;
        f.services.importAnswer = answer;
        f.services.importResult = readOut;
        f.services.layoutFails = layoutFails;
        // The import reports success only when the read-out succeeded and the layout loaded.
        QCOMPARE(f.flow.MenuImport(), readOut && !layoutFails);

        // Every import that passes the busy check leaves the host the same four calls in this
        // order, whatever its outcome.
        QCOMPARE(f.host.log, (QStringList{"pointer 11", "wait 1149", "closeWait", "pointer 0"}));
        QCOMPARE(f.box.texts(), messages);
        for (const auto& m : f.box.shown) {
            QCOMPARE(m.icon, MsgIcon::Critical);
            QCOMPARE(m.title, LoadResString(1033));
        }
        // Even a failed import marks the window modified.
        QVERIFY(f.flow.modified());
        QCOMPARE(f.flow.record().MVals, hasData ? answer : QByteArray());
        QCOMPARE(f.flow.model().gridColumns(), columns);
        for (int r = 0; r < firstColumn.size(); ++r)
            QCOMPARE(f.flow.model().cellText(r, 0), firstColumn[r]);
        // The grid may hold more rows than the checked first column, as with the 20-row default
        // grid.
        QCOMPARE(f.flow.model().gridRows() >= firstColumn.size(), true);
        // After a read-out the header names the device; after a failed one it is empty.
        if (readOut)
            QCOMPARE(f.flow.header().meter, meter);
        else
            QCOMPARE(f.flow.header(), DocumentHeader{});
        // The import neither names nor renames the window.
        QVERIFY(f.host.captions.isEmpty());
        QVERIFY(f.flow.filePath().isEmpty());
    }

    // The wait window refused its text: nothing is read and nothing changes.
    void importWaitWindowRefusesText() {
        // With the wait window refusing its text, MenuImport returns false without calling
        // getMVals. It still closes the wait window, restores the pointer, shows message 1036 and
        // leaves the window unmodified and without a header.
        Fixture f;
        f.host.setTextResult = false;
        QVERIFY(!f.flow.MenuImport());
        QCOMPARE(f.services.importCalls, 0);
        QCOMPARE(f.host.log, (QStringList{"pointer 11", "wait 1149", "closeWait", "pointer 0"}));
        QCOMPARE(f.box.texts(), QStringList{errorText(1036)});
        QVERIFY(!f.flow.modified());
        QVERIFY(f.host.headers.isEmpty());
    }

    void importStampsMeterUserAndStartTime() {
        Fixture f;
        // The hook moves the clock 600 seconds ahead during the read-out. The stamp must equal the
        // clock value taken before, so the record carries the start time, not the end time.
        f.services.duringImport = [&] { f.clock.wallClock = f.clock.wallClock.addSecs(600); };
        const QDateTime start = f.clock.wallClock;
        QVERIFY(f.flow.MenuImport());
        const MValsRecord& r = f.flow.record();
        QCOMPARE(r.Meter, QStringLiteral("K-5200"));
        QCOMPARE(r.SerNo, QStringLiteral("123"));
        QCOMPARE(r.User, QStringLiteral("Lab1"));
        QCOMPARE(r.MValDate, start);
        // The header shows the same start time through LocaleText's short date and long time
        // forms.
        QCOMPARE(f.flow.header(),
                 (DocumentHeader{"K-5200", "123", "Lab1", LocaleText::shortDate(start.date()),
                                 LocaleText::longTime(start.time())}));
    }

    // A failed read-out leaves the stamp of the data set as it was: it belongs to no text.
    void failedImportKeepsTheStamp() {
        // The window starts as opened from fileRecord's file, so its stamp holds that file's
        // meter, serial, user and date.
        Fixture f;
        f.openFile(f.path("a.csv"));
        const MValsRecord before = f.flow.record();
        f.services.importResult = false;
        // The failing read-out still hands back this partial text; the checks below prove none of
        // it is kept.
        f.services.importAnswer = "\r\n1;partial";
        QVERIFY(!f.flow.MenuImport());
        QCOMPARE(f.flow.record().Meter, before.Meter);
        QCOMPARE(f.flow.record().SerNo, before.SerNo);
        QCOMPARE(f.flow.record().User, before.User);
        QCOMPARE(f.flow.record().MValDate, before.MValDate);
        QVERIFY(f.flow.record().MVals.isEmpty());
        // The display is emptied: the grid keeps its shape, not its texts.
        QCOMPARE(f.flow.header(), DocumentHeader{});
        // The grid keeps the 7 columns of the opened turbidimeter file, but its header and record
        // texts are emptied.
        QCOMPARE(f.flow.model().gridColumns(), 7);
        QCOMPARE(f.flow.model().cellText(0, 0), QString());
        QCOMPARE(f.flow.model().cellText(1, 5), QString());
    }

    // A partial answer must never reach the window's file: Save then has nothing to save.
    void failedImportCannotOverwriteTheFile() {
        // After a failed import into a filed window, Save shows information message 1055 under
        // title 1054. It opens no dialog, calls no save and keeps the window's path.
        Fixture f;
        const QString file = f.existingFile("good.csv");
        f.openFile(file);
        f.services.importResult = false;
        f.services.importAnswer = "\r\n1;3/5/12;9:07;0;901";
        QVERIFY(!f.flow.MenuImport());
        f.box.clear();
        QVERIFY(!f.flow.MenuFileSave());
        QVERIFY(f.services.saves.isEmpty());
        compareBox(f.box.shown.value(0), msg(1055, MsgIcon::Information, 1054));
        QVERIFY(f.dialogs.saveRequests.isEmpty());
        QCOMPARE(f.flow.filePath(), file);
    }

    void importRefusedWhileTheLinkIsBusy() {
        // With the link busy, MenuImport returns false before touching the host or the message
        // box. Nothing is logged or shown, and the window stays unmodified.
        Fixture f;
        f.host.linkBusy = true;
        QVERIFY(!f.flow.MenuImport());
        QCOMPARE(f.services.importCalls, 0);
        QVERIFY(f.host.log.isEmpty());
        QVERIFY(f.box.shown.isEmpty());
        QVERIFY(!f.flow.modified());
    }

    void unexpectedErrorInImportIsTrapped() {
        // The exception's text appears in one critical box titled 1033. The host sequence still
        // completes and busy is cleared, so a second import is accepted and reaches getMVals
        // again, making 2 calls.
        Fixture f;
        f.services.throwInImport = true;
        QVERIFY(!f.flow.MenuImport());
        QCOMPARE(f.box.shown.size(), 1);
        compareBox(f.box.shown[0], {"read-out broke", MsgIcon::Critical, MsgButtons::Ok,
                                    MsgButton::None, LoadResString(1033)});
        QCOMPARE(f.host.log, (QStringList{"pointer 11", "wait 1149", "closeWait", "pointer 0"}));
        QVERIFY(!f.flow.busy());
        QVERIFY(f.flow.MenuImport() == false); // still throwing, but accepted again
        QCOMPARE(f.services.importCalls, 2);
    }

    // ---- commands arriving during an import (from the read-out's yields) ----

    void commandsDuringImportAreRefused() {
        // The hook runs while the flow is importing and tries every command from inside it; each
        // must return false.
        Fixture f;
        f.existingFile("x.csv");
        QList<bool> results;
        f.services.duringImport = [&] {
            QVERIFY(f.flow.importing());
            // The order of calls matches the six booleans compared below; FillFromFile targets a
            // real file, so only the busy state can refuse it.
            results << f.flow.MenuImport() << f.flow.MenuFileSave() << f.flow.MenuFileSaveAs()
                    << f.flow.MenuExport() << f.flow.MenuFilePrint()
                    << f.flow.FillFromFile(f.path("x.csv"));
        };
        QVERIFY(f.flow.MenuImport());
        QCOMPARE(results, QList<bool>(6, false));
        // The window shows its commands off for exactly the import's length.
        QCOMPARE(f.host.busyLog, QList<bool>({true, false}));
        // The nested MenuImport did not reach getMVals, so only the outer import read anything or
        // opened a wait window.
        QCOMPARE(f.services.importCalls, 1);
        QCOMPARE(f.host.log.count(QStringLiteral("wait 1149")), 1);
        QVERIFY(f.dialogs.saveRequests.isEmpty());
        QVERIFY(f.services.opens.isEmpty());
        QVERIFY(f.services.prints.isEmpty());
        QVERIFY(f.box.shown.isEmpty());
        QCOMPARE(f.flow.record().MVals, TwoRecords);
    }

    // Closing the window (or File > New closing it) during a read-out cancels the read-out through
    // the link's stop and closes once the import has unwound; the cancelled import left nothing
    // to save, so no question then.
    void closeDuringImportCancelsAndClosesAfterwards() {
        // The window starts opened from a file, so a close request with unsaved changes would
        // otherwise be a candidate for the question.
        Fixture f;
        const QString file = f.existingFile("run.csv");
        f.openFile(file);
        bool stayed = false;
        // Closing the wait window sets cancelled, which makes the running getMVals report failure.
        f.host.onCancel = [&] { f.services.cancelled = true; };
        f.services.duringImport = [&] {
            // Calling IsModified inside the read-out is the window's close request. It returns
            // true, keeping the window, and must not schedule the close while the read-out still
            // runs.
            stayed = f.flow.IsModified();
            QCOMPARE(f.host.closeLaterCalls, 0);
        };
        QVERIFY(!f.flow.MenuImport());
        QVERIFY(stayed);
        QVERIFY(f.services.cancelled);
        QCOMPARE(f.box.texts(), QStringList{errorText(1036)}); // no question during the import
        // Once the import has unwound, the flow asks the host once to close later.
        QCOMPARE(f.host.closeLaterCalls, 1);
        QVERIFY(!f.flow.busy());

        // The window's second close.
        f.box.clear();
        // The second close finds nothing to save, because the cancelled import left no values, so
        // it shows no question and schedules no further close.
        QVERIFY(!f.flow.IsModified());
        QVERIFY(f.box.shown.isEmpty());
        QCOMPARE(f.host.closeLaterCalls, 1);
    }

    void closeDuringPrintWaitsForThePrintout() {
        // A close request during the print returns true, so the window stays. No close question is
        // shown, and closeLater follows once after the print returns.
        Fixture f;
        f.importOk();
        bool stayed = false;
        f.services.duringPrint = [&] { stayed = f.flow.IsModified(); };
        // Only the print question needs an answer, because the close request during printing asks
        // nothing.
        f.box.answers << MsgButton::Yes; // print question
        QVERIFY(f.flow.MenuFilePrint());
        QVERIFY(stayed);
        QCOMPARE(f.box.shown.size(), 1);                            // only the print question
        QCOMPARE(f.host.log.count(QStringLiteral("closeWait")), 1); // the import's own only
        QCOMPARE(f.host.closeLaterCalls, 1);
    }

    void closeDuringExportWaitsForTheExport() {
        // The same holds for export: the close request inside exportXls keeps the window, and
        // closeLater follows once after the export.
        Fixture f;
        f.importOk();
        bool stayed = false;
        f.services.duringExport = [&] { stayed = f.flow.IsModified(); };
        f.dialogs.saveAnswers << f.path("k.xls");
        QVERIFY(f.flow.MenuExport());
        QVERIFY(stayed);
        QCOMPARE(f.host.closeLaterCalls, 1);
    }

    // On disk: a failed read-out into a window opened from a good file leaves that file as it
    // was, and the window closes without a question; a good read-out saved by the question's Yes
    // replaces it.
    void fileOnDiskSurvivesAFailedImport() {
        // FileServices is used, so save and open go through CMeasVal on a real file in a temporary
        // folder.
        FakeHost host;
        FakeMessageBox box;
        FakeFileDialogs dialogs;
        FakeClock clock;
        FileServices services(box);
        QTemporaryDir dir;
        const QString file = dir.filePath("good.csv");
        // Writes a good turbidimeter file first and keeps its bytes as the reference for the check
        // after the failed import.
        QVERIFY(services.measVal.SaveFile("\r\n1;a;b;1;2.5;NTU;ok" + OK, "Clavo 55 T", "9", "Ann",
                                          QDateTime(QDate(2012, 3, 5), QTime(9, 7, 5)), file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray good = f.readAll();
        f.close();

        DocumentFlow flow(host, services, box, dialogs, clock);
        QVERIFY(flow.FillFromFile(file));
        QCOMPARE(flow.model().cellText(1, 4), QStringLiteral("2.5"));
        services.importResult = false;
        services.importAnswer = "\r\n1;3/5/12;9:07;0;901";
        // A failed import followed by Save returns false, as nothing is left to save.
        QVERIFY(!flow.MenuImport());
        QVERIFY(!flow.MenuFileSave());
        box.clear();
        QVERIFY(!flow.IsModified()); // nothing to save: the window closes without a question
        QVERIFY(box.shown.isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file on disk still holds exactly the bytes written before the import.
        QCOMPARE(f.readAll(), good);
        f.close();

        services.importResult = true;
        services.importAnswer = "\r\n7;c;d;2;3.5;NTU;ok" + OK;
        QVERIFY(flow.MenuImport());
        // Yes answers the close question. The window still has its path, so the save goes there
        // without a dialog.
        box.answers << MsgButton::Yes;
        QVERIFY(!flow.IsModified());
        QVERIFY(dialogs.saveRequests.isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        QVERIFY(now.endsWith("\r\n7;c;d;2;3.5;NTU;ok"));
        // The rewritten file starts with a line of field names and a line holding the fake's
        // device, serial and user, and it ends with the new record line without the terminator.
        QVERIFY(now.startsWith("METER;S/N;USER;DATE;TIME\r\nK-5200;123;Lab1;"));
    }

    // ---- save and save as ----

    void save_data() {
        // Each row sets the window's file state, Save or Save As, the dialog's answer, the save's
        // result and whether the command succeeds.
        QTest::addColumn<QString>("fileState"); // none, writable, readonly, vanished
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<QString>("dialogAnswer"); // "" = cancel, "-" = no dialog expected
        QTest::addColumn<bool>("saveResult");
        QTest::addColumn<bool>("succeeds");

        QTest::newRow("save without file: dialog, chosen")
            << "none" << false << "new.csv" << true << true;
        QTest::newRow("save without file: dialog cancelled")
            << "none" << false << "" << true << false;
        QTest::newRow("save to writable file: no dialog")
            << "writable" << false << "-" << true << true;
        QTest::newRow("save to read-only file: dialog")
            << "readonly" << false << "other.csv" << true << true;
        QTest::newRow("save to vanished file: dialog")
            << "vanished" << false << "again.csv" << true << true;
        QTest::newRow("save as with file: dialog")
            << "writable" << true << "copy.csv" << true << true;
        QTest::newRow("save as cancelled") << "writable" << true << "" << true << false;
        QTest::newRow("save fails") << "writable" << false << "-" << false << false;
        QTest::newRow("save as fails") << "none" << true << "new.csv" << false << false;
    }
    void save() {
        QFETCH(QString, fileState);
        QFETCH(bool, saveAs);
        QFETCH(QString, dialogAnswer);
        QFETCH(bool, saveResult);
        QFETCH(bool, succeeds);

        Fixture f;
        QString file;
        // States other than "none" open a file first; "vanished" then deletes it, so the window's
        // path points nowhere.
        if (fileState != QLatin1String("none")) {
            file = f.existingFile("run 1.csv", fileState == QLatin1String("readonly"));
            f.openFile(file);
            if (fileState == QLatin1String("vanished"))
                QFile::remove(file);
        }
        // Importing after the open keeps the window's path and makes it modified.
        f.importOk();
        // Both "" and "-" queue no dialog answer. With "" a dialog is still expected and, finding
        // no answer, acts as cancelled.
        const QString chosen = dialogAnswer.isEmpty() || dialogAnswer == QLatin1String("-")
                                   ? QString()
                                   : f.path(dialogAnswer);
        if (!chosen.isEmpty())
            f.dialogs.saveAnswers << chosen;
        f.services.saveResult = saveResult;

        QCOMPARE(saveAs ? f.flow.MenuFileSaveAs() : f.flow.MenuFileSave(), succeeds);

        const bool dialogShown = dialogAnswer != QLatin1String("-");
        QCOMPARE(f.dialogs.saveRequests.size(), dialogShown ? 1 : 0);
        if (dialogShown) {
            // Any dialog shown uses the "Save as" title and the CSV filter, proposes the device
            // name as file name, adds no default suffix and asks before overwriting.
            const FileDialogRequest& r = f.dialogs.saveRequests[0];
            QCOMPARE(r.title, QStringLiteral("Save as"));
            QCOMPARE(r.filter, QStringLiteral("CSV (separator-delimited) (*.csv)|*.csv"));
            QCOMPARE(r.fileName, QStringLiteral("K-5200"));
            QVERIFY(r.defaultSuffix.isEmpty());
            QVERIFY(r.overwritePrompt);
        }
        // The target is the chosen path when a dialog was shown, otherwise the window's file. An
        // empty target, as after a cancel, means nothing was written.
        const QString target = dialogShown ? chosen : file;
        const bool wrote = !target.isEmpty();
        QCOMPARE(f.services.saves.size(), wrote ? 1 : 0);
        if (wrote) {
            QCOMPARE(f.services.saves[0].second, target);
            QCOMPARE(f.services.saves[0].first.MVals, TwoRecords);
            QCOMPARE(f.services.saves[0].first.Meter, QStringLiteral("K-5200"));
        }
        if (succeeds) {
            QVERIFY(!f.flow.modified());
            // On success the window becomes unmodified, takes the target as its path and gets one
            // caption built by captionFromPath.
            QCOMPARE(f.flow.filePath(), target);
            QCOMPARE(f.host.captions, QStringList{DocumentFlow::captionFromPath(target)});
            QVERIFY(f.box.shown.isEmpty());
        } else {
            QVERIFY(f.flow.modified());
            QCOMPARE(f.flow.filePath(), file);
            QVERIFY(f.host.captions.isEmpty());
            // On failure the path and caption stay. Message 1177 appears only when a write was
            // tried and failed, not after a cancel.
            QCOMPARE(f.box.texts(), wrote ? QStringList{errorText(1177)} : QStringList{});
        }
    }

    void emptyDataSetCommands_data() {
        // With no values in the window, each of the four commands shows information message 1055
        // under title 1054 and reaches no dialog and no service.
        QTest::addColumn<int>("command");
        QTest::newRow("save") << 0;
        QTest::newRow("save as") << 1;
        QTest::newRow("export") << 2;
        QTest::newRow("print") << 3;
    }
    void emptyDataSetCommands() {
        QFETCH(int, command);
        Fixture f;
        bool result = true;
        switch (command) {
        case 0:
            result = f.flow.MenuFileSave();
            break;
        case 1:
            result = f.flow.MenuFileSaveAs();
            break;
        case 2:
            result = f.flow.MenuExport();
            break;
        case 3:
            result = f.flow.MenuFilePrint();
            break;
        }
        QVERIFY(!result);
        QCOMPARE(f.box.shown.size(), 1);
        compareBox(f.box.shown[0], msg(1055, MsgIcon::Information, 1054));
        QVERIFY(f.dialogs.saveRequests.isEmpty());
        QVERIFY(f.services.saves.isEmpty() && f.services.exports.isEmpty() &&
                f.services.prints.isEmpty());
    }

    void captionFromPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");
        // captionFromPath keeps only the file name, for both backslash and slash separators and
        // for a bare name.
        QTest::newRow("windows path") << "C:\\data\\run 1.csv"
                                      << "run 1.csv";
        QTest::newRow("posix path") << "/home/lab/run 1.csv"
                                    << "run 1.csv";
        QTest::newRow("no folder") << "run.csv"
                                   << "run.csv";
    }
    void captionFromPath() {
        QFETCH(QString, path);
        QFETCH(QString, caption);
        QCOMPARE(DocumentFlow::captionFromPath(path), caption);
    }

    // ---- open ----

    void open_data() {
        // Result codes from the open service and the message each must show: 0 opens; -1, -2 and
        // -3 show 1180; -4, a record without values, shows 1181.
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("0 opened") << 0 << QStringList{};
        QTest::newRow("-1 unexpected") << -1 << QStringList{errorText(1180)};
        QTest::newRow("-2 no such file") << -2 << QStringList{errorText(1180)};
        QTest::newRow("-3 unreadable") << -3 << QStringList{errorText(1180)};
        QTest::newRow("-4 invalid") << -4 << QStringList{errorText(1181)};
    }
    void open() {
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        Fixture f;
        f.services.openResult = result;
        const QString p = f.path("run 1.csv");
        QCOMPARE(f.flow.FillFromFile(p), result == 0);
        QCOMPARE(f.services.opens, QStringList{p});
        QCOMPARE(f.box.texts(), messages);
        // Opening never marks the window modified, whether it succeeds or fails.
        QVERIFY(!f.flow.modified());
        if (result == 0) {
            QCOMPARE(f.flow.filePath(), p);
            QCOMPARE(f.host.captions, QStringList{"run 1.csv"});
            QCOMPARE(f.flow.model().gridColumns(), 7);
            QCOMPARE(f.flow.model().cellText(1, 5), QStringLiteral("NTU"));
            QCOMPARE(f.flow.header(), (DocumentHeader{"Clavo 55 T", "77", "Ann",
                                                      LocaleText::shortDate(QDate(2012, 3, 5)),
                                                      LocaleText::longTime(QTime(9, 7, 5))}));
        } else {
            // On failure the path and caption stay unset, and the values, header and grid texts
            // are emptied.
            QVERIFY(f.flow.filePath().isEmpty());
            QVERIFY(f.host.captions.isEmpty());
            QVERIFY(f.flow.record().MVals.isEmpty());
            QCOMPARE(f.flow.header(), DocumentHeader{});
            QCOMPARE(f.flow.model().cellText(0, 0), QString());
        }
    }

    void openWhoseDisplayFailsStillTakesTheFile() {
        // When the layout fails after the file was read, FillFromFile returns false with message
        // 1051. The window still takes the path and stays unmodified.
        Fixture f;
        f.services.layoutFails = true;
        const QString p = f.path("a.csv");
        QVERIFY(!f.flow.FillFromFile(p));
        QCOMPARE(f.box.texts(), QStringList{errorText(1051)});
        QCOMPARE(f.flow.filePath(), p);
        QVERIFY(!f.flow.modified());
    }

    // ---- export ----

    void exportXls_data() {
        // Each row gives the dialog's answer, the export's result and the messages expected.
        QTest::addColumn<QString>("answer"); // "" = cancel
        QTest::addColumn<bool>("exportResult");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("exported") << "k.xls" << true << QStringList{};
        QTest::newRow("cancelled") << "" << true << QStringList{};
        QTest::newRow("failed") << "k.xls" << false << QStringList{errorText(1058)};
    }
    void exportXls() {
        QFETCH(QString, answer);
        QFETCH(bool, exportResult);
        QFETCH(QStringList, messages);
        Fixture f;
        const QString file = f.existingFile("run.csv");
        f.openFile(file);
        f.importOk();
        if (!answer.isEmpty())
            f.dialogs.saveAnswers << f.path(answer);
        f.services.exportResult = exportResult;
        QCOMPARE(f.flow.MenuExport(), !answer.isEmpty() && exportResult);
        // The export dialog is shown even when it is cancelled, with the workbook filter and the
        // device name as the proposed file name.
        QCOMPARE(f.dialogs.saveRequests.size(), 1);
        const FileDialogRequest& r = f.dialogs.saveRequests[0];
        QCOMPARE(r.title, QStringLiteral("Save as"));
        QCOMPARE(r.filter, QStringLiteral("Microsoft Office Excel workbook (*.xls)|*.xls"));
        QCOMPARE(r.fileName, QStringLiteral("K-5200"));
        QVERIFY(r.defaultSuffix.isEmpty());
        QCOMPARE(f.services.exports.size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            QCOMPARE(f.services.exports[0].second, f.path(answer));
            QCOMPARE(f.services.exports[0].first.MVals, TwoRecords);
        }
        QCOMPARE(f.box.texts(), messages);
        // The export names nothing and saves nothing.
        QCOMPARE(f.flow.filePath(), file);
        QVERIFY(f.flow.modified());
        QVERIFY(f.host.captions.isEmpty());
    }

    // ---- print ----

    void print_data() {
        // Each row sets printer availability, the answer to the print question, the print result,
        // whether printing is reached and the messages.
        QTest::addColumn<bool>("printer");
        QTest::addColumn<MsgButton>("answer");
        QTest::addColumn<bool>("printResult");
        QTest::addColumn<bool>("printed");
        QTest::addColumn<QStringList>("messages");
        // The print question names the printer that the services report.
        const QString question = QStringLiteral("Print on printer: LaserJet 4");
        // Without a printer the flow shows critical message 1211, asks nothing and prints nothing.
        QTest::newRow("no printer")
            << false << MsgButton::Yes << true << false << QStringList{errorText(1211)};
        QTest::newRow("question No")
            << true << MsgButton::No << true << false << QStringList{question};
        QTest::newRow("question Yes")
            << true << MsgButton::Yes << true << true << QStringList{question};
        // A failed print shows the question and then message 1209, and the command returns false.
        QTest::newRow("print fails")
            << true << MsgButton::Yes << false << true << QStringList{question, errorText(1209)};
    }
    void print() {
        QFETCH(bool, printer);
        QFETCH(MsgButton, answer);
        QFETCH(bool, printResult);
        QFETCH(bool, printed);
        QFETCH(QStringList, messages);
        Fixture f;
        f.importOk();
        f.services.printer = printer;
        f.services.printResult = printResult;
        f.box.answers << answer;
        QCOMPARE(f.flow.MenuFilePrint(), printed && printResult);
        QCOMPARE(f.box.texts(), messages);
        // The print question offers Yes and No under title 1054 with the information icon.
        if (printer) {
            const MessageRequest& q = f.box.shown[0];
            QCOMPARE(q.icon, MsgIcon::Information);
            QCOMPARE(q.buttons, MsgButtons::YesNo);
            QCOMPARE(q.title, LoadResString(1054));
        } else {
            compareBox(f.box.shown[0], msg(1211, MsgIcon::Critical, 1033));
        }
        QCOMPARE(f.services.prints.size(), printed ? 1 : 0);
        if (printed)
            QCOMPARE(f.services.prints[0].MVals, TwoRecords);
        // Printing does not clear the modified state.
        QVERIFY(f.flow.modified());
    }

    // ---- close question ----

    void closeQuestion_data() {
        // Each row sets the window's state, the queued answers and dialog answer and the save
        // result. It then gives whether the question is asked, whether the window stays, whether a
        // save reached the services, and the messages after the question.
        QTest::addColumn<QString>(
            "state"); // new, filed, imported, importedFiled, failedImport, failedImportFiled
        QTest::addColumn<QList<MsgButton>>("answers");
        QTest::addColumn<QString>("dialogAnswer"); // "" cancel, "-" no dialog expected
        QTest::addColumn<bool>("saveResult");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("savedTo"); // a save reached the services
        QTest::addColumn<QStringList>("messagesAfterQuestion");
        using B = QList<MsgButton>;
        const QStringList none;

        QTest::newRow("new window closes quietly")
            << "new" << B{} << "-" << true << false << false << false << none;
        QTest::newRow("filed, unchanged: no question")
            << "filed" << B{} << "-" << true << false << false << false << none;
        QTest::newRow("imported into filed window, No")
            << "importedFiled" << B{MsgButton::No} << "-" << true << true << false << false << none;
        QTest::newRow("imported into filed window, Yes saves to the file")
            << "importedFiled" << B{MsgButton::Yes} << "-" << true << true << false << true << none;
        // When Yes leads to a save that fails, the flow shows 1177 and the window stays open.
        QTest::newRow("imported into filed window, Yes, save fails")
            << "importedFiled" << B{MsgButton::Yes} << "-" << false << true << true << true
            << QStringList{errorText(1177)};
        QTest::newRow("imported into filed window, Cancel")
            << "importedFiled" << B{MsgButton::Cancel} << "-" << true << true << true << false
            << none;
        QTest::newRow("import never saved, No")
            << "imported" << B{MsgButton::No} << "-" << true << true << false << false << none;
        // A window with imported values but no file answers Yes through the Save As dialog.
        QTest::newRow("import never saved, Yes goes to Save As")
            << "imported" << B{MsgButton::Yes} << "new.csv" << true << true << false << true
            << none;
        // Cancelling that dialog keeps the window open, and nothing is saved.
        QTest::newRow("import never saved, Yes, Save As cancelled")
            << "imported" << B{MsgButton::Yes} << "" << true << true << true << false << none;
        QTest::newRow("failed import into new window: nothing to lose")
            << "failedImport" << B{} << "-" << true << false << false << false << none;
        // Nothing to save: no question, so no Yes that could only answer "No datasets imported!"
        // and bring the question back.
        QTest::newRow("failed import into filed window: nothing to save")
            << "failedImportFiled" << B{} << "-" << true << false << false << false << none;
    }
    void closeQuestion() {
        QFETCH(QString, state);
        QFETCH(QList<MsgButton>, answers);
        QFETCH(QString, dialogAnswer);
        QFETCH(bool, saveResult);
        QFETCH(bool, asked);
        QFETCH(bool, stays);
        QFETCH(bool, savedTo);
        QFETCH(QStringList, messagesAfterQuestion);

        Fixture f;
        QString file;
        // "filed" and the states ending in "Filed" open a file first. States starting with
        // "imported" then import successfully, and those starting with "failedImport" import with
        // failure.
        if (state.endsWith(QLatin1String("Filed")) || state == QLatin1String("filed")) {
            file = f.existingFile("run.csv");
            f.openFile(file);
        }
        if (state.startsWith(QLatin1String("imported")))
            f.importOk();
        if (state.startsWith(QLatin1String("failedImport"))) {
            f.services.importResult = false;
            QVERIFY(!f.flow.MenuImport());
            f.box.clear();
        }
        f.box.answers = answers;
        if (!dialogAnswer.isEmpty() && dialogAnswer != QLatin1String("-"))
            f.dialogs.saveAnswers << f.path(dialogAnswer);
        f.services.saveResult = saveResult;

        // A true result from IsModified means the window stays open.
        QCOMPARE(f.flow.IsModified(), stays);

        QCOMPARE(!f.box.shown.isEmpty(), asked);
        if (asked) {
            const MessageRequest& q = f.box.shown[0];
            // The close question has a fixed text, the question icon, Yes as default button and
            // the title "Question".
            QCOMPARE(q.text, QStringLiteral("Data was modified!\nDo you want to save the data?"));
            QCOMPARE(q.icon, MsgIcon::Question);
            QCOMPARE(q.defaultButton, MsgButton::Yes);
            QCOMPARE(q.title, QStringLiteral("Question"));
            QCOMPARE(f.box.texts().mid(1), messagesAfterQuestion);
        }
        // A dialog is expected for every row except those marked "-", including the cancelled Save
        // As.
        QCOMPARE(f.dialogs.saveRequests.size(), dialogAnswer == QLatin1String("-") ? 0 : 1);
        QCOMPARE(f.services.saves.size(), savedTo ? 1 : 0);
        if (savedTo)
            QCOMPARE(f.services.saves[0].second, file.isEmpty() ? f.path(dialogAnswer) : file);
        // Only a save that reached the services and succeeded leaves the window unmodified.
        if (savedTo && saveResult)
            QVERIFY(!f.flow.modified());
    }
};

QTEST_GUILESS_MAIN(TestDocumentFlow)
#include "tst_documentflow.moc"
