#pragma once
// Reads the meter's stored data sets in one dialogue, and hands out the record cutter and walk
// (the grid, the worksheet export and the printout may equally call RecordWalk directly).
#include "datasets/RecordWalk.h"

#include <QByteArray>

class SerialLink;
class CCommunication;

class CImportMVal {
public:
    CImportMVal(SerialLink& link, CCommunication& comm);

    // The read-out: True with the meter's whole answer to "U.581" (terminator included; an
    // error-terminated answer is a read-out without further records). False with an empty text
    // when the read-out failed, was cancelled, or another meter dialogue holds the link.
    bool GetMVals(QByteArray& strMVals);

    static bool ExtractNextRecSet(RecordBuffer& strMValRecSet, const QByteArray& strMVals,
                                  qsizetype& pos, int intNum) {
        return ::ExtractNextRecSet(strMValRecSet, strMVals, pos, intNum);
    }
    static bool WalkRecords(const QByteArray& strMVals, int intNum, bool refuseOver14,
                            const std::function<bool(int, const RecordBuffer&)>& emitRecord,
                            const std::function<void()>& yield = {}) {
        return ::WalkRecords(strMVals, intNum, refuseOver14, emitRecord, yield);
    }

private:
    bool ReadMValsFromMeter(QByteArray& strMVals);

    SerialLink& m_link;
    CCommunication& m_comm;
};
