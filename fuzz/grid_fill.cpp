// The data-set window's table filled from a meter's answer as it came (the read-out hands it over
// unchanged): it must show exactly the records of the plain reading, each cell the decoded field
// (cut when long), and a second fill must show the new text, not what the first one left in its
// caches.
//
// Input: one byte for the layout (turbidimeter, photometer, or 0..16 plain columns), one byte for
// where the second text starts inside the first, then the text.
#include "FuzzSupport.h"
#include "PlainWalk.h"
#include "datasets/DataSetTableModel.h"
#include "platform/Ansi.h"

namespace {

// The rows whose cells are compared: the first ones, the last ones and a few between, so a
// large text costs no more than a small one.
QList<int> sampleRows(int records) {
    QList<int> rows;
    for (int r = 0; r < records; r += (r < 32 || r >= records - 32) ? 1 : qMax(1, records / 16))
        rows.append(r);
    return rows;
}

TableConfig layoutOf(uint8_t choice) {
    if (choice % 3 == 0)
        return MeterModels::tableConfig(true);
    if (choice % 3 == 1)
        return MeterModels::tableConfig(false);
    TableConfig cfg;
    for (int i = 0; i < (choice / 3) % 17; ++i) {
        cfg.headers.append(QStringLiteral("H%1").arg(i));
        cfg.widths.append(1000);
        cfg.types.append(CellTypeText);
    }
    return cfg;
}

void checkShows(const DataSetTableModel& grid, const TableConfig& cfg, const QByteArray& text) {
    const int n = cfg.count();
    const PlainWalk expected = walkPlainly(text, n, true);
    FUZZ_CHECK(grid.gridColumns() == n);
    const int records = expected.ok ? int(expected.records.size()) : 0;
    FUZZ_CHECK(grid.recordCount() == records);
    FUZZ_CHECK(grid.gridRows() == qMax(1, records) + 1);
    for (int c = 0; c < n; ++c) {
        FUZZ_CHECK(grid.cellText(0, c) == cfg.headers[c]);
        FUZZ_CHECK(grid.columnWidthTwips(c) == cfg.widths[c]);
    }
    for (int r : sampleRows(records)) {
        for (int c = 0; c < n; ++c)
            FUZZ_CHECK(grid.cellText(r + 1, c) == shownPlainly(expected.records[r][c]));
    }
    // Past the records and the columns there is nothing.
    FUZZ_CHECK(grid.cellText(records + 1, 0).isEmpty());
    FUZZ_CHECK(grid.cellText(1, n).isEmpty());
}

void fillAndCheck(DataSetTableModel& grid, const TableConfig& cfg, const QByteArray& text) {
    const bool filled = grid.fill(text, cfg);
    const int n = cfg.count();
    FUZZ_CHECK(filled == (n > 0 && walkPlainly(text, n, true).ok));
    if (n > 0)
        checkShows(grid, cfg, text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const TableConfig cfg = layoutOf(data[0]);
    const QByteArray text = Fuzz::bytes(data + 2, size - 2);
    DataSetTableModel grid;
    fillAndCheck(grid, cfg, text);
    fillAndCheck(grid, cfg, text.mid(data[1] % (text.size() + 1)));
    return 0;
}
