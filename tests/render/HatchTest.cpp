// The hatch painter on the raster canvas: pattern by angle, no outline, earlier
// pixels kept between the lines, bulged and self-crossing boundaries, blocks.
#include <gtest/gtest.h>

#include <cmath>

#include "Painters.h"
#include "RenderTestUtil.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

struct HatchPaint : ::testing::Test {
    HatchPaint() {
        AddLayer(drawing, "0", 7, "Continuous");
        AddLayer(drawing, "Blue", 5, "Continuous");
    }
    dxf::Hatch& Add(std::initializer_list<dxf::MyPoint> pts, float angle = 0, const char* owner = "NOBLOCK") {
        dxf::Hatch h;
        h.layer = dxf::DxfString("0");
        h.pattern = dxf::DxfString("SOLID");  // the name never matters
        h.patternAngle = angle;
        h.vertices = Vertices(pts);
        h.ownerBlock = dxf::DxfString(owner);
        return drawing.HatchList.Append(h);
    }
    // The square (4, 4)-(36, 36), closed, on a 40 × 40 window at scale 1.
    dxf::Hatch& AddSquare(float angle) {
        return Add({{4, 4, 0}, {36, 4, 0}, {36, 36, 0}, {4, 36, 0}, {4, 4, 0}}, angle);
    }
    Bitmap Paint(int w = 41, int h = 41, float windowHeight = 40) {
        Bitmap b = WhiteBitmap(w, h);
        RasterCanvas canvas(b);
        PaintContext ctx(drawing, settings, Frame(windowHeight));
        if (!drawing.LineList.empty()) PaintLines(canvas, ctx);
        if (!drawing.HatchList.empty()) PaintHatches(canvas, ctx);
        return b;
    }
    dxf::Drawing drawing;
    ProgramSettings settings;
};

bool In(const PixelSet& s, int x, int y) { return s.count({x, y}) != 0; }

TEST_F(HatchPaint, PatternByAngle) {
    struct Case {
        float angle;
        int dx1, dy1;       // a lit pixel continues in this direction ...
        int dx2, dy2;       // ... and, for the cross, in this one too
        double share;       // share of lit pixels inside
    } cases[] = {
        {0, 1, 0, 1, 0, 1.0 / 8},
        {45, 1, -1, 1, -1, 1.0 / 8},   // rises to the right
        {90, 0, 1, 0, 1, 1.0 / 8},
        {135, 1, 1, 1, 1, 1.0 / 8},    // falls to the right
        {30, 1, -1, 1, 1, 14.0 / 64},  // both diagonals
        {45.5f, 1, -1, 1, 1, 14.0 / 64},
        {-45, 1, -1, 1, 1, 14.0 / 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        drawing.HatchList.Clear();
        AddSquare(c.angle);
        const Bitmap b = Paint();
        const PixelSet lit = Lit(b);
        int inside = 0;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x) {
                if (!In(lit, x, y)) continue;
                ++inside;
                EXPECT_EQ(b.pixel(x, y), (Rgb{0, 0, 0}));
                const bool first = In(lit, x + c.dx1, y + c.dy1), second = In(lit, x + c.dx2, y + c.dy2);
                if (c.dx1 == c.dx2 && c.dy1 == c.dy2) EXPECT_TRUE(first) << x << "," << y << Ascii(b);
                else EXPECT_TRUE(first || second) << x << "," << y << Ascii(b);
            }
        EXPECT_NEAR(inside / 400.0, c.share, 0.03) << Ascii(b);
        for (const auto& [x, y] : lit) EXPECT_TRUE(x >= 4 && x <= 36 && y >= 4 && y <= 36) << x << "," << y;
    }
    // Cross: both directions occur.
    drawing.HatchList.Clear();
    AddSquare(30);
    const PixelSet cross = Lit(Paint());
    int rising = 0, falling = 0;
    for (const auto& [x, y] : cross) {
        rising += In(cross, x + 1, y - 1);
        falling += In(cross, x + 1, y + 1);
    }
    EXPECT_GT(rising, 50);
    EXPECT_GT(falling, 50);
}

TEST_F(HatchPaint, WithoutGroup53HorizontalLines) {
    dxf::Hatch h;  // the record as the reader leaves it without a pattern angle
    EXPECT_EQ(h.patternAngle, 0);
    AddSquare(h.patternAngle);
    const PixelSet lit = Lit(Paint());
    for (const auto& [x, y] : lit)
        if (x > 4 && x < 35) {
            EXPECT_TRUE(In(lit, x + 1, y));
        }
}

