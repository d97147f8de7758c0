// A help file that may be damaged or made up: opening it ends with an archive or a reason, never
// a crash or a hang in the viewer. An archive lists only pages (no bookkeeping objects), reads
// each within its size limit, and every topic it maps a context id to is an object of the file.
#include "FuzzSupport.h"
#include "platform/qt/ChmArchive.h"

#include <QFile>

namespace {

void checkTopic(const ChmArchive& archive, const QString& topic) {
    FUZZ_CHECK(topic.isEmpty() || archive.contains(topic));
}

void checkArchive(const ChmArchive& archive) {
    const QStringList files = archive.files();
    for (const QString& file : files) {
        FUZZ_CHECK(file.startsWith(u'/') && !file.startsWith(QStringLiteral("/#")) &&
                   !file.startsWith(QStringLiteral("/$")));
    }
    for (const QString& file : files.mid(0, 64)) {
        const std::optional<QByteArray> content = archive.read(file);
        FUZZ_CHECK(!content || content->size() <= ChmArchive::MaxObjectSize);
    }
    checkTopic(archive, archive.defaultTopic());
    FUZZ_CHECK(archive.topicFor(0) == archive.defaultTopic());
    const QHash<int, QString> map = archive.contextMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        checkTopic(archive, it.value());
        if (it.key() != 0)
            FUZZ_CHECK(archive.topicFor(it.key()) == it.value());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A name of its own for every input: the viewer remembers which file versions it has read
    // through, by name, size and time.
    static int count = 0;
    const QString path =
        Fuzz::writeFile(QStringLiteral("help-%1.chm").arg(++count), Fuzz::bytes(data, size));
    QString error;
    const std::unique_ptr<ChmArchive> archive = ChmArchive::open(path, &error);
    if (archive)
        checkArchive(*archive);
    else
        FUZZ_CHECK(!error.isEmpty());
    QFile::remove(path);
    return 0;
}
