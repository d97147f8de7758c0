#pragma once
// Who is working: the login's result and the user name that every data-set, program and
// calibration-record file carries.
#include <QString>

class CLogin {
public:
    static constexpr int UserNameMaxLen = 15;

    bool Successful() const { return m_successful; }
    void setSuccessful(bool fSuccessful) { m_successful = fSuccessful; }

    bool SearchDevice() const { return m_searchDevice; }
    void setSearchDevice(bool fSearchDevice) { m_searchDevice = fSearchDevice; }

    QString UserName() const { return m_userName; }
    // The name is a field of ";"-separated files with one record a line, so it is stored clean
    // (CleanUserName) and cut to UserNameMaxLen; nothing left gives "---".
    void setUserName(const QString& strUserName);

    // ";" becomes "."; each run of line breaks becomes one blank, and line breaks at either end
    // go, so a pasted "Jane\r\nDoe" reads "Jane Doe".
    static QString CleanUserName(const QString& name);

private:
    bool m_successful = false;
    bool m_searchDevice = true;
    QString m_userName;
};
