// The meter simulator against a real serial-port client on its pty: exact answer bytes, the baud
// rate rule, every fault, pacing, many opens and closes, unplugging; and the program numbers the
// meter's add command takes, on the command interpreter alone.
#include "tools/metersim/MeterSim.h"
#include "tools/metersim/SimulatedMeter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Every complete answer ends in one of these two six-byte terminators, OK with "!" and ERR with
// "?". Client::collect stops as soon as its buffer ends with either one. Answers that carry data
// put CR LF before each data line and let the terminator's own CR LF close the last one.
const QByteArray OK = QByteArrayLiteral("\r\n!\r\n>");
const QByteArray ERR = QByteArrayLiteral("\r\n?\r\n>");
// KOLVAR_SOURCE_DIR is pasted in at compile time by string-literal concatenation. The profiles
// test loads demo.json and clavo55ir.json from this folder.
const QString kProfiles = QStringLiteral(KOLVAR_SOURCE_DIR "/tools/metersim/profiles/");

// Fills every field the answer rows read: two read-out records, two programs of 14 fields each,
// and a pH record and a turbidity record. The programs are stored already split at commas, and
// U.513 sends them back joined by ';'.
MeterProfile fullProfile() {
    MeterProfile p;
    p.model = "K-5200 Pro";
    p.serialNumber = "0815";
    p.firmware = "2.05";
    p.options = "CAL 123456";
    p.records = {"1;04.03.2024;08:15:02;17;302;NH4-N;;1:1;0.42;mg/l;;0.54;mg/l;",
                 "2;04.03.2024;08:19:40;0;220;Fe;AR;1:5;1.10;mg/l;;;;"};
    p.programs = {QByteArray("901,Fe,16,436,0.05,4.00,0.000,1.234,0.01,Fe,mg/l,1,1,0").split(','),
                  QByteArray("905,NH4,24,690,0.02,2.50,0.012,0.842,0.01,NH4-N,mg/l,1,0,0").split(',')};
    p.phRecord = QByteArray("0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,0,0,1,7.00,-1.2,24.8");
    p.turbidityRecord = QByteArray("0,2024,2,27,14,41,3,30");
    return p;
}

// Sets no serial number, options, records, programs or calibration records, so the rows built on
// it expect ERR where a value is missing and a bare OK where a list is empty. Its model,
// "Quantorix", accepts program numbers up to 999 in programRange.
MeterProfile bareProfile() {
    MeterProfile p;
    p.model = "Quantorix";
    p.firmware = "1.80";
    p.options = std::nullopt;
    return p;
}

// A client as the program's link uses the port: 8N1, RTS/CTS, cleared before each command.
class Client {
public:
    // The default of 19200 is the rate at which a profile without its own baudRate answers, as
    // answers() confirms from the logged frame. Returns false when the port does not open, and an
    // empty path from a failed start() fails here, so every caller wraps it in QVERIFY.
    bool open(const QString& path, int baud = 19200) {
        port.setPortName(path);
        port.setBaudRate(baud);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::HardwareControl);
        return port.open(QIODevice::ReadWrite);
    }
    // clear() drops whatever is left in both buffers, so a late tail of an earlier answer cannot
    // be read as this one. The appended CR LF ends the frame; framing() shows that bytes without
    // it are never answered.
    void send(const QByteArray& command) {
        port.clear();
        port.write(command + "\r\n");
        port.waitForBytesWritten(1000);
    }
    // Everything up to a terminator, or what came before the time ran out.
    QByteArray exchange(const QByteArray& command, int timeoutMs = 2000) {
        send(command);
        return collect(timeoutMs, true);
    }
    // With untilTerminator set it returns as soon as OK or ERR ends the buffer; without it, it
    // reads for the whole timeout, which is how silence is proven. Each wait is capped to the time
    // left, at least 1 ms. A port error other than a timeout, such as the pty going away on an
    // unplug, ends the loop early. The final readAll picks up bytes that arrived after the last
    // wait.
    QByteArray collect(int timeoutMs, bool untilTerminator) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (untilTerminator && (got.endsWith(OK) || got.endsWith(ERR)))
                break;
            if (port.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - t.elapsed()))))
                got += port.readAll();
            else if (port.error() != QSerialPort::NoError && port.error() != QSerialPort::TimeoutError)
                break;
        }
        return got + port.readAll();
    }
    // Left public so that tests can change the rate on an open port, write raw bytes, close it, or
    // read its error.
    QSerialPort port;
};

} // namespace

// Each test makes its own MeterSim. start() returns the path of a pty that QSerialPort opens like
// a cable, and receivedFrames() logs each line the simulator heard, with the client's rate and the
// answered, complete and fault fields.
class TestMeterSim : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void programCommands();
    void programRange_data();
    void programRange();
    void baudRate_data();
    void baudRate();
    void rateSetAfterOpening();
    void framing();
    void faults_data();
    void faults();
    void faultSelection();
    void pacing();
    void reopenManyTimes();
    void closeDropsTheRestOfTheAnswer();
    void disconnect();
    void severalSimulators();
    void eventLoopClientGetsAnswers();
    void profiles();
    void profileErrors_data();
    void profileErrors();
    void generator();
};

