#pragma once
// The cached list of the meter's programs: at most 100 entries, in the order in which the meter
// listed them. Numbers are compared as texts, exactly; for three digits that is their numeric
// order.
#include "programs/ProgramRecord.h"

#include <QList>
#include <QStringList>

class MeterProgList {
public:
    static constexpr int MaxEntries = 100;

    int count() const { return int(m_entries.size()); }
    const QList<MeterProgEntry>& entries() const { return m_entries; }
    QStringList numbers() const;
    // The entry with exactly this number, or nullptr.
    const MeterProgEntry* find(const QString& number) const;

    void clear() { m_entries.clear(); }
    // The list becomes these entries (at most MaxEntries; False and unchanged beyond).
    bool assign(const QList<MeterProgEntry>& entries);
    // Before the first entry whose number is greater than or equal to the new one's; False when
    // the list is full or that entry has the same number.
    bool insert(const MeterProgEntry& entry);
    // Overwrites the first entry of the same number; False when there is none.
    bool replace(const MeterProgEntry& entry);
    // Removes the first entry of this number, keeping the order of the rest; False when none.
    bool remove(const QString& number);

private:
    QList<MeterProgEntry> m_entries;
};
