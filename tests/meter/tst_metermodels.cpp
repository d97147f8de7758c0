// The model table, the capability predicates (by name and for the online meter) and the two table
// layouts.
#include "FakeSerialPort.h"
#include "Fakes.h"
#include "base/StringTable.h"
#include "meter/CCommunication.h"
#include "meter/CDevice.h"
#include "meter/MeterModels.h"
#include "meter/SerialLink.h"

#include <QTest>

namespace {
// OK is the 6-byte reply the fake meter ends a successful command with, and value() wraps a
// payload as "\r\n" + payload + OK; for example value("2.10") is 2 + 4 + 6 = 12 bytes.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
QByteArray value(const QByteArray& v) {
    return "\r\n" + v + OK;
}
} // namespace

// The fake port, clock and message box are shared by every identify() call in a test, so each call
// rebuilds the device but reprograms the same port, and the last call's responder is the one in
// force.
class TestMeterModels : public QObject {
    Q_OBJECT

    FakeSerialPort port;
    FakeClock clock;
    FakeMessageBox box;

    // A device that identified `model` (empty: none online), with or without the option code.
    struct Identified {
        // Declaration order is construction order: the link must exist before comm and device take
        // it, so reordering these three members would hand them unconstructed objects.
        SerialLink link;
        CCommunication comm;
        CDevice device;
        Identified(FakeSerialPort& p, FakeClock& c, FakeMessageBox& b)
            : link(p, c, b), comm(link), device(link, comm, b) {}
    };
    // Returns a fresh device on port 1. With an empty model it returns before any responder is
    // set, so the device has never recognised a meter and stays offline. Otherwise the fake meter
    // answers the five commands Recognise sends, with U.595 giving the model name. If Recognise
    // fails, qFatal aborts the whole run rather than one test.
    std::unique_ptr<Identified> identify(const QString& model, bool option) {
        // Reset on every call so port 1 opens without error however the previous fixture left the
        // list.
        port.openResults = {{1, SerialError::none()}};
        auto d = std::make_unique<Identified>(port, clock, box);
        if (model.isEmpty())
            return d;
        // The U.592 reply carries the option code only when `option` is true; "none" gives a meter
        // without the cal-line option.
        port.responder = fakeMeter(
            {{"U.400", OK},
             {"U.597", value("2.10")},
             {"U.595", value(model.toLatin1())},
             {"U.596", value("4711")},
             {"U.592", value(option ? "x" + CDevice::CalLineOptionCode2() : QByteArray("none"))}});
        QString name, serial;
        // A return of 0 is taken as success; name and serial are not checked here.
        if (d->device.Recognise(name, serial) != 0)
            qFatal("fixture meter not recognised");
        return d;
    }

private slots:
    // Headers come from LoadResString, so the edition fixes their language; the layouts test
    // switches it per row.
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    // minFirmware -1 marks a name MeterModels::find does not know. The last three rows show that
    // lookup is exact: an unknown name is not a Clavo, has no reduced user methods and no pH or
    // turbidity, but still reports cal-line support.
    void modelTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("clavo");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<bool>("calLine");
        QTest::addColumn<bool>("ph");
        QTest::addColumn<bool>("turb");
        QTest::addColumn<int>("minFirmware");
        QTest::newRow("Quantorix") << "Quantorix" << false << false << true << true << false << 180;
        QTest::newRow("Quantorix pH")
            << "Quantorix pH" << false << false << true << true << false << 180;
        QTest::newRow("Quantorix Turb")
            << "Quantorix Turb" << false << false << false << true << true << 180;
        QTest::newRow("Quantorix STD")
            << "Quantorix STD" << false << true << true << false << false << 180;
        QTest::newRow("K-5200") << "K-5200" << false << true << true << false << false << 180;
        QTest::newRow("K-5200 Pro")
            << "K-5200 Pro" << false << false << true << true << false << 180;
        QTest::newRow("K-5200 Turb")
            << "K-5200 Turb" << false << false << false << true << true << 180;
        QTest::newRow("DEVICENAME")
            << "DEVICENAME" << false << false << true << true << true << 180;
        QTest::newRow("Clavo 55 IR")
            << "Clavo 55 IR" << true << false << true << false << true << 160;
        QTest::newRow("Clavo 55 T")
            << "Clavo 55 T" << true << false << true << false << true << 160;
        // Exact comparison: case and blanks make another, unknown name.
        QTest::newRow("case differs")
            << "clavo 55 T" << false << false << true << false << false << -1;
        QTest::newRow("trailing blank")
            << "K-5200 " << false << false << true << false << false << -1;
        QTest::newRow("Turb in other case")
            << "Quantorix turb" << false << false << true << false << false << -1;
    }
    void modelTable() {
        QFETCH(QString, name);
        QFETCH(bool, clavo);
        QFETCH(bool, reduced);
        QFETCH(bool, calLine);
        QFETCH(bool, ph);
        QFETCH(bool, turb);
        QFETCH(int, minFirmware);
        // A null result is mapped to -1 so that unknown names compare against the table's -1 rows.
        const MeterModel* m = MeterModels::find(name);
        QCOMPARE(m ? m->minFirmware : -1, minFirmware);
        QCOMPARE(MeterModels::isClavo55(name), clavo);
        QCOMPARE(MeterModels::hasReducedUserMethods(name), reduced);
        QCOMPARE(MeterModels::calLineByModel(name), calLine);

        // A predicate given a name ignores the online meter.
        for (const QString& online :
             {QString(), QStringLiteral("Quantorix"), QStringLiteral("Clavo 55 T")}) {
            // Covers three cases: nothing online, a photometer online and a Clavo online. The
            // answers for an explicit name must not change between them.
            auto d = identify(online, false);
            QCOMPARE(d->device.IsClavo55(name), clavo);
            QCOMPARE(d->device.HasReducedUserMethods(name), reduced);
            QCOMPARE(d->device.SupportsCalLine(name), calLine);
        }
        // Unknown names are not identified online, because their minFirmware row value is -1.
        if (minFirmware < 0)
            return; // an unknown name is never online
        // The online meter's own predicates.
        auto d = identify(name, false);
        QVERIFY(d->device.Online());
        // An empty name makes the device answer for the meter that is online.
        QCOMPARE(d->device.IsClavo55(QString()), clavo);
        QCOMPARE(d->device.HasReducedUserMethods(QString()), reduced);
        QCOMPARE(d->device.SupportsCalLine(QString()), calLine);
        QCOMPARE(d->device.SupportsPH(), ph);
        QCOMPARE(d->device.SupportsTurbidity(), turb);
        TableConfig cfg;
        // The return value is the column count: 7 for the Clavo (turbidimeter) layout and 14 for
        // every other model.
        QCOMPARE(d->device.GetTableConfig(cfg, QString()), clavo ? 7 : 14);
        // Cancelling the recognition box takes the meter offline; its name stays but no longer
        // counts for the empty name.
        d->device.setOnline(false);
        QCOMPARE(d->device.DeviceName(), name);
        QVERIFY(!d->device.IsClavo55(QString()));
        QVERIFY(!d->device.HasReducedUserMethods(QString()));
        QVERIFY(d->device.SupportsCalLine(QString()));
        QVERIFY(!d->device.SupportsPH());
        QVERIFY(!d->device.SupportsTurbidity());
        QCOMPARE(d->device.GetTableConfig(cfg, QString()), 14);
    }

    // "Quantorix Turb" has calLine false in the table. The option code in the U.592 reply turns it
    // on for any name asked, even "K-5200 Turb", so the online option outranks the model table.
    void calLineOption() {
        auto without = identify(QStringLiteral("Quantorix Turb"), false);
        QVERIFY(!without->device.CalLineOption());
        QVERIFY(!without->device.SupportsCalLine(QStringLiteral("Quantorix Turb")));
        QVERIFY(!without->device.SupportsCalLine(QString()));
        auto with = identify(QStringLiteral("Quantorix Turb"), true);
        QVERIFY(with->device.CalLineOption());
        QVERIFY(with->device.SupportsCalLine(QStringLiteral("Quantorix Turb")));
        QVERIFY(with->device.SupportsCalLine(QStringLiteral("K-5200 Turb")));
        QVERIFY(with->device.SupportsCalLine(QString()));
    }

    // No responder is set, so Recognise is never called and Online() stays false.
    void offline() {
        auto d = identify(QString(), false);
        QVERIFY(!d->device.Online());
        QVERIFY(!d->device.IsClavo55(QString()));
        QVERIFY(!d->device.HasReducedUserMethods(QString()));
        QVERIFY(d->device.SupportsCalLine(QString()));
        QVERIFY(!d->device.SupportsPH());
        QVERIFY(!d->device.SupportsTurbidity());
    }

    // One row per layout: the 7-column turbidimeter layout used for Clavo names, and the 14-column
    // photometer layout for every other name. The lowercase "clavo 55 ir" misses the exact match
    // and falls back to the photometer layout. The German row leaves headers empty because only
    // the resource-id check below applies to it.
    void layouts_data() {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("types");
        const QList<int> turbWidths{500, 800, 800, 500, 800, 1000, 800};
        const QList<int> turbTypes{0, 2, 2, 0, 1, 2, 2};
        const QList<int> photoWidths{500, 800, 800,  500, 800, 1000, 1000,
                                     800, 800, 1000, 800, 800, 1000, 800};
        const QList<int> photoTypes{0, 2, 2, 0, 0, 2, 2, 2, 1, 2, 2, 1, 2, 2};
        QTest::newRow("turbidimeter")
            << "eng"
            << "Clavo 55 IR" << QStringList{"No.", "Date", "Time", "ID", "Value", "Unit", "Status"}
            << turbWidths << turbTypes;
        QTest::newRow("photometer")
            << "eng"
            << "K-5200" << QStringList{"No.",      "Date",      "Time",   "ID",      "PROG",
                                       "Cit.",     "AR/BV/Cal", "Dil.",   "Value 1", "Unit 1",
                                       "Status 1", "Value 2",   "Unit 2", "Status 2"}
            << photoWidths << photoTypes;
        QTest::newRow("unknown name is a photometer")
            << "eng"
            << "clavo 55 ir" << QStringList() << photoWidths << photoTypes;
        QTest::newRow("German headers from the table, ID and PROG fixed")
            << "ger"
            << "Quantorix" << QStringList() << photoWidths << photoTypes;
    }
    // The layout is asked for by explicit name on an offline device, so only the name chooses it.
    void layouts() {
        QFETCH(QString, edition);
        QFETCH(QString, name);
        QFETCH(QStringList, headers);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, types);
        useEdition(edition);
        auto d = identify(QString(), false);
        TableConfig cfg;
        // The return value and cfg.count() must both equal the number of columns.
        QCOMPARE(d->device.GetTableConfig(cfg, name), int(widths.size()));
        QCOMPARE(cfg.count(), int(widths.size()));
        QCOMPARE(cfg.widths, widths);
        QCOMPARE(cfg.types, types);
        if (!headers.isEmpty())
            QCOMPARE(cfg.headers, headers);
        // Resource ids passed to LoadResString for each column. A 0 marks a column whose header is
        // a fixed literal in every edition: index 3 ("ID"), and in the photometer layout also
        // index 4 ("PROG").
        const QList<int> ids = widths.size() == 7
                                   ? QList<int>{1037, 1038, 1039, 0, 1065, 1066, 1067}
                                   : QList<int>{1037, 1038, 1039, 0,    0,    1040, 1041,
                                                1042, 1043, 1044, 1045, 1046, 1047, 1048};
        for (int i = 0; i < ids.size(); ++i)
            if (ids[i])
                QCOMPARE(cfg.headers[i], LoadResString(ids[i]));
        QCOMPARE(cfg.headers[3], QStringLiteral("ID"));
        if (ids.size() == 14)
            QCOMPARE(cfg.headers[4], QStringLiteral("PROG"));
        // Puts the English edition back so the following rows and tests are not affected by the
        // German row.
        useEdition(QStringLiteral("eng"));
    }
};

QTEST_GUILESS_MAIN(TestMeterModels)
#include "tst_metermodels.moc"