// "full" chooses fullProfile or bareProfile, and "answer" is the exact byte string the client must
// end up with. For example, the read-out row is CR LF, record 1, CR LF, record 2, then OK.
void TestMeterSim::answers_data() {
    QTest::addColumn<bool>("full");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("open") << true << QByteArray("U.400") << OK;
    QTest::newRow("end") << true << QByteArray("U.999") << OK;
    QTest::newRow("firmware") << true << QByteArray("U.597") << "\r\n2.05" + OK;
    QTest::newRow("model") << true << QByteArray("U.595") << "\r\nK-5200 Pro" + OK;
    QTest::newRow("serial") << true << QByteArray("U.596") << "\r\n0815" + OK;
    QTest::newRow("options") << true << QByteArray("U.592") << "\r\nCAL 123456" + OK;
    QTest::newRow("no options") << false << QByteArray("U.592") << ERR;
    QTest::newRow("read-out")
        << true << QByteArray("U.581")
        << QByteArray("\r\n1;04.03.2024;08:15:02;17;302;NH4-N;;1:1;0.42;mg/l;;0.54;mg/l;\r\n"
                      "2;04.03.2024;08:19:40;0;220;Fe;AR;1:5;1.10;mg/l;;;;\r\n!\r\n>");
    QTest::newRow("empty read-out") << false << QByteArray("U.581") << OK;
    QTest::newRow("program list") << true << QByteArray("U.512") << QByteArray("\r\n901\r\n905\r\n!\r\n>");
    QTest::newRow("empty program list") << false << QByteArray("U.512") << OK;
    // The 14 stored fields come back as 15: an extra "0" sits after the sixth field, 2.50. A
    // number that is not stored, 902, gets ERR.
    QTest::newRow("program")
        << true << QByteArray("U.513#1,905")
        << "\r\n905;NH4;24;690;0.02;2.50;0;0.012;0.842;0.01;NH4-N;mg/l;1;0;0" + OK;
    QTest::newRow("missing program") << true << QByteArray("U.513#1,902") << ERR;
    QTest::newRow("pH record") << true << QByteArray("U.586")
                               << "\r\n0,2024,3,4,9,5,12,1,-58.3,2.1,3,7,0,0,1,7.00,-1.2,24.8" + OK;
    QTest::newRow("turbidity record") << true << QByteArray("U.585") << "\r\n0,2024,2,27,14,41,3,30" + OK;
    QTest::newRow("no pH record") << false << QByteArray("U.586") << ERR;
    QTest::newRow("unknown") << true << QByteArray("U.123") << ERR;
    // Command matching is case-sensitive, so "u.400" is refused although "U.400" gets OK. An empty
    // line, which is only CR LF on the wire, still counts as a frame and is answered with ERR.
    QTest::newRow("lower case") << true << QByteArray("u.400") << ERR;
    QTest::newRow("empty line") << true << QByteArray() << ERR;
}

// After the terminator, a 50 ms collect without a terminator stop must stay empty, so no answer
// carries stray bytes. Exactly one frame is logged. Its text is the command without CR LF, and it
// is marked answered and complete at 19200.
void TestMeterSim::answers() {
    QFETCH(bool, full);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    MeterSim sim;
    const QString path = sim.start(full ? fullProfile() : bareProfile());
    QVERIFY2(!path.isEmpty(), qPrintable(sim.errorString()));
    Client c;
    QVERIFY(c.open(path));
    QCOMPARE(c.exchange(command), answer);
    // Nothing follows the terminator.
    QCOMPARE(c.collect(50, false), QByteArray());
    QCOMPARE(sim.frameCount(), 1);
    const MeterFrame f = sim.receivedFrames().at(0);
    QCOMPARE(f.text, command);
    QCOMPARE(f.baudRate, 19200);
    QVERIFY(f.answered);
    QVERIFY(f.complete);
}

