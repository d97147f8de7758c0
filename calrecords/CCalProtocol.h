#pragma once
// The program's one current calibration record: the last pH or turbidity record read from the
// meter or from a record file, with the lot of turbidity standards the user added. The record
// windows and the printout read it through the getters; it changes only through UpdateFromMeter,
// ReadFromFile and SetChargeID.
//
// Every getter returns false, outputs untouched, for a record that is not valid or not of the
// kind asked for (GetChargeID alone answers for any record). A member that meets a field it
// cannot use shows the standard error box and returns its failure value; the calling window adds
// its own message.
#include "calrecords/CalProtocolRecord.h"
#include "datasets/CalProtocolSource.h"

#include <QString>

class CCommunication;
class CConfig;
class CDevice;
class CLogin;
class IMessageBox;
class SerialLink;
struct ParsedRecord;

class CCalProtocol : public CalProtocolSource {
public:
    // Reads the working directory from `config` (which writes the configuration file when it is
    // missing).
    CCalProtocol(SerialLink& link, const CCommunication& comm, const CDevice& device,
                 const CLogin& login, CConfig& config, IMessageBox& box);

    QString WorkDir() const { return m_workDir; }
    // Stores the directory in the configuration and reads it back.
    bool setWorkDir(const QString& strWorkDir);

    // Reads the pH ("U.586") or the turbidity ("U.585") record from the meter found by the last
    // search and stamps it with the meter, serial number and user. No meter online: the record is
    // cleared and the result is true. A failed, cancelled or refused read clears the record and
    // gives false, except while another meter dialogue holds the link: then nothing is sent and
    // the held record stays.
    bool UpdateFromMeter(bool fPH);
    // The last UpdateFromMeter failed because the port failed under it (an unplugged adapter);
    // the serial link has already said so in its own box.
    bool ReadFailureReported() const { return m_readFailureReported; }

    bool IsProtocolValid() const { return m_record.Valid; }
    bool IsProtocolPH() const override { return m_record.IsPH; }
    bool GetProtocolDate(int& nYear, int& nMonth, int& nDay) const;
    bool GetProtocolHeader(QString& strMeter, QString& strSerNo, QString& strUser) const override;
    bool GetProtocolTurbidity(QString& strMeter, QString& strSerNo, QString& strUser,
                              QString& strCalData, QString& strCalTime,
                              QString& strCalInterval_d) const override;
    bool GetProtocolPH(QString& strMeter, QString& strSerNo, QString& strUser, QString& strCalData,
                       QString& strCalTime, QString& strCalInterval_d, QString& strMode,
                       QString& strSlope, QString& strAsy, QString& strSensQuality,
                       bool& fShowTempF, bool& fShowSlopePC, int& nNumCalPoints,
                       std::array<QString, 3>& strPHValues,
                       std::array<QString, 3>& strVoltageValues_mV,
                       std::array<QString, 3>& strTempValues_C) const override;

    // The record file. Saving writes nothing for a record that is not valid and replaces an
    // existing file only once the new one is complete. Reading clears the record first; it is
    // valid afterwards only when the whole file was read.
    bool SaveToFile(const QString& strFilePath);
    bool ReadFromFile(const QString& strFilePath);

    double TempGetFahrenheit(double TempGradCelsius) const override;

    // The lot of the turbidity standards, stored as given whatever the record's state.
    bool SetChargeID(const QString& strLOTTotal, const QString& strExpiry,
                     const QString& strManufacturer, const QString& strStdLow,
                     const QString& strStdMid, const QString& strStdHigh);
    bool GetChargeID(QString& strLOTTotal, QString& strExpiry, QString& strManufacturer,
                     QString& strStdLow, QString& strStdMid, QString& strStdHigh) const override;

    // The whole record, for tests and readers that want it at once.
    const CalProtocolRecord& Record() const { return m_record; }

private:
    void ClearProtocol() { m_record = CalProtocolRecord(); }
    bool ReadProtocol(bool fPH, QByteArray& answer);
    bool TakeParsed(const ParsedRecord& parsed);
    // The calibration date and time as the user's locale writes them; false after the error box.
    bool CalDateAndTime(QString& strCalData, QString& strCalTime) const;

    SerialLink& m_link;
    const CCommunication& m_comm;
    const CDevice& m_device;
    const CLogin& m_login;
    CConfig& m_config;
    IMessageBox& m_box;
    QString m_workDir;
    CalProtocolRecord m_record;
    bool m_readFailureReported = false;
};
