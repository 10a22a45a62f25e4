#include "SkinResources.h"

#include <QDir>
#include <QFileInfo>

#include "panel/SkinTable.h"

// Outside any namespace: the resource initialiser is a global function.
static void initSkin() {
    Q_INIT_RESOURCE(skin);
}

namespace zep {

namespace {

QString fileName(int id, int scale) {
    return scale == 1 ? QString("%1.png").arg(id) : QString("%1@%2x.png").arg(id).arg(scale);
}

// The picture at `path` when it is there and `scale` times the tables' size, with that ratio.
QImage pictureAt(const QString& path, const SkinPicture& pic, int scale) {
    if (!QFileInfo::exists(path)) return {};
    QImage img(path);
    if (img.width() != pic.width * scale || img.height() != pic.height * scale) return {};
    img.setDevicePixelRatio(scale);
    return img;
}

}  // namespace

void initSkinResources() {
    initSkin();
}

QString skinResourcePath(int id, int scale) {
    return QStringLiteral(":/skin/") + fileName(id, scale);
}

QImage loadSkinPicture(int id, const QString& userDir, int scale) {
    const SkinPicture* pic = SkinTable::findPicture(id);
    if (pic == nullptr || (scale != 1 && scale != 2)) return {};
    if (!userDir.isEmpty()) {
        const QDir dir(userDir);
        for (int s = scale; s >= 1; --s) {
            QImage user = pictureAt(dir.filePath(fileName(id, s)), *pic, s);
            if (!user.isNull()) return user;
        }
    }
    return pictureAt(skinResourcePath(id, scale), *pic, scale);
}

}  // namespace zep
