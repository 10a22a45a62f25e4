/*
 * Draws skin pictures at a panel scale. ScaleScope sets a file-scoped scale, and canvas()
 * allocates each image at w*s by h*s with that device pixel ratio; later steps recover the scale
 * from the image itself through scaleOf. Glow and tint edit premultiplied scanlines, weighted by a
 * mask's alpha. finishOpaque and finishKeyed reduce a picture to opaque RGB32, where a key colour
 * marks the pixels outside its shape. Text uses a pixel font on scale-1 images and antialiased
 * real letters, fitted into the same box, on denser ones.
 */
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Art.h"

namespace zep::skinart {

namespace {

// Only canvas() reads this, and only ScaleScope changes it. It is a plain global, so one scale
// holds for the whole process at a time.
int gScale = 1;

}  // namespace

int drawingScale() {
    return gScale;
}

// The old value is saved before it is overwritten, so the destructor can restore it and nested
// scopes unwind in reverse order.
ScaleScope::ScaleScope(int scale) : previous_(gScale) {
    gScale = scale;
}

ScaleScope::~ScaleScope() {
    gScale = previous_;
}

int scaleOf(const QImage& img) {
    // The ratio is rounded and raised to at least 1, so an image with the default ratio counts as
    // scale 1 and a ratio of 2.0 gives 2.
    return std::max(1, static_cast<int>(std::lround(img.devicePixelRatio())));
}

// Converts panel units to image pixels. At scale 2, (3,4,10,5) becomes (6,8,20,10).
QRect imageRect(const QImage& img, const QRect& panelRect) {
    const int s = scaleOf(img);
    return {panelRect.x() * s, panelRect.y() * s, panelRect.width() * s, panelRect.height() * s};
}

// w and h are panel units. Under ScaleScope(2), canvas(100,20) gives 200x40 pixels with ratio 2,
// so QPainter coordinates stay in panel units.
QImage canvas(int w, int h, const QColor& fill) {
    const int s = drawingScale();
    QImage img(w * s, h * s, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(s);
    img.fill(fill);
    return img;
}

// Takes the pixel size and ratio from img and ignores the current ScaleScope, so the copy always
// matches its source.
QImage canvasLike(const QImage& img, const QColor& fill) {
    QImage out(img.width(), img.height(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(img.devicePixelRatio());
    out.fill(fill);
    return out;
}

namespace {

// Three passes of a box blur approach a Gaussian.
void boxBlur(std::vector<float>& a, int w, int h, int radius) {
    // A radius of zero or less leaves the alpha unchanged.
    if (radius <= 0) return;
    std::vector<float> tmp(a.size());
    // Samples past the edge count as zero but still take their share of norm, so edges darken. At
    // x=0 with radius 2, three of five taps are present and a solid 1.0 becomes 0.6.
    const float norm = 1.0f / static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int xx = x + k;
                    if (xx >= 0 && xx < w) sum += a[y * w + xx];
                }
                tmp[y * w + x] = sum * norm;
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int yy = y + k;
                    if (yy >= 0 && yy < h) sum += tmp[yy * w + x];
                }
                a[y * w + x] = sum * norm;
            }
        }
    }
}

// The result has the mask's size, but callers index it with the target image's width and height,
// so the mask must match the target's pixel dimensions.
std::vector<float> alphaOf(const QImage& mask) {
    const QImage m = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<float> a(static_cast<std::size_t>(m.width()) * m.height());
    for (int y = 0; y < m.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        for (int x = 0; x < m.width(); ++x)
            a[y * m.width() + x] = qAlpha(line[x]) / 255.0f;
    }
    return a;
}

int clamp255(double v) {
    // Clamps first, then rounds half up by truncating after adding 0.5. For example, 254.6 becomes
    // 255 and -3 becomes 0.
    return static_cast<int>(std::clamp(v, 0.0, 255.0) + 0.5);
}

}  // namespace

// The radius is in panel units and is multiplied by the image scale, so radius 3 blurs over 6
// pixels at scale 2. gain amplifies the blurred alpha, capped at 1, and the pixel's alpha is kept.
void addGlow(QImage& img, const QImage& mask, const QColor& c, int radius, double gain) {
    std::vector<float> a = alphaOf(mask);
    const int w = img.width();
    const int h = img.height();
    boxBlur(a, w, h, radius * scaleOf(img));
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double k = std::min(1.0, a[y * w + x] * gain);
            if (k <= 0) continue;
            const QRgb p = line[x];
            // Screen blend: brightens without ever passing white.
            auto screen = [k](int base, int add) {
                // With base 100, add 200 and k 0.5, the result is 255 - 155*155/255 = 160.8, which
                // rounds to 161.
                return clamp255(255.0 - (255.0 - base) * (255.0 - add * k) / 255.0);
            };
            line[x] = qRgba(screen(qRed(p), c.red()), screen(qGreen(p), c.green()),
                            screen(qBlue(p), c.blue()), qAlpha(p));
        }
    }
}

