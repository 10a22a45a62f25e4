#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SkinResources.h"
#include "panel/SkinTable.h"

namespace zep {
namespace {

bool isKey(QRgb p) {
    return (p & 0xFFFFFF) == kSkinTransparentRgb;
}

// The built-in pictures at one scale (1, and 2 for the set drawn at twice the size), loaded once.
class SkinPictures : public ::testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() {
        initSkinResources();
        for (const int scale : {1, 2}) {
            for (const SkinPicture& p : SkinTable::pictures()) {
                pictures_[{scale, p.id}] =
                    QImage(skinResourcePath(p.id, scale)).convertToFormat(QImage::Format_RGB32);
            }
        }
    }
    static int scale() { return GetParam(); }
    static const QImage& picture(int id) { return pictures_[{scale(), id}]; }

    static int keyPixels(const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x)
                n += isKey(img.pixel(x, y)) ? 1 : 0;
        }
        return n;
    }

    static std::map<std::pair<int, int>, QImage> pictures_;
};

std::map<std::pair<int, int>, QImage> SkinPictures::pictures_;

INSTANTIATE_TEST_SUITE_P(Scales, SkinPictures, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::to_string(i.param) + "x";
                         });

TEST_P(SkinPictures, EveryIdHasAnOpaqueBuiltInPicture) {
    for (const SkinPicture& p : SkinTable::pictures()) {
        const QImage raw(skinResourcePath(p.id, scale()));
        ASSERT_FALSE(raw.isNull()) << "id " << p.id;
        EXPECT_FALSE(raw.hasAlphaChannel()) << "id " << p.id;
    }
}

// Keys, lamp lenses, knobs and dials are round or rounded: their corners are the key colour.
// Display pictures are opaque so each covers the one before; backgrounds have no key at all.
TEST_P(SkinPictures, TransparentKeyWhereTheShapeNeedsIt) {
    for (const SkinPictureUse& u : SkinTable::pictureUses()) {
        const QImage& img = picture(u.id);
        bool keyed = false;
        switch (u.role) {
            case SkinPictureRole::Element: {
                const SkinKind k = SkinTable::group(u.group).kind;
                keyed = k == SkinKind::Key || k == SkinKind::LampKey || k == SkinKind::Arc;
                break;
            }
            case SkinPictureRole::Item:
                keyed = u.item != SkinItem::MeterFace251 && u.item != SkinItem::MeterFace252 &&
                        u.item != SkinItem::TuningCentreMark;
                break;
            case SkinPictureRole::Background:
                keyed = false;
                break;
            case SkinPictureRole::Splash:
                keyed = true;
                break;
        }
        const int n = keyPixels(img);
        if (keyed) {
            EXPECT_TRUE(isKey(img.pixel(0, 0))) << "id " << u.id;
            EXPECT_LT(n, img.width() * img.height()) << "id " << u.id;
        } else {
            EXPECT_EQ(n, 0) << "id " << u.id;
        }
    }
}

// Handlers never erase: every picture of a position must cover exactly what the others cover.
TEST_P(SkinPictures, PicturesOfAPositionShareTheirShape) {
    for (const SkinGroupInfo& g : SkinTable::groups()) {
        for (int p = 0; p < g.positions; ++p) {
            const QImage& first = picture(SkinTable::pictureId(g.group, p, 0));
            for (int s = 1; s < g.pictures; ++s) {
                const QImage& other = picture(SkinTable::pictureId(g.group, p, s));
                int differ = 0;
                for (int y = 0; y < first.height(); ++y) {
                    for (int x = 0; x < first.width(); ++x) {
                        differ += isKey(first.pixel(x, y)) != isKey(other.pixel(x, y)) ? 1 : 0;
                    }
                }
                EXPECT_EQ(differ, 0) << g.label << " position " << p << " picture " << s;
            }
        }
    }
}

// Two ids of one group never show the same look (dark and lit, released and pressed, digits).
TEST_P(SkinPictures, DifferentIdsLookDifferent) {
    for (const SkinGroupInfo& g : SkinTable::groups()) {
        for (int p = 0; p < g.positions; ++p) {
            for (int a = 0; a < g.pictures; ++a) {
                for (int b = a + 1; b < g.pictures; ++b) {
                    const int ia = SkinTable::pictureId(g.group, p, a);
                    const int ib = SkinTable::pictureId(g.group, p, b);
                    if (ia == ib) continue;
                    EXPECT_NE(picture(ia), picture(ib))
                        << g.label << ": ids " << ia << " and " << ib;
                }
            }
        }
    }
    EXPECT_NE(picture(463), picture(464));
}

