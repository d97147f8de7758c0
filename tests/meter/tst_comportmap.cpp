// COM numbers onto Linux serial devices: pinned entries, and a stable order for the rest.
#include "Fakes.h"
#include "platform/SerialPort.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Pinned = QMap<int, QString>;
using Devices = QList<SerialDeviceInfo>;
// Lets Devices be a QTest data column.
Q_DECLARE_METATYPE(Devices)

class TestComPortMap : public QObject {
    Q_OBJECT
private slots:
    // Pinned maps a COM number to a path. build returns the full numbering from the pinned entries
    // and the present devices.
    void build_data() {
        QTest::addColumn<Pinned>("pinned");
        QTest::addColumn<Devices>("present");
        QTest::addColumn<Pinned>("expected");
        const SerialDeviceInfo ftdiA{"/dev/ttyUSB1", "/dev/serial/by-id/usb-FTDI_FT232R_A100"};
        const SerialDeviceInfo ftdiB{"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_B200"};
        const SerialDeviceInfo s0{"/dev/ttyS0", ""}, s2{"/dev/ttyS2", ""}, s10{"/dev/ttyS10", ""};
        QTest::newRow("nothing") << Pinned{} << Devices{} << Pinned{};
        // A device with a stable name is listed under that name, not its tty path.
        QTest::newRow("one adapter, no configuration")
            << Pinned{} << Devices{ftdiA} << Pinned{{1, ftdiA.stableName}};
        // Plugging order (ttyUSB0/1) does not matter; the adapters' own names do.
        QTest::newRow("two adapters keep their numbers whatever the plugging order")
            << Pinned{} << Devices{ftdiB, ftdiA}
            << Pinned{{1, ftdiA.stableName}, {2, ftdiB.stableName}};
        // Devices with a stable name come first. The rest are ordered by their number, so ttyS10
        // follows ttyS2 even though it sorts before it as text.
        QTest::newRow("adapters before built-in ports, those in numeric order")
            << Pinned{} << Devices{s10, s2, ftdiA, s0}
            << Pinned{{1, ftdiA.stableName}, {2, "/dev/ttyS0"}, {3, "/dev/ttyS2"},
                      {4, "/dev/ttyS10"}};
        // Numbers 1 and 2 are taken, so free devices start at 3. A pinned path need not be
        // present.
        QTest::newRow("pinned numbers are skipped")
            << Pinned{{1, "/dev/ttyS0"}, {2, "/dev/pts/7"}} << Devices{ftdiA, s2}
            << Pinned{{1, "/dev/ttyS0"}, {2, "/dev/pts/7"}, {3, ftdiA.stableName},
                      {4, "/dev/ttyS2"}};
        // ttyS0 keeps 3, and ttyS2 takes the lowest free number, 1.
        QTest::newRow("a pinned device gets no second number")
            << Pinned{{3, "/dev/ttyS0"}} << Devices{s0, s2}
            << Pinned{{1, "/dev/ttyS2"}, {3, "/dev/ttyS0"}};
        // Only 1 to 16 are valid COM numbers, so 16 stays while 0 and 17 are dropped.
        QTest::newRow("numbers outside 1..16 are not pinned")
            << Pinned{{0, "/dev/a"}, {17, "/dev/b"}, {16, "/dev/c"}} << Devices{}
            << Pinned{{16, "/dev/c"}};
        // Twenty devices, of which only ttyS0 to ttyS15 get numbers, 1 to 16.
        Devices many;
        Pinned first16;
        for (int i = 0; i < 20; ++i) {
            many << SerialDeviceInfo{QStringLiteral("/dev/ttyS%1").arg(i), ""};
            if (i < 16)
                first16.insert(i + 1, QStringLiteral("/dev/ttyS%1").arg(i));
        }
        QTest::newRow("no more than 16") << Pinned{} << many << first16;
    }
    void build() {
        QFETCH(Pinned, pinned);
        QFETCH(Devices, present);
        QFETCH(Pinned, expected);
        QCOMPARE(ComPortMap::build(pinned, present).paths(), expected);
    }

    // A pinned link and the device it points to are the same port.
    void pinnedLinkCoversItsDevice() {
        // A real file and a symlink to it are needed, since telling that the pair is the same port
        // means following the link.
        QTemporaryDir dir;
        const QString device = dir.filePath("ttyX");
        const QString link = dir.filePath("by-id-link");
        QFile f(device);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::link(device, link));
        // The device is present but pinned through the link, so it gets no second number.
        const ComPortMap map = ComPortMap::build({{5, link}}, {{device, ""}});
        QCOMPARE(map.paths(), (Pinned{{5, link}}));
    }

    // The getter is asked for COM1 to COM16 in order and never for COM17. Values are trimmed, and
    // empty ones are left out.
    void pinnedFromSettings() {
        const QMap<QString, QString> ini{{"COM1", " /dev/ttyUSB0 "},
                                         {"COM3", "/dev/serial/by-id/usb-x"},
                                         {"COM4", ""},
                                         {"COM17", "/dev/ignored"}};
        QStringList asked;
        const Pinned pinned = ComPortMap::pinnedFrom([&](const QString& key) {
            asked << key;
            return ini.value(key);
        });
        QCOMPARE(pinned, (Pinned{{1, "/dev/ttyUSB0"}, {3, "/dev/serial/by-id/usb-x"}}));
        QCOMPARE(asked.size(), 16);
        QCOMPARE(asked.first(), QStringLiteral("COM1"));
        QCOMPARE(asked.last(), QStringLiteral("COM16"));
    }

    // With nothing pinned, pinnedOnly maps no number to a device. Opening COM 3 reports
    // NoSuchDevice, and a write on the closed port reports Other.
    void openWithoutDevice() {
        QtSerialPort port(ComPortMap::pinnedOnly({}));
        const SerialError e = port.open(3, 19200);
        QCOMPARE(e.kind, SerialError::Kind::NoSuchDevice);
        QVERIFY(!port.isOpen());
        QCOMPARE(port.write("U.400\r\n").kind, SerialError::Kind::Other);
    }
};

QTEST_GUILESS_MAIN(TestComPortMap)
#include "tst_comportmap.moc"
