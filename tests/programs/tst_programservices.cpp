// The program store among the global objects: made with the working directory of the
// configuration, and stopped by the cancel that every wait window's unload runs.
#include "ShellFixture.h"

#include "base/CConfig.h"
#include "meter/CDevice.h"
#include "programs/CUsrDefProg.h"

#include <QTest>

namespace {
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
}

class TestProgramServices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void storeCachesTheWorkingDirectory() {
        ShellFixture f;
        f.services->CreateObjects();
        QCOMPARE(f.services->usrDefProg().WorkDir(), f.folders.docs);
        QCOMPARE(f.services->config().WorkDir(), f.folders.docs);
    }

    // The cancel comes after the list arrived, while the update takes it apart: only the update's
    // own flag can stop it there, and no program is read.
    void waitWindowCancelStopsTheUpdate() {
        ShellFixture f;
        f.fakePort()->openResults.insert(1, SerialError::none());
        f.services->CreateObjects();
        f.services->device().setOnline(true);
        Services* services = f.services.get();
        f.fakePort()->responder = [services](const QByteArray& frame) -> FakeSerialPort::Script {
            if (frame == "U.512\r\n")
                return {FakeSerialPort::data("\r\n901\r\n905" + OK),
                        FakeSerialPort::then([services] { services->StopMeterOperations(); })};
            return {FakeSerialPort::data(OK)};
        };
        QVERIFY(!f.services->usrDefProg().Update());
        QCOMPARE(f.fakePort()->written, (QList<QByteArray>{"U.400\r\n", "U.512\r\n"}));
        QStringList numbers;
        int n = -1;
        QVERIFY(f.services->usrDefProg().ListMeter(numbers, n));
        QCOMPARE(n, 0);
    }
};

QTEST_MAIN(TestProgramServices)
#include "tst_programservices.moc"