// Moves each channel toward c by the mask's alpha and keeps the pixel's alpha. At k 0.25, a red of
// 0 heading for 200 becomes 50; at k 1 the colour is replaced.
void paintThrough(QImage& img, const QImage& mask, const QColor& c) {
    const std::vector<float> a = alphaOf(mask);
    const int w = img.width();
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double k = a[y * w + x];
            if (k <= 0) continue;
            const QRgb p = line[x];
            line[x] = qRgba(clamp255(qRed(p) + (c.red() - qRed(p)) * k),
                            clamp255(qGreen(p) + (c.green() - qGreen(p)) * k),
                            clamp255(qBlue(p) + (c.blue() - qBlue(p)) * k), qAlpha(p));
        }
    }
}

QImage finishOpaque(const QImage& img) {
    QImage out = img.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // A picture pixel that already has the key colour is changed to qRgb(0,254,0), so
            // afterwards only finishKeyed's own writes carry the key.
            if ((line[x] & 0xFFFFFF) == kSkinTransparentRgb) line[x] = qRgb(0, 254, 0);
        }
    }
    return out;
}

// The shape is in panel units, because cover has img's ratio and QPainter works in logical
// coordinates.
QImage finishKeyed(const QImage& img, const QPainterPath& shape) {
    QImage cover = canvasLike(img);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape, Qt::white);
    }
    // finishOpaque runs first so no pixel inside the shape can keep the key colour.
    QImage out = finishOpaque(img);
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* c = reinterpret_cast<const QRgb*>(cover.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Pixels less than half covered by the antialiased shape become the key colour at full
            // alpha; all others keep the picture.
            if (qAlpha(c[x]) < 128) line[x] = 0xFF000000u | kSkinTransparentRgb;
        }
    }
    return out;
}

void blitKeyed(QImage& dst, const QImage& picture, int x, int y) {
    QPainter p(&dst);
    // The picture's key colour becomes transparency before drawing, and x and y are in dst's
    // logical coordinates.
    p.drawImage(x, y, skinKeyToAlpha(picture));
}

// ---- Pixel font ----