// The references are the backdrop moved 3 panel pixels right; they differ only inside the labels.
TEST_P(SkinPictures, LabelReferencesAreOffsetAndDifferOnlyInLabels) {
    const int s = scale();
    const QImage& backdrop = picture(kSkinBackdropId);
    const QImage& lit = picture(kSkinLitLabelsId);
    const QImage& unlit = picture(kSkinUnlitLabelsId);
    QImage inLabel(kPanelWidth * s, kPanelHeight * s, QImage::Format_Mono);
    inLabel.fill(0);
    for (const SkinLabel& l : SkinTable::labels()) {
        for (const SkinRect& r : {l.first, l.second}) {
            for (int y = r.y * s; y < (r.y + r.height) * s; ++y) {
                for (int x = r.x * s; x < (r.x + r.width) * s; ++x)
                    inLabel.setPixel(x, y, 1);
            }
        }
    }
    int shiftedMismatch = 0;
    int outsideMismatch = 0;
    const int offset = kSkinLabelOffset * s;
    for (int y = 0; y < kPanelHeight * s; ++y) {
        for (int x = 0; x < kPanelWidth * s; ++x) {
            if (x >= offset && unlit.pixel(x, y) != backdrop.pixel(x - offset, y)) {
                ++shiftedMismatch;
            }
            if (inLabel.pixelIndex(x, y) == 0 && lit.pixel(x, y) != unlit.pixel(x, y)) {
                ++outsideMismatch;
            }
        }
    }
    EXPECT_EQ(shiftedMismatch, 0);
    EXPECT_EQ(outsideMismatch, 0);
    for (const SkinLabel& l : SkinTable::labels()) {
        for (const SkinRect& r : {l.first, l.second}) {
            if (r.width == 0) continue;
            int differ = 0;
            for (int y = r.y * s; y < (r.y + r.height) * s; ++y) {
                for (int x = r.x * s; x < (r.x + r.width) * s; ++x) {
                    differ += lit.pixel(x, y) != unlit.pixel(x, y) ? 1 : 0;
                }
            }
            EXPECT_GE(differ, 6 * s * s) << "label " << l.index;
        }
    }
}

// The backdrop shows each item in its resting look at its place: the blank readout glyph in
// every drawn digit position, the dark lamps and released keys.
TEST_P(SkinPictures, BackdropShowsRestingLooksInPlace) {
    const QImage& backdrop = picture(kSkinBackdropId);
    auto matches = [&](int id, int x, int y) {
        const QImage& pic = picture(id);
        x *= scale();
        y *= scale();
        for (int yy = 0; yy < pic.height(); ++yy) {
            for (int xx = 0; xx < pic.width(); ++xx) {
                const QRgb p = pic.pixel(xx, yy);
                if (!isKey(p) && p != backdrop.pixel(x + xx, y + yy)) return false;
            }
        }
        return true;
    };
    for (const SkinGroupInfo& g : SkinTable::groups()) {
        if (g.kind == SkinKind::Readout && g.pictures <= kSkinGlyphBlank) continue;
        const int s = g.kind == SkinKind::Readout ? kSkinGlyphBlank : 0;
        for (int p = 0; p < g.drawnPositions; ++p) {
            const SkinElement e = SkinTable::element(g.group, p, s);
            EXPECT_TRUE(matches(e.id, e.x, e.y)) << g.label << " position " << p;
        }
    }
}

// Mean difference per channel (alpha included) of two pictures of one size, 0-255.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            sum += std::abs(qRed(pa) - qRed(pb)) + std::abs(qGreen(pa) - qGreen(pb)) +
                   std::abs(qBlue(pa) - qBlue(pb)) + std::abs(qAlpha(pa) - qAlpha(pb));
        }
    }
    return sum / (4.0 * a.width() * a.height());
}

// The pictures at both scales, keyed out; the 2x ones also scaled down to the 1x size.
class SkinAtTwiceTheSize : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        initSkinResources();
        for (const SkinPicture& p : SkinTable::pictures()) {
            const QImage two = loadSkinPicture(p.id, QString(), 2);
            one_[p.id] = skinKeyToAlpha(loadSkinPicture(p.id, QString(), 1));
            twoDown_[p.id] = skinKeyToAlpha(two).scaled(p.width, p.height, Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation);
        }
    }
    static std::map<int, QImage> one_;
    static std::map<int, QImage> twoDown_;
};
std::map<int, QImage> SkinAtTwiceTheSize::one_;
std::map<int, QImage> SkinAtTwiceTheSize::twoDown_;

