#pragma once
// A print system of the test's own: cupsd on a socket in a temporary folder, so that a test
// prints through real CUPS without root's system service. Its queues write to /dev/null and are
// stopped: they take jobs and keep them, so a test can read each job's title and document.
// While it runs, libcups in this process (and Qt's printer list, which uses it) talks to it.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class PrivateCupsd {
public:
    ~PrivateCupsd();

    // Where cupsd is installed; empty when it is not.
    static QString program();

    // Starts the scheduler with these queues, the first one the system's default. False, with
    // the reason in error(), when it does not come up.
    bool start(const QStringList& queues);
    QString error() const { return m_error; }

    // What cupsaccept and cupsreject do.
    bool setAccepting(const QString& queue, bool accepting);

    struct Job {
        int id = 0;
        QString queue, title;
        QByteArray document; // the file as it reached the spool
    };
    // Every job the queues hold, oldest first.
    QList<Job> jobs() const;

private:
    bool writeConfig(const QStringList& queues);
    bool waitUntilListening();
    QString socketPath() const;
    QString logTail() const;

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_error;
};
