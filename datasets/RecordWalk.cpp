#include "datasets/RecordWalk.h"

#include <cstring>

namespace {

// A cut with more fields than a record buffer holds is refused, as is a negative count.
bool cuttable(int num) {
    return num >= 0 && num <= MaxRecordFields;
}

// Copies a field into a buffer element, reusing the element's memory when it is its own: a walk
// over a million records then allocates nothing per field.
void assign(QByteArray& element, QByteArrayView field) {
    if (!element.isDetached())
        element = QByteArray();
    element.resize(field.size());
    if (!field.isEmpty())
        std::memcpy(element.data(), field.data(), size_t(field.size()));
}

void copyFields(const RecordFields& fields, int num, RecordBuffer& rec) {
    for (int i = 0; i < num; ++i)
        assign(rec[size_t(i)], fields[size_t(i)]);
}

} // namespace

qsizetype RecordLineEnd(QByteArrayView text, qsizetype pos) {
    if (pos < 0 || pos > text.size())
        return -1;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // memchr for the CR, then a look at the byte after it: a stray CR costs one step, not a rescan.
    for (const char* p = begin + pos; p < end;) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
        if (!cr || cr + 1 >= end)
            return -1;
        if (cr[1] == '\n')
            return cr - begin - pos < 2 ? -1 : cr - begin;
        p = cr + 1;
    }
    return -1;
}

void SplitRecordLine(QByteArrayView line, int num, RecordFields& fields) {
    for (int i = 0; i < num; ++i) {
        const qsizetype sep = line.indexOf(';');
        if (sep < 0) {
            fields[size_t(i)] = line;
            line = {};
        } else {
            fields[size_t(i)] = line.first(sep);
            line = line.sliced(sep + 1);
        }
    }
}

bool ExtractNextRecSet(RecordBuffer& rec, const QByteArray& text, qsizetype& pos, int num) {
    if (!cuttable(num))
        return false;
    const qsizetype end = RecordLineEnd(text, pos);
    if (end < 0)
        return false;
    RecordFields fields;
    SplitRecordLine(QByteArrayView(text).sliced(pos, end - pos), num, fields);
    copyFields(fields, num, rec);
    pos = end;
    return true;
}

bool WalkRecordLines(QByteArrayView mvals, int num, bool refuseOver14,
                     const std::function<bool(int, qsizetype, qsizetype)>& emitLine,
                     const std::function<void()>& yield) {
    if (refuseOver14 && num > MaxRecordFields)
        return false;
    qsizetype pos = 0;
    int k = 0;
    while (mvals.size() - pos >= 2) {
        pos += 2; // the CR LF in front of the next line
        const qsizetype end = cuttable(num) ? RecordLineEnd(mvals, pos) : -1;
        const bool cut = end >= 0;
        if (cut && !emitLine(++k, pos, end))
            return false;
        if (yield)
            yield();
        if (!cut)
            return true;
        pos = end;
    }
    return false;
}

bool WalkRecords(const QByteArray& mvals, int num, bool refuseOver14,
                 const std::function<bool(int, const RecordBuffer&)>& emitRecord,
                 const std::function<void()>& yield) {
    RecordBuffer rec;
    RecordFields fields;
    const QByteArrayView text(mvals);
    return WalkRecordLines(
        text, num, refuseOver14,
        [&](int k, qsizetype start, qsizetype end) {
            SplitRecordLine(text.sliced(start, end - start), num, fields);
            copyFields(fields, num, rec);
            return emitRecord(k, rec);
        },
        yield);
}
