#include "base/LogoRule.h"

#include "base/CIni.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The value becomes part of a file name in the Grafics folder: a separator or ".." would reach
// elsewhere, and a control character (NUL above all) would cut or garble the name.
bool isPlainName(const QString& m) {
    if (m.contains(u'/') || m.contains(u'\\') || m.contains(QStringLiteral("..")))
        return false;
    for (QChar c : m) {
        if (c.unicode() < 0x20)
            return false;
    }
    return true;
}
} // namespace

QString LogoPath(const CIni& ini, const QString& programFolder) {
    const QString m = ini.GetIniString(
        QStringLiteral("General"), QStringLiteral("Manufacturer"), QStringLiteral("0"),
        QDir(programFolder).filePath(QStringLiteral("Settings.ini")), 256);
    if (!isPlainName(m))
        return QString();
    const QDir grafics(QDir(programFolder).filePath(QStringLiteral("Grafics")));
    const QString name = QStringLiteral("Logo_") + m + QStringLiteral(".gif");

    QString found;
    if (QFileInfo(grafics.filePath(name)).isFile()) {
        found = grafics.filePath(name);
    } else {
        const QStringList candidates = grafics.entryList({QStringLiteral("*")}, QDir::Files);
        for (const QString& c : candidates) {
            if (c.compare(name, Qt::CaseInsensitive) == 0) {
                found = grafics.filePath(c);
                break;
            }
        }
    }
    return found;
}
