#pragma once
// Reading the small settings files ("Settings.ini", "KolvarConfig.ini"). Whatever stands in their
// place is read only when it is a regular file of at most MaxBytes: a FIFO would block the
// program for ever, a link to /dev/zero would read until memory runs out, and no real settings
// file comes near 1 MB.
#include <QByteArray>
#include <QString>
#include <optional>

namespace SettingsFile {

constexpr qint64 MaxBytes = 1024 * 1024;

// What identifies one version of a file: it changes when the file is replaced or written.
struct Stamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0, changedNs = 0; // contents; contents or permissions
    bool operator==(const Stamp&) const = default;
};

// The stamp of the regular file at path (links followed); nothing when there is none.
std::optional<Stamp> stampOf(const QString& path);

// The whole file, when it is a regular file of at most MaxBytes; otherwise nothing, with the
// reason in *why. *stamp receives the stamp of what was read.
std::optional<QByteArray> read(const QString& path, QString* why = nullptr, Stamp* stamp = nullptr);

} // namespace SettingsFile
