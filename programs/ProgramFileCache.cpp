#include "programs/ProgramFileCache.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace {
// The ending alone, in exactly this case, makes a program file.
bool isProgramFileName(const char* name) {
    const size_t n = strlen(name);
    return n >= 4 && memcmp(name + n - 4, ".csv", 4) == 0;
}

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Entry {
    QString name;
    ProgramFileCache::Stamp stamp;
};

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// The folder's program files with their stamps, unsorted. The console lists every few seconds,
// also folders of thousands of files: one status call per ".csv" name relative to the open folder,
// and no conversion of times, keeps that cheap. Regular files only (and links to them): a pipe or
// a device named "*.csv" would block or never end when read.
std::optional<QList<Entry>> programFilesOf(const QString& folder) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(QFile::encodeName(folder).constData()));
    if (!dir)
        return std::nullopt;
    QList<Entry> out;
    while (const dirent* e = readdir(dir.get())) {
        if (!isProgramFileName(e->d_name))
            continue;
        struct stat st;
        if (fstatat(dirfd(dir.get()), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        out << Entry{QFile::decodeName(e->d_name),
                     {qint64(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)}};
    }
    return out;
}
} // namespace

std::optional<QList<ProgramFileCache::Listed>>
ProgramFileCache::list(const QString& folder, int limit, const Reader& read) {
    if (folder.isEmpty())
        return std::nullopt;
    std::optional<QList<Entry>> entries = programFilesOf(folder);
    if (!entries)
        return std::nullopt;
    std::sort(entries->begin(), entries->end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    const QString prefix = QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/');
    QList<Listed> out;
    QHash<QString, Known> seen;
    for (const Entry& e : *entries) {
        if (out.size() >= limit)
            break;
        const QString path = prefix + e.name;
        Known k = m_known.value(path);
        if (k.stamp != e.stamp || k.stamp.size < 0)
            k = {e.stamp, read(path)};
        seen.insert(path, k);
        if (k.number)
            out << Listed{*k.number, e.name};
    }
    m_known = std::move(seen);
    return out;
}
