/*
 * Keeps the meter's program entries in a list capped at MaxEntries; lookups, replace and remove
 * scan from the front and act on the first exact number match.
 */
#include "programs/MeterProgList.h"

QStringList MeterProgList::numbers() const {
    QStringList out;
    out.reserve(m_entries.size());
    for (const MeterProgEntry& e : m_entries)
        out << e.number();
    return out;
}

const MeterProgEntry* MeterProgList::find(const QString& number) const {
    for (const MeterProgEntry& e : m_entries)
        if (e.number() == number)
            return &e;
    return nullptr;
}

bool MeterProgList::assign(const QList<MeterProgEntry>& entries) {
    // Only the size is checked; the entries are taken as given, duplicates included.
    if (entries.size() > MaxEntries)
        return false;
    m_entries = entries;
    return true;
}

bool MeterProgList::insert(const MeterProgEntry& entry) {
    if (m_entries.size() >= MaxEntries)
        return false;
    qsizetype p = 0;
    // Example: in 901, 905, 903, inserting 904 stops at 905, finds no equal number there and gives
    // 901, 904, 905, 903.
    while (p < m_entries.size() && m_entries[p].number() < entry.number())
        ++p;
    // Only that entry is compared: the list keeps the meter's order, which need not be ascending.
    if (p < m_entries.size() && m_entries[p].number() == entry.number())
        return false;
    m_entries.insert(p, entry);
    return true;
}

bool MeterProgList::replace(const MeterProgEntry& entry) {
    for (MeterProgEntry& e : m_entries)
        if (e.number() == entry.number()) {
            e = entry;
            return true;
        }
    return false;
}

bool MeterProgList::remove(const QString& number) {
    // Only the first match goes; any later entry with the same number stays.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].number() == number) {
            m_entries.removeAt(i);
            return true;
        }
    return false;
}
