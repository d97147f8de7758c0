/*
 * Holds the fixed table of known meter models and derives each capability by exact name lookup,
 * giving an unknown name false for every capability except the calibration line. tableConfig
 * builds the measured-value table layout of either family from two static column lists, loading
 * translated headers at each call.
 */
#include "meter/MeterModels.h"

#include "base/StringTable.h"

const QList<MeterModel>& MeterModels::all() {
    using enum MeterModel::Family;
    // Built once on first use and never changed, so pointers returned by find stay valid for the
    // program's lifetime. Fields a row does not name keep the struct defaults: photometer family,
    // minimum firmware 180.
    static const QList<MeterModel> table = {
        {.name = QStringLiteral("Quantorix"), .calLineWithoutOption = true, .phRecord = true},
        {.name = QStringLiteral("Quantorix pH"), .calLineWithoutOption = true, .phRecord = true},
        {.name = QStringLiteral("Quantorix Turb"), .phRecord = true, .turbidityRecord = true},
        {.name = QStringLiteral("Quantorix STD"),
         .reducedProgramRange = true,
         .calLineWithoutOption = true},
        {.name = QStringLiteral("K-5200"),
         .reducedProgramRange = true,
         .calLineWithoutOption = true},
        {.name = QStringLiteral("K-5200 Pro"), .calLineWithoutOption = true, .phRecord = true},
        {.name = QStringLiteral("K-5200 Turb"), .phRecord = true, .turbidityRecord = true},
        {.name = QStringLiteral("DEVICENAME"),
         .calLineWithoutOption = true,
         .phRecord = true,
         .turbidityRecord = true},
        {.name = QStringLiteral("Clavo 55 IR"),
         .family = Turbidimeter,
         .calLineWithoutOption = true,
         .turbidityRecord = true,
         .minFirmware = 160},
        {.name = QStringLiteral("Clavo 55 T"),
         .family = Turbidimeter,
         .calLineWithoutOption = true,
         .turbidityRecord = true,
         .minFirmware = 160},
    };
    return table;
}

// Linear search returning the first exact match, so with duplicate names the earlier row wins.
const MeterModel* MeterModels::find(const QString& name) {
    for (const MeterModel& m : all())
        if (m.name == name)
            return &m;
    return nullptr;
}

bool MeterModels::isClavo55(const QString& name) {
    const MeterModel* m = find(name);
    return m && m->family == MeterModel::Family::Turbidimeter;
}

bool MeterModels::hasReducedUserMethods(const QString& name) {
    const MeterModel* m = find(name);
    return m && m->reducedProgramRange;
}

bool MeterModels::calLineByModel(const QString& name) {
    // Only the listed exclusions say no: an unknown name may carry a calibration line.
    const MeterModel* m = find(name);
    return !m || m->calLineWithoutOption;
}

bool MeterModels::phRecord(const QString& name) {
    const MeterModel* m = find(name);
    return m && m->phRecord;
}

bool MeterModels::turbidityRecord(const QString& name) {
    const MeterModel* m = find(name);
    return m && m->turbidityRecord;
}

TableConfig MeterModels::tableConfig(bool turbidimeter) {
    // One column: a header text id or, with id 0, the fixed header text, plus its width and cell
    // type.
    struct Column {
        int id; // 0: fixed header
        const char* fixed;
        int width;
        int type;
    };
    static const Column turb[] = {
        {1037, nullptr, 500, CellTypeInteger}, {1038, nullptr, 800, CellTypeText},
        {1039, nullptr, 800, CellTypeText},    {0, "ID", 500, CellTypeInteger},
        {1065, nullptr, 800, CellTypeNumber},  {1066, nullptr, 1000, CellTypeText},
        {1067, nullptr, 800, CellTypeText},
    };
    static const Column photo[] = {
        {1037, nullptr, 500, CellTypeInteger}, {1038, nullptr, 800, CellTypeText},
        {1039, nullptr, 800, CellTypeText},    {0, "ID", 500, CellTypeInteger},
        {0, "PROG", 800, CellTypeInteger},     {1040, nullptr, 1000, CellTypeText},
        {1041, nullptr, 1000, CellTypeText},   {1042, nullptr, 800, CellTypeText},
        {1043, nullptr, 800, CellTypeNumber},  {1044, nullptr, 1000, CellTypeText},
        {1045, nullptr, 800, CellTypeText},    {1046, nullptr, 800, CellTypeNumber},
        {1047, nullptr, 1000, CellTypeText},   {1048, nullptr, 800, CellTypeText},
    };
    TableConfig cfg;
    // Appends header, width and type together so the three lists of the config stay the same
    // length and in column order.
    auto fill = [&cfg](const Column* cols, int n) {
        for (int i = 0; i < n; ++i) {
            cfg.headers << (cols[i].id ? LoadResString(cols[i].id)
                                       : QString::fromLatin1(cols[i].fixed));
            cfg.widths << cols[i].width;
            cfg.types << cols[i].type;
        }
    };
    // The counts passed must equal the row counts of the arrays: 7 for turbidimeters and 14 for
    // photometers, which GetTableConfig returns as the column count.
    if (turbidimeter)
        fill(turb, 7);
    else
        fill(photo, 14);
    return cfg;
}
