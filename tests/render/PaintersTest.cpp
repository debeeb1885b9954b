/*
 * Tests the entity painters in two ways: by painting small drawings onto a white bitmap and
 * comparing the lit pixels, or by sending the calls to a recording canvas and comparing its text
 * log. PainterFixture owns a drawing whose layer "0" has colour 7 and a Continuous linetype, plus
 * the settings. Tests append entities and inserts to the drawing, then call Paint or a single
 * painter. Entities owned by "NOBLOCK" are top level. Entities owned by any other name are painted
 * only where an insert names that block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Mapping.h"
#include "Painters.h"
#include "RenderTestUtil.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

// Records the calls a painter makes.
class LogCanvas final : public Canvas {
public:
    int width() const override { return 100; }
    int height() const override { return 100; }
    void setPen(const Pen& p) override { pen_ = p; }
    const Pen& pen() const override { return pen_; }
    void setBrush(const Brush& b) override { brush_ = b; }
    const Brush& brush() const override { return brush_; }
    // Each move or line adds a token such as "M2,5 " and updates the position, so a log spells out
    // the exact device path.
    void moveTo(DevicePoint p) override { log << "M" << p.x << "," << p.y << " "; pos_ = p; }
    void lineTo(DevicePoint p) override { log << "L" << p.x << "," << p.y << " "; pos_ = p; }
    DevicePoint currentPosition() const override { return pos_; }
    // Only the point count of a run is logged; one cubic piece logs "B3 ". An empty run leaves the
    // position unchanged.
    void polyBezierTo(const DevicePoint* p, int n) override {
        log << "B" << n << " ";
        if (n > 0) pos_ = p[n - 1];
    }
    // The ellipse is logged as its bounding box: left, top, right, bottom.
    void ellipse(int64_t l, int64_t t, int64_t r, int64_t b) override {
        log << "E" << l << "," << t << "," << r << "," << b << " ";
    }
    // Fills, paths and text are ignored, so only outline calls and pen and brush state can be
    // checked.
    void fillRect(int64_t, int64_t, int64_t, int64_t, Rgb) override {}
    void beginPath() override {}
    void endPath() override {}
    void fillPath() override {}
    void setFont(const LogFont&) override {}
    void setTextColor(Rgb) override {}
    void setTextAlign(unsigned) override {}
    void textOut(DevicePoint, std::string_view) override {}
    // Public, so tests read log.str() and the last pen or brush directly.
    std::ostringstream log;
    Pen pen_;
    Brush brush_;
    DevicePoint pos_;
};

struct PainterFixture : ::testing::Test {
    PainterFixture() { AddLayer(drawing, "0", 7, "Continuous"); }
    // Runs each painter whose list is non-empty, in a fixed order. The solid blue brush set first
    // means any filled shape would show, so an outline-only painter must clear it itself.
    Bitmap Paint(int w, int h, const PaintFrame& f) {
        Bitmap b = WhiteBitmap(w, h);
        RasterCanvas canvas(b);
        canvas.setBrush(Brush{BrushStyle::Solid, Rgb{0, 0, 255}});
        PaintContext ctx(drawing, settings, f);
        if (!drawing.LineList.empty()) PaintLines(canvas, ctx);
        if (!drawing.CircleList.empty()) PaintCircles(canvas, ctx);
        if (!drawing.ArcList.empty()) PaintArcs(canvas, ctx);
        if (!drawing.LwpolyList.empty()) PaintLwpolys(canvas, ctx);
        if (!drawing.PolylineList.empty()) PaintPolylines(canvas, ctx);
        if (!drawing.DfaceList.empty()) PaintDfaces(canvas, ctx);
        return b;
    }
    // Each vertex is x, y and the bulge of the segment that starts there. The returned reference
    // lets a test set width or colour after appending.
    dxf::Lwpoly& AddLwpoly(std::initializer_list<dxf::MyPoint> pts, const char* owner = "NOBLOCK") {
        dxf::Lwpoly p;
        p.layer = dxf::DxfString("0");
        p.linetype = dxf::DxfString("BYLAYER");
        p.ownerBlock = dxf::DxfString(owner);
        p.vertices = Vertices(pts);
        return drawing.LwpolyList.Append(p);
    }
    dxf::Drawing drawing;
    ProgramSettings settings;
};

// Angles are stored as radians in floats. An end angle above 360, such as 370, is kept as given.
dxf::Arc1 MakeArc(float x, float y, float r, double a1Deg, double a2Deg, const char* owner = "NOBLOCK") {
    dxf::Arc1 a;
    a.x = x;
    a.y = y;
    a.radius = r;
    a.startAngle = float(ToRadians(a1Deg));
    a.endAngle = float(ToRadians(a2Deg));
    a.layer = dxf::DxfString("0");
    a.linetype = dxf::DxfString("BYLAYER");
    a.ownerBlock = dxf::DxfString(owner);
    return a;
}

dxf::Circle MakeCircle(float x, float y, float r, const char* owner = "NOBLOCK") {
    dxf::Circle c;
    c.x = x;
    c.y = y;
    c.radius = r;
    c.layer = dxf::DxfString("0");
    c.linetype = dxf::DxfString("BYLAYER");
    c.ownerBlock = dxf::DxfString(owner);
    return c;
}

}  // namespace

// With Frame(10), world y 0 lands on row 10, so the 11 pixels from x 0 to 10 all lie on that row.
TEST_F(PainterFixture, LineLightsBothEnds) {
    drawing.LineList.Append(MakeLine(0, 0, 10, 0));
    Bitmap b = Paint(12, 12, Frame(10));
    PixelSet row10;
    for (int x = 0; x <= 10; ++x) row10.insert({x, 10});
    EXPECT_EQ(Lit(b), row10) << Ascii(b);
}

// World (3, 4) maps to row 10 − 4 = 6.
TEST_F(PainterFixture, ZeroLengthLineLightsOnePixel) {
    drawing.LineList.Append(MakeLine(3, 4, 3, 4));
    Bitmap b = Paint(12, 12, Frame(10));
    EXPECT_EQ(Lit(b), (PixelSet{{3, 6}}));
}

// The centre pixel stays white even though the brush was left solid. Every lit pixel lies within
// one pixel of radius 5.5 around the pixel-grid centre (9.5, 9.5).
TEST_F(PainterFixture, CircleIsAnOutlineEvenAfterASolidBrush) {
    drawing.CircleList.Append(MakeCircle(10, 10, 6));
    Bitmap b = Paint(21, 21, Frame(20));
    PixelSet lit = Lit(b);
    EXPECT_TRUE(b.pixel(10, 10) == (Rgb{255, 255, 255}));
    EXPECT_TRUE(lit.count({4, 10}) && lit.count({10, 4}));
    for (auto [x, y] : lit) EXPECT_NEAR(std::hypot(x - 9.5, y - 9.5), 5.5, 1.0) << x << "," << y;
}

// All lit pixels must be at x 17 or more, which rules out the long way round.
TEST_F(PainterFixture, ArcsRunCounterclockwise) {
    // 350 to 10 degrees (the reader stores the end a turn up): the short arc
    // through 0 degrees, to the right of the centre.
    drawing.ArcList.Append(MakeArc(10, 10, 8, 350, 370));
    Bitmap b = Paint(21, 21, Frame(20));
    PixelSet lit = Lit(b);
    EXPECT_TRUE(lit.count({18, 10})) << Ascii(b);
    for (auto [x, y] : lit) EXPECT_GE(x, 17) << Ascii(b);

    drawing.ArcList.Clear();
    drawing.ArcList.Append(MakeArc(10, 10, 8, 0, 90));
    b = Paint(21, 21, Frame(20));
    lit = Lit(b);
    EXPECT_TRUE(lit.count({18, 10}) && lit.count({11, 2})) << Ascii(b);  // the end pixel is left out
    for (auto [x, y] : lit) EXPECT_TRUE(x >= 10 && y <= 10) << Ascii(b);
}

// In DXF, flag value 15 marks all four edges as invisible, yet all four sides of the square are
// still lit.
TEST_F(PainterFixture, DfaceIsOutlinedWhateverItsEdgeFlags) {
    dxf::Dface f;
    f.x1 = 2, f.y1 = 2, f.x2 = 8, f.y2 = 2, f.x3 = 8, f.y3 = 8, f.x4 = 2, f.y4 = 8;
    f.edgeFlags = 15;
    f.layer = dxf::DxfString("0");
    f.linetype = dxf::DxfString("BYLAYER");
    f.ownerBlock = kNoBlock;
    drawing.DfaceList.Append(f);
    Bitmap b = Paint(11, 11, Frame(10));
    PixelSet expected;
    for (int i = 2; i <= 8; ++i) expected.insert({{i, 2}, {i, 8}, {2, i}, {8, i}});
    EXPECT_EQ(Lit(b), expected) << Ascii(b);
}

// The line in block B is lit once for each of the two B inserts. "NEVER" has no insert, and
// "OTHER" has no entities. The top-level line at world y 9 appears on row 1.
TEST_F(PainterFixture, BlocksArePaintedOncePerInsert) {
    drawing.LineList.Append(MakeLine(0, 0, 2, 0, "B"));
    drawing.LineList.Append(MakeLine(0, 1, 2, 1, "NEVER"));
    drawing.InsertList.Append(MakeInsert("B", 2, 5));
    drawing.InsertList.Append(MakeInsert("OTHER", 6, 7));
    drawing.InsertList.Append(MakeInsert("B", 10, 5));
    drawing.LineList.Append(MakeLine(0, 9, 1, 9));  // top level: once, at its place
    Bitmap b = Paint(16, 11, Frame(10));
    EXPECT_EQ(Lit(b), (PixelSet{{2, 5}, {3, 5}, {4, 5}, {10, 5}, {11, 5}, {12, 5}, {0, 1}, {1, 1}})) << Ascii(b);

    // The same references reach every painter, in insert-list order.
    LogCanvas log;
    // Painting one block line logs one stroke per B insert, in list order. Each stroke ends with a
    // step from its last point one pixel right and down.
    PaintContext ctx(drawing, settings, Frame(10));
    PaintLine(log, ctx, *drawing.LineList.first());
    EXPECT_EQ(log.log.str(), "M2,5 L4,5 L5,6 M10,5 L12,5 L13,6 ");
}

TEST_F(PainterFixture, InsertScaleAndRotation) {
    const float quarter = float(kDrawingPi / 2);
    drawing.LineList.Append(MakeLine(0, 0, 1, 0, "B"));
    drawing.InsertList.Append(MakeInsert("B", 5, 3, 2, 1, quarter));
    Bitmap b = Paint(11, 11, Frame(10));
    // Local (1, 0) scaled to (2, 0), turned to (0, 2): a line from (5, 3) up to (5, 5).
    EXPECT_EQ(Lit(b), (PixelSet{{5, 7}, {5, 6}, {5, 5}})) << Ascii(b);

    // A circle of the block becomes an upright ellipse twice as wide as tall.
    drawing.LineList.Clear();
    drawing.InsertList.Clear();
    drawing.CircleList.Append(MakeCircle(0, 0, 4, "C"));
    // A radius-4 circle scaled by (2, 1) has half axes 8 and 4. Around device (20, 10), the logged
    // box is 12..28 by 6..14, unchanged by the 45-degree rotation.
    drawing.InsertList.Append(MakeInsert("C", 20, 10, 2, 1, float(kDrawingPi / 4)));
    LogCanvas log;
    PaintContext ctx(drawing, settings, Frame(20));
    PaintCircle(log, ctx, *drawing.CircleList.first());
    EXPECT_EQ(log.log.str(), "E12,6,28,14 ");
    // The painter cleared the solid brush, so the ellipse is drawn unfilled.
    EXPECT_EQ(log.brush().style, BrushStyle::Clear);
}

TEST_F(PainterFixture, PolylinesOpenAndClosed) {
    AddLwpoly({{1, 1, 0}, {9, 1, 0}, {9, 9, 0}});
    Bitmap open = Paint(11, 11, Frame(10));
    PixelSet expected;
    for (int i = 1; i <= 9; ++i) expected.insert({{i, 9}, {9, 10 - i}});
    expected.erase({9, 1});  // the walk's last line leaves out its end pixel
    EXPECT_EQ(Lit(open), expected) << Ascii(open);

    drawing.LwpolyList.Clear();
    AddLwpoly({{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 1, 0}});
    Bitmap closed = Paint(11, 11, Frame(10));
    // The closing vertex repeats the first, which adds the diagonal from (9, 9) back to (1, 1).
    for (int i = 1; i <= 9; ++i) expected.insert({i, 10 - i});
    EXPECT_EQ(Lit(closed), expected) << Ascii(closed);
}

TEST_F(PainterFixture, BulgedSegmentsTurnBothWays) {
    // Bulge 1 from (2, 10) to (18, 10): counter-clockwise, the half circle below.
    AddLwpoly({{2, 10, 1}, {18, 10, 0}});
    Bitmap below = Paint(21, 21, Frame(20));
    PixelSet lit = Lit(below);
    // Device rows grow downward, so "below" means y of 10 or more. The lowest point of the half
    // circle lands at (10, 18).
    EXPECT_TRUE(lit.count({10, 18})) << Ascii(below);
    for (auto [x, y] : lit) EXPECT_GE(y, 10) << Ascii(below);

    drawing.LwpolyList.Clear();
    AddLwpoly({{2, 10, -1}, {18, 10, 0}});
    Bitmap above = Paint(21, 21, Frame(20));
    lit = Lit(above);
    EXPECT_TRUE(lit.count({10, 2})) << Ascii(above);
    for (auto [x, y] : lit) EXPECT_LE(y, 10) << Ascii(above);
}

// The pen width is the polyline width times the frame scale: 0.5 × 4 = 2. Width 0 gives pen width
// 0.
TEST_F(PainterFixture, BulgeThresholdLastBulgeAndPenWidth) {
    settings.ColorMode = 1;
    // A bulge of 0.00009 draws a straight segment, while 0.0002 already draws a Bézier piece.
    auto& p = AddLwpoly({{0, 0, 0.00009f}, {10, 0, 0.0002f}, {20, 0, 0.5f}});
    p.width = 0.5f;
    LogCanvas log;
    PaintContext ctx(drawing, settings, PaintFrame{0, 10, 4, 4});
    PaintLwpolys(log, ctx);
    // First segment straight, second a flat arc; the last vertex's bulge is unused.
    EXPECT_EQ(log.log.str(), "M0,40 L0,40 L40,40 B3 ");
    EXPECT_EQ(log.pen().width, 2);
    p.width = 0;
    LogCanvas log0;
    PaintLwpolys(log0, ctx);
    EXPECT_EQ(log0.pen().width, 0);
    // A polyline without vertices draws nothing and leaves the pen alone.
    drawing.LwpolyList.Clear();
    AddLwpoly({});
    LogCanvas none;
    PaintLwpolys(none, ctx);
    EXPECT_EQ(none.log.str(), "");
}

// The same vertices, bulges, width and colour must give byte-identical bitmaps from the lwpolyline
// painter and the polyline painter.
TEST_F(PainterFixture, LwpolyAndPolylineWithEqualDataPaintTheSamePixels) {
    auto& lw = AddLwpoly({{2, 2, 0}, {30, 4, 0.7f}, {25, 28, -0.3f}, {4, 20, 0}});
    lw.width = 0.8f;
    lw.color = 3;
    Bitmap a = Paint(40, 40, PaintFrame{0, 32, 1.2f, 1.2f});
    drawing.LwpolyList.Clear();  // lw is gone from here on
    dxf::MPolyline pl;
    pl.layer = dxf::DxfString("0");
    pl.linetype = dxf::DxfString("BYLAYER");
    pl.ownerBlock = kNoBlock;
    pl.vertices = Vertices({{2, 2, 0}, {30, 4, 0.7f}, {25, 28, -0.3f}, {4, 20, 0}});
    pl.width = 0.8f;
    pl.color = 3;
    drawing.PolylineList.Append(pl);
    Bitmap b = Paint(40, 40, PaintFrame{0, 32, 1.2f, 1.2f});
    // Checking that something was lit keeps two blank bitmaps from passing as equal.
    EXPECT_FALSE(Lit(a).empty());
    EXPECT_TRUE(a == b);
}

TEST_F(PainterFixture, BulgeUnderAnInsertBecomesAnEllipticalArc) {
    // A half circle of radius 2 in the block, inserted with scale (2, 1): its
    // top point moves from local (0, 2) to (0, 2) and its ends to (-4, 0), (4, 0).
    AddLwpoly({{2, 0, 1}, {-2, 0, 0}}, "B");
    drawing.InsertList.Append(MakeInsert("B", 10, 5, 2, 1));
    Bitmap b = Paint(21, 11, Frame(10));
    PixelSet lit = Lit(b);
    // The ends map to x 6 and 14 on row 5, and the top maps to (10, 3). Every pixel stays inside
    // that box, so the curve follows the scaled ellipse rather than a circle.
    EXPECT_TRUE(lit.count({14, 5}) && lit.count({10, 3})) << Ascii(b);
    for (auto [x, y] : lit) EXPECT_TRUE(x >= 6 && x <= 14 && y >= 3 && y <= 5) << Ascii(b);
}
