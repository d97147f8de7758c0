#include "datasets/RecordWalk.h"

bool ExtractNextRecSet(RecordBuffer& rec, const QByteArray& text, qsizetype& pos, int num) {
    if (num > MaxRecordFields || num < 0 || pos < 0 || pos > text.size())
        return false;
    const qsizetype end = text.indexOf("\r\n", pos);
    if (end < 0 || end - pos < 2)
        return false;
    qsizetype field = pos;
    for (int i = 0; i < num; ++i) {
        if (field >= end) {
            rec[i].clear();
            continue;
        }
        // Search the line only: a line without ";" must not cost a scan of the rest of the text.
        const qsizetype inLine = QByteArrayView(text).sliced(field, end - field).indexOf(';');
        const qsizetype sep = inLine < 0 ? end : field + inLine;
        rec[i] = text.mid(field, sep - field);
        field = sep < end ? sep + 1 : end;
    }
    pos = end;
    return true;
}

bool WalkRecords(const QByteArray& mvals, int num, bool refuseOver14,
                 const std::function<bool(int, const RecordBuffer&)>& emitRecord,
                 const std::function<void()>& yield) {
    if (refuseOver14 && num > MaxRecordFields)
        return false;
    RecordBuffer rec;
    qsizetype pos = 0;
    int k = 0;
    while (mvals.size() - pos >= 2) {
        pos += 2; // the CR LF in front of the next line
        const bool cut = ExtractNextRecSet(rec, mvals, pos, num);
        if (cut && !emitRecord(++k, rec))
            return false;
        if (yield)
            yield();
        if (!cut)
            return true;
    }
    return false;
}
