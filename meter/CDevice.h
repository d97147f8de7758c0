#pragma once
// Which meter the program talks to: the identification (search, then firmware, model, serial
// number and options in one dialogue), the identity it keeps, and the capability predicates and
// table layouts of the model table.
#include "meter/MeterModels.h"

#include <QByteArray>
#include <QString>
#include <optional>

class SerialLink;
class CCommunication;
class IMessageBox;

class CDevice {
public:
    // Results of Recognise.
    enum RecogniseResult { Recognised = 0, NotRecognised = -1, FirmwareTooOld = -2 };

    CDevice(SerialLink& link, CCommunication& comm, IMessageBox& box);

    bool Online() const { return m_online; }
    void setOnline(bool fOnline) { m_online = fOnline; }
    QString DeviceName() const { return m_deviceName; }
    QString SerialNumber() const { return m_serialNumber; }
    int FirmwareVersion() const { return m_firmwareVersion; } // major * 100 + minor
    bool CalLineOption() const { return m_calLineOption; }

    // Searches the ports and identifies the meter: 0 recognised, -1 no meter / failed dialogue /
    // unknown model, -2 firmware unreadable or too old. The two texts receive model name and serial
    // number on 0 and are empty otherwise.
    int Recognise(QString& strDeviceName, QString& strSerNum);

    // The empty name stands for the online meter (offline: False, False, True).
    bool IsClavo55(const QString& strDeviceName) const;
    bool HasReducedUserMethods(const QString& strDeviceName) const;
    bool SupportsCalLine(const QString& strDeviceName) const;
    bool SupportsPH() const;
    bool SupportsTurbidity() const;
    // Fills the layout of the family of the name (empty: the online meter); returns 7 or 14.
    int GetTableConfig(TableConfig& cfg, const QString& strDeviceName) const;

    // "1.80" → 180. nullopt when the text is unreadable; *overflow set (and nullopt) when the
    // value does not fit 16 bits.
    static std::optional<int> ParseFirmwareVersion(const QString& text, bool* overflow = nullptr);
    // The two option codes that enable the calibration line on any model (firmware 2.00 on).
    static const QByteArray& CalLineOptionCode1();
    static const QByteArray& CalLineOptionCode2();

private:
    int QueryMeterIdentity();
    const QString& nameOrOnline(const QString& name) const;

    SerialLink& m_link;
    CCommunication& m_comm;
    IMessageBox& m_box;
    bool m_online = false;
    QString m_deviceName;
    QString m_serialNumber;
    int m_firmwareVersion = 0;
    bool m_calLineOption = false;
};
