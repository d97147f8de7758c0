/*
 * Keeps an edition's texts in a hash from id to text, parsed from tab-separated UTF-8 lines, and
 * holds one process-wide current table and edition name in function-local statics. loadEdition
 * replaces the current table and name only after the resource parses, so a failed load leaves the
 * previous edition in force. LoadResString and text read from that current table.
 */
#include "base/StringTable.h"

#include <QFile>
#include <algorithm>

namespace {
StringTable& currentTable() {
    static StringTable table;
    return table;
}
QString& currentEditionName() {
    static QString name;
    return name;
}
} // namespace

std::optional<StringTable> StringTable::fromTsv(const QByteArray& utf8, QString* error) {
    StringTable table;
    const QString all = QString::fromUtf8(utf8);
    const QStringList lines = all.split(QLatin1Char('\n'));
    int lineNo = 0;
    for (QString line : lines) {
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        // tab > 0 needs at least one character before the tab: a line without a tab, or one
        // starting with a tab, fails as a missing id, and "x\tText" fails in toInt.
        const int id = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok) {
            if (error)
                *error = QStringLiteral("line %1: expected an id, a tab and a text").arg(lineNo);
            return std::nullopt;
        }
        if (table.m_texts.contains(id)) {
            if (error)
                *error = QStringLiteral("line %1: id %2 appears twice").arg(lineNo).arg(id);
            return std::nullopt;
        }
        // Everything after the first tab is the text, further tabs included: "7\ta\tb" gives
        // "a\tb".
        table.m_texts.insert(id, line.mid(tab + 1));
    }
    return table;
}

bool StringTable::loadEdition(const QString& edition) {
    QFile f(QStringLiteral(":/strings/%1.tsv").arg(edition));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    auto table = fromTsv(f.readAll());
    if (!table)
        return false;
    setCurrent(*table);
    currentEditionName() = edition;
    return true;
}

const StringTable& StringTable::current() {
    return currentTable();
}
void StringTable::setCurrent(const StringTable& table) {
    currentTable() = table;
}
QString StringTable::currentEdition() {
    return currentEditionName();
}

std::optional<QString> StringTable::find(int id) const {
    auto it = m_texts.constFind(id);
    if (it == m_texts.constEnd())
        return std::nullopt;
    return *it;
}

QString StringTable::text(int id) const {
    return find(id).value_or(QStringLiteral("#%1").arg(id));
}

QList<int> StringTable::ids() const {
    QList<int> ids = m_texts.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString LoadResString(int id) {
    return StringTable::current().text(id);
}
