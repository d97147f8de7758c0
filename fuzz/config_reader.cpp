// "KolvarConfig.ini" as a user's editor, a cut write or a stranger may have left it: reading the
// working directory never changes a file that holds something, gives a path within one line, and
// a path that was read stores and reads back unchanged, with no temporary file left. An empty file
// is treated like a missing one and points at the documents folder again.
#include "Fakes.h"
#include "FuzzSupport.h"
#include "base/CConfig.h"
#include "platform/Ansi.h"
#include "platform/SpecialFolders.h"

#include <QDir>

namespace {

// The folders inside the run's own folder (a fast file system: every store syncs to disk).
class Folders : public ISpecialFolders {
public:
    QString documents() const override { return Fuzz::folder() + QStringLiteral("/Dokumente ä"); }
    QString appData() const override { return Fuzz::folder(); }
    QString programFolder() const override { return Fuzz::folder(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    Folders folders;
    FakeMessageBox box;
    CConfig config(folders, box);
    const QString path = Fuzz::writeFile(QStringLiteral("KolvarConfig.ini"), input);
    FUZZ_CHECK(config.configFilePath() == path);

    const QString dir = config.WorkDir();
    FUZZ_CHECK(box.shown.isEmpty());
    FUZZ_CHECK(!dir.contains(u'\r') && !dir.contains(u'\n'));
    if (input.isEmpty()) {
        FUZZ_CHECK(dir == folders.documents());
        FUZZ_CHECK(Fuzz::readFile(path) == Ansi::encode(QStringLiteral("Dir = ") + dir));
        return 0;
    }
    FUZZ_CHECK(Fuzz::readFile(path) == input);

    FUZZ_CHECK(config.setWorkDir(dir));
    FUZZ_CHECK(Fuzz::readFile(path) == Ansi::encode(QStringLiteral("Dir = ") + dir));
    FUZZ_CHECK(config.WorkDir() == dir);
    FUZZ_CHECK(Fuzz::filesInFolder() == QStringList{QStringLiteral("KolvarConfig.ini")});
    FUZZ_CHECK(box.shown.isEmpty());
    return 0;
}
