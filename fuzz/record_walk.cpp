// The record walk of the grid, the worksheet and the printout, over any data-set text a meter or
// a file can bring: it must cut exactly the records of the plain reading (so no field holds a ";"
// or a line end), yield once per cut, and stop at once when a record is refused.
//
// Input: one byte for the field count (its low seven bits modulo 17, less 1: -1..15) and whether
// counts over 14 are refused (its top bit), one byte for the record that the second walk refuses,
// then the text.
#include "FuzzSupport.h"
#include "PlainWalk.h"
#include "datasets/RecordWalk.h"

namespace {

struct Walked {
    bool ok = false;
    int yields = 0;
    QList<QList<QByteArray>> records;
};

// Walks the text, keeping each record's first `num` fields; refuses record `stopAt` (0: none).
Walked walk(const QByteArray& text, int num, bool refuseOver14, int stopAt) {
    Walked w;
    w.ok = WalkRecords(
        text, num, refuseOver14,
        [&](int k, const RecordBuffer& rec) {
            FUZZ_CHECK(k == w.records.size() + 1);
            if (k == stopAt)
                return false;
            QList<QByteArray> fields;
            for (int i = 0; i < num; ++i) {
                FUZZ_CHECK(!rec[size_t(i)].contains(';') && !rec[size_t(i)].contains("\r\n"));
                fields.append(rec[size_t(i)]);
            }
            w.records.append(fields);
            return true;
        },
        [&] { ++w.yields; });
    return w;
}

// A cut that is refused leaves the position and the buffer as they were.
void checkRefusedCut(const QByteArray& text, qsizetype at, int num) {
    RecordBuffer rec;
    rec.fill(QByteArrayLiteral("untouched"));
    qsizetype pos = at;
    if (ExtractNextRecSet(rec, text, pos, num))
        return;
    FUZZ_CHECK(pos == at);
    for (const QByteArray& field : rec)
        FUZZ_CHECK(field == "untouched");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int num = (data[0] & 0x7F) % 17 - 1;
    const bool refuseOver14 = data[0] & 0x80;
    const QByteArray text = Fuzz::bytes(data + 2, size - 2);

    const PlainWalk expected = walkPlainly(text, num, refuseOver14);
    const Walked whole = walk(text, num, refuseOver14, 0);
    FUZZ_CHECK(whole.ok == expected.ok);
    FUZZ_CHECK(whole.records == expected.records);
    FUZZ_CHECK(whole.yields == (expected.ok ? int(expected.records.size()) + 1 : 0));

    const int stopAt = data[1];
    if (stopAt >= 1 && stopAt <= expected.records.size()) {
        const Walked stopped = walk(text, num, refuseOver14, stopAt);
        FUZZ_CHECK(!stopped.ok);
        FUZZ_CHECK(stopped.records == expected.records.mid(0, stopAt - 1));
    }
    checkRefusedCut(text, data[1] % (text.size() + 1), num);
    return 0;
}
