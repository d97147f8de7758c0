// A measured-value file as a user may hand it to File Open: whatever it holds, opening it must end
// in a result code, never a crash or a hang. A file that opens keeps its records byte for byte,
// fills the grid with them, and saves back (leaving no temporary file) to a file that opens to the
// same data set and saves to the same bytes again.
#include "Fakes.h"
#include "FuzzSupport.h"
#include "PlainWalk.h"
#include "datasets/CMeasVal.h"
#include "datasets/DataSetTableModel.h"
#include "platform/Ansi.h"

namespace {

struct DataSet {
    int result = 0;
    QByteArray mvals;
    QString meter, serial, user;
    QDateTime date;
};

DataSet open(CMeasVal& file, const QString& path) {
    DataSet d;
    d.result = file.OpenFile(d.mvals, d.meter, d.serial, d.user, d.date, path);
    return d;
}

bool save(CMeasVal& file, const DataSet& d, const QString& path) {
    return file.SaveFile(d.mvals, d.meter, d.serial, d.user, d.date, path);
}

// What follows the table header: the fifth line on, or nothing when there is no fifth line.
QByteArray recordsOf(const QByteArray& text) {
    qsizetype from = 0;
    for (int line = 0; line < 4; ++line) {
        const qsizetype end = text.indexOf("\r\n", from);
        if (end < 0)
            return {};
        from = end + 2;
    }
    return text.mid(from);
}

// A header field cannot hold a line end in the file; the save writes a blank for it.
QString withoutLineEnds(QString text) {
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

void checkGrid(const DataSet& d) {
    const TableConfig cfg = DefaultTableLayout(d.meter);
    DataSetTableModel grid;
    FUZZ_CHECK(grid.fill(d.mvals, cfg));
    const PlainWalk expected = walkPlainly(d.mvals, cfg.count(), true);
    FUZZ_CHECK(grid.recordCount() == expected.records.size());
    for (int r = 0; r < qMin(grid.recordCount(), 64); ++r) {
        for (int c = 0; c < cfg.count(); ++c)
            FUZZ_CHECK(grid.cellText(r + 1, c) == shownPlainly(expected.records[r][c]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    FakeMessageBox box;
    CMeasVal file(box);
    const DataSet opened = open(file, Fuzz::writeFile(QStringLiteral("opened.csv"), input));
    if (opened.result != CMeasVal::OpenOk) {
        FUZZ_CHECK(opened.result < 0 && opened.result >= CMeasVal::OpenInvalid);
        FUZZ_CHECK(opened.mvals.isEmpty());
        return 0;
    }
    FUZZ_CHECK(box.shown.isEmpty());
    FUZZ_CHECK(opened.mvals == "\r\n" + recordsOf(input) + "\r\n!\r\n>");
    checkGrid(opened);

    const QString savedPath = QDir(Fuzz::folder()).filePath(QStringLiteral("saved.csv"));
    FUZZ_CHECK(save(file, opened, savedPath));
    const QByteArray saved = Fuzz::readFile(savedPath);
    FUZZ_CHECK(Fuzz::filesInFolder() ==
               (QStringList{QStringLiteral("opened.csv"), QStringLiteral("saved.csv")}));
    FUZZ_CHECK(recordsOf(saved) == recordsOf(input));

    const DataSet reopened = open(file, savedPath);
    FUZZ_CHECK(reopened.result == CMeasVal::OpenOk);
    FUZZ_CHECK(reopened.mvals == opened.mvals);
    FUZZ_CHECK(reopened.meter == withoutLineEnds(opened.meter));
    FUZZ_CHECK(reopened.serial == withoutLineEnds(opened.serial));
    FUZZ_CHECK(reopened.user == withoutLineEnds(opened.user));
    FUZZ_CHECK(reopened.date == opened.date);
    FUZZ_CHECK(file.BuildFileStream(reopened.mvals, reopened.meter, reopened.serial, reopened.user,
                                    reopened.date) == saved);
    return 0;
}
