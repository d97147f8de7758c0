// Times the data-set window (offscreen unless a display is chosen): opening a measured-value file
// of 1,000,000 photometer records (or the count given as the first argument) until the grid is
// painted at its top and at its end, and a file whose one record holds a 10 MB field, opened and
// painted again. Prints one line per step with its time and peak memory; exits non-zero when a
// step fails (not when it is slow).
#include "BenchFakes.h"
#include "BenchSupport.h"

#include "base/CIni.h"
#include "base/StringTable.h"
#include "base/WindowServices.h"
#include "base/ui/MainHost.h"
#include "datasets/CMeasVal.h"
#include "datasets/DocumentServices.h"
#include "datasets/frmDocument.h"
#include "meter/MeterModels.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

using bench::report;
using bench::Step;

namespace {

using namespace bench;

// The measured-value file alone; no meter, no export, no printer.
class FileOnly : public IDocumentServices {
public:
    explicit FileOnly(IMessageBox& box) : m_measVal(box) {}
    QString deviceName() const override { return {}; }
    QString serialNumber() const override { return {}; }
    QString userName() const override { return {}; }
    bool getMVals(QByteArray&) override { return false; }
    int getTableConfig(TableConfig& cfg, const QString& name) const override {
        cfg = MeterModels::tableConfig(MeterModels::isClavo55(name));
        return cfg.count();
    }
    bool saveFile(const MValsRecord& r, const QString& path) override {
        return m_measVal.SaveFile(r.MVals, r.Meter, r.SerNo, r.User, r.MValDate, path);
    }
    int openFile(MValsRecord& r, const QString& path) override {
        return m_measVal.OpenFile(r.MVals, r.Meter, r.SerNo, r.User, r.MValDate, path);
    }
    bool exportXls(const MValsRecord&, const QString&) override { return false; }
    bool printerAvailable() override { return false; }
    QString printerName() override { return {}; }
    bool printMVals(const MValsRecord&) override { return false; }

private:
    CMeasVal m_measVal;
};

struct Rig {
    CountingBox box;
    NoDialogs dialogs;
    QtClock clock;
    CIni ini{box};
    IdleHost host;
    WindowServices services{
        box, dialogs, clock, ini, QStringLiteral(KOLVAR_PROGRAM_DIR), [] {}, [] { return false; }};

    std::unique_ptr<frmDocument> newWindow() {
        auto doc = std::make_unique<frmDocument>(host, services, std::make_unique<FileOnly>(box));
        doc->setAttribute(Qt::WA_DeleteOnClose, false);
        doc->Load();
        doc->resize(1280, 900);
        doc->show();
        QCoreApplication::processEvents();
        return doc;
    }
};

QTableView* grid(frmDocument& doc) {
    return doc.findChild<QTableView*>(QStringLiteral("hfgMVals"));
}

// Opens the file into a new window and paints the grid's first screen.
bool openAndPaint(frmDocument& doc, const QString& path) {
    doc.FillFromFile(path);
    QCoreApplication::processEvents();
    doc.repaint();
    return doc.FilePath() == path;
}

bool paintAtEnd(frmDocument& doc) {
    grid(doc)->scrollToBottom();
    grid(doc)->scrollToBottom();
    doc.repaint();
    return true;
}

void manyRecords(Rig& rig, const QString& dir, int n) {
    const QString path = dir + QStringLiteral("/many.csv");
    const QByteArray mvals = bench::photometerRecords(n);
    CMeasVal(rig.box).SaveFile(mvals, QStringLiteral("K-5200"), QStringLiteral("123"),
                               QStringLiteral("Lab1"), QDateTime::currentDateTime(), path);
    const qint64 size = QFileInfo(path).size();
    auto doc = rig.newWindow();
    Step open;
    bool ok = openAndPaint(*doc, path);
    report("open in the window and paint", open, ok, size,
           QStringLiteral("%1 records, %2 bytes").arg(n).arg(size));
    Step end;
    ok = paintAtEnd(*doc) && grid(*doc)->model()->rowCount() == n;
    report("scroll to the end and paint", end, ok, size);
}

void longField(Rig& rig, const QString& dir) {
    // One record whose fourth field is 10 MB without a line end, as a damaged file may hold.
    const qsizetype fieldSize = 10 * 1024 * 1024;
    QByteArray mvals = "\r\n1;05.03.12;09:05:11;";
    mvals += QByteArray(fieldSize, 'x');
    mvals += ";302;PO4-P;AR;1:1;0.25;mg/l;OK;1.5;mg/l;OK\r\n!\r\n>";
    const QString path = dir + QStringLiteral("/long.csv");
    CMeasVal(rig.box).SaveFile(mvals, QStringLiteral("K-5200"), QStringLiteral("123"),
                               QStringLiteral("Lab1"), QDateTime::currentDateTime(), path);
    auto doc = rig.newWindow();
    Step open;
    bool ok = openAndPaint(*doc, path);
    report("open a 10 MB field and paint", open, ok, mvals.size());
    Step paint;
    grid(*doc)->viewport()->repaint();
    report("paint the 10 MB field again", paint, ok, mvals.size());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    StringTable::loadEdition(QStringLiteral("eng"));
    const int n = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    Rig rig;
    manyRecords(rig, dir.path(), n);
    longField(rig, dir.path());
    if (rig.box.shown)
        std::printf("%d message boxes were shown\n", rig.box.shown);
    return bench::failures || rig.box.shown ? 1 : 0;
}
