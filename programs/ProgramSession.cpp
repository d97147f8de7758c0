/*
 * Answers each session question by passing it straight to the meter, the login or the serial link,
 * which are held by reference.
 */
#include "programs/ProgramSession.h"

#include "base/CLogin.h"
#include "meter/CDevice.h"
#include "meter/SerialLink.h"

bool ProgramSession::online() const {
    return m_device.Online();
}

bool ProgramSession::supportsCalLine() const {
    return m_device.SupportsCalLine(QString());
}

QString ProgramSession::userName() const {
    return m_login.UserName();
}

bool ProgramSession::linkBusy() const {
    return m_link.isBusy();
}
