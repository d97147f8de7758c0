/*
 * Runs a private cupsd. writeConfig puts three configuration files in a temporary folder. start
 * launches cupsd in the foreground, then polls its Unix socket until connecting works, and only
 * then points CUPS_SERVER and this process's libcups at it. setAccepting and jobs go through
 * libcups's default connection, so they reach this scheduler only after start has succeeded. The
 * destructor stops the process and points libcups back at its default server.
 */
#include "PrivateCupsd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool writeText(const QString& path, const QString& text) {
    QFile f(path);
    // Succeeds only when the file opens and every byte of the UTF-8 text is written.
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

bool accepts(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un addr{};
    // sun_path also needs room for the terminating NUL, which the zeroed addr provides. A path
    // that long or longer never connects, so waiting for it times out.
    if (size_t(path.size()) >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // A connect that succeeds means cupsd is listening. The probe socket is closed at once either
    // way.
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

QString queueBlock(const QString& name, bool isDefault) {
    const QString tag = isDefault ? QStringLiteral("DefaultPrinter") : QStringLiteral("Printer");
    // Each queue prints to /dev/null, which cups-files.conf allows with FileDevice Yes. Because
    // the queue is Stopped, jobs stay in the spool, where jobs() reads them.
    return QStringLiteral("<%1 %2>\nInfo %2\nDeviceURI file:///dev/null\nState Stopped\n"
                          "StateMessage Held for the test\nAccepting Yes\nShared No\n</%1>\n")
        .arg(tag, name);
}

} // namespace

PrivateCupsd::~PrivateCupsd() {
    // SIGTERM first with 5 s to exit, then SIGKILL, then up to 2 s more to reap the process.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(5000))
            m_cupsd.kill();
        m_cupsd.waitForFinished(2000);
    }
    // Both are reset, the variable for whatever reads it later and cupsSetServer(nullptr) for
    // libcups's own setting, so later code in this process leaves the dead socket alone.
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

QString PrivateCupsd::program() {
    // Only these two folders are searched. If cupsd is in neither, the result is empty.
    return QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

QString PrivateCupsd::socketPath() const {
    return m_dir.filePath(QStringLiteral("cups.sock"));
}

bool PrivateCupsd::writeConfig(const QStringList& queues) {
    const QString d = m_dir.path();
    // Run as root, cupsd hands work to the user "lp", which must reach the folder.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                 QFile::ExeOther);
    // These are the folders the configuration names. mkpath of spool/temp also creates spool, the
    // RequestRoot.
    for (const char* sub : {"spool/temp", "cache", "log"})
        QDir(d).mkpath(QLatin1String(sub));
    const QString files =
        QStringLiteral("FileDevice Yes\nServerRoot %1\nStateDir %1\nCacheDir %1/cache\n"
                       "RequestRoot %1/spool\nTempDir %1/spool/temp\nPrintcap %1/printcap\n"
                       "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                       "AccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                       "PageLog %1/log/page_log\n")
            .arg(d);
    // Anyone on the socket may do anything: the test accepts and rejects without a password.
    const QString daemon = QStringLiteral("Listen %1\nLogLevel info\nBrowsing No\n"
                                          "DefaultShared No\nWebInterface No\n"
                                          "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                          "<Policy default>\n<Limit All>\nOrder deny,allow\n"
                                          "</Limit>\n</Policy>\n")
                               .arg(socketPath());
    QString printers;
    for (qsizetype i = 0; i < queues.size(); ++i)
        printers += queueBlock(queues[i], i == 0);
    // Stops at the first file that cannot be written.
    return writeText(m_dir.filePath(QStringLiteral("cups-files.conf")), files) &&
           writeText(m_dir.filePath(QStringLiteral("cupsd.conf")), daemon) &&
           writeText(m_dir.filePath(QStringLiteral("printers.conf")), printers);
}

bool PrivateCupsd::start(const QStringList& queues) {
    // m_dir is invalid when the temporary folder could not be created.
    if (!m_dir.isValid() || !writeConfig(queues)) {
        m_error = QStringLiteral("cannot write the scheduler's files in %1").arg(m_dir.path());
        return false;
    }
    m_cupsd.setProgram(program());
    // -f keeps cupsd in the foreground, so QProcess owns it and can stop it. -c and -s name the
    // two configuration files.
    m_cupsd.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                          m_dir.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                          m_dir.filePath(QStringLiteral("cups-files.conf"))});
    // Merged channels let waitUntilListening report stdout and stderr together from one readAll().
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // A test that dies must not leave a scheduler behind.
    m_cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_cupsd.start();
    if (!m_cupsd.waitForStarted(5000)) {
        m_error = QStringLiteral("cupsd does not start: %1").arg(m_cupsd.errorString());
        return false;
    }
    // waitForStarted only proves the program was launched. The socket can still be missing for a
    // while.
    if (!waitUntilListening())
        return false;
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    cupsSetServer(QFile::encodeName(socketPath()).constData());
    return true;
}

bool PrivateCupsd::waitUntilListening() {
    // Polls every 20 ms for up to 15 s, and stops early once the process has ended.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_cupsd.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("cupsd ended at once (exit code %1): %2\n%3")
                          .arg(m_cupsd.exitCode())
                          .arg(QString::fromLocal8Bit(m_cupsd.readAll()), logTail());
            return false;
        }
        if (accepts(socketPath()))
            return true;
        QThread::msleep(20);
    }
    m_error =
        QStringLiteral("cupsd does not listen on %1 after 15 s:\n%2").arg(socketPath(), logTail());
    return false;
}

QString PrivateCupsd::logTail() const {
    QFile log(m_dir.filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return QStringLiteral("(no error log)");
    // Only the last 2000 bytes, enough to show the most recent errors in a message.
    return QString::fromLocal8Bit(log.readAll().right(2000));
}

bool PrivateCupsd::setAccepting(const QString& queue, bool accepting) {
    ipp_t* request = ippNewRequest(accepting ? IPP_OP_CUPS_ACCEPT_JOBS : IPP_OP_CUPS_REJECT_JOBS);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // The response is deleted unread. The outcome comes from cupsLastError, and any status up to
    // successful-ok-conflicting-attributes counts as success.
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

QList<PrivateCupsd::Job> PrivateCupsd::jobs() const {
    cups_job_t* all = nullptr;
    // CUPS_WHICHJOBS_ALL takes finished jobs as well as pending ones. A count of zero or less
    // leaves the list empty.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &all, nullptr, 0, CUPS_WHICHJOBS_ALL);
    QList<Job> out;
    for (int i = 0; i < n; ++i) {
        Job job;
        job.id = all[i].id;
        job.queue = QString::fromUtf8(all[i].dest);
        job.title = QString::fromUtf8(all[i].title);
        QFile doc(
            m_dir.filePath(QStringLiteral("spool/d%1-001").arg(job.id, 5, 10, QLatin1Char('0'))));
        if (doc.open(QIODevice::ReadOnly))
            job.document = doc.readAll();
        out << job;
    }
    cupsFreeJobs(n, all);
    // Sorted by id, since the order libcups returns is not relied on. Ids grow as jobs are
    // created, so this gives oldest first.
    std::sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return out;
}
