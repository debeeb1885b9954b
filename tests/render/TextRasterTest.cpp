// Text on the raster canvas: placement of the drawn pixels by the alignment
// flags and escapement, colour, clipping, faces and the text encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "FontResolver.h"
#include "RenderTestUtil.h"
#include "TextEncoding.h"
#include "TextRasterizer.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

Box BoxOf(const Bitmap& b) {
    Box box;
    for (const auto& [x, y] : Lit(b)) {
        box.minX = std::min(box.minX, x);
        box.maxX = std::max(box.maxX, x);
        box.minY = std::min(box.minY, y);
        box.maxY = std::max(box.maxY, y);
    }
    return box;
}

LogFont Font(int height, int escapement = 0, const char* face = "Arial") {
    LogFont f;
    f.height = height;
    f.escapement = f.orientation = escapement;
    f.weight = 400;
    f.charSet = 1;
    f.faceName = face;
    return f;
}

Bitmap Draw(int w, int h, const LogFont& font, unsigned align, DevicePoint at, std::string_view text,
            Rgb color = Rgb{0, 0, 0}) {
    Bitmap b = WhiteBitmap(w, h);
    RasterCanvas c(b);
    c.setFont(font);
    c.setTextAlign(align);
    c.setTextColor(color);
    c.textOut(at, text);
    return b;
}

TEST(TextRaster, AlignmentPlacesTheStringAroundTheAnchor) {
    using namespace TextAlign;
    const LogFont f = Font(30);
    // Liberation Sans / Arial: ascent 0.81 and descent 0.19 of the cell; the
    // capitals' tops sit about a fifth of the cell below the cell top.
    {
        SCOPED_TRACE("baseline-right ends at the anchor column, sits on the anchor row");
        const Box b = BoxOf(Draw(300, 100, f, Right + Baseline, {250, 60}, "HEH"));
        EXPECT_LE(b.maxX, 250);
        EXPECT_GE(b.maxX, 246);
        EXPECT_LE(b.maxY, 59);
        EXPECT_GE(b.maxY, 58);
    }
    {
        SCOPED_TRACE("top-left starts at the anchor row and column");
        const Box b = BoxOf(Draw(300, 100, f, Left + Top, {20, 10}, "HEH"));
        EXPECT_GE(b.minY, 10);
        EXPECT_LE(b.minY, 10 + 8);
        EXPECT_GE(b.minX, 20);
        EXPECT_LE(b.minX, 24);
    }
    {
        SCOPED_TRACE("bottom: descenders end at the anchor row");
        const Box b = BoxOf(Draw(300, 100, f, Left + Bottom, {20, 80}, "gjpq"));
        EXPECT_LE(b.maxY, 79);
        EXPECT_GE(b.maxY, 77);
    }
    {
        SCOPED_TRACE("centre: the middle of the string at the anchor column");
        const Box b = BoxOf(Draw(300, 100, f, Center + Baseline, {150, 60}, "HEH"));
        EXPECT_NEAR((b.minX + b.maxX) / 2.0, 150, 2);
    }
}

TEST(TextRaster, EscapementTurnsTheStringCounterclockwise) {
    // Turned a quarter, a baseline-left string runs upwards from the anchor with
    // the letters' tops to the left of the baseline.
    const Box up = BoxOf(Draw(100, 200, Font(30, 900), TextAlign::Left + TextAlign::Baseline, {60, 180}, "HEH"));
    ASSERT_FALSE(up.empty());
    EXPECT_GT(up.maxY - up.minY, 2 * (up.maxX - up.minX));
    EXPECT_LE(up.maxY, 180);
    EXPECT_LT(up.minY, 180 - 40);
    EXPECT_LE(up.maxX, 60);
    EXPECT_GE(up.minX, 60 - 30);
    // Half a turn: upside down, running left, hanging below the anchor row.
    const Box down = BoxOf(Draw(200, 100, Font(30, 1800), TextAlign::Left + TextAlign::Baseline, {150, 20}, "HEH"));
    EXPECT_LE(down.maxX, 150);
    EXPECT_GE(down.minY, 20);
    EXPECT_LT(down.minX, 150 - 40);
}

TEST(TextRaster, ColourBlendsOverATransparentBackground) {
    Bitmap b(120, 60, PixelFormat::Bgr24);
    b.fill(Rgb{0, 255, 0});
    RasterCanvas c(b);
    c.setFont(Font(40));
    c.setTextColor(Rgb{255, 0, 0});
    c.setTextAlign(TextAlign::Top);
    c.textOut({5, 5}, "IH");
    int solid = 0, mixed = 0, background = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Rgb p = b.pixel(x, y);
            EXPECT_EQ(p.b, 0);
            EXPECT_EQ(int(p.r) + int(p.g), 255) << x << "," << y;  // a blend of the two colours
            if (p == Rgb{255, 0, 0}) ++solid;
            else if (p == Rgb{0, 255, 0}) ++background;
            else ++mixed;
        }
    EXPECT_GT(solid, 100);   // stems fully covered
    EXPECT_GT(mixed, 0);     // anti-aliased edges
    EXPECT_GT(background, 3000);
}