void TestMeterSim::programCommands() {
    MeterProfile p = fullProfile();
    p.model = "K-5200";  // keeps 900 to 949 only
    MeterSim sim;
    Client c;
    QVERIFY(c.open(sim.start(p)));
    // Thirteen fields follow the program number, so the count after '#' is 14: the number plus its
    // fields. The same fields sent with #13 are refused.
    const QByteArray fields = "Cu,16,436,0.05,8.00,0.000,2.5,0.01,,mg/l,1,0,1";

    // 903 is stored and read back with the same extra "0" after the sixth field, 8.00. The list
    // then shows it between 901 and 905.
    QCOMPARE(c.exchange("U.500#14,903," + fields), OK);
    QCOMPARE(c.exchange("U.513#1,903"), "\r\n903;Cu;16;436;0.05;8.00;0;0.000;2.5;0.01;;mg/l;1;0;1" + OK);
    QCOMPARE(c.exchange("U.512"), QByteArray("\r\n901\r\n903\r\n905\r\n!\r\n>"));
    QCOMPARE(c.exchange("U.500#14,903," + fields), ERR);                    // already stored
    QCOMPARE(c.exchange("U.500#14,950," + fields), ERR);                    // beyond this model's range
    // 899 is refused like 950: this model's range is checked at both ends.
    QCOMPARE(c.exchange("U.500#14,899," + fields), ERR);
    QCOMPARE(c.exchange("U.500#13,904," + fields), ERR);                    // count and fields differ
    QCOMPARE(c.exchange("U.502#14,904," + fields), ERR);                    // nothing to modify
    // U.502 rewrites a program that is already stored, here 905, and the read-back shows the new
    // values. The same command on 904, which is not stored, was refused just above.
    QCOMPARE(c.exchange("U.502#14,905,NH4,24,690,0,3,0,1,0.1,NH4,mg/l,0,0,0"), OK);
    QCOMPARE(c.exchange("U.513#1,905"), "\r\n905;NH4;24;690;0;3;0;0;1;0.1;NH4;mg/l;0;0;0" + OK);
    // Removing 901 works once; the second attempt is refused because 901 is gone. That leaves 903
    // and 905, with 903 first in programs().
    QCOMPARE(c.exchange("U.521#1,901"), OK);
    QCOMPARE(c.exchange("U.521#1,901"), ERR);
    QCOMPARE(sim.programs().size(), 2);
    QCOMPARE(sim.programs().at(0).at(0), QByteArray("903"));
    // U.520 removes every program, after which the list is a bare OK.
    QCOMPARE(c.exchange("U.520"), OK);
    QCOMPARE(c.exchange("U.512"), OK);
    QVERIFY(sim.programs().isEmpty());
}

// The top number the add command takes, on the interpreter alone. The program leaves this check to
// the meter, so the simulator must refuse exactly what a meter of that model refuses.
void TestMeterSim::programRange_data() {
    // "Quantorix STD" is capped at 949 like K-5200 although its name begins with "Quantorix";
    // plain "Quantorix" takes 950 and 999.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<bool>("stored");
    QTest::newRow("K-5200 takes 949") << "K-5200" << QByteArray("949") << true;
    QTest::newRow("K-5200 refuses 950") << "K-5200" << QByteArray("950") << false;
    QTest::newRow("Quantorix STD takes 949") << "Quantorix STD" << QByteArray("949") << true;
    QTest::newRow("Quantorix STD refuses 950") << "Quantorix STD" << QByteArray("950") << false;
    QTest::newRow("Quantorix takes 950") << "Quantorix" << QByteArray("950") << true;
    QTest::newRow("Quantorix takes 999") << "Quantorix" << QByteArray("999") << true;
}

// Uses SimulatedMeter without a pty, so no baud rule or timing is involved. answer() takes the
// frame without CR LF and returns the answer bytes. bareProfile stores no programs, so after a
// successful add the list holds only the new number, and after a refusal the list is a bare OK.
void TestMeterSim::programRange() {
    QFETCH(QString, model);
    QFETCH(QByteArray, number);
    QFETCH(bool, stored);
    MeterProfile p = bareProfile();
    p.model = model;
    SimulatedMeter meter(p);
    QCOMPARE(meter.answer("U.500#14," + number + ",Cu,16,436,0.05,8.00,0.000,2.5,0.01,,mg/l,1,0,1"),
             stored ? OK : ERR);
    QCOMPARE(meter.answer("U.512"), stored ? "\r\n" + number + "\r\n!\r\n>" : OK);
}

// Only rows with equal rates expect an answer. A mismatch in either direction, higher or lower,
// expects silence.
void TestMeterSim::baudRate_data() {
    QTest::addColumn<int>("meterRate");
    QTest::addColumn<int>("portRate");
    QTest::newRow("19200 at 19200") << 19200 << 19200;
    QTest::newRow("2400 at 2400") << 2400 << 2400;
    QTest::newRow("19200 at 9600") << 19200 << 9600;
    QTest::newRow("9600 at 19200") << 9600 << 19200;
    QTest::newRow("1200 at 2400") << 1200 << 2400;
}

// At a wrong rate a real meter hears noise: it stays silent, but the frame is logged.
void TestMeterSim::baudRate() {
    // A silent meter is only waited on for 300 ms, because the full timeout would pass without
    // gaining anything. waitForFrames is needed because an exchange that hears nothing can return
    // before the simulator has logged the frame. The logged rate is the client's rate, not the
    // meter's.
    QFETCH(int, meterRate);
    QFETCH(int, portRate);
    MeterProfile p = bareProfile();
    p.baudRate = meterRate;
    MeterSim sim;
    Client c;
    QVERIFY(c.open(sim.start(p), portRate));
    const bool right = meterRate == portRate;
    QCOMPARE(c.exchange("U.400", right ? 2000 : 300), right ? OK : QByteArray());
    QVERIFY(sim.waitForFrames(1, 1000));
    QCOMPARE(sim.receivedFrames().at(0).baudRate, portRate);
    QCOMPARE(sim.receivedFrames().at(0).answered, right);
}

