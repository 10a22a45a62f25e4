#pragma once

#include <QImage>
#include <QString>

#include "SkinKey.h"

// The built-in skin pictures, compiled in under ":/skin/<id>.png".

namespace zep {

// Registers the built-in pictures. Call once before loading any; linking zep_skin alone does
// not pull them in.
void initSkinResources();

// ":/skin/<id>.png"
QString skinResourcePath(int id);

// The picture for a resource id: from `userDir`/<id>.png when that file exists and has the size
// the skin tables give, otherwise the built-in one. A null image for an id the tables do not
// name or that neither place holds.
QImage loadSkinPicture(int id, const QString& userDir = QString());

}  // namespace zep
