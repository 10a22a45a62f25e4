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

}  // namespace zep
