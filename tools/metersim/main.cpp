// metersim: plays a meter on a pseudo-terminal until interrupted.
//   metersim --profile tools/metersim/profiles/demo.json --link /tmp/kolvar-meter --pace
#include "tools/metersim/MeterSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// This is a self-pipe: the signal handler only writes a byte to the write end. A QSocketNotifier
// on the read end then calls quit() from the event loop, outside the handler.
int gSignalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    // The write result is ignored. One byte is enough to wake the notifier.
    [[maybe_unused]] const auto n = ::write(gSignalPipe[1], &c, 1);
}

// Control characters shown as <0D> etc., so a log line stays one line.
QString printable(const QByteArray& bytes) {
    QString out;
    for (char ch : bytes) {
        // The value is unsigned, so bytes of 0x80 and above take the hex branch. CR comes out as
        // "<0D>" after toUpper.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f)
            out += QLatin1Char(char(c));
        else
            out += QStringLiteral("<%1>").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("metersim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays a meter on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption profileOpt(QStringLiteral("profile"), QStringLiteral("Meter profile (JSON)."),
                                        QStringLiteral("file"));
    const QCommandLineOption linkOpt(QStringLiteral("link"),
                                     QStringLiteral("Symbolic link to the device, e.g. /tmp/kolvar-meter."),
                                     QStringLiteral("path"));
    const QCommandLineOption paceOpt(QStringLiteral("pace"),
                                     QStringLiteral("Send at the speed of a real cable."));
    const QCommandLineOption logOpt(QStringLiteral("log"), QStringLiteral("Also write the log to this file."),
                                    QStringLiteral("file"));
    parser.addOptions({profileOpt, linkOpt, paceOpt, logOpt});
    parser.process(app);
    // A missing profile exits with 2. Failures at run time below exit with 1.
    if (!parser.isSet(profileOpt)) {
        std::fprintf(stderr, "metersim: --profile FILE is required\n");
        return 2;
    }

    QString error;
    auto profile = MeterProfile::fromFile(parser.value(profileOpt), &error);
    if (!profile) {
        std::fprintf(stderr, "metersim: %s\n", qPrintable(error));
        return 1;
    }
    // --pace can only turn pacing on. Without it, the profile's own setting stays.
    if (parser.isSet(paceOpt))
        profile->pace = true;

    QFile logFile;
    if (parser.isSet(logOpt)) {
        logFile.setFileName(parser.value(logOpt));
        // The file is opened for appending, so logs from earlier runs are kept.
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "metersim: cannot write %s\n", qPrintable(logFile.fileName()));
            return 1;
        }
    }
    // Each line goes to stderr and, when a log file is open, to the file. The file is flushed per
    // line so it stays current if the process is killed.
    const auto log = [&](const QString& text) {
        const QString line = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text + '\n';
        std::fputs(qPrintable(line), stderr);
        if (logFile.isOpen()) {
            logFile.write(line.toUtf8());
            logFile.flush();
        }
    };

    MeterSim sim;
    QObject::connect(&sim, &MeterSim::note, &app, log);
    QObject::connect(&sim, &MeterSim::frameReceived, &app, [&](const MeterFrame& f) {
        QString state = f.answered ? QStringLiteral("answered") : QStringLiteral("ignored");
        // An incomplete frame is labelled "incomplete" whatever its answered flag says. Any fault
        // is appended after the label.
        if (!f.complete)
            state = QStringLiteral("incomplete");
        if (!f.fault.isEmpty())
            state += QStringLiteral(", fault ") + f.fault;
        log(QStringLiteral("%1 baud  %2  (%3)").arg(f.baudRate).arg(printable(f.text), state));
    });
    // Each new device path is printed to stdout the same way as the first one, one path per line.
    QObject::connect(&sim, &MeterSim::deviceChanged, &app, [&](const QString& path) {
        std::printf("%s\n", qPrintable(path));
        std::fflush(stdout);
    });

    // When --link is not given, parser.value() passes an empty string. An empty path back means
    // the start failed.
    const QString path = sim.start(*profile, parser.value(linkOpt));
    if (path.isEmpty()) {
        std::fprintf(stderr, "metersim: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    // Only device paths go to stdout, since all logging goes to stderr.
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);

    // The handlers are installed only after the pair exists, so onSignal never writes to
    // descriptor -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return 1;
    QSocketNotifier quitNotifier(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&quitNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    const int rc = app.exec();
    // The simulator is stopped only after the event loop has returned.
    sim.stop();
    log(QStringLiteral("stopped"));
    return rc;
}
