/*
 * Assigns COM numbers 1..MaxPorts to Linux serial device paths and drives a QSerialPort through
 * ISerialPort. build() places valid pinned entries first, then gives the lowest free numbers to
 * present devices in sorted order, skipping any device whose canonical path is already taken.
 * detect() feeds it presentDevices() and pinnedOnly() an empty list. QtSerialPort resolves the
 * number through its map in open(), forwards readyRead, and turns a failure of an open port into
 * one errorOccurred after closing it.
 */
#include "platform/SerialPort.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

namespace {
// Resolves links such as a by-id name to the real device, so one device compares equal under
// either name. A path that does not exist comes back unchanged, because canonicalFilePath then
// returns an empty string.
QString canonical(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? path : c;
}

// Only the three listed codes get a silent kind. NoError gives none(), and every other code
// becomes Other with the code and text kept.
SerialError fromQt(QSerialPort::SerialPortError error, const QString& description) {
    switch (error) {
    case QSerialPort::NoError:
        return SerialError::none();
    case QSerialPort::DeviceNotFoundError:
        return {SerialError::Kind::NoSuchDevice, int(error), description};
    case QSerialPort::PermissionError: // held by another program, or locked
        return {SerialError::Kind::Busy, int(error), description};
    case QSerialPort::UnsupportedOperationError: // the line settings cannot be applied
        return {SerialError::Kind::SettingsRefused, int(error), description};
    default:
        return SerialError::other(int(error), description);
    }
}
} // namespace

// --- ComPortMap ---

ComPortMap ComPortMap::pinnedOnly(const QMap<int, QString>& pinned) {
    return build(pinned, {});
}

ComPortMap ComPortMap::detect(const QMap<int, QString>& pinned) {
    return build(pinned, presentDevices());
}

ComPortMap ComPortMap::build(const QMap<int, QString>& pinned,
                             const QList<SerialDeviceInfo>& present) {
    ComPortMap map;
    QStringList taken;
    for (auto it = pinned.begin(); it != pinned.end(); ++it) {
        // Numbers outside 1..MaxPorts and empty paths are dropped. taken holds the canonical form
        // of each kept path, so that device is not numbered a second time under another name.
        if (it.key() < 1 || it.key() > MaxPorts || it.value().isEmpty())
            continue;
        map.m_paths.insert(it.key(), it.value());
        taken << canonical(it.value());
    }
    QList<SerialDeviceInfo> devices = present;
    // USB adapters (they have a by-id name) first, in the order of that name; then the others.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const SerialDeviceInfo& a, const SerialDeviceInfo& b) {
                         // A device with a stable name sorts before any device without one.
                         if (a.stableName.isEmpty() != b.stableName.isEmpty())
                             return !a.stableName.isEmpty();
                         if (!a.stableName.isEmpty())
                             return a.stableName < b.stableName;
                         // ttyS2 before ttyS10
                         if (a.systemLocation.size() != b.systemLocation.size())
                             return a.systemLocation.size() < b.systemLocation.size();
                         return a.systemLocation < b.systemLocation;
                     });
    // next only grows, so numbers are handed out in ascending order. With COM1 and COM3 pinned and
    // two unpinned devices, those devices get COM2 and COM4.
    int next = 1;
    for (const SerialDeviceInfo& d : devices) {
        // A device is stored under its by-id link when it has one, else under its tty location.
        const QString path = d.stableName.isEmpty() ? d.systemLocation : d.stableName;
        // Checking both names catches a pin written either as the tty node or as the by-id link.
        if (taken.contains(canonical(d.systemLocation)) || taken.contains(canonical(path)))
            continue;
        while (next <= MaxPorts && map.m_paths.contains(next))
            ++next;
        // Once every number up to MaxPorts is used, the remaining devices get none.
        if (next > MaxPorts)
            break;
        map.m_paths.insert(next, path);
        // For devices from presentDevices the by-id link resolves to this same canonical path, so
        // one entry covers both names.
        taken << canonical(d.systemLocation);
    }
    return map;
}

QMap<int, QString>
ComPortMap::pinnedFrom(const std::function<QString(const QString& key)>& lookup) {
    QMap<int, QString> pinned;
    for (int n = 1; n <= MaxPorts; ++n) {
        // Values are trimmed, so a key holding only spaces pins nothing.
        const QString path = lookup(QStringLiteral("COM") + QString::number(n)).trimmed();
        if (!path.isEmpty())
            pinned.insert(n, path);
    }
    return pinned;
}

QList<SerialDeviceInfo> ComPortMap::presentDevices() {
    // The by-id links name an adapter by maker, model and serial number: stable across reboots
    // and replugging, unlike ttyUSB0/ttyUSB1, which follow the order of plugging in.
    QMap<QString, QString> byId; // canonical device → by-id link
    // When this folder is missing, the listing is empty and every device gets an empty stableName.
    const QDir dir(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot,
                                                    QDir::Name))
        byId.insert(canonical(link.absoluteFilePath()), link.absoluteFilePath());
    QList<SerialDeviceInfo> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString location = info.systemLocation();
        // value() yields an empty string for a device with no by-id link.
        devices.append({location, byId.value(canonical(location))});
    }
    return devices;
}

