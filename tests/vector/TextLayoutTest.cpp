// The text rasteriser's layout, which the vector surface draws from: the face,
// size and angle draw() uses, and glyph origins along the baseline where the
// alignment flags put it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "TextRasterizer.h"

using namespace tovrin;
using namespace tovrin::render;

namespace {

LogFont Font(int height, int escapement = 0) {
    LogFont f;
    f.height = height;
    f.escapement = f.orientation = escapement;
    f.weight = 400;
    f.charSet = 1;
    f.faceName = "Arial";
    return f;
}

TEST(TextLayout, FaceSizeAndGlyphs) {
    TextRasterizer& r = TextRasterizer::ForThisThread();
    const TextLayout l =
        r.layout(Font(30), TextAlign::Left + TextAlign::Baseline, {100, 50}, "HEH");
    ASSERT_EQ(l.glyphs.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(l.fontFile)) << l.fontFile;
    EXPECT_EQ(l.faceIndex, 0);
    EXPECT_EQ(l.cellHeight, 30);
    // A TrueType cell (Windows ascent plus descent) is a little more than the em.
    EXPECT_GT(l.pixelSize, 24);
    EXPECT_LT(l.pixelSize, 30);
    EXPECT_EQ(l.angle, 0);
    EXPECT_EQ(l.glyphs[0].index, l.glyphs[2].index);  // the same letter
    EXPECT_NE(l.glyphs[0].index, l.glyphs[1].index);
    EXPECT_EQ(l.glyphs[0].x, 100);
    for (const PlacedGlyph& g : l.glyphs) EXPECT_EQ(g.y, 50);
    EXPECT_LT(l.glyphs[0].x, l.glyphs[1].x);
    EXPECT_LT(l.glyphs[1].x, l.glyphs[2].x);
}

// The baseline's start for each alignment, against the measured string.
TEST(TextLayout, AlignmentMovesTheBaseline) {
    using namespace TextAlign;
    TextRasterizer& r = TextRasterizer::ForThisThread();
    const LogFont f = Font(40);
    const TextExtent e = r.measure(f, "Wide text");
    ASSERT_GT(e.width, 0);
    struct Case {
        unsigned align;
        double dx, dy;  // from the anchor to the baseline's start
    } cases[] = {
        {Left + Baseline, 0, 0},
        {Center + Baseline, -e.width / 2, 0},
        {Right + Baseline, -e.width, 0},
        {Left + Top, 0, e.ascent},
        {Right + Bottom, -e.width, -e.descent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        const TextLayout l = r.layout(f, c.align, {500, 300}, "Wide text");
        EXPECT_NEAR(l.originX, 500 + c.dx, 1e-9);
        EXPECT_NEAR(l.originY, 300 + c.dy, 1e-9);
        ASSERT_FALSE(l.glyphs.empty());
        EXPECT_EQ(l.glyphs.front().x, l.originX);
        EXPECT_EQ(l.glyphs.front().y, l.originY);
    }
}

// Turned text runs along its angle, counter-clockwise on screen (y downwards).
TEST(TextLayout, EscapementTurnsTheBaseline) {
    TextRasterizer& r = TextRasterizer::ForThisThread();
    struct Case {
        int escapement, angle;
        double dirX, dirY;
    } cases[] = {{900, 900, 0, -1}, {-900, 2700, 0, 1}, {1800, 1800, -1, 0}, {4050, 450, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escapement);
        const TextLayout l = r.layout(Font(20, c.escapement), TextAlign::Left + TextAlign::Baseline,
                                      {200, 200}, "abcd");
        EXPECT_EQ(l.angle, c.angle);
        ASSERT_EQ(l.glyphs.size(), 4u);
        const double ux = l.glyphs[3].x - l.glyphs[0].x, uy = l.glyphs[3].y - l.glyphs[0].y;
        const double len = std::hypot(ux, uy);
        ASSERT_GT(len, 10);
        EXPECT_NEAR(ux / len, c.dirX / std::hypot(c.dirX, c.dirY), 1e-9);
        EXPECT_NEAR(uy / len, c.dirY / std::hypot(c.dirX, c.dirY), 1e-9);
    }
}

TEST(TextLayout, NothingWhereDrawDrawsNothing) {
    TextRasterizer& r = TextRasterizer::ForThisThread();
    EXPECT_TRUE(r.layout(Font(0), 0, {10, 10}, "text").glyphs.empty());
    EXPECT_TRUE(r.layout(Font(20), 0, {10, 10}, "").glyphs.empty());
    EXPECT_TRUE(
        r.layout(Font(TextRasterizer::kMaxCellHeight + 1), 0, {10, 10}, "text").glyphs.empty());
    // Far off any bitmap is still laid out: the vector page decides.
    EXPECT_EQ(r.layout(Font(20), 0, {int64_t(1) << 40, -(int64_t(1) << 40)}, "text").glyphs.size(),
              4u);
}

}  // namespace
