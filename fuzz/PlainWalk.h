#pragma once
// The records of a data-set text cut the plain way, to hold the program's walk against: skip the
// two characters in front of the first line, take the lines ended by CR LF up to the first one
// shorter than two characters (or the unended tail), and split each at ";" into `num` fields,
// missing ones empty and extra ones dropped. The program cuts by offsets into the
// text instead; both must see the same records.
#include "datasets/DataSetTableModel.h"
#include "platform/Ansi.h"

#include <QByteArray>
#include <QList>

struct PlainWalk {
    bool ok = false; // false: the text is too short to walk, or the field count is refused
    QList<QList<QByteArray>> records;
};

inline PlainWalk walkPlainly(const QByteArray& text, int num, bool refuseOver14) {
    PlainWalk walk;
    if (text.size() < 2 || (refuseOver14 && num > 14))
        return walk;
    walk.ok = true;
    if (num < 0 || num > 14)
        return walk; // the cutter refuses the first line already
    for (qsizetype from = 2;;) {
        const qsizetype end = text.indexOf("\r\n", from);
        if (end < 0 || end - from < 2)
            break; // the unended tail, or a line under two characters, ends the walk
        QList<QByteArray> fields = text.mid(from, end - from).split(';');
        fields.resize(num);
        walk.records.append(fields);
        from = end + 2;
    }
    return walk;
}

// What a grid cell shows of a field: the field decoded, cut after the characters a cell shows
// with an ellipsis in place of the rest.
inline QString shownPlainly(const QByteArray& field) {
    const int max = DataSetTableModel::MaxShownCharacters;
    if (field.size() <= max)
        return Ansi::decode(field);
    return Ansi::decode(field.left(max)) + QChar(0x2026);
}
