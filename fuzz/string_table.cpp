// A translator's string table, whatever the file holds: a table that parses has one text for each
// line that is not empty, no text holds a line break, and writing it out again in the same format
// gives the same table; a table that does not parse says why.
#include "FuzzSupport.h"
#include "base/StringTable.h"

namespace {

int textLines(const QByteArray& utf8) {
    int n = 0;
    for (QString line : QString::fromUtf8(utf8).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        n += line.isEmpty() ? 0 : 1;
    }
    return n;
}

QByteArray written(const StringTable& table) {
    QByteArray out;
    for (int id : table.ids())
        out += QByteArray::number(id) + '\t' + table.find(id)->toUtf8() + "\r\n";
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    QString error;
    const std::optional<StringTable> table = StringTable::fromTsv(input, &error);
    if (!table) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const QList<int> ids = table->ids();
    FUZZ_CHECK(ids.size() == textLines(input));
    for (int id : ids) {
        const std::optional<QString> text = table->find(id);
        FUZZ_CHECK(text && !text->contains(u'\n'));
        FUZZ_CHECK(table->text(id) == *text);
    }
    const std::optional<StringTable> again = StringTable::fromTsv(written(*table));
    FUZZ_CHECK(again && again->ids() == ids);
    for (int id : ids)
        FUZZ_CHECK(again->find(id) == table->find(id));
    return 0;
}