// The rate in force when the command arrives counts, not the one the port was opened with; and
// a meter switched to another rate follows at once.
void TestMeterSim::rateSetAfterOpening() {
    // A raw file descriptor sets its speed with tcsetattr only after opening. cfmakeraw keeps the
    // terminal layer from changing CR LF on the way, and O_NOCTTY keeps the pty from becoming the
    // process's controlling terminal.
    MeterSim sim;
    const QString path = sim.start(bareProfile());
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    termios t{};
    QCOMPARE(tcgetattr(fd, &t), 0);
    cfmakeraw(&t);
    cfsetspeed(&t, B19200);
    QCOMPARE(tcsetattr(fd, TCSANOW, &t), 0);
    QCOMPARE(::write(fd, "U.400\r\n", 7), ssize_t(7));
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (!got.endsWith(OK) && timer.elapsed() < 2000) {
        char buf[64];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            got.append(buf, n);
    }
    ::close(fd);
    QCOMPARE(got, OK);

    // Frame 0 came from the raw descriptor. Then frame 1 is at 9600 and unanswered; frame 2
    // follows setBaudRate on the still-open port and is answered; frame 3 comes after
    // sim.setBaudRate(9600) and is silent; frame 4 is answered after the client also moves to
    // 9600. That makes five frames in all.
    Client c;
    QVERIFY(c.open(path, 9600));
    QCOMPARE(c.exchange("U.400", 300), QByteArray());
    c.port.setBaudRate(19200);
    QCOMPARE(c.exchange("U.400"), OK);
    sim.setBaudRate(9600);
    QCOMPARE(c.exchange("U.400", 300), QByteArray());
    c.port.setBaudRate(9600);
    QCOMPARE(c.exchange("U.400"), OK);
    const auto frames = sim.receivedFrames();
    QCOMPARE(frames.size(), 5);
    QCOMPARE(frames.at(1).baudRate, 9600);
    QVERIFY(!frames.at(1).answered);
    QCOMPARE(frames.at(2).baudRate, 19200);
    QVERIFY(frames.at(2).answered);
}

// "U.4" is written and flushed before exchange sends "00". The port.clear() in send therefore
// cannot drop it, and the simulator joins both writes into "U.400".
void TestMeterSim::framing() {
    MeterSim sim;
    const QString path = sim.start(fullProfile());
    Client c;
    QVERIFY(c.open(path));
    // A frame in two writes is one frame; two frames in one write are answered in order.
    c.port.write("U.4");
    c.port.waitForBytesWritten(1000);
    QTest::qWait(30);
    QCOMPARE(c.exchange("00"), OK);
    // The two answers total 30 bytes. The loop collects in 40 ms slices, at most 50 of them, until
    // at least 29 bytes are in.
    c.port.write("U.595\r\nU.596\r\n");
    QByteArray two;
    for (int i = 0; i < 50 && two.size() < 29; ++i)
        two += c.collect(40, false);
    QCOMPARE(two, "\r\nK-5200 Pro" + OK + "\r\n0815" + OK);
    // Bytes without CR LF when the client closes: logged as incomplete, never answered.
    c.port.write("U.59");
    c.port.waitForBytesWritten(1000);
    QTest::qWait(30);
    c.port.close();
    QVERIFY(sim.waitForFrames(4, 1000));
    const auto frames = sim.receivedFrames();
    QCOMPARE(frames.at(0).text, QByteArray("U.400"));
    QCOMPARE(frames.at(1).text, QByteArray("U.595"));
    QCOMPARE(frames.at(2).text, QByteArray("U.596"));
    QCOMPARE(frames.at(3).text, QByteArray("U.59"));
    QVERIFY(!frames.at(3).complete);
    QVERIFY(!frames.at(3).answered);
}

