// Printouts on the system printer through a real CUPS scheduler: a job the print system takes
// reaches its queue whole; one it refuses ends in the error box and "Print error!", never in a
// silent success.
#include "Fakes.h"
#include "PrivateCupsd.h"
#include "ShellFixture.h"
#include "datasets/CPrint.h"
#include "datasets/CalProtocolSource.h"
#include "datasets/frmDocument.h"
#include "platform/qt/QtPrinter.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

namespace {

// The queue every check is about: jobs must land on it, init and the refusal tests open and close
// it, and the refusal text and the confirmation must name it.
const QString Queue = QStringLiteral("Lab");
const QDateTime Stamp(QDate(2012, 3, 5), QTime(9, 7, 5));

// Builds a data-set reply in the shape the record walk reads: each record is preceded by CR LF,
// fields are split by ';', and the text ends with the OK terminator. For records = 3 the last line
// is "3;05.03.12;09:05:11;0;12.5;NTU;Record3", which the data-set row looks for on paper as
// "Record3;".
QByteArray dataSet(int records) {
    QByteArray text;
    for (int k = 1; k <= records; ++k)
        text += "\r\n" + QByteArray::number(k) + ";05.03.12;09:05:11;0;12.5;NTU;Record" +
                QByteArray::number(k);
    // The terminator also gives the last record its closing CR LF; the record-walk tests show a
    // last line without one is not shown.
    return text + "\r\n!\r\n>";
}

// A turbidity calibration record: IsProtocolPH is false and the pH getter fails, while the header,
// turbidity and charge getters fill fixed strings and succeed.
struct TurbidityRecord : CalProtocolSource {
    bool IsProtocolPH() const override { return false; }
    bool GetProtocolHeader(QString& m, QString& s, QString& u) const override {
        m = "Clavo 55 T", s = "31", u = "Lab1";
        return true;
    }
    bool GetProtocolPH(QString&, QString&, QString&, QString&, QString&, QString&, QString&,
                       QString&, QString&, QString&, bool&, bool&, int&, std::array<QString, 3>&,
                       std::array<QString, 3>&, std::array<QString, 3>&) const override {
        return false;
    }
    bool GetProtocolTurbidity(QString& m, QString& s, QString& u, QString& d, QString& t,
                              QString& i) const override {
        m = "Clavo 55 T", s = "31", u = "Lab1", d = "3/15/12", t = "9:05:00 AM", i = "7";
        return true;
    }
    bool GetChargeID(QString& l, QString& e, QString& ma, QString& lo, QString& mi,
                     QString& hi) const override {
        l = "L-1", e = "12/2013", ma = "Acme", lo = "a", mi = "b", hi = "c";
        return true;
    }
    // Celsius to Fahrenheit, e.g. 25 gives 25 * 9 / 5 + 32 = 77.
    double TempGetFahrenheit(double c) const override { return c * 9 / 5 + 32; }
};

// The text of a PDF, through pdftotext.
QString pdfText(const QByteArray& pdf) {
    QProcess proc;
    // The two "-" arguments make pdftotext read the PDF from standard input and write the text to
    // standard output.
    proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-"), QStringLiteral("-")});
    proc.write(pdf);
    // Closing the write channel gives pdftotext its end of input; without it the tool would keep
    // waiting and the 30 s wait would run out.
    proc.closeWriteChannel();
    // A marker string instead of an empty one, so a failed run fails the contains() checks with a
    // readable message.
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(proc.readAllStandardOutput());
}

// The title a PDF names itself with, through pdfinfo.
QString pdfTitle(const QByteArray& pdf) {
    // pdfinfo takes a file name, so the bytes go into a temporary file first; the flush puts them
    // on disk before pdfinfo opens it.
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return QStringLiteral("<cannot write the PDF>");
    QProcess proc;
    proc.start(QStringLiteral("pdfinfo"), {file.fileName()});
    if (!proc.waitForFinished(30000) || proc.exitCode() != 0)
        return QStringLiteral("<pdfinfo failed>");
    // mid(6) skips the six characters of "Title:" and trimmed() drops the padding; with no Title
    // line the result is empty and the title comparison fails.
    for (const QString& line : QString::fromUtf8(proc.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return QString();
}

} // namespace

class TestPrintCups : public QObject {
    Q_OBJECT

    PrivateCupsd m_cups;
    FakeMessageBox m_box;
    FakeClock m_clock;

    // Prints one of the two printouts on the system's default printer.
    bool printOut(bool dataSetPrintout) {
        QtPrinter printer;
        CPrint print(&printer, m_box, m_clock);
        if (dataSetPrintout)
            return print.PrintMVals(QStringLiteral("Clavo 55 T"), QStringLiteral("31"),
                                    QStringLiteral("Lab1"), Stamp, dataSet(3));
        // The temporary TurbidityRecord lives to the end of the full expression, so the call may
        // use it throughout.
        return print.PrintCalProtocol(TurbidityRecord());
    }

private slots:
    void initTestCase() {
        useEdition("eng");
        // Both skips come before start(), so no scheduler is started when a tool is missing.
        if (PrivateCupsd::program().isEmpty())
            QSKIP("cupsd is not installed (Debian: cups-daemon)");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is missing: apt-get install poppler-utils");
        // The default queue is not the first one by name.
        QVERIFY2(m_cups.start({Queue, QStringLiteral("Annex")}), qPrintable(m_cups.error()));
    }
    // Reopens the queue before every test, because the refusal tests leave it closed; without
    // this, a later accepted-job run would be refused.
    void init() {
        m_box.clear();
        QVERIFY(m_cups.setAccepting(Queue, true));
    }

    // Each row gives the printout kind, a piece of text that must appear in the PDF, and the title
    // the job must carry both in the scheduler and in the PDF's own metadata.
    void printoutKinds_data() {
        QTest::addColumn<bool>("dataSetPrintout");
        QTest::addColumn<QString>("onPaper");
        QTest::addColumn<QString>("title");
        QTest::newRow("data sets") << true << "Record3;"
                                   << "Kolvar - Clavo 55 T S/N: 31";
        QTest::newRow("calibration record")
            << false << "Calibration record - Turbidity"
            << "Kolvar - Calibration record - Turbidity - Clavo 55 T S/N: 31";
    }

    void acceptedJobReachesTheQueue_data() { printoutKinds_data(); }
    void acceptedJobReachesTheQueue() {
        QFETCH(bool, dataSetPrintout);
        QFETCH(QString, onPaper);
        QFETCH(QString, title);
        // Counting from the jobs already there, not from zero, because jobs pile up across rows
        // and tests on one scheduler.
        const qsizetype before = m_cups.jobs().size();
        QVERIFY(printOut(dataSetPrintout));
        QVERIFY2(m_box.shown.isEmpty(), qPrintable(m_box.texts().join('\n')));
        const QList<PrivateCupsd::Job> jobs = m_cups.jobs();
        QCOMPARE(jobs.size(), before + 1);
        QCOMPARE(jobs.last().queue, Queue);
        QCOMPARE(jobs.last().title, title);
        QCOMPARE(pdfTitle(jobs.last().document), title);
        // The queue must receive a PDF; its text is then checked for the row's line and the meter
        // name.
        QVERIFY(jobs.last().document.startsWith("%PDF"));
        const QString text = pdfText(jobs.last().document);
        QVERIFY2(text.contains(onPaper), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Clavo 55 T")));
    }

    void refusedJobIsAnError_data() { printoutKinds_data(); }
    void refusedJobIsAnError() {
        QFETCH(bool, dataSetPrintout);
        QVERIFY(m_cups.setAccepting(Queue, false));
        // The job count must stay the same: a refused print may leave nothing in the scheduler.
        const qsizetype before = m_cups.jobs().size();
        // A refusal must end in a false result and exactly one critical "Error" box naming the
        // cause and the queue.
        QVERIFY(!printOut(dataSetPrintout));
        QCOMPARE(m_cups.jobs().size(), before);
        QCOMPARE(m_box.shown.size(), 1);
        QCOMPARE(m_box.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(m_box.shown[0].title, QStringLiteral("Error"));
        QVERIFY2(m_box.shown[0].text.contains(QStringLiteral("not accepting")),
                 qPrintable(m_box.shown[0].text));
        QVERIFY(m_box.shown[0].text.contains(Queue));
    }

    // The user's road: Print, "Print on printer: Lab", Yes; the refusal, then "Print error!".
    void refusalReachesTheUser() {
        QVERIFY(m_cups.setAccepting(Queue, false));
        QTemporaryDir dir;
        // The file name holds a space, so the path goes whole through the open dialog answer.
        const QString file = dir.filePath(QStringLiteral("run 1.csv"));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // A header line with meter, serial number, user and time, a blank line, the column names,
        // and one record.
        csv.write("METER;S/N;USER;DATE;TIME\r\nClavo 55 T;31;Lab1;3/5/2012;9:7:5\r\n\r\n"
                  "NO;DATE;TIME;ID;VALUE;UNIT;VALID\r\n1;05.03.12;09:05:11;0;12.5;NTU;");
        csv.close();
        QtPrinter printer;
        ShellFixture f(nullptr, false, &printer);
        frmMain& main = f.loadMain();
        // The queued answer stands in for the file dialog, so MenuFileOpen opens this file without
        // a real dialog.
        f.fileDialogs.openAnswers << file;
        main.MenuFileOpen();
        QVERIFY(main.ActiveDocument());
        // Messages from loading are cleared so only the print's messages are counted; Yes answers
        // the "Print on printer" question.
        f.box.clear();
        f.box.answers << MsgButton::Yes;
        main.ActiveDocument()->MenuFilePrint();
        const QStringList shown = f.box.texts();
        // Exactly three: the confirmation, the scheduler's refusal, then the closing error; a
        // silent success would give fewer.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0], QStringLiteral("Print on printer: Lab"));
        QVERIFY2(shown[1].contains(QStringLiteral("not accepting")), qPrintable(shown[1]));
        QCOMPARE(shown[2], QStringLiteral("Print error!"));
    }
};

QTEST_MAIN(TestPrintCups)
#include "tst_printcups.moc"
