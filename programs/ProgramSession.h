#pragma once
// What the program console and editor ask of the rest of the program besides the store: the
// meter's state, the user, and whether a meter dialogue holds the serial link now.
#include <QString>

class CDevice;
class CLogin;
class SerialLink;

class IProgramSession {
public:
    virtual ~IProgramSession() = default;
    // A meter is online.
    virtual bool online() const = 0;
    // The meter online can carry a calibration line (always with no meter online).
    virtual bool supportsCalLine() const = 0;
    virtual QString userName() const = 0;
    // A meter dialogue runs; a second one must not start.
    virtual bool linkBusy() const = 0;
};

// The program's own: the identified meter, the login and the serial link.
class ProgramSession : public IProgramSession {
public:
    ProgramSession(const CDevice& device, const CLogin& login, const SerialLink& link)
        : m_device(device), m_login(login), m_link(link) {}
    bool online() const override;
    bool supportsCalLine() const override;
    QString userName() const override;
    bool linkBusy() const override;

private:
    const CDevice& m_device;
    const CLogin& m_login;
    const SerialLink& m_link;
};
