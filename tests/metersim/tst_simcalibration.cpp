// The simulator's calibration records: profile entries in either form give the answer texts of
// "U.586" and "U.585" in the shapes a meter sends.
#include "tools/metersim/MeterProfile.h"
#include "tools/metersim/SimulatedMeter.h"

#include <QTest>

class TestSimCalibration : public QObject {
    Q_OBJECT

private slots:
    // In the object form each reply splits the date into six fields (year, month, day, hour,
    // minute, second) and appends each point's three strings verbatim, so one, two and three
    // points give 18, 21 and 24 fields and no points give 16.
    void answers_data() {
        QTest::addColumn<QByteArray>("calibration"); // the profile's "calibration" object
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        // A reply that succeeds ends in this terminator; a request the profile cannot answer gets
        // "\r\n?\r\n>" instead, as the last row expects.
        const QByteArray OK = "\r\n!\r\n>";
        const QByteArray when = R"("date": "2024-03-04T09:05:12")";
        // Keys left out take the values the rows show, such as -58.3 and interval 7; this row's
        // quality 5 stands where the other rows show 3.
        QTest::newRow("pH, no points: 16 fields")
            << R"({"ph": {)" + when + R"(, "bufferSet": 0, "quality": 5}})" << QByteArray("U.586")
            << "\r\n0,2024,3,4,9,5,12,0,-58.3,2.1,5,7,0,0,0,0" + OK;
        QTest::newRow("pH, one point: 18 fields")
            << R"({"ph": {)" + when + R"(, "points": [["7.00", "-1.2", "24.8"]]}})"
            << QByteArray("U.586")
            << "\r\n0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,0,0,1,7.00,-1.2,24.8" + OK;
        QTest::newRow("pH, two points, flags: 21 fields")
            << R"({"ph": {)" + when +
                   R"(, "fahrenheit": true, "percent": true, "slope": "-59.16", "interval": 30,
                   "points": [["7.00", "-1.2", "24.8"], ["4.01", "172.6", "24.9"]]}})"
            << QByteArray("U.586")
            << "\r\n0,2024,3,4,9,5,12,1,-59.16,2.1,3,30,1,1,2,7.00,-1.2,24.8,4.01,172.6,24.9" + OK;
        QTest::newRow("pH, three points: 24 fields")
            << R"({"ph": {)" + when +
                   R"(, "points": [["7", "0", "25"], ["4", "177", "25"], ["10", "-177", "25"]]}})"
            << QByteArray("U.586")
            << "\r\n0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,0,0,3,7,0,25,4,177,25,10,-177,25" + OK;
        // A string entry is sent as it stands, its fields unchecked, followed by the usual
        // terminator.
        QTest::newRow("pH as text")
            << QByteArray(R"({"ph": "x,1,2"})") << QByteArray("U.586") << "\r\nx,1,2" + OK;
        QTest::newRow("turbidity")
            << QByteArray(R"({"turbidity": {"date": "2012-03-15T09:05:00", "interval": 7}})")
            << QByteArray("U.585") << "\r\n0,2012,3,15,9,5,0,7" + OK;
        // A profile with only a pH record still answers U.585, but with the failure reply.
        QTest::newRow("no turbidity record")
            << QByteArray(R"({"ph": {}})") << QByteArray("U.585") << QByteArray("\r\n?\r\n>");
    }
    // fromJson must succeed here; if it fails, its error text becomes the test's message.
    void answers() {
        QFETCH(QByteArray, calibration);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        QString error;
        const auto profile =
            MeterProfile::fromJson(R"({"calibration": )" + calibration + "}", &error);
        QVERIFY2(profile, qPrintable(error));
        SimulatedMeter meter(*profile);
        QCOMPARE(meter.answer(command), answer);
    }

    // Each row must be rejected while the profile is read, before any meter exists: more than
    // three points, a point without three strings, or a date that does not parse.
    void malformedEntries_data() {
        QTest::addColumn<QByteArray>("calibration");
        QTest::newRow("four points") << QByteArray(
            R"({"ph": {"points": [["1","2","3"],["1","2","3"],["1","2","3"],["1","2","3"]]}})");
        QTest::newRow("point of two fields") << QByteArray(R"({"ph": {"points": [["1","2"]]}})");
        QTest::newRow("bad date") << QByteArray(R"({"turbidity": {"date": "yesterday"}})");
    }
    void malformedEntries() {
        QFETCH(QByteArray, calibration);
        QString error;
        QVERIFY(!MeterProfile::fromJson(R"({"calibration": )" + calibration + "}", &error));
        // A rejection always carries a reason.
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSimCalibration)
#include "tst_simcalibration.moc"
