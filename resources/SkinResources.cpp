#include "SkinResources.h"

#include <QDir>
#include <QFileInfo>

#include "panel/SkinTable.h"

// Outside any namespace: the resource initialiser is a global function.
static void initSkin() {
    Q_INIT_RESOURCE(skin);
}

namespace zep {

void initSkinResources() {
    initSkin();
}

QString skinResourcePath(int id) {
    return QString(":/skin/%1.png").arg(id);
}

QImage loadSkinPicture(int id, const QString& userDir) {
    const SkinPicture* pic = SkinTable::findPicture(id);
    if (pic == nullptr) return {};
    if (!userDir.isEmpty()) {
        const QString path = QDir(userDir).filePath(QString("%1.png").arg(id));
        if (QFileInfo::exists(path)) {
            QImage user(path);
            if (user.width() == pic->width && user.height() == pic->height) return user;
        }
    }
    return QImage(skinResourcePath(id));
}

QImage skinKeyToAlpha(const QImage& picture) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (kSkinTransparentRgb & 0xFFFFFF)) line[x] = 0;
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace zep
