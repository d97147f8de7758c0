#include "programs/ProgramFileCache.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool isProgramFileName(const QString& name) {
    // The ending alone, in exactly this case, makes a program file.
    return name.endsWith(QLatin1String(".csv"), Qt::CaseSensitive);
}
} // namespace

std::optional<QList<ProgramFileCache::Listed>>
ProgramFileCache::list(const QString& folder, int limit, const Reader& read) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    // Regular files only (and links to them): a pipe or a device named "*.csv" would block or
    // never end when read.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    QList<Listed> out;
    QHash<QString, Known> seen;
    for (const QFileInfo& info : entries) {
        if (out.size() >= limit)
            break;
        if (!isProgramFileName(info.fileName()))
            continue;
        const QString path = QDir::cleanPath(info.absoluteFilePath());
        Known k = m_known.value(path);
        if (k.size != info.size() || k.modified != info.lastModified() ||
            k.changed != info.metadataChangeTime())
            k = {info.size(), info.lastModified(), info.metadataChangeTime(), read(path)};
        seen.insert(path, k);
        if (k.number)
            out << Listed{*k.number, info.fileName()};
    }
    m_known = std::move(seen);
    return out;
}