// Exactly twice the pixels each way, loaded with device-pixel ratio 2 so that each covers the
// same panel rectangle as its 1x picture.
TEST_F(SkinAtTwiceTheSize, EveryPictureHasTwiceThePixels) {
    for (const SkinPicture& p : SkinTable::pictures()) {
        const QImage one = loadSkinPicture(p.id, QString(), 1);
        const QImage two = loadSkinPicture(p.id, QString(), 2);
        ASSERT_FALSE(two.isNull()) << "id " << p.id;
        EXPECT_EQ(one.size(), QSize(p.width, p.height)) << "id " << p.id;
        EXPECT_EQ(two.size(), QSize(p.width * 2, p.height * 2)) << "id " << p.id;
        EXPECT_EQ(two.devicePixelRatio(), 2.0) << "id " << p.id;
        EXPECT_EQ(two.deviceIndependentSize(), QSizeF(p.width, p.height)) << "id " << p.id;
    }
}

// Scaled down, each 2x picture of a key, lamp or digit is nearer to its own 1x look than to
// any other look of the same place (lit and dark, pressed and released, each digit): the set
// draws the same pictures, in the same order. Lettering differs in detail, as the 2x set has
// real letters where the 1x set has its pixel font.
TEST_F(SkinAtTwiceTheSize, EachPictureKeepsItsLook) {
    for (const SkinGroupInfo& g : SkinTable::groups()) {
        for (int pos = 0; pos < g.positions; ++pos) {
            for (int a = 0; a < g.pictures; ++a) {
                const int ia = SkinTable::pictureId(g.group, pos, a);
                const double own = meanDifference(twoDown_[ia], one_[ia]);
                for (int b = 0; b < g.pictures; ++b) {
                    const int ib = SkinTable::pictureId(g.group, pos, b);
                    if (ib == ia || one_[ib] == one_[ia]) continue;
                    EXPECT_LT(own, meanDifference(twoDown_[ia], one_[ib]))
                        << g.label << " position " << pos << ": id " << ia << " looks like " << ib;
                }
            }
        }
    }
    // Items, backdrops and the splash have no other look: close to their own.
    for (const SkinPictureUse& u : SkinTable::pictureUses()) {
        if (u.role == SkinPictureRole::Element) continue;
        EXPECT_LT(meanDifference(twoDown_[u.id], one_[u.id]), 8.0) << "id " << u.id;
    }
}

// A skin folder replaces the built-in pictures it holds at the size the tables give; at twice
// the size its <id>@2x.png comes first, then its own <id>.png, so the folder's look is kept.
TEST(SkinFolder, UserPicturesOfTheRightSizeReplaceBuiltInOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    initSkinResources();
    const auto save = [&](const char* name, int w, int h, QRgb colour) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(QDir(dir.path()).filePath(name)));
    };
    const QRgb own = qRgb(10, 20, 30);
    const QRgb own2x = qRgb(40, 50, 60);
    save("908.png", kPanelWidth, kPanelHeight, own);  // the backdrop, no @2x
    save("460.png", 10, 10, own);                     // wrong size: the built-in main dial
    save("462.png", 23, 23, own);                     // a knob at 1x and at 2x
    save("462@2x.png", 46, 46, own2x);
    save("465.png", 47, 47, own);  // a knob whose @2x is the wrong size
    save("465@2x.png", 47, 47, own2x);
    const QImage builtIn460 = loadSkinPicture(460, QString(), 2);

    const struct {
        int id;
        int scale;
        QSize size;
        double ratio;
        QRgb centre;  // 0: the built-in picture
    } cases[] = {
        {908, 1, {kPanelWidth, kPanelHeight}, 1, own},
        {908, 2, {kPanelWidth, kPanelHeight}, 1, own},
        {460, 1, {177, 177}, 1, 0},
        {460, 2, {354, 354}, 2, 0},
        {462, 1, {23, 23}, 1, own},
        {462, 2, {46, 46}, 2, own2x},
        {465, 2, {47, 47}, 1, own},
        {469, 2, {202, 202}, 2, 0},
    };
    for (const auto& c : cases) {
        const QImage img = loadSkinPicture(c.id, dir.path(), c.scale);
        EXPECT_EQ(img.size(), c.size) << c.id << " at " << c.scale;
        EXPECT_EQ(img.devicePixelRatio(), c.ratio) << c.id << " at " << c.scale;
        const QRgb centre = img.pixel(img.width() / 2, img.height() / 2);
        if (c.centre != 0) {
            EXPECT_EQ(centre, c.centre) << c.id << " at " << c.scale;
        } else {
            EXPECT_NE(centre, own) << c.id << " at " << c.scale;
            EXPECT_NE(centre, own2x) << c.id << " at " << c.scale;
        }
    }
    EXPECT_EQ(loadSkinPicture(460, dir.path(), 2), builtIn460);
    EXPECT_TRUE(loadSkinPicture(1, dir.path()).isNull());
    EXPECT_TRUE(loadSkinPicture(908, dir.path(), 3).isNull());

    const QImage knob = skinKeyToAlpha(loadSkinPicture(465));
    EXPECT_EQ(qAlpha(knob.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(knob.pixel(23, 23)), 255);
}

}  // namespace
}  // namespace zep
