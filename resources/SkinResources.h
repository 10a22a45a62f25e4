#pragma once

#include <QImage>
#include <QString>

#include "SkinKey.h"

// The built-in skin pictures, compiled in under ":/skin/<id>.png", and drawn at twice the size
// for screens of twice the density under ":/skin/<id>@2x.png".

namespace zep {

// Registers the built-in pictures. Call once before loading any; linking zep_skin alone does
// not pull them in.
void initSkinResources();

// ":/skin/<id>.png", or ":/skin/<id>@2x.png" at scale 2.
QString skinResourcePath(int id, int scale = 1);

// The picture for a resource id at a scale (1 or 2), with that device-pixel ratio: from
// `userDir` when it holds the picture at the size the skin tables give, otherwise the built-in
// one. At scale 2 a user's <id>@2x.png comes first, then the user's <id>.png (ratio 1, so the
// folder's own look is kept), then the built-in <id>@2x.png. A null image for an id the tables
// do not name or that no place holds.
QImage loadSkinPicture(int id, const QString& userDir = QString(), int scale = 1);

}  // namespace zep
