#pragma once
// What the calibration-record printout reads of the current calibration record. The record's
// owner implements it; every getter returns false (outputs untouched) when the record is not
// valid or not of the kind asked for, and may show its own error box for a failure.
#include <QString>
#include <array>

class CalProtocolSource {
public:
    virtual ~CalProtocolSource() = default;

    // The kind of the current record, whether or not it is valid.
    virtual bool IsProtocolPH() const = 0;
    // Meter model, serial number and user; false when the record is not valid.
    virtual bool GetProtocolHeader(QString& strMeter, QString& strSerNo,
                                   QString& strUser) const = 0;
    // The pH record: the calibration date (short date text), time (long time text), interval in
    // days, mode, slope (the meter's text, mV/pH), asymmetry (mV), sensor-quality word, the two
    // display flags, the number of points (0..3) and, for each point below that number, its pH,
    // mV and degrees Celsius texts. Array elements from nNumCalPoints on stay as they were.
    virtual bool GetProtocolPH(QString& strMeter, QString& strSerNo, QString& strUser,
                               QString& strCalData, QString& strCalTime, QString& strCalInterval_d,
                               QString& strMode, QString& strSlope, QString& strAsy,
                               QString& strSensQuality, bool& fShowTempF, bool& fShowSlopePC,
                               int& nNumCalPoints, std::array<QString, 3>& strPHValues,
                               std::array<QString, 3>& strVoltageValues_mV,
                               std::array<QString, 3>& strTempValues_C) const = 0;
    // The turbidity record's header, date, time and interval.
    virtual bool GetProtocolTurbidity(QString& strMeter, QString& strSerNo, QString& strUser,
                                      QString& strCalData, QString& strCalTime,
                                      QString& strCalInterval_d) const = 0;
    // The lot of the turbidity standards; succeeds for a record that is not valid too.
    virtual bool GetChargeID(QString& strLOTTotal, QString& strExpiry, QString& strManufacturer,
                             QString& strStdLow, QString& strStdMid, QString& strStdHigh) const = 0;
    // Degrees Celsius to degrees Fahrenheit.
    virtual double TempGetFahrenheit(double TempGradCelsius) const = 0;
};
