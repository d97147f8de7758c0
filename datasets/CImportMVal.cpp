#include "datasets/CImportMVal.h"

#include "meter/CCommunication.h"
#include "meter/SerialLink.h"

CImportMVal::CImportMVal(SerialLink& link, CCommunication& comm) : m_link(link), m_comm(comm) {}

bool CImportMVal::GetMVals(QByteArray& strMVals) {
    strMVals.clear();
    SerialLink::DialogueGuard guard(m_link);
    if (!guard)
        return false;
    return ReadMValsFromMeter(strMVals);
}

bool CImportMVal::ReadMValsFromMeter(QByteArray& strMVals) {
    strMVals.clear();
    if (!m_link.COMInit(m_comm.COMPort(), m_comm.Baudrate(), AnswerTime::Dialogue))
        return false;
    QByteArray answer;
    if (!m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::Open), answer)) {
        m_link.COMDeinit();
        return false;
    }
    m_link.COMChangeAnswerTime(AnswerTime::ReadOut);
    if (m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::ReadMVals), strMVals)) {
        if (m_link.COMDeinit())
            return true;
        // The text arrived whole, but a read-out that could not close the port has failed, and a
        // failed read-out leaves no data-set text.
        strMVals.clear();
        return false;
    }
    // A cancel leaves the link stopped; re-arm it so that the meter is told to end its transfer.
    strMVals.clear();
    m_link.COMContinue();
    m_link.COMChangeAnswerTime(AnswerTime::Dialogue);
    // A port that failed (unplugged adapter) is already closed: telling the meter is impossible,
    // and trying would only add a second error box to the first.
    if (m_link.isOpen())
        m_link.COMSendAndReceive(MeterCommand::Frame(MeterCommand::EndTransfer), answer);
    m_link.COMDeinit();
    return false;
}
