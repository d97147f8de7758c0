#pragma once
// What the program files of a folder hold, remembered by name, size and times of change (to the
// nanosecond), so that a listing every few seconds reads only the files that are new or changed.
// A file that could not be read (its error box already shown) is remembered as such and reported
// again only once it changes.
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ProgramFileCache {
public:
    struct Listed {
        QString number;
        QString fileName; // bare name, with its ending
    };
    // Reads one file: its program number, or nullopt when it is no readable program file.
    using Reader = std::function<std::optional<QString>(const QString& path)>;

    // The first `limit` program files of the folder, in name order ("*.csv", exactly that case,
    // regular files and links to them); nullopt when the folder cannot be listed.
    std::optional<QList<Listed>> list(const QString& folder, int limit, const Reader& read);
    // Forgets what is known of a file (it was written or deleted here).
    void forget(const QString& path) { m_known.remove(path); }
    qsizetype knownCount() const { return m_known.size(); }

    // A file's size and times of change, as the folder listing saw them.
    struct Stamp {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0; // a change of permissions too, after which a file may read
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

private:
    struct Known {
        Stamp stamp;
        std::optional<QString> number;
    };
    QHash<QString, Known> m_known;
};
