// "Settings.ini" as an installation or a user may have edited it: every lookup ends with a value
// that fits its buffer and lies within one line, sections and keys match without regard to case,
// and the manufacturer logo it names is a file inside Grafics/ or none at all, whatever
// separators, "..", or control characters the value holds.
#include "Fakes.h"
#include "FuzzSupport.h"
#include "base/CIni.h"
#include "base/LogoRule.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A program folder with logos inside Grafics/ and look-alikes outside it, made once. The folder
// Logo_dir/ gives a value with ".." a way out ("dir/../../Logo_up" names program/Logo_up.gif).
const QString& programFolder() {
    static const QString path = [] {
        const QDir root(Fuzz::folder());
        root.mkpath(QStringLiteral("program/Grafics/Logo_dir"));
        const QString program = root.filePath(QStringLiteral("program"));
        for (const char* name : {"program/Grafics/Logo_0.gif", "program/Grafics/Logo_ACME.gif",
                                 "program/Grafics/logo_lab.GIF", "program/Logo_up.gif",
                                 "Logo_root.gif", "program/Grafics/Lab.jpg"})
            Fuzz::writeFile(QString::fromLatin1(name), "GIF89a");
        return program;
    }();
    return path;
}

struct Lookup {
    const char* section;
    const char* key;
    const char* fallback;
};
const Lookup lookups[] = {
    {"General", "Manufacturer", "0"},
    {"About", "Disclaimer", ""},
    {"About", "Internet", "  default with blanks  "},
    {"Ports", "COM1", ""},
};

QString lookUp(const CIni& ini, const Lookup& l, bool upper, const QString& file, int nSize) {
    auto name = [upper](const char* text) {
        const QString s = QString::fromLatin1(text);
        return upper ? s.toUpper() : s.toLower();
    };
    return ini.GetIniString(name(l.section), name(l.key), QString::fromLatin1(l.fallback), file,
                            nSize);
}

void checkLookups(const CIni& ini, const QString& file, int nSize) {
    for (const Lookup& l : lookups) {
        const QString value = lookUp(ini, l, false, file, nSize);
        FUZZ_CHECK(value.size() <= qMax(0, nSize - 1));
        FUZZ_CHECK(!value.contains(u'\n'));
        FUZZ_CHECK(value == lookUp(ini, l, true, file, nSize));
    }
}

void checkLogo(const CIni& ini) {
    const QString logo = LogoPath(ini, programFolder());
    if (logo.isEmpty())
        return;
    const QFileInfo info(logo);
    FUZZ_CHECK(info.isFile());
    FUZZ_CHECK(
        info.canonicalPath() ==
        QFileInfo(QDir(programFolder()).filePath(QStringLiteral("Grafics"))).canonicalFilePath());
    FUZZ_CHECK(info.fileName().startsWith(QStringLiteral("Logo_"), Qt::CaseInsensitive));
    FUZZ_CHECK(info.fileName().endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive));
}

// Each input is read by a reader of its own; should readers ever keep what they read beyond their
// life, every input after the first would go unread. A new reader must see the file as it is now.
void checkReadAfresh(const QString& file) {
    static int count = 0;
    const QByteArray value = QByteArray::number(++count);
    Fuzz::writeFile(QStringLiteral("program/Settings.ini"), "[General]\nManufacturer=" + value);
    FakeMessageBox box;
    FUZZ_CHECK(CIni(box).GetIniString(QStringLiteral("General"), QStringLiteral("Manufacturer"),
                                      QString(), file, 256) == QString::fromLatin1(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = Fuzz::bytes(data, size);
    FakeMessageBox box;
    const CIni ini(box);
    programFolder();
    const QString file = Fuzz::writeFile(QStringLiteral("program/Settings.ini"), input);
    checkLookups(ini, file, 256);
    checkLookups(ini, file, 1 + int(size % 8));
    checkLogo(ini);
    FUZZ_CHECK(box.shown.isEmpty());
    checkReadAfresh(file);
    return 0;
}
