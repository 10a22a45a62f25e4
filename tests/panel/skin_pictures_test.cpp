#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "SkinResources.h"
#include "panel/SkinTable.h"

namespace zep {
namespace {

bool isKey(QRgb p) {
    return (p & 0xFFFFFF) == kSkinTransparentRgb;
}

// The built-in pictures, loaded once.
class SkinPictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        initSkinResources();
        for (const SkinPicture& p : SkinTable::pictures()) {
            pictures_[p.id] = QImage(skinResourcePath(p.id)).convertToFormat(QImage::Format_RGB32);
        }
    }
    static const QImage& picture(int id) { return pictures_[id]; }

    static int keyPixels(const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x)
                n += isKey(img.pixel(x, y)) ? 1 : 0;
        }
        return n;
    }

    static std::map<int, QImage> pictures_;
};

std::map<int, QImage> SkinPictures::pictures_;

TEST_F(SkinPictures, EveryIdHasAnOpaqueBuiltInPicture) {
    for (const SkinPicture& p : SkinTable::pictures()) {
        const QImage raw(skinResourcePath(p.id));
        ASSERT_FALSE(raw.isNull()) << "id " << p.id;
        EXPECT_FALSE(raw.hasAlphaChannel()) << "id " << p.id;
    }
}

// Keys, lamp lenses, knobs and dials are round or rounded: their corners are the key colour.
// Display pictures are opaque so each covers the one before; backgrounds have no key at all.
TEST_F(SkinPictures, TransparentKeyWhereTheShapeNeedsIt) {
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
TEST_F(SkinPictures, PicturesOfAPositionShareTheirShape) {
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
TEST_F(SkinPictures, DifferentIdsLookDifferent) {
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

// The references are the backdrop moved 3 pixels right; they differ only inside the labels.
TEST_F(SkinPictures, LabelReferencesAreOffsetAndDifferOnlyInLabels) {
    const QImage& backdrop = picture(kSkinBackdropId);
    const QImage& lit = picture(kSkinLitLabelsId);
    const QImage& unlit = picture(kSkinUnlitLabelsId);
    QImage inLabel(kPanelWidth, kPanelHeight, QImage::Format_Mono);
    inLabel.fill(0);
    for (const SkinLabel& l : SkinTable::labels()) {
        for (const SkinRect& r : {l.first, l.second}) {
            for (int y = r.y; y < r.y + r.height; ++y) {
                for (int x = r.x; x < r.x + r.width; ++x)
                    inLabel.setPixel(x, y, 1);
            }
        }
    }
    int shiftedMismatch = 0;
    int outsideMismatch = 0;
    for (int y = 0; y < kPanelHeight; ++y) {
        for (int x = 0; x < kPanelWidth; ++x) {
            if (x >= kSkinLabelOffset &&
                unlit.pixel(x, y) != backdrop.pixel(x - kSkinLabelOffset, y)) {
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
            for (int y = r.y; y < r.y + r.height; ++y) {
                for (int x = r.x; x < r.x + r.width; ++x) {
                    differ += lit.pixel(x, y) != unlit.pixel(x, y) ? 1 : 0;
                }
            }
            EXPECT_GE(differ, 6) << "label " << l.index;
        }
    }
}

// The backdrop shows each item in its resting look at its place: the blank readout glyph in
// every drawn digit position, the dark lamps and released keys.
TEST_F(SkinPictures, BackdropShowsRestingLooksInPlace) {
    const QImage& backdrop = picture(kSkinBackdropId);
    auto matches = [&](int id, int x, int y) {
        const QImage& pic = picture(id);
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

TEST_F(SkinPictures, UserPicturesOfTheRightSizeReplaceBuiltInOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage own(kPanelWidth, kPanelHeight, QImage::Format_RGB32);
    own.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(own.save(QDir(dir.path()).filePath("908.png")));
    QImage wrong(10, 10, QImage::Format_RGB32);
    wrong.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(wrong.save(QDir(dir.path()).filePath("460.png")));

    EXPECT_EQ(loadSkinPicture(908, dir.path()).pixel(5, 5), qRgb(10, 20, 30));
    EXPECT_EQ(loadSkinPicture(460, dir.path()).size(), QSize(177, 177));
    EXPECT_EQ(loadSkinPicture(462, dir.path()).size(), QSize(23, 23));
    EXPECT_TRUE(loadSkinPicture(1, dir.path()).isNull());

    const QImage knob = skinKeyToAlpha(loadSkinPicture(465));
    EXPECT_EQ(qAlpha(knob.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(knob.pixel(23, 23)), 255);
}

}  // namespace
}  // namespace zep
