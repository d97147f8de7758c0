// Times the data-set paths on 100,000 photometer records: save, open, the record walk and the
// worksheet export (which holds at most 65,528 records: the rest of 100,000 is refused). Prints one
// line per step; exits non-zero when a step fails (not when it is slow).
#include "base/StringTable.h"
#include "datasets/CExportExcel.h"
#include "datasets/CMeasVal.h"
#include "datasets/RecordWalk.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

class CountingBox : public IMessageBox {
public:
    MsgButton show(const MessageRequest& r) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        ++shown;
        return MsgButton::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    int shown = 0;
};

QByteArray photometerRecords(int n) {
    QByteArray text = "\r\n";
    text.reserve(qsizetype(n) * 80);
    const char* values[] = {"0.25", "1.5E3", "<0.02", "----", "12.75"};
    for (int k = 1; k <= n; ++k) {
        text += QByteArray::number(k) + ";05.03.12;09:05:11;" + QByteArray::number(k % 100) + ";" +
                QByteArray::number(300 + k % 50) + ";PO4-P;AR;1:1;" + values[k % 5] + ";mg/l;OK;" +
                QByteArray::number(k % 1000) + ".5;mg/l P;OK\r\n";
    }
    return text + "!\r\n>";
}

int failures = 0;

void report(const char* step, qint64 ns, bool ok, const QString& detail = {}) {
    std::printf("%-34s %8.1f ms  %s %s\n", step, double(ns) / 1e6, ok ? "ok" : "FAILED",
                qPrintable(detail));
    if (!ok)
        ++failures;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StringTable::loadEdition(QStringLiteral("eng"));
    const int n = 100000;
    QTemporaryDir dir;
    CountingBox box;
    QElapsedTimer t;

    t.start();
    const QByteArray mvals = photometerRecords(n);
    report("generate 100000 records", t.nsecsElapsed(), true,
           QStringLiteral("%1 bytes").arg(mvals.size()));

    const QDateTime stamp(QDate(2012, 3, 5), QTime(9, 7, 5));
    const QString csv = dir.filePath(QStringLiteral("bench.csv"));
    CMeasVal measVal(box);
    t.restart();
    bool ok = measVal.SaveFile(mvals, QStringLiteral("K-5200"), QStringLiteral("123"),
                               QStringLiteral("Lab1"), stamp, csv);
    report("CMeasVal.SaveFile", t.nsecsElapsed(), ok,
           QStringLiteral("%1 bytes").arg(QFileInfo(csv).size()));

    QByteArray opened;
    QString meter, serNo, user;
    QDateTime date;
    t.restart();
    const int result = measVal.OpenFile(opened, meter, serNo, user, date, csv);
    report("CMeasVal.OpenFile", t.nsecsElapsed(), result == 0 && opened == mvals);

    int records = 0;
    t.restart();
    ok = WalkRecords(mvals, 14, true, [&records](int, const RecordBuffer&) {
        ++records;
        return true;
    });
    report("WalkRecords", t.nsecsElapsed(), ok && records == n);

    records = 0;
    t.restart();
    ok = WalkRecords(
        mvals, 14, true,
        [&records](int, const RecordBuffer&) {
            ++records;
            return true;
        },
        [] { QCoreApplication::processEvents(); });
    report("WalkRecords, processEvents per cut", t.nsecsElapsed(), ok && records == n);

    // A worksheet ends at row 65536: the records of rows 9 to 65536 fit, a larger data set is
    // refused (and leaves no file) when the walk reaches the limit.
    const int fitting = 65536 - 8;
    const QByteArray fittingMVals = photometerRecords(fitting);
    const QString xls = dir.filePath(QStringLiteral("bench.xls"));
    CExportExcel exporter(box);
    t.restart();
    ok = exporter.SetMVals(fittingMVals, QStringLiteral("K-5200"), QStringLiteral("123"),
                           QStringLiteral("Lab1"), stamp, xls);
    report("CExportExcel.SetMVals 65528 records", t.nsecsElapsed(), ok,
           QStringLiteral("%1 bytes").arg(QFileInfo(xls).size()));

    const QString tooLarge = dir.filePath(QStringLiteral("bench100k.xls"));
    t.restart();
    ok = !exporter.SetMVals(mvals, QStringLiteral("K-5200"), QStringLiteral("123"),
                            QStringLiteral("Lab1"), stamp, tooLarge) &&
         !QFileInfo::exists(tooLarge);
    report("CExportExcel.SetMVals 100000 (refused)", t.nsecsElapsed(), ok);

    if (box.shown)
        std::printf("%d message boxes were shown\n", box.shown);
    return failures || box.shown ? 1 : 0;
}