// Every row faults the firmware command U.597, whose normal answer is 12 bytes: CR LF, "2.05",
// then OK.
void TestMeterSim::faults_data() {
    QTest::addColumn<MeterFault>("fault");
    QTest::addColumn<QByteArray>("expected");  // what the client has after the wait
    QTest::addColumn<int>("minMs");            // the earliest the last byte may come
    QTest::addColumn<int>("minReads");         // the answer came in at least this many pieces

    const QByteArray firmware = "\r\n2.05" + OK;
    QTest::newRow("silence") << MeterFault::silence() << QByteArray() << 0 << 0;
    QTest::newRow("delay") << MeterFault::delay(300) << firmware << 280 << 1;
    QTest::newRow("error terminator") << MeterFault::errorTerminator() << ERR << 0 << 1;
    QTest::newRow("garbage") << MeterFault::garbage("\x01\xfe#") << QByteArray("\x01\xfe#") << 0 << 1;
    QTest::newRow("default garbage has no terminator")
        << MeterFault::garbage() << QByteArray("\xf8\x00\x7e\x8f\xe0\x1c\xff\x03\x55\xaa", 10) << 0 << 1;
    QTest::newRow("cut") << MeterFault::cut(5) << firmware.left(5) << 0 << 1;
    // cut(-1) takes half the answer: 12 / 2 = 6 bytes.
    QTest::newRow("cut, half by default") << MeterFault::cut(-1) << firmware.left(6) << 0 << 1;
    QTest::newRow("trailing") << MeterFault::trailing("xy") << firmware + "xy" << 0 << 1;
    QTest::newRow("trailing CR LF by default") << MeterFault::trailing() << firmware + "\r\n" << 0 << 1;
    // The 12 bytes arrive as 3 pieces of 4, with two 40 ms pauses between them, so the last piece
    // comes at about 80 ms; hence the 75 ms floor and the 3 reads.
    QTest::newRow("split") << MeterFault::split(4, 40) << firmware << 75 << 3;
    MeterFault late = MeterFault::errorTerminator();
    late.delayMs = 200;
    QTest::newRow("delayed error terminator") << late << ERR << 180 << 1;
}

// The reading loop always runs for minMs plus 150 ms rather than stopping at a terminator, so
// trailing bytes, a missing terminator and silence are all caught. lastByteMs stays -1 when
// nothing arrives, which lets the timing check pass for silence. The frame's fault field holds the
// name that kindName gives for the fault's kind.
void TestMeterSim::faults() {
    QFETCH(MeterFault, fault);
    QFETCH(QByteArray, expected);
    QFETCH(int, minMs);
    QFETCH(int, minReads);
    MeterSim sim;
    Client c;
    QVERIFY(c.open(sim.start(fullProfile())));
    sim.setFault("U.597", fault);
    QElapsedTimer t;
    t.start();
    c.send("U.597");
    QByteArray got;
    qint64 lastByteMs = -1;
    int reads = 0;
    while (t.elapsed() < minMs + 150) {
        if (c.port.waitForReadyRead(20)) {
            got += c.port.readAll();
            lastByteMs = t.elapsed();
            ++reads;
        }
    }
    QCOMPARE(got, expected);
    QVERIFY2(lastByteMs < 0 || lastByteMs >= minMs, qPrintable(QString::number(lastByteMs)));
    QVERIFY(reads >= minReads);
    QCOMPARE(sim.receivedFrames().at(0).fault, MeterFault::kindName(fault.kind));
    // The fault stays (times -1), and other commands are not touched.
    QCOMPARE(c.exchange("U.400"), OK);
}

// Rules set with setFault apply until cleared; once() limits one to a single use, and repeated(2)
// to two uses.
void TestMeterSim::faultSelection() {
    MeterSim sim;
    Client c;
    QVERIFY(c.open(sim.start(fullProfile())));
    const QByteArray program905 = "\r\n905;NH4;24;690;0.02;2.50;0;0.012;0.842;0.01;NH4-N;mg/l;1;0;0" + OK;

    // Once, then the normal answer.
    sim.setFault("U.596", MeterFault::errorTerminator().once());
    QCOMPARE(c.exchange("U.596"), ERR);
    QCOMPARE(c.exchange("U.596"), "\r\n0815" + OK);

    // A refused command is not carried out.
    sim.setFault("U.521", MeterFault::errorTerminator().once());
    // The fault replaces the answer and also the action: programs() still holds both programs.
    QCOMPARE(c.exchange("U.521#1,905"), ERR);
    QCOMPARE(sim.programs().size(), 2);

    // The exact frame wins over the command code, which wins over "*".
    sim.setFault("*", MeterFault::garbage("*"));
    sim.setFault("U.513", MeterFault::garbage("code"));
    sim.setFault("U.513#1,905", MeterFault::garbage("exact").repeated(2));
    // Garbage answers carry no terminator, so each exchange runs to its timeout, and 100 ms keeps
    // that short. The exact rule is used twice and then falls through to the "U.513" rule. After
    // clearFault("U.513"), the same frame reaches "*".
    QCOMPARE(c.exchange("U.513#1,905", 100), QByteArray("exact"));
    QCOMPARE(c.exchange("U.513#1,901", 100), QByteArray("code"));
    QCOMPARE(c.exchange("U.400", 100), QByteArray("*"));
    QCOMPARE(c.exchange("U.513#1,905", 100), QByteArray("exact"));
    QCOMPARE(c.exchange("U.513#1,905", 100), QByteArray("code"));
    sim.clearFault("U.513");
    QCOMPARE(c.exchange("U.513#1,905", 100), QByteArray("*"));
    // clearFaults removes every rule, "*" included, so the normal program answer comes back.
    sim.clearFaults();
    QCOMPARE(c.exchange("U.513#1,905"), program905);

    // Faults from the profile.
    MeterProfile p = fullProfile();
    // The same simulator is restarted with a profile that carries a fault. The old client is
    // closed first and then opened on the path the new start() returns.
    p.faults.insert("U.400", MeterFault::silence().once());
    c.port.close();
    QVERIFY(c.open(sim.start(p)));
    QCOMPARE(c.exchange("U.400", 100), QByteArray());
    QCOMPARE(c.exchange("U.400"), OK);
}

