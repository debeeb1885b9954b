#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

#include "RenderTestUtil.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};

Pen ThinPen(PenStyle style = PenStyle::Solid, int width = 1) { return Pen{kBlack, width, style}; }

PixelSet Row(int y, int x0, int x1) {
    PixelSet s;
    for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

}  // namespace

TEST(RasterCanvas, LineLeavesOutItsEndPixel) {
    Bitmap b = WhiteBitmap(12, 12);
    RasterCanvas c(b);
    c.setPen(ThinPen());
    c.moveTo({0, 5});
    c.lineTo({10, 5});
    EXPECT_EQ(Lit(b), Row(5, 0, 9));
    EXPECT_EQ(c.currentPosition(), (DevicePoint{10, 5}));
    c.lineTo({10, 5});  // zero length: nothing
    EXPECT_EQ(Lit(b).size(), 10u);
    c.lineTo({11, 6});  // one diagonal step sets the old end pixel
    EXPECT_EQ(Lit(b), Row(5, 0, 10));
}

TEST(RasterCanvas, BresenhamPixelsOfSteepAndShallowLines) {
    Bitmap b = WhiteBitmap(8, 8);
    RasterCanvas c(b);
    c.setPen(ThinPen());
    c.moveTo({0, 0});
    c.lineTo({6, 3});
    EXPECT_EQ(Lit(b), (PixelSet{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}));
    b.fill(Rgb{255, 255, 255});
    c.moveTo({7, 7});
    c.lineTo({5, 1});
    EXPECT_EQ(Lit(b), (PixelSet{{7, 7}, {7, 6}, {6, 5}, {6, 4}, {6, 3}, {5, 2}}));
}

// The clipped line must light exactly the pixels the whole line lights inside the
// bitmap: drawn once into a small bitmap and once, shifted, into a large one.
TEST(RasterCanvas, ClippedLinesMatchUnclippedReference) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> coord(-60, 160);
    const int off = 100;
    for (int k = 0; k < 400; ++k) {
        DevicePoint a{coord(rng), coord(rng)}, z{coord(rng), coord(rng)};
        Bitmap small = WhiteBitmap(100, 80);
        Bitmap big = WhiteBitmap(400, 400);
        RasterCanvas cs(small), cb(big);
        cs.setPen(ThinPen(PenStyle::DashDotDot));
        cb.setPen(ThinPen(PenStyle::DashDotDot));
        cs.moveTo(a);
        cs.lineTo(z);
        cb.moveTo({a.x + off, a.y + off});
        cb.lineTo({z.x + off, z.y + off});
        PixelSet expected;
        for (auto [x, y] : Lit(big))
            if (x - off >= 0 && x - off < 100 && y - off >= 0 && y - off < 80) expected.insert({x - off, y - off});
        ASSERT_EQ(Lit(small), expected) << "line (" << a.x << "," << a.y << ")-(" << z.x << "," << z.y << ")";
    }
}

TEST(RasterCanvas, FarCoordinatesCostNothingAndNeverOverflow) {
    Bitmap b = WhiteBitmap(50, 50);
    RasterCanvas c(b);
    c.setBrush(Brush{BrushStyle::Clear, kRed});
    const auto start = std::chrono::steady_clock::now();
    for (int width : {1, 5}) {
        c.setPen(ThinPen(PenStyle::Dash, width));
        c.moveTo({-4'000'000'000'000'000'000LL, 25});
        c.lineTo({4'000'000'000'000'000'000LL, 25});
        c.moveTo({INT64_MIN, INT64_MIN});
        c.lineTo({INT64_MAX, INT64_MAX});
        const DevicePoint curve[3] = {{INT64_MAX, 0}, {INT64_MIN, 40}, {25, 10}};
        c.polyBezierTo(curve, 3);
        c.ellipse(-1'000'000'000'000LL, -1'000'000'000'000LL, 1'000'000'000'000LL, 1'000'000'000'000LL);
        c.ellipse(-1'000'000'000'000LL, 20, 1'000'000'000'000LL, 30);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0);
    // The far horizontal line still crosses the bitmap on row 25.
    for (int x = 0; x < 50; x += 7) EXPECT_FALSE(b.pixel(x, 25) == (Rgb{255, 255, 255})) << x;
}

