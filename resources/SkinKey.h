#pragma once

#include <QImage>

// The transparent key of the skin pictures, shared by the panel and the skin generator.

namespace zep {

// Pure green, the transparent key of every skin picture, turned into transparency.
QImage skinKeyToAlpha(const QImage& picture);

}  // namespace zep
