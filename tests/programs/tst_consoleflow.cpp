// The program console's decisions on a store in memory: the load, the selection that spans both
// lists, the refresh of the directory list, and every command with its questions and messages.
#include "ConsoleRig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The text of the box raised when the console cannot find what a command needs: Modify with
// nothing selected, or a copy-all whose meter program cannot be read.
const QString SystemError = QStringLiteral("System error");

// Joins title and text, so the load rows check that each box carries the Error title as well.
QStringList withTitles(const FakeMessageBox& box) {
    QStringList out;
    for (const auto& r : box.shown)
        out << r.title + QStringLiteral(": ") + r.text;
    return out;
}
} // namespace

class TestConsoleFlow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // ---- load ----------------------------------------------------------------------------------

    void load_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("updateFails");
        QTest::addColumn<bool>("directoryMissing");
        QTest::addColumn<QStringList>("meter");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("messages");
        // Selection as the rig reports it: m: and a meter number, p: and a file name, or - for
        // none.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("newEnabled");
        QTest::addColumn<bool>("modifyEnabled");
        QTest::addColumn<bool>("copyToMeterAll");

        const QStringList two = {"950", "951"};
        const QStringList files = {"PROG 960.csv"};
        // With both lists filled the meter list takes the selection, on its first program.
        QTest::newRow("meter and files") << true << false << false << two << files << QStringList()
                                         << "m:950" << true << true << true;
        // Offline the directory still lists, the selection falls to its file, and copying all into
        // the meter is off.
        QTest::newRow("no meter online")
            << false << false << false << QStringList() << files << QStringList()
            << "p:PROG 960.csv" << true << true << false;
        // A failed update disables New and Modify even though a file is listed and selected.
        QTest::newRow("update cancelled") << true << true << false << two << files
                                          << QStringList{"Error: Updating of programs failed!"}
                                          << "p:PROG 960.csv" << false << false << false;
        // With nothing to show New stays on, since it needs no selection, while Modify goes off.
        QTest::newRow("both lists empty")
            << true << false << false << QStringList() << QStringList() << QStringList() << "-"
            << true << false << false;
        // An unreadable directory raises a box but still leaves the meter program selected; with
        // no files listed, copying all into the meter is off.
        QTest::newRow("working directory missing")
            << true << false << true << two << files
            << QStringList{"Error: Error while reading the directory!"} << "m:950" << true << true
            << false;
    }
    void load() {
        QFETCH(bool, online);
        QFETCH(bool, updateFails);
        QFETCH(bool, directoryMissing);
        QFETCH(QStringList, meter);
        QFETCH(QStringList, files);
        QFETCH(QStringList, messages);
        QFETCH(QString, selected);
        QFETCH(bool, newEnabled);
        QFETCH(bool, modifyEnabled);
        QFETCH(bool, copyToMeterAll);

        ConsoleRig rig;
        rig.session.isOnline = online;
        for (const QString& n : meter)
            rig.store.addMeter(n);
        for (const QString& f : files)
            rig.store.addFile(f, makeProgram(f.mid(5, 3)));
        rig.store.updateFails = updateFails;
        rig.store.listPCFails = directoryMissing;
        if (!online)
            rig.store.meter.clear(); // an update without a meter empties the list
        rig.flow.Load();

        QCOMPARE(withTitles(rig.box), messages);
        QCOMPARE(rig.selection(), selected);
        QCOMPARE(rig.flow.progsLoaded(), !updateFails);
        QCOMPARE(rig.host.buttons.newProgram, newEnabled);
        QCOMPARE(rig.host.buttons.modifyProgram, modifyEnabled);
        QCOMPARE(rig.host.buttons.copyToMeterAll, copyToMeterAll);
        // The caption shows the working directory shortened, the tooltip in full.
        QCOMPARE(rig.host.caption, QStringLiteral("/.../Kolvar"));
        QCOMPARE(rig.host.toolTip, QStringLiteral("/home/lab/Kolvar"));
        QVERIFY(!rig.flow.busy());
    }

    void loadReadsTheMeterUnderTheWaitWindow() {
        ConsoleRig rig;
        // Runs inside the store's meter call, so it sees the host mid-update: the pointer changed
        // once, one wait window opened and none closed yet.
        rig.store.duringMeterCall = [&](const QString&) {
            QCOMPARE(rig.host.pointers, QList<int>{11});
            QCOMPARE(rig.host.waits, QList<int>{1149});
            QCOMPARE(rig.host.waitsClosed, 0);
        };
        rig.flow.Load();
        QCOMPARE(rig.store.log.first(), QStringLiteral("Update"));
        QCOMPARE(rig.host.waitsClosed, 1);
        // Afterwards the wait window is closed and the pointer set back to 0.
        QCOMPARE(rig.host.pointers, (QList<int>{11, 0}));
    }

    void waitTextNotSetSkipsTheUpdate() {
        ConsoleRig rig;
        // When the host cannot set the wait text, the update never runs and the load counts as
        // failed.
        rig.host.waitTextSet = false;
        rig.flow.Load();
        QVERIFY(!rig.store.log.contains(QStringLiteral("Update")));
        QCOMPARE(rig.box.texts(), QStringList{"Updating of programs failed!"});
        QCOMPARE(rig.host.waitsClosed, 1);
        QVERIFY(!rig.flow.progsLoaded());
    }

    void emptyListsClearTheDetailFrame() {
        ConsoleRig rig;
        // Every field starts as old, so the check shows which ones the load wrote.
        rig.host.fields.fill(QStringLiteral("old"));
        rig.flow.Load();
        // The expectation copies the fields after the load, so only fields 0 to 11 and 32 to 34
        // are pinned: cleared, except the defaults 16, 436 and 0.01 and the three zeros.
        QStringList expected = rig.host.fields;
        for (int i = 0; i <= 11; ++i)
            expected[i] = QString();
        expected[2] = "16";
        expected[3] = "436";
        expected[8] = "0.01";
        expected[32] = expected[33] = expected[34] = "0";
        QCOMPARE(rig.host.fields, expected);
    }

    // ---- selection -----------------------------------------------------------------------------

    void clickShowsTheProgram_data() {
        QTest::addColumn<bool>("meterList");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("user");
        // Index 1 is the second entry of each list: meter program 951 and b.csv; their model and
        // user come from the rig's store.
        QTest::newRow("meter program") << true << 1 << "PO4"
                                       << "---";
        QTest::newRow("program file") << false << 1 << "NO3"
                                      << "anna";
    }
    void clickShowsTheProgram() {
        QFETCH(bool, meterList);
        QFETCH(int, index);
        QFETCH(QString, model);
        QFETCH(QString, user);
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addMeter("951");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.store.addFile("b.csv", makeProgram("961", "NO3", "517"));
        rig.flow.Load();
        meterList ? rig.flow.ClickMeter(index) : rig.flow.ClickPC(index);
        QCOMPARE(rig.host.fields[ProgramField::Model], model);
        QCOMPARE(rig.host.fields[ProgramField::User], user);
        // The delete buttons follow the list holding the selection, and copying into the meter is
        // offered for files only.
        QCOMPARE(rig.host.buttons.deleteMeter, meterList);
        QCOMPARE(rig.host.buttons.deletePC, !meterList);
        QCOMPARE(rig.host.buttons.copyToMeter, !meterList);
    }

    void unreadableFileClearsTheFrame() {
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        // Set after the load, so only the click's read fails.
        rig.store.failing << "ReadFromFile";
        rig.flow.ClickPC(0);
        QCOMPARE(rig.box.texts(), QStringList{"Reading of program failed!"});
        QCOMPARE(rig.host.fields[ProgramField::Model], QString());
        // The frame falls back to its defaults, as on empty lists, while the selection stays on
        // the file that could not be read.
        QCOMPARE(rig.host.fields[ProgramField::Lambda], QStringLiteral("436"));
        QCOMPARE(rig.selection(), QStringLiteral("p:a.csv"));
    }

    void wavelengthOutsideTheListStopsTheShowing() {
        ConsoleRig rig;
        rig.store.addFile("a.csv", makeProgram("960", "NO3", "517"));
        // The second file carries wavelength 437 and unit ppm, while a.csv's 517 is accepted.
        ProgramRecord odd = makeProgram("961", "ODD", "437");
        odd[ProgramField::Unit] = "ppm";
        rig.store.addFile("b.csv", odd);
        rig.flow.Load();
        rig.flow.ClickPC(1);
        // Exactly one box, a critical one titled Error.
        QCOMPARE(rig.box.shown.size(), 1);
        QCOMPARE(rig.box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(rig.box.shown[0].title, QStringLiteral("Error"));
        // The fields before the wavelength show the new program, the others keep the old one.
        QCOMPARE(rig.host.fields[ProgramField::Model], QStringLiteral("ODD"));
        QCOMPARE(rig.host.fields[ProgramField::Lambda], QStringLiteral("517"));
        QCOMPARE(rig.host.fields[ProgramField::Unit], QStringLiteral("mg/l"));
    }

    void selectionIsByExactFileName() {
        // The second file's name is the end of the first one's: the console still selects the
        // file the editor asked for.
        ConsoleRig rig;
        // The file asked for is found by its whole name, not by a name that merely ends with it.
        rig.store.addFile("XPROG 950.csv", makeProgram("950", "FIRST"));
        rig.store.addFile("PROG 950.csv", makeProgram("950", "SECND"));
        rig.flow.Load();
        rig.host.editor = [&] {
            // Called from inside the editor with no number and meter false, so the request names a
            // file alone.
            rig.flow.RequestSelProgram(QString(), QStringLiteral("PROG 950.csv"), false);
        };
        rig.flow.NewProgram();
        QCOMPARE(rig.selection(), QStringLiteral("p:PROG 950.csv"));
        QCOMPARE(rig.host.fields[ProgramField::Model], QStringLiteral("SECND"));
    }

    // ---- refresh -------------------------------------------------------------------------------

    void refreshKeepsAnUnchangedList() {
        ConsoleRig rig;
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        rig.store.log.clear();
        // An unchanged count of list rebuilds means the refresh left the lists as they were.
        const int changes = rig.host.listsChangedCount;
        rig.flow.Refresh();
        QCOMPARE(rig.host.listsChangedCount, changes);
        QVERIFY(rig.store.log.isEmpty()); // nothing read again
        QCOMPARE(rig.selection(), QStringLiteral("p:a.csv"));
    }

    void refreshListsWhenTheFolderChanged() {
        ConsoleRig rig;
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        // Written in place: the folder's stamp stands still, and the listing comes at the latest
        // after the full-listing interval.
        rig.store.files[0].second[ProgramField::Number] = "961";
        const int listings = rig.store.listPCCalls;
        for (int tick = 1; tick < ProgConsoleFlow::FullListingTicks; ++tick)
            rig.flow.Refresh();
        QCOMPARE(rig.store.listPCCalls, listings);
        rig.flow.Refresh();
        QCOMPARE(rig.store.listPCCalls, listings + 1);
        QCOMPARE(rig.flow.pcList().first().number, QStringLiteral("961"));
        // A file that comes shows at the next tick.
        rig.store.addFile("b.csv", makeProgram("962"));
        rig.flow.Refresh();
        QCOMPARE(rig.pcNames(), (QStringList{"a.csv", "b.csv"}));
    }

    void folderStamp() {
        QTemporaryDir dir;
        // An existing folder has a non-empty stamp; a missing path or an empty string gives an
        // empty one.
        const QString before = ProgConsoleFlow::StampOfFolder(dir.path());
        QVERIFY(!before.isEmpty());
        QTest::qSleep(20); // beyond the file system's clock step
        QFile file(dir.filePath("a.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(ProgConsoleFlow::StampOfFolder(dir.path()) != before);
        QVERIFY(ProgConsoleFlow::StampOfFolder(dir.filePath("gone")).isEmpty());
        QVERIFY(ProgConsoleFlow::StampOfFolder(QString()).isEmpty());
    }

    void refreshRestoresTheSelection_data() {
        QTest::addColumn<QString>("selectFirst");
        QTest::addColumn<QStringList>("filesAfter");
        QTest::addColumn<QString>("selected");
        QTest::newRow("new file, selection kept")
            << "p:b.csv" << QStringList{"a.csv", "b.csv", "c.csv"} << "p:b.csv";
        QTest::newRow("selected file gone") << "p:b.csv" << QStringList{"a.csv"} << "p:a.csv";
        QTest::newRow("all files gone, meter left") << "p:b.csv" << QStringList() << "m:950";
        QTest::newRow("meter selection untouched")
            << "m:950" << QStringList{"a.csv", "c.csv"} << "m:950";
    }
    void refreshRestoresTheSelection() {
        QFETCH(QString, selectFirst);
        QFETCH(QStringList, filesAfter);
        QFETCH(QString, selected);
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.store.addFile("b.csv", makeProgram("961"));
        rig.flow.Load();
        // Only rows that start on b.csv click it; the others keep m:950, where the load put the
        // selection.
        if (selectFirst == "p:b.csv")
            rig.flow.ClickPC(1);
        rig.store.files.clear();
        for (const QString& f : filesAfter)
            rig.store.addFile(f, makeProgram("96" + QString::number(rig.store.files.size())));
        rig.flow.Refresh();
        QCOMPARE(rig.pcNames(), filesAfter);
        QCOMPARE(rig.selection(), selected);
        QVERIFY(rig.box.shown.isEmpty());
    }

    void refreshWaitsWhileTheConsoleIsBusy() {
        // During a meter exchange, inside a message box and while the editor is open the list
        // stays as it is, so boxes cannot pile up and the copy commands see a steady list.
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.store.addFile("b.csv", makeProgram("961"));
        rig.flow.Load();
        // Adds a file and checks that the refresh lists nothing while the console is busy.
        auto refreshNow = [&] {
            rig.store.addFile("new.csv", makeProgram("970"));
            const int calls = rig.store.listPCCalls;
            rig.flow.Refresh();
            QCOMPARE(rig.store.listPCCalls, calls);
        };
        // Three busy spells in turn: the meter call inside DeleteMeter, the error box of a failed
        // read inside ClickPC, and the editor inside ModifyProgram.
        rig.store.duringMeterCall = [&](const QString&) { refreshNow(); };
        rig.host.confirmAnswers = {true};
        rig.flow.DeleteMeter();
        rig.box.onShow = [&](const MessageRequest&) { refreshNow(); };
        rig.store.failing << "ReadFromFile";
        rig.flow.ClickPC(1);
        rig.store.failing.clear();
        rig.box.onShow = nullptr;
        rig.host.editor = refreshNow;
        rig.flow.ModifyProgram();
        // After all three the refresh is running again and the console is not busy.
        QVERIFY(!rig.flow.refreshPaused());
        QVERIFY(!rig.flow.busy());
        // Idle again: the next tick lists what arrived.
        rig.store.addFile("late.csv", makeProgram("971"));
        rig.flow.Refresh();
        QVERIFY(rig.pcNames().contains(QStringLiteral("late.csv")));
    }

    void refreshOfAVanishedDirectoryIsSilent() {
        ConsoleRig rig;
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        // The directory vanishes between ticks: the list empties without a box, and with no meter
        // programs nothing stays selected.
        rig.store.listPCFails = true;
        rig.flow.Refresh();
        QVERIFY(rig.flow.pcList().isEmpty());
        QVERIFY(rig.box.shown.isEmpty());
        QCOMPARE(rig.selection(), QStringLiteral("-"));
    }

    // ---- erase ---------------------------------------------------------------------------------

    void eraseMeterProgram_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("selected");
        QTest::newRow("declined") << false << QStringList() << QStringList() << QStringList()
                                  << "m:951";
        // After an erase the selection moves to 950 whether the meter call succeeded or failed.
        QTest::newRow("erased") << true << QStringList() << QStringList{"Delete 951"}
                                << QStringList() << "m:950";
        QTest::newRow("erase failed") << true << QStringList{"Delete"} << QStringList{"Delete 951"}
                                      << QStringList{"Erasure of program failed!"} << "m:950";
    }
    void eraseMeterProgram() {
        QFETCH(bool, confirmed);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, messages);
        QFETCH(QString, selected);
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addMeter("951");
        rig.flow.Load();
        rig.flow.ClickMeter(1);
        rig.store.log.clear();
        // Set after the load and the click, so only the erase call fails; the log records the call
        // name followed by its argument.
        rig.store.failing = failing;
        rig.host.confirmAnswers = {confirmed};
        rig.flow.DeleteMeter();
        // The question names the selected program's number after a CRLF.
        QCOMPARE(rig.host.confirmTexts,
                 QStringList{"Really erase the selected program?\r\n(Program No: 951)"});
        QCOMPARE(rig.meterCalls(), calls);
        QCOMPARE(rig.box.texts(), messages);
        QCOMPARE(rig.selection(), selected);
    }

    void eraseAllMeterProgramsSelectsAFile() {
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        rig.host.confirmAnswers = {true};
        rig.flow.DeleteAllMeter();
        QCOMPARE(rig.host.confirmTexts, QStringList{"Really erase all programs?"});
        QVERIFY(rig.flow.meterList().isEmpty());
        QCOMPARE(rig.selection(), QStringLiteral("p:a.csv"));
        // The first two pointer entries come from the load, so the erase-all's own wait is the
        // pair from the third on.
        QCOMPARE(rig.host.pointers.mid(2), (QList<int>{11, 0}));
    }

    void eraseFile_data() {
        QTest::addColumn<bool>("fileStays"); // the user said No to the trash's question
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("selected");
        // Once b.csv goes to the trash the selection moves to a.csv; when it stays, declined or
        // missing, b.csv stays selected.
        QTest::newRow("moved") << false << false << QStringList() << "p:a.csv";
        QTest::newRow("declined") << true << false << QStringList() << "p:b.csv";
        QTest::newRow("missing") << true << true << QStringList{"Erasure of program failed!"}
                                 << "p:b.csv";
    }
    void eraseFile() {
        QFETCH(bool, fileStays);
        QFETCH(bool, fails);
        QFETCH(QStringList, messages);
        QFETCH(QString, selected);
        ConsoleRig rig;
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.store.addFile("b.csv", makeProgram("961"));
        rig.flow.Load();
        rig.flow.ClickPC(1);
        if (fails)
            rig.store.failing << "DeleteFile";
        rig.store.trashDeclined = fileStays;
        rig.flow.DeletePC();
        // The console calls DeleteFile in every case; declining and failing are decided by the
        // store.
        QVERIFY(rig.store.log.contains(QStringLiteral("DeleteFile b.csv")));
        QCOMPARE(rig.box.texts(), messages);
        QCOMPARE(rig.selection(), selected);
    }

    void eraseAllFilesKeepsAMeterSelection() {
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addMeter("951");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        rig.flow.ClickMeter(1);
        rig.flow.DeleteAllPC();
        QVERIFY(rig.store.log.contains(QStringLiteral("DeleteFileAll")));
        QVERIFY(rig.flow.pcList().isEmpty());
        QCOMPARE(rig.selection(), QStringLiteral("m:951"));
    }

    // ---- copy into the directory ---------------------------------------------------------------

    void copyToDirectory_data() {
        QTest::addColumn<QStringList>("answers"); // empty: cancelled
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("messages");
        // The save dialog answers with a full path; the directory list then shows the bare file
        // name.
        QTest::newRow("default name") << QStringList{"/home/lab/Kolvar/PROG 951.csv"} << false
                                      << QStringList{"PROG 951.csv"} << QStringList();
        QTest::newRow("cancelled") << QStringList() << false << QStringList() << QStringList();
        QTest::newRow("save failed") << QStringList{"/home/lab/Kolvar/PROG 951.csv"} << true
                                     << QStringList() << QStringList{"Saving of program failed!"};
    }
    void copyToDirectory() {
        QFETCH(QStringList, answers);
        QFETCH(bool, saveFails);
        QFETCH(QStringList, files);
        QFETCH(QStringList, messages);
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addMeter("951");
        rig.flow.Load();
        rig.flow.ClickMeter(1);
        for (const QString& a : answers)
            rig.dialogs.saveAnswers << a;
        if (saveFails)
            rig.store.failing << "SaveToFile";
        // The user set just before the copy is what the saved record's User field carries.
        rig.session.user = "jan";
        const int listings = rig.store.listPCCalls;
        rig.flow.CopyToPC();
        QCOMPARE(rig.dialogs.saveRequests.size(), 1);
        QCOMPARE(rig.dialogs.saveRequests[0].fileName, QStringLiteral("PROG 951.csv"));
        QCOMPARE(rig.pcNames(), files);
        QCOMPARE(rig.box.texts(), messages);
        // The directory is listed again whenever the dialog was answered, even when the save then
        // failed.
        QCOMPARE(rig.store.listPCCalls > listings, !answers.isEmpty());
        if (!files.isEmpty())
            QCOMPARE(rig.store.files[0].second[ProgramField::User], QStringLiteral("jan"));
        // Copying into the directory never moves the selection off the meter program.
        QCOMPARE(rig.selection(), QStringLiteral("m:951"));
    }

    void copyProposesTheWorkingDirectory() {
        QTemporaryDir dir;
        ConsoleRig rig;
        rig.store.workDir = dir.path();
        rig.store.addMeter("950");
        rig.flow.Load();
        rig.flow.CopyToPC();
        // Unlike copyToDirectory, where the rig's default directory gives the bare name, a real
        // temporary folder as working directory gives a proposal with its full path.
        QCOMPARE(rig.dialogs.saveRequests[0].fileName, dir.path() + "/PROG 950.csv");
        QCOMPARE(rig.dialogs.saveRequests[0].title, QStringLiteral("Save as"));
        QVERIFY(rig.dialogs.saveRequests[0].overwritePrompt);
    }

    void copyAllToDirectoryCancelledInTheSecondDialog() {
        ConsoleRig rig;
        for (const char* n : {"950", "951", "952"})
            rig.store.addMeter(n);
        rig.flow.Load();
        // Only one answer is queued, so the second dialog comes back cancelled: one file saved, a
        // warning box, and no third dialog.
        rig.dialogs.saveAnswers << QStringLiteral("/home/lab/Kolvar/PROG 950.csv");
        rig.flow.CopyToPCAll();
        QCOMPARE(rig.dialogs.saveRequests.size(), 2);
        QCOMPARE(rig.pcNames(), QStringList{"PROG 950.csv"});
        QCOMPARE(rig.box.shown.size(), 1);
        QCOMPARE(rig.box.shown[0].icon, MsgIcon::Exclamation);
        QCOMPARE(rig.box.texts(), QStringList{"Program copying canceled!\r\nThe programs were "
                                              "not completely copied!"});
        // The selection stays on 950, where the load put it.
        QCOMPARE(rig.selection(), QStringLiteral("m:950"));
    }

    void copyAllToDirectoryStopsAtAMissingProgram() {
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addMeter("951");
        rig.flow.Load();
        // The first meter read fails, so copy-all stops with the System error box before any save
        // dialog opens.
        rig.store.failing << "GetProgramMeter";
        rig.flow.CopyToPCAll();
        QCOMPARE(rig.box.texts(), QStringList{SystemError});
        QCOMPARE(rig.box.shown[0].icon, MsgIcon::Exclamation);
        QVERIFY(rig.dialogs.saveRequests.isEmpty());
    }

    // ---- copy into the meter -------------------------------------------------------------------

    void copyToMeter_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<MsgButton>("answer");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("messages");
        // 960 is not in the meter, so it is added without a question; 950 is, so a Yes/No question
        // comes first.
        QTest::newRow("new program")
            << "960" << MsgButton::None << QStringList() << QStringList{"AddNew 960"}
            << QStringList{"Program successfully saved!"};
        QTest::newRow("add failed")
            << "960" << MsgButton::None << QStringList{"AddNew"} << QStringList{"AddNew 960"}
            << QStringList{"Saving of program failed!"};
        QTest::newRow("existing, Yes")
            << "950" << MsgButton::Yes << QStringList() << QStringList{"Modify 950"}
            << QStringList{"Program already existing!\r\nModify existing program?\r\n(Program No: "
                           "950)",
                           "Program successfully saved!"};
        QTest::newRow("existing, No")
            << "950" << MsgButton::No << QStringList() << QStringList()
            << QStringList{"Program already existing!\r\nModify existing program?\r\n(Program No: "
                           "950)"};
        QTest::newRow("modify failed")
            << "950" << MsgButton::Yes << QStringList{"Modify"} << QStringList{"Modify 950"}
            << QStringList{"Program already existing!\r\nModify existing program?\r\n(Program No: "
                           "950)",
                           "Modifying of program failed!"};
    }
    void copyToMeter() {
        QFETCH(QString, number);
        QFETCH(MsgButton, answer);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, messages);
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addFile("file.csv", makeProgram(number));
        rig.flow.Load();
        rig.flow.ClickPC(0);
        rig.store.log.clear();
        rig.store.failing = failing;
        // Only rows with an answer queue one; in the others no question may come up.
        if (answer != MsgButton::None)
            rig.box.answers << answer;
        rig.flow.CopyToMeter();
        QCOMPARE(rig.meterCalls(), calls);
        QCOMPARE(rig.box.texts(), messages);
        if (answer != MsgButton::None) {
            // The question offers Yes and No, with No as the default.
            QCOMPARE(rig.box.shown[0].buttons, MsgButtons::YesNo);
            QCOMPARE(rig.box.shown[0].defaultButton, MsgButton::No);
            QCOMPARE(rig.box.shown[0].title, QStringLiteral("Question"));
        }
        // The selection stays on the file whatever the outcome.
        QCOMPARE(rig.selection(), QStringLiteral("p:file.csv"));
    }

    void copyToMeterOfAnUnreadableFile() {
        ConsoleRig rig;
        rig.store.addFile("file.csv", makeProgram("960"));
        rig.flow.Load();
        rig.store.failing << "ReadFromFile";
        rig.store.log.clear();
        // No click: the load already selected file.csv, and the failed read stops the command
        // before any meter call.
        rig.flow.CopyToMeter();
        QCOMPARE(rig.box.texts(), QStringList{"Reading of program failed!"});
        QVERIFY(rig.meterCalls().isEmpty());
    }

    void copyAllToMeter_data() {
        QTest::addColumn<QList<MsgButton>>("answers");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("warnings");
        // b.csv's 950 is the one clash, so only that file asks: No skips it and c.csv still goes,
        // Cancel stops after a.csv with a warning, Yes modifies 950 in place.
        QTest::newRow("No skips one")
            << QList<MsgButton>{MsgButton::No} << QStringList{"AddNew 960", "AddNew 961"} << 0;
        QTest::newRow("Cancel stops")
            << QList<MsgButton>{MsgButton::Cancel} << QStringList{"AddNew 960"} << 1;
        QTest::newRow("Yes modifies") << QList<MsgButton>{MsgButton::Yes}
                                      << QStringList{"AddNew 960", "Modify 950", "AddNew 961"} << 0;
    }
    void copyAllToMeter() {
        QFETCH(QList<MsgButton>, answers);
        QFETCH(QStringList, calls);
        QFETCH(int, warnings);
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.store.addFile("b.csv", makeProgram("950"));
        rig.store.addFile("c.csv", makeProgram("961"));
        rig.flow.Load();
        rig.store.log.clear();
        rig.box.answers = answers;
        rig.flow.CopyToMeterAll();
        QCOMPARE(rig.meterCalls(), calls);
        int shownWarnings = 0;
        for (const auto& r : rig.box.shown) {
            QVERIFY(r.icon != MsgIcon::Information); // no success message in a copy all
            shownWarnings += r.icon == MsgIcon::Exclamation;
        }
        QCOMPARE(shownWarnings, warnings);
        // In a copy all the question also offers Cancel.
        QCOMPARE(rig.box.shown[0].buttons, MsgButtons::YesNoCancel);
    }

    void copyAllToMeterWorksOnTheListItStartedWith() {
        // Files that arrive while the copy runs are not sent, and no file is sent twice.
        ConsoleRig rig;
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.store.addFile("b.csv", makeProgram("961"));
        rig.flow.Load();
        // On the first AddNew a file is put ahead of the others and a refresh is asked for during
        // the meter call; the copy still sends only 960 and 961.
        rig.store.duringMeterCall = [&](const QString& call) {
            if (call == QLatin1String("AddNew") && rig.store.files.size() == 2)
                rig.store.files.prepend({QStringLiteral("0.csv"), makeProgram("970")});
            rig.flow.Refresh();
        };
        rig.store.log.clear();
        rig.flow.CopyToMeterAll();
        QCOMPARE(rig.meterCalls(), (QStringList{"AddNew 960", "AddNew 961"}));
        QVERIFY(rig.box.shown.isEmpty()); // no question about a program sent a moment ago
    }

    void copyAllToMeterStopsAtAFailure() {
        ConsoleRig rig;
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.store.addFile("b.csv", makeProgram("961"));
        rig.flow.Load();
        rig.store.failing << "AddNew";
        rig.store.log.clear();
        rig.flow.CopyToMeterAll();
        QCOMPARE(rig.meterCalls(), QStringList{"AddNew 960"});
        QCOMPARE(rig.box.texts(), QStringList{"Saving of program failed!"});
    }

    // ---- one meter dialogue at a time
    // ------------------------------------------------------------

    void secondCommandIsRefusedWhileOneWaits() {
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addMeter("951");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        rig.host.confirmAnswers = {true, true};
        // Inside the first meter call three more commands are tried; none of them may run or ask
        // anything.
        rig.store.duringMeterCall = [&](const QString&) {
            QVERIFY(rig.flow.busy());
            rig.flow.DeleteAllMeter();
            rig.flow.ClickPC(0);
            rig.flow.NewProgram();
        };
        rig.store.log.clear();
        rig.flow.DeleteMeter();
        // One erase call, no editor and a single confirmation show that the nested commands were
        // refused outright.
        QCOMPARE(rig.meterCalls(), QStringList{"Delete 950"});
        QCOMPARE(rig.host.editorShown, 0);
        QCOMPARE(rig.host.confirmTexts.size(), 1);
        QVERIFY(!rig.flow.busy());
    }

    void meterCommandsWaitForABusyLink() {
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        // With the session reporting a busy link, no meter command runs or even asks its
        // confirmation question.
        rig.session.busy = true;
        rig.host.confirmAnswers = {true, true};
        rig.store.log.clear();
        rig.flow.DeleteMeter();
        rig.flow.DeleteAllMeter();
        rig.flow.ClickPC(0);
        rig.flow.CopyToMeter();
        rig.flow.CopyToMeterAll();
        QVERIFY(rig.meterCalls().isEmpty());
        QVERIFY(rig.host.confirmTexts.isEmpty());
    }

    // ---- New, Modify, working directory --------------------------------------------------------

    void newWithEveryNumberTaken() {
        ConsoleRig rig;
        // Numbers 900 to 949 are all taken, so there is no free slot for New.
        rig.store.lastNumber = "949";
        for (int n = 900; n <= 949; ++n)
            rig.store.addMeter(QString::number(n));
        rig.flow.Load();
        // The editor must never open here; if it did, this check would run.
        rig.host.editor = [&] { QVERIFY(rig.flow.refreshPaused()); };
        rig.flow.NewProgram();
        QCOMPARE(rig.host.editorShown, 0);
        QCOMPARE(rig.box.texts(),
                 QStringList{"All program locations occupied!\r\nPlease erase a program first!"});
        // The refused New does not leave the refresh paused.
        QVERIFY(!rig.flow.refreshPaused());
    }

    void newOpensTheEditorAndSelectsWhatItAsks() {
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.flow.Load();
        rig.flow.ClickPC(0);
        // Inside the editor: New was pressed, the refresh is paused, the file selected beforehand
        // is reported, and the editor asks for the 951 it just sent.
        rig.host.editor = [&] {
            QVERIFY(rig.flow.NewProgramPressed());
            QVERIFY(rig.flow.refreshPaused());
            QString num, file;
            bool meter = true;
            QVERIFY(rig.flow.GetSelProgram(num, file, meter));
            QCOMPARE(file, QStringLiteral("a.csv"));
            QVERIFY(!meter);
            rig.store.addMeter("951"); // the editor sent it
            rig.flow.RequestSelProgram(QStringLiteral("951"), QString(), true);
        };
        rig.flow.NewProgram();
        QCOMPARE(rig.host.editorShown, 1);
        // After the editor closes, the meter list is read again and shows 951, which is then
        // selected.
        QCOMPARE(rig.flow.meterList(), (QStringList{"950", "951"}));
        QCOMPARE(rig.selection(), QStringLiteral("m:951"));
        QVERIFY(!rig.flow.refreshPaused());
    }

    void modifyWithoutSelection() {
        ConsoleRig rig;
        // With both lists empty nothing is selected, so Modify shows the critical System error box
        // and opens no editor.
        rig.flow.Load();
        rig.flow.ModifyProgram();
        QCOMPARE(rig.box.texts(), QStringList{SystemError});
        QCOMPARE(rig.box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(rig.host.editorShown, 0);
        QVERIFY(!rig.flow.NewProgramPressed());
        QVERIFY(!rig.flow.refreshPaused());
    }

    void modifyReselectsTheNotedProgram() {
        ConsoleRig rig;
        rig.store.addMeter("950");
        rig.store.addMeter("951");
        rig.flow.Load();
        rig.flow.ClickMeter(1);
        // After the editor the console selects the program it noted before opening it.
        rig.flow.ModifyProgram();
        QCOMPARE(rig.host.editorShown, 1);
        QCOMPARE(rig.selection(), QStringLiteral("m:951"));
    }

    void changeWorkingDirectory_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("workDir");
        QTest::addColumn<QStringList>("files");
        // An empty answer means the dialog was cancelled: the directory, its list and the b.csv
        // selection stay as they were.
        QTest::newRow("cancelled") << ""
                                   << "/home/lab/Kolvar" << QStringList{"a.csv", "b.csv"};
        QTest::newRow("chosen") << "/media/usb/progs"
                                << "/media/usb/progs" << QStringList{"x.csv"};
    }
    void changeWorkingDirectory() {
        QFETCH(QString, chosen);
        QFETCH(QString, workDir);
        QFETCH(QStringList, files);
        ConsoleRig rig;
        rig.store.addFile("a.csv", makeProgram("960"));
        rig.store.addFile("b.csv", makeProgram("961"));
        rig.flow.Load();
        rig.flow.ClickPC(1);
        rig.host.chosenDirectories << chosen;
        // The store's files are replaced to hold what the chosen folder lists; after the change,
        // its x.csv is selected.
        if (!chosen.isEmpty()) {
            rig.store.files.clear();
            rig.store.addFile("x.csv", makeProgram("970"));
        }
        rig.flow.ChangeWorkDir();
        QCOMPARE(rig.store.workDir, workDir);
        QCOMPARE(rig.host.toolTip, workDir);
        QCOMPARE(rig.pcNames(), files);
        QCOMPARE(rig.selection(),
                 chosen.isEmpty() ? QStringLiteral("p:b.csv") : QStringLiteral("p:x.csv"));
        QVERIFY(!rig.flow.refreshPaused());
    }
};

QTEST_GUILESS_MAIN(TestConsoleFlow)
#include "tst_consoleflow.moc"