namespace {

struct PixelGlyph {
    char32_t ch;
    const char* rows[5];
};

// '#' is a lit pixel; every row of a glyph has the glyph's width.
constexpr PixelGlyph kGlyphs[] = {
    {U'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {U'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {U'C', {".##", "#..", "#..", "#..", ".##"}},
    {U'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {U'E', {"###", "#..", "##.", "#..", "###"}},
    {U'F', {"###", "#..", "##.", "#..", "#.."}},
    {U'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {U'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {U'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {U'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {U'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {U'L', {"#..", "#..", "#..", "#..", "###"}},
    {U'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {U'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {U'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {U'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {U'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
    {U'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {U'S', {".##", "#..", ".#.", "..#", "##."}},
    {U'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {U'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {U'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {U'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {U'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {U'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {U'Z', {"###", "..#", ".#.", "#..", "###"}},
    {U'0', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {U'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {U'2', {"##.", "..#", ".#.", "#..", "###"}},
    {U'3', {"##.", "..#", ".#.", "..#", "##."}},
    {U'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {U'5', {"###", "#..", "##.", "..#", "##."}},
    {U'6', {".##", "#..", "###", "#.#", "###"}},
    {U'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {U'8', {"###", "#.#", "###", "#.#", "###"}},
    {U'9', {"###", "#.#", "###", "..#", "##."}},
    {U'd', {"..#", "..#", ".##", "#.#", ".##"}},
    {U'k', {"#..", "#..", "#.#", "##.", "#.#"}},
    {U'z', {"...", "###", ".#.", "#..", "###"}},
    {U'\u03BC', {"...", "#.#", "#.#", "###", "#.."}},
    {U'.', {".", ".", ".", ".", "#"}},
    {U'-', {"...", "...", "###", "...", "..."}},
    {U'+', {"...", ".#.", "###", ".#.", "..."}},
    {U'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {U' ', {"..", "..", "..", "..", ".."}},
};

// A minimal UTF-8 decoder that handles 1- to 3-byte sequences without checking continuation bytes.
// Stray bytes, 4-byte leads and truncated tails are skipped one byte at a time. For example, C3 A9
// gives U+00E9.
std::u32string decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            out.push_back(((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
            out.push_back(((c & 0x0F) << 12) |
                          ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                          (static_cast<unsigned char>(s[i + 2]) & 0x3F));
            i += 3;
        } else {
            ++i;
        }
    }
    return out;
}

// A linear search. A lower-case letter without its own glyph falls back to its capital, and a
// character with no glyph gives null, which callers skip.
const PixelGlyph* glyphFor(char32_t c) {
    for (const PixelGlyph& g : kGlyphs) {
        if (g.ch == c) return &g;
    }
    if (c >= U'a' && c <= U'z') return glyphFor(c - U'a' + U'A');
    return nullptr;
}

int glyphWidth(const PixelGlyph& g) {
    // Uses the first row because every row of a glyph has the same width.
    return static_cast<int>(std::string_view(g.rows[0]).size());
}

// Text drawn in real letters into the box the pixel font would take (Vector font below).
void letteredText(QImage& mask, int x, int y, std::string_view utf8);

}  // namespace

// Sums the glyph widths plus one blank column between glyphs, skipping unknown characters. "AM"
// gives 3+5+1 = 9, and an empty string gives 0.
int pixelTextWidth(std::string_view utf8) {
    int w = 0;
    int n = 0;
    for (char32_t c : decode(utf8)) {
        const PixelGlyph* g = glyphFor(c);
        if (g == nullptr) continue;
        w += glyphWidth(*g);
        ++n;
    }
    return n > 0 ? w + n - 1 : 0;
}

void pixelText(QImage& mask, int x, int y, std::string_view utf8) {
    // Denser images get real letters in the same box, since stamped pixels would look blocky
    // there.
    if (scaleOf(mask) > 1) {
        letteredText(mask, x, y, utf8);
        return;
    }
    for (char32_t c : decode(utf8)) {
        const PixelGlyph* g = glyphFor(c);
        if (g == nullptr) continue;
        const int gw = glyphWidth(*g);
        for (int r = 0; r < kPixelTextHeight; ++r) {
            for (int k = 0; k < gw; ++k) {
                const int px = x + k;
                const int py = y + r;
                // Each lit pixel is clipped on its own, so text may start at a negative x or run
                // off the edge.
                if (g->rows[r][k] == '#' && px >= 0 && py >= 0 && px < mask.width() &&
                    py < mask.height()) {
                    mask.setPixel(px, py, 0xFFFFFFFFu);
                }
            }
        }
        // The one-column gap matches the gap counted by pixelTextWidth.
        x += gw + 1;
    }
}

// ---- Vector font ----

namespace {

// Each font file is registered only once through function-local statics. If registration yields no
// family, the name "DejaVu Sans" is used instead.
QString loadedFamily(bool bold) {
    static const QString regular = [] {
        const int id =
            QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        const QStringList f = QFontDatabase::applicationFontFamilies(id);
        return f.isEmpty() ? QString("DejaVu Sans") : f.first();
    }();
    static const QString boldFamily = [] {
        const int id = QFontDatabase::addApplicationFont(
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
        const QStringList f = QFontDatabase::applicationFontFamilies(id);
        return f.isEmpty() ? QString("DejaVu Sans") : f.first();
    }();
    return bold ? boldFamily : regular;
}

QString condensedFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf");
        const QStringList f = QFontDatabase::applicationFontFamilies(id);
        return f.isEmpty() ? QString("DejaVu Sans") : f.first();
    }();
    return family;
}

// The letters the pixel font shows: capitals, digits and its few lower-case glyphs, capitals
// of the same height on the same baseline, within the pixel text's width.
void letteredText(QImage& mask, int x, int y, std::string_view utf8) {
    QString text;
    for (char32_t c : decode(utf8)) {
        // Rebuilding the text from g->ch turns fallback lower-case letters into capitals and drops
        // unknown characters, matching the pixel font.
        if (const PixelGlyph* g = glyphFor(c)) text += QString::fromUcs4(&g->ch, 1);
    }
    // Text that is empty or only spaces draws nothing.
    if (text.trimmed().isEmpty()) return;
    // Drawn in the mask's own pixels so the size is not rounded to whole panel pixels.
    const int s = scaleOf(mask);
    const double capHeight = kPixelTextHeight * s;
    QFont f(condensedFamily());
    f.setBold(true);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    // Starts at 1.6 times the target cap height and shrinks one pixel at a time until the cap
    // height is within 0.25 px of the target. For a target of 10 pixels, sizes are tried from 16
    // down.
    for (int size = static_cast<int>(capHeight * 1.6); size > 1; --size) {
        f.setPixelSize(size);
        if (QFontMetricsF(f).capHeight() <= capHeight + 0.25) break;
    }
    const QFontMetricsF m(f);
    const double box = pixelTextWidth(utf8) * s;
    const double advance = m.horizontalAdvance(text);
    // The text is only ever narrowed. With a box of 36 and an advance of 45, squeeze is 0.8;
    // narrower text keeps 1.0 and is centred.
    const double squeeze = std::min(1.0, box / advance);
    QPainter p(&mask);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Undoes the device ratio, so everything after this is in mask pixels. The baseline sits at
    // the bottom of the pixel-text row.
    p.scale(1.0 / s, 1.0 / s);
    p.translate(x * s + (box - advance * squeeze) / 2, (y + kPixelTextHeight) * s);
    // The squeeze comes after the translate, so the centring offset itself is not squeezed.
    p.scale(squeeze, 1.0);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QPointF(0, 0), text);
}

}  // namespace

QFont panelFont(double pixelSize, bool bold) {
    QFont f(loadedFamily(bold));
    // The size is rounded to whole pixels and is at least 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Tries start, start-1 and so on down to minimum, and returns the first size whose advance fits
// width and whose cap height fits height. It returns 0.0 when none fits, including when start is
// below minimum.
double fitFontSize(const QString& text, double width, double height, double start, double minimum) {
    for (double s = start; s >= minimum; s -= 1.0) {
        const QFontMetricsF m(panelFont(s));
        if (m.horizontalAdvance(text) <= width && m.capHeight() <= height) return s;
    }
    return 0.0;
}

}  // namespace zep::skinart
