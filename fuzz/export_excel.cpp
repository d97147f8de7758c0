// The worksheet export of a data set whose text and header fields came from a meter or a file:
// an export that reports success leaves a whole worksheet (BOF to EOF, every record complete)
// with a cell for every field that is not empty, a text field's bytes unchanged; one that fails
// had a cell the format cannot hold, and leaves the old file as it was (or no file, where there
// was none) and nothing beside it.
//
// Input: model, serial number and user, then the data-set text, separated by 0x1E (missing
// leading parts are empty).
#include "Fakes.h"
#include "FuzzSupport.h"
#include "PlainWalk.h"
#include "base/StringTable.h"
#include "datasets/CExportExcel.h"
#include "platform/Ansi.h"

#include <QDir>
#include <QMap>
#include <QtEndian>

namespace {

constexpr quint16 RecBOF = 0x0009, RecEOF = 0x000A;
constexpr quint16 RecInteger = 0x0002, RecNumber = 0x0003, RecLabel = 0x0004;
constexpr int HeaderRow = 8;      // 1-based, as the export counts
constexpr int MaxRecords = 65528; // the last sheet row is 65,536
constexpr int MaxLabel = 255;

struct Sheet {
    bool whole = false;
    // (0-based row, column) -> record id and the record's data after row and column.
    QMap<QPair<int, int>, QPair<quint16, QByteArray>> cells;
};

// Reads the records of a BIFF2 stream by their own lengths.
Sheet readSheet(const QByteArray& bytes) {
    Sheet sheet;
    qsizetype at = 0;
    quint16 first = 0, last = 0;
    for (int n = 0; at + 4 <= bytes.size(); ++n) {
        const quint16 id = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        if (at + 4 + length > bytes.size())
            return sheet;
        const QByteArray data = bytes.mid(at + 4, length);
        if (n == 0)
            first = id;
        last = id;
        if ((id == RecInteger || id == RecNumber || id == RecLabel) && length >= 4) {
            const int row = qFromLittleEndian<quint16>(data.constData());
            const int col = qFromLittleEndian<quint16>(data.constData() + 2);
            FUZZ_CHECK(!sheet.cells.contains({row, col}));
            sheet.cells.insert({row, col}, {id, data.mid(4)});
        }
        at += 4 + length;
    }
    sheet.whole = at == bytes.size() && first == RecBOF && last == RecEOF;
    return sheet;
}

// A label's data after row and column: three attribute bytes, a length byte, the text.
QByteArray labelText(const QByteArray& data) {
    FUZZ_CHECK(data.size() >= 4 && data.size() == 4 + quint8(data[3]));
    return data.mid(4);
}

struct Expected {
    bool writable = true; // every cell fits the format
    int cells = 0;
};

Expected expectedCells(const PlainWalk& walk, const TableConfig& cfg,
                       const QStringList& headerTexts) {
    Expected e;
    e.cells = 5 + cfg.count();
    for (const QString& text : headerTexts)
        e.writable = e.writable && text.size() <= MaxLabel;
    e.writable = e.writable && walk.ok && walk.records.size() <= MaxRecords;
    for (const QList<QByteArray>& record : walk.records) {
        for (int i = 0; i < cfg.count(); ++i) {
            const auto cell = CExportExcel::ConvertCellValue(record[i], cfg.types[i]);
            e.cells += cell.present ? 1 : 0;
            if (cell.present && cell.type == CellTypeText && record[i].size() > MaxLabel)
                e.writable = false;
        }
    }
    return e;
}

void checkSheet(const Sheet& sheet, const PlainWalk& walk, const TableConfig& cfg,
                const Expected& expected) {
    FUZZ_CHECK(sheet.whole);
    FUZZ_CHECK(sheet.cells.size() == expected.cells);
    for (int k = 0; k < walk.records.size(); ++k) {
        for (int i = 0; i < cfg.count(); ++i) {
            const QByteArray& field = walk.records[k][i];
            const auto cell = sheet.cells.value({HeaderRow + k, i});
            FUZZ_CHECK(field.isEmpty() == (cell.first == 0));
            if (cfg.types[i] == CellTypeText && !field.isEmpty())
                FUZZ_CHECK(cell.first == RecLabel && labelText(cell.second) == field);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QList<QByteArray> parts = Fuzz::bytes(data, size).split('\x1E');
    while (parts.size() < 4)
        parts.prepend(QByteArray());
    const QString meter = Ansi::decode(parts[0]), serial = Ansi::decode(parts[1]),
                  user = Ansi::decode(parts[2]);
    const QByteArray& mvals = parts[3];
    const QDateTime date(QDate(2024, 2, 29), QTime(23, 59, 58));

    // Every other input exports over an old worksheet, the rest to a name not yet taken.
    Fuzz::clearFolder();
    const QString path = QDir(Fuzz::folder()).filePath(QStringLiteral("export.xls"));
    const QByteArray old = size % 2 ? QByteArray("the old worksheet") : QByteArray();
    if (!old.isEmpty())
        Fuzz::writeFile(QStringLiteral("export.xls"), old);
    FakeMessageBox box;
    CExportExcel exporter(box);
    const bool ok = exporter.SetMVals(mvals, meter, serial, user, date, path);

    const TableConfig cfg = DefaultTableLayout(meter);
    const PlainWalk walk = walkPlainly(mvals, cfg.count(), true);
    const QStringList headerTexts = {LoadResString(1063) + u' ' + meter,
                                     LoadResString(1064) + u' ' + serial,
                                     LoadResString(1176) + u' ' + user};
    const Expected expected = expectedCells(walk, cfg, headerTexts);
    if (!ok) {
        FUZZ_CHECK(!expected.writable);
        FUZZ_CHECK(Fuzz::filesInFolder() ==
                   (old.isEmpty() ? QStringList() : QStringList{QStringLiteral("export.xls")}));
        FUZZ_CHECK(Fuzz::readFile(path) == old);
        return 0;
    }
    FUZZ_CHECK(Fuzz::filesInFolder() == QStringList{QStringLiteral("export.xls")});
    FUZZ_CHECK(expected.writable);
    checkSheet(readSheet(Fuzz::readFile(path)), walk, cfg, expected);
    return 0;
}
