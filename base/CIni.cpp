#include "base/CIni.h"

#include "base/ErrorBox.h"
#include "platform/Ansi.h"

#include <QFile>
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
    QFile file(INIFile);
    // An unreadable file counts as a missing one, as for the Windows reader.
    if (!INIFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QString text = decodeFile(file.readAll());
        value = findValue(text, trimmed(Sektion), trimmed(Titel));
    }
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
