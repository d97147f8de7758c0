#include "base/CIni.h"

#include "base/ErrorBox.h"
#include "base/SettingsFile.h"
#include "platform/Ansi.h"

#include <QDateTime>
#include <QHash>
#include <QStringView>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r';
}

QStringView trimmed(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QStringView unquoted(QStringView value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The value of the key, or nothing when the file lacks the section or the key.
std::optional<QString> findValue(const QString& text, QStringView section, QStringView key) {
    bool inSection = false;
    bool sectionSeen = false;
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos <= all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        if (end < 0)
            end = all.size();
        const QStringView line = trimmed(all.mid(pos, end - pos));
        pos = end + 1;
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            if (close < 0)
                continue; // not a section header; Windows skips it as well
            if (inSection)
                return std::nullopt; // the first section of that name ends without the key
            inSection = !sectionSeen && sameName(trimmed(line.mid(1, close - 1)), section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue; // a key without "=" has no value: the default applies
        if (sameName(trimmed(line.left(eq)), key))
            return unquoted(trimmed(line.mid(eq + 1))).toString();
    }
    return std::nullopt;
}

QString decodeFile(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    return Ansi::decode(bytes);
}

struct CachedText {
    SettingsFile::Stamp stamp;
    QString text;
    bool settled = false; // unchanged for a while when it was read
};

// A file's time stamps move in coarse steps, so a file written again within the same step can
// keep its stamp: a file read soon after it was written is read again next time.
bool settledAt(const SettingsFile::Stamp& stamp) {
    constexpr qint64 SettleNs = 2'000'000'000;
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000 - stamp.modifiedNs > SettleNs;
}

// Every lookup of a window's logo or About text reads "Settings.ini": its text is kept for the
// run, and read again only when the file changes. The text of a file that is missing, unreadable
// or no settings file at all is nothing, which counts as a missing file.
std::optional<QString> fileText(const QString& path) {
    static QHash<QString, CachedText> cache;
    const std::optional<SettingsFile::Stamp> now = SettingsFile::stampOf(path);
    const auto cached = cache.constFind(path);
    if (now && cached != cache.cend() && cached->settled && cached->stamp == *now)
        return cached->text;
    cache.remove(path);
    SettingsFile::Stamp stamp;
    const std::optional<QByteArray> bytes =
        now ? SettingsFile::read(path, nullptr, &stamp) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    return cache.insert(path, {stamp, decodeFile(*bytes), settledAt(stamp)})->text;
}

} // namespace

QString CIni::GetIniString(const QString& Sektion, const QString& Titel, const QString& Vorgabe,
                           const QString& INIFile, int nSize) const {
    if (nSize < 0) {
        // The buffer of nSize characters cannot be made.
        ShowErrorBox(m_box, QStringLiteral("Invalid procedure call or argument"));
        return QString();
    }
    if (nSize == 0)
        return QString();

    std::optional<QString> value;
    // An unreadable file counts as a missing one, as for the Windows reader.
    if (const std::optional<QString> text = INIFile.isEmpty() ? std::nullopt : fileText(INIFile))
        value = findValue(*text, trimmed(Sektion), trimmed(Titel));
    QString result;
    if (value) {
        result = *value;
    } else {
        result = Vorgabe;
        while (result.endsWith(u' '))
            result.chop(1);
    }
    return result.left(nSize - 1);
}
