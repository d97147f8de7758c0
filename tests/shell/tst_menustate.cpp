/*
 * Checks ComputeMenuState, which turns a meter description, the number of open data-set windows
 * and whether the window being handled stays into the enabled state of each menu entry and toolbar
 * button. It also checks WhileMeterBusy, which takes such a state and turns off the commands that
 * start meter work. table_data lists the cases and table compares every field that varies. A small
 * builder writes each expected state from six flags. The builder ties the save, print and export
 * buttons to a single flag.
 */
#include "Fakes.h"

#include "shell/UpdateMenuAndToolbar.h"

#include <QTest>

Q_DECLARE_METATYPE(MenuState)
Q_DECLARE_METATYPE(MeterMenuInput)

namespace {
// A value-initialised input; the offline rows depend on its defaults meaning "not online".
MeterMenuInput offline() {
    return {};
}
MeterMenuInput turbidimeter() {
    MeterMenuInput m;
    m.online = true;
    m.turbidimeter = true;
    m.supportsPH = false;
    m.supportsTurbidity = true;
    return m;
}
// Leaves turbidimeter at its default, so these rows test the photometer rule and not the
// turbidimeter one.
MeterMenuInput photometer(bool ph, bool turbidity) {
    MeterMenuInput m;
    m.online = true;
    m.supportsPH = ph;
    m.supportsTurbidity = turbidity;
    return m;
}
// import, pH, turbidity, programs | UsrProgs, Save, Print, Import, Export
MenuState state(bool import, bool ph, bool turb, bool programs, bool usrProgs, bool docButtons) {
    // Fields the builder does not set keep MenuState's defaults, and table never compares them.
    MenuState s;
    s.import = import;
    s.calProtPH = ph;
    s.calProtTurb = turb;
    s.programs = programs;
    s.btnUsrProgs = usrProgs;
    s.btnSave = s.btnPrint = s.btnExport = docButtons;
    // Import on the toolbar needs both an open document and the import menu. For example, the
    // turbidimeter row gives true and true, so it is on, while the offline row gives false, so it
    // stays off even with a window.
    s.btnImport = docButtons && import;
    return s;
}
} // namespace

class TestMenuState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the meter, the number of open windows, whether the window in question stays,
    // and the state expected back.
    void table_data() {
        QTest::addColumn<MeterMenuInput>("meter");
        QTest::addColumn<int>("numDocs");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<MenuState>("expected");
        // Offline, import is off but both calibration protocols and the programs stay on. Only the
        // document buttons follow the window count.
        QTest::newRow("offline, one window")
            << offline() << 1 << true << state(false, true, true, true, true, true);
        QTest::newRow("offline, no window")
            << offline() << 0 << true << state(false, true, true, true, true, false);
        // A turbidimeter gets no pH protocol and no programs, either as a menu or on the toolbar.
        QTest::newRow("turbidimeter")
            << turbidimeter() << 1 << true << state(true, false, true, false, false, true);
        QTest::newRow("photometer with both records")
            << photometer(true, true) << 1 << true << state(true, true, true, true, true, true);
        QTest::newRow("photometer with neither record")
            << photometer(false, false) << 1 << true << state(true, false, false, true, true, true);
        QTest::newRow("photometer with pH only")
            << photometer(true, false) << 1 << true << state(true, true, false, true, true, true);
        // A turbidimeter's own flags do not matter: its rule is the first that applies.
        MeterMenuInput oddTurb = turbidimeter();
        // Only this flag differs from turbidimeter(), so the expected state matching that row
        // shows the flag is ignored.
        oddTurb.supportsTurbidity = false;
        QTest::newRow("turbidimeter rule comes first")
            << oddTurb << 1 << true << state(true, false, true, false, false, true);
        // stays is false, so the single window is leaving and the document buttons go off although
        // numDocs is 1.
        QTest::newRow("last window unloading")
            << photometer(true, true) << 1 << false << state(true, true, true, true, true, false);
        // With two windows one stays after the unload, so the document buttons remain on.
        QTest::newRow("one of two unloading")
            << photometer(true, true) << 2 << false << state(true, true, true, true, true, true);
        QTest::newRow("offline, last window unloading")
            << offline() << 1 << false << state(false, true, true, true, true, false);
    }
    void table() {
        QFETCH(MeterMenuInput, meter);
        QFETCH(int, numDocs);
        QFETCH(bool, stays);
        QFETCH(MenuState, expected);
        // Pure call: the same inputs are given again in whileMeterBusy and must give an equal
        // state.
        const MenuState got = ComputeMenuState(meter, numDocs, stays);
        QCOMPARE(got.import, expected.import);
        QCOMPARE(got.calProtPH, expected.calProtPH);
        QCOMPARE(got.calProtTurb, expected.calProtTurb);
        QCOMPARE(got.programs, expected.programs);
        QCOMPARE(got.btnUsrProgs, expected.btnUsrProgs);
        QCOMPARE(got.btnSave, expected.btnSave);
        QCOMPARE(got.btnPrint, expected.btnPrint);
        QCOMPARE(got.btnImport, expected.btnImport);
        QCOMPARE(got.btnExport, expected.btnExport);
        // These four commands are on in every row whatever the meter or window count.
        QVERIFY(got.deviceSearch && got.fileNew && got.fileOpen && got.fileClose);
    }

    // A running dialogue turns off every command that would start another, and only those.
    void whileMeterBusy() {
        const MenuState idle = ComputeMenuState(photometer(true, true), 1, true);
        // Builds the busy state from the idle one rather than recomputing, so only the turned-off
        // fields differ.
        const MenuState busy = WhileMeterBusy(idle);
        QVERIFY(!busy.import && !busy.btnImport);
        QVERIFY(!busy.calProtPH && !busy.calProtTurb);
        QVERIFY(!busy.programs && !busy.btnUsrProgs);
        QVERIFY(!busy.deviceSearch);
        QVERIFY(!busy.fileNew && !busy.fileOpen && !busy.fileClose);
        // Save, print and export touch no meter, so they stay on while it is busy.
        QVERIFY(busy.btnSave && busy.btnPrint && busy.btnExport);
        // Nothing is remembered: the idle state is what comes back.
        QCOMPARE(ComputeMenuState(photometer(true, true), 1, true), idle);
    }
};

// Runs under a core application only, since no widget is created.
QTEST_GUILESS_MAIN(TestMenuState)
#include "tst_menustate.moc"