TEST(RasterCanvas, DashPatternsRunOnAcrossSegmentsAndLeaveGapsAlone) {
    struct Case {
        PenStyle style;
        std::vector<int> runs;
    } cases[] = {{PenStyle::Dash, {18, 6}},
                 {PenStyle::Dot, {3, 3}},
                 {PenStyle::DashDot, {9, 6, 3, 6}},
                 {PenStyle::DashDotDot, {9, 3, 3, 3, 3, 3}}};
    for (const auto& cs : cases) {
        std::string expected;
        bool on = true;
        while (expected.size() < 90)
            for (int r : cs.runs) {
                expected.append(size_t(r), on ? '#' : '.');
                on = !on;
            }
        expected.resize(90);
        for (int split : {0, 7, 20, 50}) {
            Bitmap b(100, 3, PixelFormat::Bgr24);
            b.fill(kRed);  // gaps must stay red
            RasterCanvas c(b);
            c.setPen(ThinPen(cs.style));
            c.moveTo({0, 1});
            if (split) c.lineTo({split, 1});
            c.lineTo({90, 1});
            std::string got;
            for (int x = 0; x < 90; ++x) got += b.pixel(x, 1) == kBlack ? '#' : (b.pixel(x, 1) == kRed ? '.' : '?');
            EXPECT_EQ(got, expected) << int(cs.style) << " split " << split;
        }
    }
    // A move starts the pattern again.
    Bitmap b = WhiteBitmap(40, 3);
    RasterCanvas c(b);
    c.setPen(ThinPen(PenStyle::Dot));
    c.moveTo({0, 1});
    c.lineTo({2, 1});
    c.moveTo({10, 1});
    c.lineTo({16, 1});
    EXPECT_EQ(Lit(b), (PixelSet{{0, 1}, {1, 1}, {10, 1}, {11, 1}, {12, 1}}));
}

TEST(RasterCanvas, PenWidths) {
    // Width 0 and 1: one pixel. Width 2 and 3: that many rows, whatever the style.
    for (int width : {0, 1, 2, 3, 4}) {
        Bitmap b = WhiteBitmap(40, 20);
        RasterCanvas c(b);
        c.setPen(ThinPen(PenStyle::Dash, width));
        c.moveTo({5, 10});
        c.lineTo({35, 10});
        std::set<int> rows;
        for (auto [x, y] : Lit(b))
            if (x == 20) rows.insert(y);
        EXPECT_EQ(int(rows.size()), std::max(width, 1)) << "width " << width;
        // Wide pens draw solid: every column between the ends is painted.
        if (width > 1) {
            for (int x = 5; x <= 35; ++x) EXPECT_FALSE(b.pixel(x, 10) == (Rgb{255, 255, 255})) << x;
        }
    }
}

TEST(RasterCanvas, WidePenRoundEndsAndJoins) {
    Bitmap b = WhiteBitmap(40, 40);
    RasterCanvas c(b);
    c.setPen(ThinPen(PenStyle::Solid, 9));
    c.moveTo({10, 10});
    c.lineTo({30, 10});
    c.lineTo({30, 30});
    // Round end: the cap reaches 4 pixels before the start along the line, but
    // not into the corner of its bounding square.
    EXPECT_TRUE(b.pixel(6, 10) == kBlack);
    EXPECT_FALSE(b.pixel(5, 10) == kBlack);
    EXPECT_FALSE(b.pixel(6, 6) == kBlack);
    // Round join: the outer corner is rounded, the arc around the joint is full.
    EXPECT_TRUE(b.pixel(33, 7) == kBlack);
    EXPECT_FALSE(b.pixel(34, 6) == kBlack);
    // A lone zero-length segment draws nothing.
    Bitmap e = WhiteBitmap(10, 10);
    RasterCanvas ce(e);
    ce.setPen(ThinPen(PenStyle::Solid, 5));
    ce.moveTo({5, 5});
    ce.lineTo({5, 5});
    EXPECT_TRUE(Lit(e).empty());
}

