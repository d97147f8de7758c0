#include "base/ui/ToolbarIcons.h"

#include <QFile>

// Outside any namespace, as Q_INIT_RESOURCE requires. Calling it also keeps the linker from
// dropping the pictures out of the static window library.
static void initImageListPictures() {
    Q_INIT_RESOURCE(icons);
}

namespace {
QString resourcePath(const QString& key) {
    static const bool initialised = (initImageListPictures(), true);
    Q_UNUSED(initialised);
    return QStringLiteral(":/icons/") + key + QStringLiteral(".png");
}
} // namespace

QPixmap ImageListPicture(const QString& key) {
    const QString path = resourcePath(key);
    return QFile::exists(path) ? QPixmap(path) : QPixmap();
}

QIcon ToolbarIcon(const QString& key) {
    const QString path = resourcePath(key);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
