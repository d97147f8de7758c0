// Times the data-set paths of the library on 1,000,000 photometer records (or the count given as
// the first argument): save, open, the grid's fill, the record walk and the worksheet export
// (which holds at most 65,528 records: a larger data set is refused). Prints one line per step
// with its time and peak memory; exits non-zero when a step fails (not when it is slow).
#include "BenchFakes.h"
#include "BenchSupport.h"

#include "base/StringTable.h"
#include "datasets/CExcelFile.h"
#include "datasets/CExportExcel.h"
#include "datasets/CMeasVal.h"
#include "datasets/DataSetTableModel.h"
#include "datasets/RecordWalk.h"
#include "meter/MeterModels.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

using bench::report;
using bench::Step;

namespace {

using bench::CountingBox;

const QDateTime Stamp(QDate(2012, 3, 5), QTime(9, 7, 5));

struct Opened {
    int result = -1;
    QByteArray mvals;
};

Opened open(CMeasVal& measVal, const QString& path) {
    Opened o;
    QString meter, serNo, user;
    QDateTime date;
    o.result = measVal.OpenFile(o.mvals, meter, serNo, user, date, path);
    return o;
}

void walks(const QByteArray& mvals, int n) {
    int records = 0;
    auto count = [&records](int, const RecordBuffer&) {
        ++records;
        return true;
    };
    Step walk;
    bool ok = WalkRecords(mvals, 14, true, count);
    report("WalkRecords", walk, ok && records == n);

    // The walk as the read-out runs it, yielding once per cut: on the first 100,000 records only.
    const int yielding = qMin(n, 100000);
    const QByteArray part = bench::photometerRecords(yielding);
    records = 0;
    Step yields;
    ok = WalkRecords(part, 14, true, count, [] { QCoreApplication::processEvents(); });
    report("WalkRecords 100000, processEvents per cut", yields, ok && records == yielding);
}

// The worksheet writer alone: the cells of the largest sheet (rows 9 to 65536, 14 columns), of
// the three kinds the export hands over.
void writesCells(const QString& dir) {
    const QVariant integer(301.0), number(0.25), text(QByteArray("mg/l"));
    const QString xls = dir + QStringLiteral("/cells.xls");
    CExcelFile writer;
    Step step;
    bool ok = writer.CreateFile(xls) == 0;
    for (int row = 9; ok && row <= 65536; ++row) {
        for (int col = 1; ok && col <= 14; ++col) {
            const int type = col <= 5 ? 0 : col % 3 == 0 ? 1 : 2;
            const QVariant& value = type == 0 ? integer : type == 1 ? number : text;
            ok = writer.WriteValue(type, 0, 3, 0, row, col, value) == 0;
        }
    }
    ok = ok && writer.CloseFile() == 0;
    report("CExcelFile.WriteValue 917392 cells", step, ok, 0,
           QStringLiteral("%1 bytes").arg(QFileInfo(xls).size()));
}

void exports(CountingBox& box, const QByteArray& mvals, const QString& dir) {
    // A worksheet ends at row 65536: the records of rows 9 to 65536 fit, a larger data set is
    // refused (and leaves no file) when the walk reaches the limit.
    const int fitting = 65536 - 8;
    const QByteArray fittingMVals = bench::photometerRecords(fitting);
    const QString xls = dir + QStringLiteral("/bench.xls");
    CExportExcel exporter(box);
    Step fits;
    bool ok = exporter.SetMVals(fittingMVals, QStringLiteral("K-5200"), QStringLiteral("123"),
                                QStringLiteral("Lab1"), Stamp, xls);
    report("CExportExcel.SetMVals 65528 records", fits, ok, 0,
           QStringLiteral("%1 bytes").arg(QFileInfo(xls).size()));

    const QString tooLarge = dir + QStringLiteral("/bench-all.xls");
    Step refused;
    ok = !exporter.SetMVals(mvals, QStringLiteral("K-5200"), QStringLiteral("123"),
                            QStringLiteral("Lab1"), Stamp, tooLarge) &&
         !QFileInfo::exists(tooLarge);
    report("CExportExcel.SetMVals all (refused)", refused, ok);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StringTable::loadEdition(QStringLiteral("eng"));
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    CountingBox box;
    std::printf("%d photometer records\n", n);

    Step generate;
    const QByteArray mvals = bench::photometerRecords(n);
    report("generate the records", generate, true, 0, QStringLiteral("%1 bytes").arg(mvals.size()));
    const qint64 size = mvals.size();

    const QString csv = dir.filePath(QStringLiteral("bench.csv"));
    CMeasVal measVal(box);
    Step save;
    bool ok = measVal.SaveFile(mvals, QStringLiteral("K-5200"), QStringLiteral("123"),
                               QStringLiteral("Lab1"), Stamp, csv);
    report("CMeasVal.SaveFile", save, ok, size,
           QStringLiteral("%1 bytes").arg(QFileInfo(csv).size()));

    {
        Step step;
        const Opened o = open(measVal, csv);
        step.stop();
        report("CMeasVal.OpenFile", step, o.result == 0 && o.mvals == mvals, size);
    }
    {
        DataSetTableModel model;
        Step step;
        ok = model.fill(mvals, MeterModels::tableConfig(false));
        report("DataSetTableModel.fill", step, ok && model.recordCount() == n, size);
    }
    {
        // What File > Open does below the window: the file read, parsed and cut into the grid.
        DataSetTableModel model;
        Step step;
        Opened o = open(measVal, csv);
        ok = o.result == 0 && model.fill(o.mvals, MeterModels::tableConfig(false));
        o.mvals.clear(); // the model keeps the text
        report("open into the grid (OpenFile + fill)", step, ok && model.recordCount() == n, size);
    }

    walks(mvals, n);
    writesCells(dir.path());
    exports(box, mvals, dir.path());

    if (box.shown)
        std::printf("%d message boxes were shown\n", box.shown);
    return bench::failures || box.shown ? 1 : 0;
}
