// A measured-value file whose record holds a field of megabytes (or a damaged file: a valid
// header, then binary data without a line end) opens, paints and scrolls in the data-set window
// without a freeze, and Save writes every byte of it back.
#include "ShellFixture.h"

#include "datasets/frmDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QByteArray FileHead = "METER;S/N;USER;DATE;TIME\r\nK-5200;4711;Lab1;3/5/2012;9:7:5\r\n\r\n"
                            "NO;DATE;TIME;ID;PROG;CIT;AR/BV;DIL;VALUE1;UNIT1;VALID1;VALUE2;UNIT2;"
                            "VALID2\r\n";
constexpr qsizetype TenMB = 10 * 1024 * 1024;

// Bytes of every value in a fixed pseudo-random order, with no CR LF pair among them.
QByteArray binaryWithoutLineEnds(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 24);
        if (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r')
            bytes[i] = 'n';
    }
    return bytes;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDocumentLongField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { useEdition(QStringLiteral("eng")); }

    void opensPaintsAndSavesWhole_data() {
        QTest::addColumn<QByteArray>("records");
        QTest::newRow("one 10 MB field")
            << QByteArray("1;05.03.12;09:05:11;7;" + QByteArray(TenMB, 'x') +
                          ";NH4-N;AR;1:1;0.42;mg/l;;0.54;mg/l;\r\n2;05.03.12;09:06:00;8;302;NH4-N;"
                          "AR;1:1;0.40;mg/l;;0.50;mg/l;");
        QTest::newRow("binary data without line ends") << binaryWithoutLineEnds(TenMB);
    }
    void opensPaintsAndSavesWhole() {
        QFETCH(QByteArray, records);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.csv"));
        const QByteArray bytes = FileHead + records;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        }
        ShellFixture f;
        frmMain& main = f.loadMain();
        main.resize(1200, 800);

        // Before the cells were cut for the grid, this took 15 s and more on a quiet machine.
        QElapsedTimer timer;
        timer.start();
        f.fileDialogs.openAnswers << path;
        main.MenuFileOpen();
        frmDocument* doc = main.ActiveDocument();
        QVERIFY(doc);
        auto* grid = doc->findChild<QTableView*>(QStringLiteral("hfgMVals"));
        QCoreApplication::processEvents();
        main.repaint();
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        grid->scrollToBottom();
        main.repaint();
        grid->horizontalScrollBar()->setValue(0);
        main.repaint();
        const qint64 ms = timer.elapsed();
        QVERIFY2(ms < 5000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QVERIFY(f.box.shown.isEmpty());
        QCOMPARE(doc->FilePath(), path);

        // The grid shows a part; the data set and the file keep every byte.
        {
            QFile stale(path);
            QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write("stale") == 5);
        }
        doc->MenuFileSave();
        QVERIFY(f.box.shown.isEmpty());
        QVERIFY(readFile(path) == bytes);
    }
};

QTEST_MAIN(TestDocumentLongField)
#include "tst_documentlongfield.moc"
