// A printout on the real Qt printer, into a PDF file, read back with pdftotext.
#include "Fakes.h"
#include "datasets/CPrint.h"
#include "datasets/CalProtocolSource.h"
#include "platform/qt/QtPrinter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestPrintPdf : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeMessageBox m_box;
    FakeClock m_clock;

    // Reads a PDF file by path; the "-" sends the text to standard output, where pages are split
    // by form feeds.
    static QString pdfText(const QString& pdf) {
        QProcess proc;
        proc.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
            return QStringLiteral("<pdftotext failed>");
        return QString::fromUtf8(proc.readAllStandardOutput());
    }

private slots:
    void initTestCase() {
        useEdition("eng");
        // Every test writes its PDF into this folder, so an invalid one fails at once.
        QVERIFY(m_dir.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is missing: apt-get install poppler-utils");
    }

    // 120 records of 14 fields each, ending in a numbered LASTCOLUMN field, so the text spans
    // several pages and lines run wide.
    void dataSetReachesThePaper() {
        const QString pdf = m_dir.filePath(QStringLiteral("datasets.pdf"));
        // A printer that writes into the given file; PrinterName must report that same path.
        QtPrinter printer(pdf);
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(print.PrinterAvailable());
        QCOMPARE(print.PrinterName(), pdf);

        QByteArray mvals;
        for (int k = 1; k <= 120; ++k)
            mvals += "\r\n" + QByteArray::number(k) +
                     ";05.03.12;09:05:11;0;301;CitationForm;AR;1:100;0.25;mg/l PO4-P;OK;"
                     "0.31;mg/l P2O5;LASTCOLUMN" +
                     QByteArray::number(k);
        mvals += "\r\n!\r\n>";
        QVERIFY(print.PrintMVals(QStringLiteral("K-5200"), QStringLiteral("123"),
                                 QStringLiteral("Lab1"),
                                 QDateTime(QDate(2012, 3, 5), QTime(9, 7, 5)), mvals));
        QVERIFY(m_box.shown.isEmpty());
        // The check only looks at the first 500 characters on failure, to keep the message short.
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Meter: K-5200")), qPrintable(text.left(500)));
        QVERIFY(text.contains(QStringLiteral("Status 2;")));
        // The last column of the first and of the last record: wide lines lose nothing.
        QVERIFY(text.contains(QStringLiteral("LASTCOLUMN1;")));
        QVERIFY(text.contains(QStringLiteral("LASTCOLUMN120;")));
        // pdftotext puts a form feed after each page.
        QVERIFY(text.count(QLatin1Char('\f')) >= 2); // more than one page
    }

    // A field far wider than the page, on the real printer's measures: every word reaches the
    // paper, none is cut at the right edge.
    void longFieldReachesThePaperWhole() {
        const QString pdf = m_dir.filePath(QStringLiteral("long.pdf"));
        QtPrinter printer(pdf);
        CPrint print(&printer, m_box, m_clock);
        QByteArray field;
        // 3000 words w0 to w2999; every seventh (k = 6, 13, 20, …) is followed by a tab instead of
        // a space, so tabs sit inside the field.
        for (int k = 0; k < 3000; ++k)
            field += "w" + QByteArray::number(k) + (k % 7 == 6 ? "\t" : " ");
        QVERIFY(print.PrintMVals(QStringLiteral("Clavo 55 T"), {}, {}, QDateTime(),
                                 "\r\n1;" + field + ";END\r\n!\r\n>"));
        // Splitting on any whitespace removes line breaks and tabs, so only the order of the words
        // is compared.
        const QStringList words =
            pdfText(pdf).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const qsizetype first = words.indexOf(QStringLiteral("w0"));
        // Greater than zero: the header is printed before the field.
        QVERIFY(first > 0);
        for (int k = 0; k < 3000; ++k)
            QCOMPARE(words.value(first + k), QStringLiteral("w%1").arg(k));
        // 2999 % 7 = 3, so the field ends with a space; the ';' after it stands as a word of its
        // own, and END is followed by the printout's ';'.
        QCOMPARE(words.value(first + 3000), QStringLiteral(";"));
        QCOMPARE(words.value(first + 3001), QStringLiteral("END;"));
    }

    void calibrationRecordWithTabs() {
        struct Record : CalProtocolSource {
            bool IsProtocolPH() const override { return true; }
            bool GetProtocolHeader(QString& m, QString& s, QString& u) const override {
                m = "Quantorix", s = "9", u = "Lab1";
                return true;
            }
            bool GetProtocolPH(QString& m, QString& s, QString& u, QString& d, QString& t,
                               QString& i, QString& mo, QString& sl, QString& as, QString& q,
                               bool& f, bool& pc, int& n, std::array<QString, 3>& p,
                               std::array<QString, 3>& v,
                               std::array<QString, 3>& c) const override {
                m = "Quantorix", s = "9", u = "Lab1", d = "3/15/12", t = "9:05:00", i = "7";
                mo = "AutoCal ROV", sl = "-58.3", as = "-3.2", q = "+++", f = true, pc = false;
                // One calibration point: n = 1 and only the first slot of each array is filled.
                n = 1, p[0] = "7.00", v[0] = "-3.2", c[0] = "25";
                return true;
            }
            bool GetProtocolTurbidity(QString&, QString&, QString&, QString&, QString&,
                                      QString&) const override {
                return false;
            }
            bool GetChargeID(QString&, QString&, QString&, QString&, QString&,
                             QString&) const override {
                // Succeeds but leaves every charge string empty.
                return true;
            }
            double TempGetFahrenheit(double c) const override { return c * 9 / 5 + 32; }
        } record;
        const QString pdf = m_dir.filePath(QStringLiteral("record.pdf"));
        QtPrinter printer(pdf);
        CPrint print(&printer, m_box, m_clock);
        QVERIFY(print.PrintCalProtocol(record));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Calibration record - pH")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Slope: -58.3 mV/pH")));
        // 25 °C from c[0] turned by TempGetFahrenheit: 25 * 9 / 5 + 32 = 77, printed with one
        // decimal.
        QVERIFY(text.contains(QStringLiteral("77.0 \u00B0F")));
    }
};

QTEST_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
