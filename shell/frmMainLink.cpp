// The serial link's members, forwarded for the dialogues that address the link through the main
// window.
#include "shell/frmMain.h"

#include "meter/SerialLink.h"
#include "shell/Services.h"

bool frmMain::COMInit(int intPortNum, const QString& strBaudrate, int intMaxAnswTime_s) {
    return m_services.link().COMInit(intPortNum, strBaudrate, intMaxAnswTime_s);
}
bool frmMain::COMDeinit() {
    return m_services.link().COMDeinit();
}
bool frmMain::COMStop() {
    return m_services.link().COMStop();
}
bool frmMain::COMContinue() {
    return m_services.link().COMContinue();
}
bool frmMain::COMChangeAnswerTime(int intMaxAnswTime_s) {
    return m_services.link().COMChangeAnswerTime(intMaxAnswTime_s);
}
bool frmMain::COMSendAndReceive(const QByteArray& strSend, QByteArray& strAnswer) {
    return m_services.link().COMSendAndReceive(strSend, strAnswer);
}