// 10 bits per character: 1000 bytes at 9600 baud take about 1.04 s, unpaced almost nothing.
void TestMeterSim::pacing() {
    // With pacing off, the 1000 bytes arrive in under 300 ms. With pacing on, they take between
    // 1000 and 1800 ms. The 4000 ms timeout leaves room for a slow machine.
    MeterProfile p = bareProfile();
    p.baudRate = 9600;
    p.records = {QByteArray(992, 'x')};  // with framing: 2 + 992 + 2 + 4 = 1000 bytes
    MeterSim sim;
    Client c;
    QVERIFY(c.open(sim.start(p), 9600));
    QElapsedTimer t;
    t.start();
    QCOMPARE(c.exchange("U.581", 3000).size(), 1000);
    QVERIFY2(t.elapsed() < 300, qPrintable(QString::number(t.elapsed())));

    sim.setPacing(true);
    t.restart();
    QByteArray got = c.exchange("U.581", 4000);
    const qint64 paced = t.elapsed();
    QCOMPARE(got.size(), 1000);
    QVERIFY2(paced >= 1000 && paced < 1800, qPrintable(QString::number(paced)));

    // Short answers come as fast as the cable allows, not at the pacing step.
    t.restart();
    QCOMPARE(c.exchange("U.400"), OK);
    QVERIFY2(t.elapsed() < 200, qPrintable(QString::number(t.elapsed())));
}

// The program opens and closes the port for every dialogue, and probes sixteen ports in a row.
void TestMeterSim::reopenManyTimes() {
    // Thirty opens without any traffic come first, then thirty dialogues of two commands each,
    // each on a fresh client. That gives 60 frames, all of them answered.
    MeterSim sim;
    const QString path = sim.start(fullProfile());
    for (int i = 0; i < 30; ++i) {
        Client probe;
        QVERIFY(probe.open(path));
        probe.port.close();
    }
    for (int i = 0; i < 30; ++i) {
        Client c;
        QVERIFY2(c.open(path), qPrintable(QString::number(i)));
        QCOMPARE(c.exchange("U.400"), OK);
        QCOMPARE(c.exchange(i % 2 ? "U.595" : "U.596"), i % 2 ? "\r\nK-5200 Pro" + OK : "\r\n0815" + OK);
    }
    QCOMPARE(sim.frameCount(), 60);
    for (const MeterFrame& f : sim.receivedFrames())
        QVERIFY(f.answered);
}

// A client that gives up mid-answer and comes back must not find the old answer waiting.
void TestMeterSim::closeDropsTheRestOfTheAnswer() {
    // This profile has no rate of its own, so it answers at 19200, about 1920 bytes a second. In
    // 200 ms roughly 384 of the 3000 paced bytes arrive, which is why the part must be non-empty
    // and under 1000.
    MeterProfile p = fullProfile();
    p.pace = true;
    p.records = {QByteArray(3000, 'r')};
    MeterSim sim;
    const QString path = sim.start(p);
    {
        Client c;
        QVERIFY(c.open(path));
        c.send("U.581");
        const QByteArray part = c.collect(200, false);
        QVERIFY(part.size() > 0 && part.size() < 1000);
    }
    {
        Client c;
        QVERIFY(c.open(path));
        sim.setFault("U.597", MeterFault::delay(200));
        c.send("U.597");
    }  // closed before the delayed answer went out
    // Waits past the 200 ms delay, so the delayed answer's moment has passed while no client is
    // open.
    QTest::qWait(350);
    sim.setPacing(false);
    {
        Client c;
        QVERIFY(c.open(path));
        const int before = sim.frameCount();
        c.send("U.581");
        // No events here: the whole answer stays unread in the line. A loaded machine may take
        // a while to hand the frame to the simulator, so wait until it has it.
        QElapsedTimer received;
        received.start();
        // The loop only sleeps and never waits on the port, so this client reads nothing and the
        // whole unpaced answer is left in the line when the port closes.
        while (sim.frameCount() == before && received.elapsed() < 5000)
            QThread::msleep(5);
        QThread::msleep(100);
    }
    // A fresh client must find no leftover bytes, and U.596, which has no fault rule, must give
    // its normal answer.
    Client c;
    QVERIFY(c.open(path));
    QCOMPARE(c.collect(100, false), QByteArray());
    QCOMPARE(c.exchange("U.596"), "\r\n0815" + OK);
}

