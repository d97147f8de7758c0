/*
 * Creates empty records and converts between a record and a meter entry through RecordIndex, which
 * pairs each of the entry's 14 texts with its record index.
 */
#include "programs/ProgramRecord.h"

ProgramRecord EmptyProgramRecord() {
    ProgramRecord record;
    record.resize(ProgramField::Count);
    return record;
}

bool HasProgramSize(const ProgramRecord& record) {
    return record.size() >= ProgramField::Count;
}

MeterProgEntry MeterProgEntry::fromRecord(const ProgramRecord& record) {
    MeterProgEntry entry;
    // Needs a record of at least 35 texts, as RecordIndex reaches index 34.
    for (size_t i = 0; i < RecordIndex.size(); ++i)
        entry.texts[i] = record.at(RecordIndex[i]);
    return entry;
}

ProgramRecord MeterProgEntry::toRecord() const {
    ProgramRecord record = EmptyProgramRecord();
    for (size_t i = 0; i < RecordIndex.size(); ++i)
        record[RecordIndex[i]] = texts[i];
    record[ProgramField::User] = QStringLiteral("---");
    return record;
}
