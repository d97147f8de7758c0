#pragma once
// The meter models the program knows, their capabilities, and the measured-value table layout of
// each meter family. Names are compared exactly (case and blanks count).
#include <QList>
#include <QString>
#include <QStringList>

enum CellType { CellTypeInteger = 0, CellTypeNumber = 1, CellTypeText = 2 };

// Column headers, widths in twips and value types of the measured-value table.
struct TableConfig {
    QStringList headers;
    QList<int> widths;
    QList<int> types;
    int count() const { return int(headers.size()); }
};

// One row of the model table. A row names what its model has (everything else is off) and its
// minimum firmware where that is not 1.80.
struct MeterModel {
    enum class Family { Photometer, Turbidimeter };

    QString name;
    Family family = Family::Photometer;
    bool reducedProgramRange = false;  // programs 900..949 only
    bool calLineWithoutOption = false; // calibration line allowed without the option code
    bool phRecord = false;
    bool turbidityRecord = false;
    int minFirmware = 180; // major * 100 + minor
};

namespace MeterModels {
// nullptr for a name outside the table.
const MeterModel* find(const QString& name);
const QList<MeterModel>& all();

bool isClavo55(const QString& name);
bool hasReducedUserMethods(const QString& name);
// The model's own answer, before the option flag and the offline rule are applied.
bool calLineByModel(const QString& name);
bool phRecord(const QString& name);
bool turbidityRecord(const QString& name);

// The layout of a family; headers with a text id are loaded from the current table now.
TableConfig tableConfig(bool turbidimeter);
} // namespace MeterModels