void TestMeterSim::disconnect() {
    // start() is given a symlink path and returns the real pty path, which the link must point at.
    QTemporaryDir dir;
    const QString link = dir.filePath("meter");
    MeterSim sim;
    QSignalSpy moved(&sim, &MeterSim::deviceChanged);
    const QString first = sim.start(fullProfile(), link);
    QCOMPARE(QFileInfo(link).symLinkTarget(), first);
    // disconnect(10) lets 10 bytes out before unplugging: CR LF plus "1;04.03." is 2 + 8 = 10. The
    // pty device then disappears and the client's port reports an error.
    sim.setFault("U.581", MeterFault::disconnect(10).once());

    Client c;
    QVERIFY(c.open(link));
    c.send("U.581");
    const QByteArray got = c.collect(1000, false);
    QCOMPARE(got, QByteArray("\r\n1;04.03."));
    QVERIFY(c.port.error() == QSerialPort::ResourceError || c.port.error() == QSerialPort::ReadError);
    QVERIFY(!QFileInfo::exists(first));

    // The check also passes when the signal came before wait() began. deviceChanged carries the
    // new path, and devicePath and the link follow it.
    QVERIFY(moved.wait(1000) || moved.size() == 1);
    const QString second = moved.at(0).at(0).toString();
    QCOMPARE(sim.devicePath(), second);
    QVERIFY(second != first);
    QCOMPARE(QFileInfo(link).symLinkTarget(), second);

    // Plugged in again: the same meter answers under the new name and through the link.
    c.port.close();
    Client again;
    QVERIFY(again.open(link));
    QCOMPARE(again.exchange("U.400"), OK);

    // Unplugged before the first byte, at once.
    MeterFault now = MeterFault::disconnect(0);
    now.pauseMs = 0;
    sim.setFault("U.400", now);
    again.send("U.400");
    QCOMPARE(again.collect(500, false), QByteArray());
    QVERIFY(again.port.error() != QSerialPort::NoError);
    QVERIFY(moved.wait(1000) || moved.size() == 2);
    QCOMPARE(QFileInfo(link).symLinkTarget(), sim.devicePath());
    QCOMPARE(sim.frameCount(), 3);
    // stop() removes the symlink.
    sim.stop();
    QVERIFY(!QFileInfo(link).isSymLink());
}

// Several ports at once, one with nobody answering: the scan's world.
void TestMeterSim::severalSimulators() {
    // The silent profile logs each frame but answers none at any rate. The 2400 meter answers only
    // in the last round of the loop, so its frame 3 is answered and frame 2 is not. The 100 ms
    // timeouts are used where silence is expected.
    MeterSim quiet, meter;
    MeterProfile silent = bareProfile();
    silent.silent = true;
    MeterProfile slow = bareProfile();
    slow.baudRate = 2400;
    const QString q = quiet.start(silent);
    const QString m = meter.start(slow);
    QVERIFY(!q.isEmpty() && !m.isEmpty() && q != m);
    for (int rate : {19200, 9600, 4800, 2400}) {
        Client a, b;
        QVERIFY(a.open(q, rate));
        QCOMPARE(a.exchange("U.400", 100), QByteArray());
        QVERIFY(b.open(m, rate));
        QCOMPARE(b.exchange("U.400", rate == 2400 ? 2000 : 100), rate == 2400 ? OK : QByteArray());
    }
    QVERIFY(quiet.waitForFrames(4, 1000));
    QCOMPARE(quiet.frameCount(), 4);
    for (const MeterFrame& f : quiet.receivedFrames())
        QVERIFY(!f.answered);
    const auto frames = meter.receivedFrames();
    QCOMPARE(frames.size(), 4);
    QCOMPARE(frames.at(3).baudRate, 2400);
    QVERIFY(frames.at(3).answered);
    QVERIFY(!frames.at(2).answered);
}