TEST(TextRaster, NothingForZeroHeightEmptyTextOrFarAway) {
    EXPECT_TRUE(Lit(Draw(50, 50, Font(0), 0, {10, 10}, "HEH")).empty());
    EXPECT_TRUE(Lit(Draw(50, 50, Font(20), 0, {10, 10}, "")).empty());
    EXPECT_TRUE(Lit(Draw(50, 50, Font(20), 0, {-100000, 10}, "HEH")).empty());
    EXPECT_TRUE(Lit(Draw(50, 50, Font(20), 0, {int64_t(1) << 40, -(int64_t(1) << 40)}, "HEH")).empty());
    // A negative height is the character height: still drawn.
    EXPECT_FALSE(Lit(Draw(50, 50, Font(-20), 0, {2, 2}, "HEH")).empty());
}

TEST(TextRaster, ClippedAtTheBitmapEdges) {
    // Partly outside on every side, and a string far larger than the bitmap (drawn
    // straight from the outlines).
    for (DevicePoint at : {DevicePoint{-15, 5}, DevicePoint{40, 45}, DevicePoint{25, -10}}) {
        const Bitmap b = Draw(50, 50, Font(30, 450), 0, at, "WWWW");
        EXPECT_FALSE(Lit(b).empty());
    }
    const Bitmap huge = Draw(60, 40, Font(4000), TextAlign::Baseline, {-400, 2000}, "I");
    EXPECT_GT(Lit(huge).size(), 60u * 40u / 2);  // inside the stem of one enormous letter
    const Bitmap hugeTurned = Draw(60, 40, Font(3000, 300), TextAlign::Baseline, {-500, 1500}, "HH");
    EXPECT_FALSE(Lit(hugeTurned).empty());
    // The largest cell drawn, and one beyond it (not drawn).
    const int largest = TextRasterizer::kMaxCellHeight;
    EXPECT_FALSE(Lit(Draw(60, 40, Font(largest), TextAlign::Baseline, {-largest / 10, largest / 2}, "I")).empty());
    EXPECT_TRUE(Lit(Draw(60, 40, Font(largest + 1), TextAlign::Baseline, {-largest / 10, largest / 2}, "I")).empty());
}

TEST(TextRaster, CellHeightIsAscentPlusDescent) {
    TextRasterizer r;
    const TextExtent e = r.measure(Font(40), "HEH");
    EXPECT_NEAR(e.ascent + e.descent, 40, 1e-9);
    EXPECT_GT(e.ascent, e.descent);
    EXPECT_GT(e.width, 40);
    // A larger cell scales every measure alike.
    const TextExtent twice = r.measure(Font(80), "HEH");
    EXPECT_NEAR(twice.width, 2 * e.width, 1.0);
}

TEST(TextRaster, FacesByName) {
    const auto arial = ResolveFont("Arial");
    ASSERT_TRUE(arial);
    EXPECT_NE(arial->path.find("Liberation"), std::string::npos) << arial->path;  // metric-compatible
    // Empty and unknown names fall back to a face all the same.
    const auto fallback = ResolveFont("");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(*fallback, *ResolveFont("sans-serif"));
    EXPECT_TRUE(ResolveFont("No Such Face Anywhere 1234"));
    EXPECT_FALSE(Lit(Draw(80, 40, Font(20, 0, "No Such Face Anywhere 1234"), 0, {2, 2}, "HEH")).empty());
}

TEST(TextRaster, SameResultOnSeveralThreads) {
    const Bitmap reference = Draw(200, 60, Font(24, 150), TextAlign::Baseline, {10, 50}, "Threads ÄÖÜ 42");
    std::vector<Bitmap> results(4);
    std::vector<std::thread> threads;
    for (Bitmap& out : results)
        threads.emplace_back(
            [&out] { out = Draw(200, 60, Font(24, 150), TextAlign::Baseline, {10, 50}, "Threads ÄÖÜ 42"); });
    for (std::thread& t : threads) t.join();
    for (const Bitmap& b : results) EXPECT_TRUE(b == reference);
}

TEST(TextEncoding, Utf8WhenValidElseWindows1252) {
    struct Case {
        std::string bytes;
        std::u32string text;
    } cases[] = {
        {"abc", U"abc"},
        {"\xC3\x84" "x", U"\u00C4x"},          // UTF-8 Ä
        {"\xC4x", U"\u00C4x"},                 // Windows-1252 Ä
        {"\x80 \x9F", U"\u20AC \u0178"},       // euro sign, Y with diaeresis
        {"\xE2\x82\xAC", U"\u20AC"},           // UTF-8 euro sign
        {"\xC0\x80", U"\u00C0\u20AC"},         // overlong: not UTF-8
        {"\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},  // surrogate: not UTF-8
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xE2\x82", U"\u00E2\u201A"},          // cut short
        {"%%c\xB1", U"%%c\u00B1"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
