#pragma once
// The serial port as the meter link sees it: open COMn at a baud rate with RTS/CTS handshaking and
// 8N1, write a frame, take whatever has arrived, and be told when data arrives or the port fails.
// COM1..COM16 are mapped onto Linux serial devices in one place, ComPortMap.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// An error of the port. The three silent kinds are how the meter search learns that a port is not
// usable; any other error is shown to the user with its number and description.
struct SerialError {
    enum class Kind { None, NoSuchDevice, Busy, SettingsRefused, Other };
    Kind kind = Kind::None;
    int number = 0;      // the port layer's error code, for the message
    QString description; // the port layer's text, for the message

    bool ok() const { return kind == Kind::None; }
    bool silent() const {
        return kind == Kind::NoSuchDevice || kind == Kind::Busy || kind == Kind::SettingsRefused;
    }
    static SerialError none() { return {}; }
    static SerialError other(int number, const QString& description) {
        return {Kind::Other, number, description};
    }
};

class ISerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ISerialPort() override = default;

    // Opens port `comNumber` (1..16) at `baudRate` with RTS/CTS handshaking, 8 data bits, no
    // parity, 1 stop bit. Opening a port while this object already holds one open is an error of
    // kind Other (the port is not closed first).
    virtual SerialError open(int comNumber, qint32 baudRate) = 0;
    virtual SerialError close() = 0;
    virtual bool isOpen() const = 0;
    // Discards what waits in the transmit and receive buffers.
    virtual void clear() = 0;
    // Writes the whole frame in one output; an error when the port is not open or the write fails.
    virtual SerialError write(const QByteArray& data) = 0;
    // Everything that has arrived since the last read.
    virtual QByteArray readAll() = 0;

signals:
    void readyRead();
    // The port failed while open (read, write or resource error, an unplugged adapter). The port
    // is closed by the time this is emitted, so the error comes once and not in a loop.
    void errorOccurred(const SerialError& error);
};

// One serial device present on the machine, as ComPortMap needs it.
struct SerialDeviceInfo {
    QString systemLocation; // e.g. /dev/ttyUSB0
    QString stableName;     // e.g. /dev/serial/by-id/usb-FTDI_..., empty when the device has none
};

// COM1..COM16 → device path. Pinned numbers come from "Settings.ini" [Ports] COM1..COM16 (read by
// the caller); the other numbers go, in a stable order, to the serial devices present: USB
// adapters first (ordered by their /dev/serial/by-id name, which carries the adapter's serial
// number, so an adapter keeps its number from run to run), then the other devices by location.
// A device that is pinned gets no second number.
class ComPortMap {
public:
    static constexpr int MaxPorts = 16;

    ComPortMap() = default;
    // Only the pinned entries; nothing is detected (tests, and installations that pin everything).
    static ComPortMap pinnedOnly(const QMap<int, QString>& pinned);
    // Pinned entries plus the devices present now (QSerialPortInfo).
    static ComPortMap detect(const QMap<int, QString>& pinned);
    // The assignment rule itself, on a given list of devices.
    static ComPortMap build(const QMap<int, QString>& pinned,
                            const QList<SerialDeviceInfo>& present);

    // Reads keys "COM1".."COM16" through `lookup` (e.g. CIni::GetIniString on section "Ports");
    // empty values are not pinned.
    static QMap<int, QString> pinnedFrom(const std::function<QString(const QString& key)>& lookup);
    // The devices present now, for build().
    static QList<SerialDeviceInfo> presentDevices();

    // Empty when the number has no device.
    QString devicePath(int comNumber) const { return m_paths.value(comNumber); }
    const QMap<int, QString>& paths() const { return m_paths; }
    void pin(int comNumber, const QString& path);

private:
    QMap<int, QString> m_paths;
};

// ISerialPort on QSerialPort.
class QtSerialPort : public ISerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(ComPortMap map, QObject* parent = nullptr);
    ~QtSerialPort() override;

    SerialError open(int comNumber, qint32 baudRate) override;
    SerialError close() override;
    bool isOpen() const override;
    void clear() override;
    SerialError write(const QByteArray& data) override;
    QByteArray readAll() override;

    const ComPortMap& map() const { return m_map; }
    void setMap(ComPortMap map) { m_map = std::move(map); }

private:
    void onPortError(int error);

    ComPortMap m_map;
    class QSerialPort* m_port;
};
