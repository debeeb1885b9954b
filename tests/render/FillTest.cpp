// Path fills on the raster canvas: which pixels are inside, how a fill meets the
// outline drawn along the same points, pattern phase and clipping.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "ScanFill.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};

void Polygon(RasterCanvas& c, std::initializer_list<DevicePoint> pts, bool close = true) {
    const DevicePoint first = *pts.begin();
    c.moveTo(first);
    for (auto it = pts.begin() + 1; it != pts.end(); ++it) c.lineTo(*it);
    if (close) c.lineTo(first);
}

Bitmap FillPolygon(int w, int h, std::initializer_list<DevicePoint> pts, BrushStyle style, bool close = true) {
    Bitmap b = WhiteBitmap(w, h);
    RasterCanvas c(b);
    c.setBrush(Brush{style, kBlack});
    c.beginPath();
    Polygon(c, pts, close);
    c.endPath();
    c.fillPath();
    return b;
}

PixelSet Rect(int x0, int y0, int x1, int y1) {  // inclusive
    PixelSet s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

TEST(Fill, PixelCentresInsideWithTopLeftRule) {
    // The rectangle (2, 3)-(10, 8): its top and left edges are inside, its right
    // and bottom edges outside, whichever way it is traced, open or closed.
    const PixelSet want = Rect(2, 3, 9, 7);
    EXPECT_EQ(Lit(FillPolygon(15, 12, {{2, 3}, {10, 3}, {10, 8}, {2, 8}}, BrushStyle::Solid)), want);
    EXPECT_EQ(Lit(FillPolygon(15, 12, {{2, 3}, {2, 8}, {10, 8}, {10, 3}}, BrushStyle::Solid)), want);
    EXPECT_EQ(Lit(FillPolygon(15, 12, {{2, 3}, {10, 3}, {10, 8}, {2, 8}}, BrushStyle::Solid, false)), want);
    // Two rectangles sharing an edge cover each pixel once and leave no gap.
    Bitmap b = WhiteBitmap(15, 12);
    RasterCanvas c(b);
    c.setBrush(Brush{BrushStyle::Solid, kBlack});
    c.beginPath();
    Polygon(c, {{2, 3}, {6, 3}, {6, 8}, {2, 8}});
    c.endPath();
    c.fillPath();
    c.setBrush(Brush{BrushStyle::Solid, kRed});
    c.beginPath();
    Polygon(c, {{6, 3}, {10, 3}, {10, 8}, {6, 8}});
    c.endPath();
    c.fillPath();
    EXPECT_EQ(Lit(b), want);
    EXPECT_EQ(b.pixel(5, 5), kBlack);
    EXPECT_EQ(b.pixel(6, 5), kRed);
    // A triangle whose slanted edge is its left edge: centres on it are inside.
    const PixelSet tri = Lit(FillPolygon(12, 12, {{8, 0}, {8, 8}, {0, 8}}, BrushStyle::Solid));
    for (auto [x, y] : {std::pair{4, 4}, {7, 1}, {7, 7}, {1, 7}}) EXPECT_TRUE(tri.count({x, y})) << x << "," << y;
    for (auto [x, y] : {std::pair{3, 4}, {8, 4}, {0, 7}, {7, 8}}) EXPECT_FALSE(tri.count({x, y})) << x << "," << y;
}

TEST(Fill, AreaMeetsItsOutline) {
    // The outline through the same corners lights the columns 2 and 10 and rows 3
    // and 8; the fill reaches up to it with no white pixel in between.
    Bitmap b = WhiteBitmap(15, 12);
    RasterCanvas c(b);
    c.setBrush(Brush{BrushStyle::Solid, kBlack});
    c.beginPath();
    Polygon(c, {{2, 3}, {10, 3}, {10, 8}, {2, 8}});
    c.endPath();
    c.fillPath();
    c.setPen(Pen{kRed, 1, PenStyle::Solid});
    Polygon(c, {{2, 3}, {10, 3}, {10, 8}, {2, 8}});
    EXPECT_EQ(Lit(b), Rect(2, 3, 10, 8)) << Ascii(b);
}

TEST(Fill, PatternsAlignedToTheBitmapOrigin) {
    // Filling two halves gives the same lines as filling the whole: the pattern's
    // phase follows the bitmap, not the figure.
    for (BrushStyle s : {BrushStyle::Horizontal, BrushStyle::Vertical, BrushStyle::FDiagonal,
                         BrushStyle::BDiagonal, BrushStyle::DiagCross}) {
        const Bitmap whole = FillPolygon(30, 30, {{3, 3}, {27, 3}, {27, 27}, {3, 27}}, s);
        Bitmap halves = WhiteBitmap(30, 30);
        RasterCanvas c(halves);
        c.setBrush(Brush{s, kBlack});
        for (int64_t x0 : {3, 13}) {
            c.beginPath();
            Polygon(c, {{x0, 3}, {x0 == 3 ? 13 : 27, 3}, {x0 == 3 ? 13 : 27, 27}, {x0, 27}});
            c.endPath();
            c.fillPath();
        }
        EXPECT_TRUE(whole == halves) << int(s) << Ascii(whole) << Ascii(halves);
        // Each pattern repeats every 8 pixels both ways and paints one pixel in 8
        // (two in eight less the crossings for the cross).
        const PixelSet lit = Lit(whole);
        for (const auto& [x, y] : lit)
            if (x + 8 < 27 && y + 8 < 27) {
                EXPECT_TRUE(lit.count({x + 8, y}) && lit.count({x, y + 8}));
            }
        const size_t per64 = s == BrushStyle::DiagCross ? 14 : 8;
        EXPECT_EQ(Lit(FillPolygon(16, 16, {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, s)).size(), per64 * 4);
    }
    EXPECT_TRUE(Lit(FillPolygon(16, 16, {{0, 0}, {16, 0}, {16, 16}, {0, 16}}, BrushStyle::Clear)).empty());
}

TEST(Fill, FilledEllipseWithSolidBrush) {
    Bitmap b = WhiteBitmap(30, 30);
    RasterCanvas c(b);
    c.setPen(Pen{kBlack, 1, PenStyle::Solid});
    c.setBrush(Brush{BrushStyle::Solid, kRed});
    c.ellipse(2, 2, 27, 27);
    EXPECT_EQ(b.pixel(14, 14), kRed);
    EXPECT_EQ(b.pixel(2, 14), kBlack);
    EXPECT_EQ(b.pixel(1, 14), (Rgb{255, 255, 255}));
    // No white pixel between the outline and the filling along the middle row.
    for (int x = 2; x <= 26; ++x) EXPECT_FALSE(b.pixel(x, 14) == (Rgb{255, 255, 255})) << x << Ascii(b);
}

TEST(Fill, ClippedToTheBitmap) {
    const int64_t far = int64_t(1) << 40;
    EXPECT_EQ(Lit(FillPolygon(20, 10, {{-far, -far}, {far, -far}, {far, far}, {-far, far}}, BrushStyle::Solid)).size(),
              200u);
    EXPECT_TRUE(Lit(FillPolygon(20, 10, {{-50, -50}, {-5, -50}, {-5, 50}}, BrushStyle::Solid)).empty());
    // A figure mostly outside shows its visible part only.
    EXPECT_EQ(Lit(FillPolygon(20, 10, {{-100, 5}, {100, 5}, {100, 100}, {-100, 100}}, BrushStyle::Solid)),
              Rect(0, 5, 19, 9));
}

}  // namespace