TEST_F(HatchPaint, NoBoundaryAndEarlierPixelsStayBetweenTheLines) {
    dxf::Line red = MakeLine(0, 20.0f, 40, 20.0f);  // row 20, inside the square
    red.color = 1;
    drawing.LineList.Append(red);
    AddSquare(90);  // vertical lines every 8 columns
    const Bitmap b = Paint();
    for (int x = 5; x < 36; ++x) {
        const Rgb want = x % 8 == 0 ? Rgb{0, 0, 0} : Rgb{255, 0, 0};
        EXPECT_EQ(b.pixel(x, 20), want) << x << Ascii(b);
    }
    // The square's top and left edges carry only pattern pixels; its right and
    // bottom edges none.
    for (int x = 4; x <= 36; ++x) {
        EXPECT_EQ(b.pixel(x, 4) == (Rgb{0, 0, 0}), x % 8 == 0 && x < 36) << x;
        EXPECT_EQ(b.pixel(x, 36), (Rgb{255, 255, 255})) << x;
    }
    for (int y = 5; y <= 36; ++y) {
        if (y == 20) continue;  // the red line
        EXPECT_EQ(b.pixel(36, y), (Rgb{255, 255, 255})) << y;
        EXPECT_EQ(b.pixel(4, y), (Rgb{255, 255, 255})) << y;
    }
}

TEST_F(HatchPaint, ColourThroughTheLayer) {
    dxf::Hatch& h = AddSquare(0);
    h.layer = dxf::DxfString("Blue");
    const Bitmap blue = Paint();
    EXPECT_EQ(blue.pixel(10, 8), (Rgb{0, 0, 255}));
    settings.ColorMode = 0;
    EXPECT_EQ(Paint().pixel(10, 8), (Rgb{0, 0, 0}));
}

TEST_F(HatchPaint, BulgedBoundaryFilledUpToTheArc) {
    // Chord from (4, 20) to (36, 20) with bulge 1: the half disc of radius 16
    // below it, closed by the straight way back.
    Add({{4, 20, 1}, {36, 20, 0}, {4, 20, 0}}, 90);
    const Bitmap b = Paint();
    const PixelSet lit = Lit(b);
    for (int x : {8, 16, 24, 32}) {
        int lowest = -1;
        for (int y = 0; y < 41; ++y)
            if (In(lit, x, y)) lowest = y;
        // The arc crosses column x at row 20 + sqrt(256 - (x - 20)^2).
        const double arc = 20 + std::sqrt(256.0 - (x - 20) * (x - 20));
        EXPECT_NEAR(lowest, arc, 1.0) << x << Ascii(b);
        for (int y = 20; y <= lowest; ++y) EXPECT_TRUE(In(lit, x, y)) << x << "," << y;
    }
    for (const auto& [x, y] : lit) {
        EXPECT_GE(y, 20);
        EXPECT_LE(std::hypot(x - 20.0, y - 20.0), 16.5) << x << "," << y;
    }
}

TEST_F(HatchPaint, SelfCrossingBoundaryByTheAlternateRule) {
    // Around the outer square, then around an inner square the same way: the
    // inner square is crossed twice from outside, so it stays empty.
    Add({{4, 4, 0}, {36, 4, 0}, {36, 36, 0}, {4, 36, 0}, {4, 4, 0}, {12, 12, 0}, {28, 12, 0}, {28, 28, 0},
         {12, 28, 0}, {12, 12, 0}},
        30);
    const Bitmap b = Paint();
    const PixelSet lit = Lit(b);
    int ring = 0;
    for (const auto& [x, y] : lit) {
        const bool inner = x > 13 && x < 27 && y > 13 && y < 27;
        EXPECT_FALSE(inner) << x << "," << y << Ascii(b);
        ring += !inner;
    }
    EXPECT_GT(ring, 100);
    // A bow tie: the two triangles either side of the crossing are both inside.
    drawing.HatchList.Clear();
    Add({{4, 4, 0}, {36, 36, 0}, {36, 4, 0}, {4, 36, 0}}, 90);  // open: the fill closes it
    const PixelSet tie = Lit(Paint());
    EXPECT_TRUE(In(tie, 8, 15) && In(tie, 32, 15));    // left and right triangles
    EXPECT_FALSE(In(tie, 16, 6) || In(tie, 24, 34));   // above and below the crossing
}

TEST_F(HatchPaint, BlockHatchFilledOncePerInsert) {
    // Two overlapping copies: each insert is its own path and fill, so the
    // overlap is hatched, not cancelled by the alternate rule.
    Add({{0, 0, 0}, {16, 0, 0}, {16, 16, 0}, {0, 16, 0}, {0, 0, 0}}, 0, "B");
    drawing.InsertList.Append(MakeInsert("B", 4, 4));
    drawing.InsertList.Append(MakeInsert("B", 12, 12, 1.5f, 1.5f));
    const Bitmap b = Paint();
    const PixelSet lit = Lit(b);
    auto rowLit = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            if (!In(lit, x, y)) return false;
        return true;
    };
    EXPECT_TRUE(rowLit(32, 4, 19)) << Ascii(b);   // first copy only (row 32 is y 8)
    EXPECT_TRUE(rowLit(24, 4, 35)) << Ascii(b);   // both copies, overlap included
    EXPECT_TRUE(rowLit(8, 12, 35)) << Ascii(b);   // second copy only
    drawing.InsertList.Clear();
    EXPECT_TRUE(Lit(Paint()).empty());  // no insert, no hatch
}

TEST_F(HatchPaint, BoundaryWithoutVerticesPaintsNothing) {
    Add({});
    Add({{10, 10, 0}});
    EXPECT_TRUE(Lit(Paint()).empty());
}

}  // namespace