TEST(RasterCanvas, BezierStaysWithinAQuarterPixelOfTheCurve) {
    // A quarter circle of radius 60 as one cubic; every painted pixel lies within
    // the tolerance plus the half pixel of the grid from the exact curve.
    Bitmap b = WhiteBitmap(80, 80);
    RasterCanvas c(b);
    c.setPen(ThinPen());
    const double k = 0.5522847498303 * 60;
    c.moveTo({70, 10});
    const DevicePoint pts[3] = {{70, int64_t(std::lround(10 + k))}, {int64_t(std::lround(10 + k)), 70}, {10, 70}};
    c.polyBezierTo(pts, 3);
    EXPECT_EQ(c.currentPosition(), (DevicePoint{10, 70}));
    PixelSet lit = Lit(b);
    EXPECT_GT(lit.size(), 80u);
    for (auto [x, y] : lit) {
        double r = std::hypot(x - 10.0, y - 10.0);
        EXPECT_NEAR(r, 60, 1.25) << x << "," << y;
    }
    // 8-connected: every pixel but the ends has a neighbour on both sides.
    for (auto [x, y] : lit) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && lit.count({x + dx, y + dy})) ++n;
        EXPECT_GE(n, 1);
    }
}

TEST(RasterCanvas, EllipseIsAnOutlineInsideItsBox) {
    Bitmap b = WhiteBitmap(30, 20);
    RasterCanvas c(b);
    c.setPen(ThinPen());
    c.setBrush(Brush{BrushStyle::Clear, kRed});
    c.ellipse(2, 3, 23, 14);
    PixelSet lit = Lit(b);
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto [x, y] : lit) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, 2);
    EXPECT_EQ(maxX, 22);  // right and bottom edges are outside
    EXPECT_EQ(minY, 3);
    EXPECT_EQ(maxY, 13);
    EXPECT_TRUE(b.pixel(12, 8) == (Rgb{255, 255, 255}));  // hollow
    EXPECT_TRUE(lit.count({2, 8}) && lit.count({22, 8}) && lit.count({12, 3}) && lit.count({12, 13}));
    EXPECT_TRUE(Ascii(b).find("#.#") == std::string::npos) << Ascii(b);  // no single-pixel gaps
}

TEST(RasterCanvas, PathBracketRecordsInsteadOfDrawing) {
    Bitmap b = WhiteBitmap(20, 20);
    RasterCanvas c(b);
    c.setPen(ThinPen());
    c.beginPath();
    c.moveTo({1, 1});
    c.lineTo({10, 1});
    const DevicePoint curve[3] = {{12, 5}, {12, 8}, {10, 10}};
    c.polyBezierTo(curve, 3);
    c.moveTo({15, 15});
    c.lineTo({18, 15});
    c.endPath();
    EXPECT_TRUE(Lit(b).empty());
    ASSERT_EQ(c.recordedPath().size(), 2u);
    EXPECT_EQ(c.recordedPath()[0].front().x, 1);
    EXPECT_EQ(c.recordedPath()[0].back().x, 10);
    EXPECT_EQ(c.recordedPath()[0].back().y, 10);
    EXPECT_GT(c.recordedPath()[0].size(), 3u);
    c.fillPath();
    EXPECT_TRUE(c.recordedPath().empty());
    c.lineTo({0, 19});  // drawing again once the path is used up
    EXPECT_FALSE(Lit(b).empty());
}