void ComPortMap::pin(int comNumber, const QString& path) {
    // Out-of-range numbers are ignored, and an existing entry for the number is replaced.
    if (comNumber >= 1 && comNumber <= MaxPorts)
        m_paths.insert(comNumber, path);
}

// --- QtSerialPort ---

QtSerialPort::QtSerialPort(ComPortMap map, QObject* parent)
    : ISerialPort(parent), m_map(std::move(map)), m_port(new QSerialPort(this)) {
    // readyRead is forwarded signal to signal. Port errors go through onPortError, which decides
    // whether the owner hears of them.
    connect(m_port, &QSerialPort::readyRead, this, &ISerialPort::readyRead);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onPortError(int(e)); });
}

QtSerialPort::~QtSerialPort() {
    if (m_port->isOpen())
        m_port->close();
}

SerialError QtSerialPort::open(int comNumber, qint32 baudRate) {
    // A second open is refused instead of switching devices, so the caller must close() first.
    if (m_port->isOpen())
        return SerialError::other(int(QSerialPort::OpenError),
                                  QStringLiteral("Port already open"));
    const QString path = m_map.devicePath(comNumber);
    // A number with no mapped path fails with NoSuchDevice, a silent kind, without touching the
    // port.
    if (path.isEmpty())
        return {SerialError::Kind::NoSuchDevice, int(QSerialPort::DeviceNotFoundError),
                QStringLiteral("No such device")};
    m_port->setPortName(path);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::HardwareControl);
    // A baud rate the port layer rejects is reported as SettingsRefused, another silent kind.
    if (!m_port->setBaudRate(baudRate))
        return fromQt(QSerialPort::UnsupportedOperationError, m_port->errorString());
    if (m_port->open(QIODevice::ReadWrite))
        return SerialError::none();
    // The error is captured and then cleared, so the next open starts without it. If Qt gave no
    // code, the result is still Other with UnknownError, so a failed open never returns none().
    const SerialError error = fromQt(m_port->error(), m_port->errorString());
    m_port->clearError();
    return error.ok() ? SerialError::other(int(QSerialPort::UnknownError), m_port->errorString())
                      : error;
}

SerialError QtSerialPort::close() {
    // Always returns none(). Clearing the error leaves the port ready for a later open.
    if (m_port->isOpen())
        m_port->close();
    m_port->clearError();
    return SerialError::none();
}

bool QtSerialPort::isOpen() const {
    return m_port->isOpen();
}

void QtSerialPort::clear() {
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::AllDirections);
        m_port->readAll(); // what QIODevice had already buffered
    }
}

SerialError QtSerialPort::write(const QByteArray& data) {
    if (!m_port->isOpen())
        return SerialError::other(int(QSerialPort::NotOpenError),
                                  QStringLiteral("Port not open"));
    // A short write counts as failure and becomes Other carrying WriteError's number.
    if (m_port->write(data) != data.size())
        return fromQt(QSerialPort::WriteError, m_port->errorString());
    return SerialError::none();
}

QByteArray QtSerialPort::readAll() {
    // A closed port yields an empty array without calling into QSerialPort.
    return m_port->isOpen() ? m_port->readAll() : QByteArray();
}

void QtSerialPort::onPortError(int error) {
    // Errors of open() are returned by open(); here only failures of an open port matter.
    const auto e = QSerialPort::SerialPortError(error);
    // Timeouts are ignored. So is any error while the port is closed, which includes those raised
    // inside open().
    if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError || !m_port->isOpen())
        return;
    // Modem-control lines cannot be set on some devices (pseudo-terminals): not a failure of the
    // link.
    if (e == QSerialPort::UnsupportedOperationError)
        return;
    // The system's text is often a stale errno here (a hang-up reads as "Inappropriate ioctl"),
    // so the failure is described by what happened to the port.
    QString what;
    switch (e) {
    case QSerialPort::ReadError: what = QStringLiteral("Error while reading from the serial port"); break;
    case QSerialPort::WriteError: what = QStringLiteral("Error while writing to the serial port"); break;
    case QSerialPort::ResourceError:
        what = QStringLiteral("The serial port is no longer available (device removed)");
        break;
    // Other codes keep the port layer's own text.
    default: what = m_port->errorString(); break;
    }
    // The message ends with the device path, for example "...: /dev/ttyUSB0", while the number
    // stays Qt's code.
    const SerialError failure = SerialError::other(error, what + QStringLiteral(": ") + m_port->portName());
    // An unplugged adapter reports its error again on every notification until closed.
    m_port->close();
    // Closing and clearing happen before the emit, so a slot that reopens the port finds a closed
    // QSerialPort with no pending error.
    m_port->clearError();
    emit errorOccurred(failure);
}