// The program waits for answers in a local event loop on the main thread.
void TestMeterSim::eventLoopClientGetsAnswers() {
    // No waitFor call is made here; reading is driven only by readyRead, and the single-shot timer
    // ends the loop after 2 s if the terminator never comes.
    MeterSim sim;
    Client c;
    QVERIFY(c.open(sim.start(fullProfile())));
    QByteArray got;
    QEventLoop loop;
    connect(&c.port, &QSerialPort::readyRead, &loop, [&] {
        got += c.port.readAll();
        if (got.endsWith(OK))
            loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    c.port.write("U.595\r\n");
    loop.exec();
    QCOMPARE(got, "\r\nK-5200 Pro" + OK);

    // waitForFrames lets this thread's events run: the port writes from the event loop.
    sim.clearLog();
    QCOMPARE(sim.frameCount(), 0);
    c.port.write("U.400\r\n");
    QVERIFY(sim.waitForFrames(1, 2000));
    QCOMPARE(sim.receivedFrames().at(0).text, QByteArray("U.400"));
    QVERIFY(!sim.waitForFrames(2, 100));
}

void TestMeterSim::profiles() {
    QString error;
    const auto demo = MeterProfile::fromFile(kProfiles + "demo.json", &error);
    QVERIFY2(demo, qPrintable(error));
    QCOMPARE(demo->model, QString("Quantorix"));
    QCOMPARE(demo->firmware, QString("2.05"));
    QVERIFY(demo->options.has_value());
    QVERIFY(demo->records.size() >= 200);
    QVERIFY(demo->programs.size() >= 2);
    QVERIFY(demo->phRecord.has_value());

    const auto clavo = MeterProfile::fromFile(kProfiles + "clavo55ir.json", &error);
    QVERIFY2(clavo, qPrintable(error));
    QCOMPARE(clavo->model, QString("Clavo 55 IR"));
    QVERIFY(!clavo->options.has_value());
    QVERIFY(clavo->turbidityRecord.has_value());
    // Six separators give seven fields, the same count the turbidimeter generator yields.
    QCOMPARE(clavo->records.first().count(';'), 6);

    // Every key of the format, read back.
    const auto p = MeterProfile::fromJson(R"({
        "model": "Clavo 55 T", "serialNumber": "77", "firmware": "1.60", "options": null,
        "baudRate": 4800, "silent": true, "pace": true,
        "records": ["1;a\u00b5"], "generate": {"count": 3, "family": "turbidimeter"},
        "programs": [["950","m","10","500","0","1","0","1","0.1","c","\u00b0dH","0","0","0"]],
        "calibration": {"turbidity": "0,1,2,3,4,5,6,7"},
        "faults": {"U.581": {"kind": "split", "bytes": 7, "pauseMs": 5, "delayMs": 9, "once": true},
                   "U.400": {"kind": "garbage", "hex": "00ff"},
                   "U.597": {"kind": "trailing", "data": "zz", "times": 3}}})",
                                         &error);
    QVERIFY2(p, qPrintable(error));
    QCOMPARE(p->baudRate, 4800);
    QVERIFY(p->silent && p->pace && !p->options);
    QCOMPARE(p->records.size(), 4);
    QCOMPARE(p->records.at(0), QByteArray("1;a\xb5"));   // sent as Windows-1252
    QCOMPARE(p->programs.at(0).at(10), QByteArray("\xb0" "dH"));
    QVERIFY(!p->phRecord);
    const MeterFault split = p->faults.value("U.581");
    QCOMPARE(split.kind, MeterFault::Kind::Split);
    QCOMPARE(split.bytes, 7);
    QCOMPARE(split.pauseMs, 5);
    QCOMPARE(split.delayMs, 9);
    QCOMPARE(split.times, 1);
    QCOMPARE(p->faults.value("U.400").data, QByteArray("\x00\xff", 2));
    QCOMPARE(p->faults.value("U.597").times, 3);
}

void TestMeterSim::profileErrors_data() {
    // Each row must make fromJson fail and leave a non-empty error text. The program row has 13
    // fields, one fewer than the 14 the programs elsewhere in this file carry. "ph" is not
    // accepted as a generator family.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{model: x");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    QTest::newRow("program of 13 fields") << QByteArray(R"({"programs": ["901,a,1,2,3,4,5,6,7,8,9,1,0"]})");
    QTest::newRow("unknown fault") << QByteArray(R"({"faults": {"U.400": {"kind": "explode"}}})");
    QTest::newRow("unknown family") << QByteArray(R"({"generate": {"count": 3, "family": "ph"}})");
}

void TestMeterSim::profileErrors() {
    QFETCH(QByteArray, json);
    QString error;
    QVERIFY(!MeterProfile::fromJson(json, &error));
    QVERIFY(!error.isEmpty());
}

// Equal arguments give equal lists, and changing only the third argument changes the output. Every
// photometer record has 14 fields, starts with its 1-based index, has a number in field 8 and
// holds no CR or LF, so it stays a single answer line.
void TestMeterSim::generator() {
    const auto a = MeterProfile::generateRecords(250, MeterFamily::Photometer, 5);
    QCOMPARE(a.size(), 250);
    QCOMPARE(MeterProfile::generateRecords(250, MeterFamily::Photometer, 5), a);
    QVERIFY(MeterProfile::generateRecords(250, MeterFamily::Photometer, 6) != a);
    for (int i = 0; i < a.size(); ++i) {
        const QList<QByteArray> f = a.at(i).split(';');
        QCOMPARE(f.size(), 14);
        QCOMPARE(f.at(0), QByteArray::number(i + 1));
        QVERIFY(!a.at(i).contains('\r') && !a.at(i).contains('\n'));
        bool ok = false;
        f.at(8).toDouble(&ok);
        QVERIFY2(ok, a.at(i).constData());
    }
    for (const QByteArray& line : MeterProfile::generateRecords(50, MeterFamily::Turbidimeter))
        QCOMPARE(line.split(';').size(), 7);
}

// Runs the tests on a QCoreApplication with no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMeterSim)
#include "tst_metersim.moc"
