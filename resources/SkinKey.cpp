/*
 * Replaces every pixel whose RGB equals the skin's transparent key with fully transparent black,
 * whatever its alpha, and returns the image premultiplied.
 */
#include "SkinKey.h"

#include "panel/SkinTable.h"

namespace zep {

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
