#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString QtSpecialFolders::documents() const {
    const QString p = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return p.isEmpty() ? QDir::homePath() : p;
}

QString QtSpecialFolders::appData() const {
    // The configuration folder of the desktop (~/.config), the Linux home of per-user settings.
    const QString p = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!p.isEmpty())
        QDir().mkpath(p);
    return p;
}

QString QtSpecialFolders::programFolder() const { return QCoreApplication::applicationDirPath(); }
