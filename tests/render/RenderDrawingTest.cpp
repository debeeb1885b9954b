/*
 * Tests ChooseWindow, which picks a drawing window from the entity and header boxes, and
 * RenderDrawing, which widens that window by a margin, sizes the output bitmap by
 * settings.SizeMode, stores window and scale in the RenderState and paints. The fixture keeps
 * drawing, settings, state and bitmap across Render calls within one test, so a case can depend on
 * what the previous call left, such as the last scale or the stored target size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderDrawing.h"
#include "RenderTestUtil.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

struct RenderFixture : ::testing::Test {
    RenderFixture() { AddLayer(drawing, "0", 7, "Continuous"); }
    void SetEntityBox(float x0, float y0, float x1, float y1) {
        auto& e = drawing.Extents;
        e.EntityMinX = x0, e.EntityMinY = y0, e.EntityMaxX = x1, e.EntityMaxY = y1;
    }
    void SetHeaderBox(float x0, float y0, float x1, float y1) {
        auto& e = drawing.Extents;
        e.HeaderMinX = x0, e.HeaderMinY = y0, e.HeaderMaxX = x1, e.HeaderMaxY = y1;
    }
    void Render(int viewW = 640, int viewH = 480) { RenderDrawing(drawing, settings, state, bitmap, viewW, viewH); }
    dxf::Drawing drawing;
    ProgramSettings settings;
    RenderState state;
    Bitmap bitmap;
};

}  // namespace

TEST_F(RenderFixture, UseWidthWithMargin) {
    SetEntityBox(0, 0, 100, 50);
    settings.ExtentsMode = 1;
    settings.SizeMode = 1;
    settings.TargetWidth = 800;
    state.ZoomPercent = 250;
    Render();
    // The margin is 3% per side: 3 on the 100 width, 1.5 on the 50 height, so the window is 106 ×
    // 53; 800 pixels over 106 units sets the scale, 53 units at it give 400 rows, and 106 / 53 is
    // the aspect ratio.
    EXPECT_EQ(state.window, (DrawingWindow{-3, -1.5f, 103, 51.5f}));
    EXPECT_FLOAT_EQ(state.view.ScaleX, 800.0f / 106);
    EXPECT_FLOAT_EQ(state.view.ScaleY, 800.0f / 106);
    EXPECT_FLOAT_EQ(state.view.AspectRatio, 2.0f);
    EXPECT_EQ(bitmap.width(), 800);
    EXPECT_EQ(bitmap.height(), 400);
    EXPECT_EQ(bitmap.format(), PixelFormat::Bgr24);
    EXPECT_TRUE(Lit(bitmap).empty());  // white
    EXPECT_EQ(state.ZoomPercent, 100);
}

TEST(RenderWindow, ExtentsModesAndFallbacks) {
    dxf::DrawingExtents e;
    e.EntityMinX = 0, e.EntityMinY = 0, e.EntityMaxX = 100, e.EntityMaxY = 50;
    // No header: every mode shows the entity box.
    for (int mode : {0, 1, 2, 3, 7})
        EXPECT_EQ(ChooseWindow(e, mode, false), (DrawingWindow{0, 0, 100, 50})) << mode;
    e.HeaderMinX = 10, e.HeaderMinY = -10, e.HeaderMaxX = 90, e.HeaderMaxY = 60;
    // Mode 0 shows the header box, 1 the entity box, 2 their union and 3 their intersection; any
    // other mode, such as -1, falls back to the entity box.
    EXPECT_EQ(ChooseWindow(e, 0, false), (DrawingWindow{10, -10, 90, 60}));
    EXPECT_EQ(ChooseWindow(e, 1, false), (DrawingWindow{0, 0, 100, 50}));
    EXPECT_EQ(ChooseWindow(e, 2, false), (DrawingWindow{0, -10, 100, 60}));
    EXPECT_EQ(ChooseWindow(e, 3, false), (DrawingWindow{10, 0, 90, 50}));
    EXPECT_EQ(ChooseWindow(e, -1, false), (DrawingWindow{0, 0, 100, 50}));
    // Nothing at all: (0, 0)-(536, 325), about (-16.08, -9.75)-(552.08, 334.75) with margin.
    dxf::DrawingExtents none;
    // Empty extents fall back to 536 × 325; with the margin on, 3% of each, 16.08 and 9.75, is
    // added on both sides.
    EXPECT_EQ(ChooseWindow(none, 1, false), (DrawingWindow{0, 0, 536, 325}));
    DrawingWindow m = ChooseWindow(none, 0, true);
    EXPECT_NEAR(m.WindowMinX, -16.08, 1e-4);
    EXPECT_NEAR(m.WindowMinY, -9.75, 1e-4);
    EXPECT_NEAR(m.WindowMaxX, 552.08, 1e-3);
    EXPECT_NEAR(m.WindowMaxY, 334.75, 1e-3);
}

TEST(RenderWindow, DegenerateWindowsAreWidened) {
    dxf::DrawingExtents e;
    // A horizontal line 10 long: a square window around it.
    e.EntityMinX = 0, e.EntityMinY = 5, e.EntityMaxX = 10, e.EntityMaxY = 5;
    // The zero height becomes the width, 10, centred on the line's y of 5.
    EXPECT_EQ(ChooseWindow(e, 1, false), (DrawingWindow{0, 0, 10, 10}));
    // A vertical line.
    e.EntityMinX = 3, e.EntityMinY = 0, e.EntityMaxX = 3, e.EntityMaxY = 4;
    // The zero width becomes the height, 4, centred on x = 3.
    EXPECT_EQ(ChooseWindow(e, 1, false), (DrawingWindow{1, 0, 5, 4}));
    // One point: a unit box around it.
    e.EntityMinX = 7, e.EntityMinY = 8, e.EntityMaxX = 7, e.EntityMaxY = 8;
    EXPECT_EQ(ChooseWindow(e, 1, false), (DrawingWindow{6.5f, 7.5f, 7.5f, 8.5f}));
    // A box given max-before-min is turned the right way round.
    e.EntityMinX = 10, e.EntityMinY = 10, e.EntityMaxX = 0, e.EntityMaxY = 0;
    EXPECT_EQ(ChooseWindow(e, 1, false), (DrawingWindow{0, 0, 10, 10}));
    // A far point keeps a window its float coordinates can express.
    e.EntityMinX = e.EntityMaxX = 1e9f;
    e.EntityMinY = e.EntityMaxY = 0;
    // At 1e9 neighbouring floats lie 64 apart, so half a unit around the point would round back
    // onto it; only a window with real extent is asked for.
    DrawingWindow w = ChooseWindow(e, 1, true);
    EXPECT_LT(w.WindowMinX, w.WindowMaxX);
    EXPECT_LT(w.WindowMinY, w.WindowMaxY);
}

TEST_F(RenderFixture, SinglePointAndLineStillRender) {
    drawing.LineList.Append(MakeLine(0, 5, 10, 5));
    // The flat box is squared to 0..10 and widened by the margin to 10.6 units each way, which
    // TargetWidth 106 makes a 106 × 106 bitmap.
    SetEntityBox(0, 5, 10, 5);
    settings.SizeMode = 1;
    settings.TargetWidth = 106;
    Render();
    EXPECT_EQ(bitmap.width(), 106);
    EXPECT_EQ(bitmap.height(), 106);
    EXPECT_EQ(Lit(bitmap).size(), 101u);  // 10.6 px per unit: 101 pixels of line
}

TEST_F(RenderFixture, SizeModes) {
    SetEntityBox(0, 0, 100, 50);  // 106 x 53 with margin
    struct Case {
        int mode, tw, th;
        int bw, bh;
        float sx, sy;
    } cases[] = {
        {1, 212, 0, 212, 106, 2, 2},      // width fixed
        {2, 0, 106, 212, 106, 2, 2},      // height fixed
        {3, 530, 530, 530, 265, 5, 5},    // fits the width
        {3, 530, 53, 106, 53, 1, 1},      // fits the height
        {4, 212, 212, 212, 212, 2, 4},    // both: distorted
    };
    // On the 106 × 53 window: mode 3 with 530 × 530 takes the smaller of 530/106 = 5 and 530/53 =
    // 10; mode 4 scales each axis alone, 212/106 = 2 and 212/53 = 4.
    for (const auto& c : cases) {
        settings.SizeMode = c.mode;
        settings.TargetWidth = c.tw;
        settings.TargetHeight = c.th;
        Render();
        EXPECT_EQ(bitmap.width(), c.bw) << c.mode;
        EXPECT_EQ(bitmap.height(), c.bh) << c.mode;
        EXPECT_FLOAT_EQ(state.view.ScaleX, c.sx) << c.mode;
        EXPECT_FLOAT_EQ(state.view.ScaleY, c.sy) << c.mode;
    }
    // An unknown mode keeps the last scale.
    settings.SizeMode = 9;
    // Mode 9 keeps the 2 and 4 scale left by the mode 4 case, so the bitmap is again 212 × 212.
    Render();
    EXPECT_EQ(bitmap.width(), 212);
    EXPECT_EQ(bitmap.height(), 212);
    // Mode 0 fits the view and stores its size as the target.
    settings.SizeMode = 0;
    // The smaller scale is 318/106 = 3, giving 159 rows for 53 units.
    Render(318, 400);
    EXPECT_EQ(bitmap.width(), 318);
    EXPECT_EQ(bitmap.height(), 159);
    EXPECT_EQ(settings.TargetWidth, 318);
    EXPECT_EQ(settings.TargetHeight, 400);
    EXPECT_EQ(state.view.ViewWidth, 318);
    EXPECT_EQ(state.view.ViewHeight, 400);
}

TEST_F(RenderFixture, UnusableSizesAreRefused) {
    SetEntityBox(0, 0, 100, 50);
    Bitmap before(3, 3, PixelFormat::Bgr24);
    bitmap = before;
    struct Case {
        int mode, tw, th;
    } cases[] = {{1, 0, 600}, {1, -5, 600}, {2, 800, 0}, {3, 800, -1}, {4, 0, 0}, {0, 0, 0},
                 {1, 40000, 600}, {4, 20000, 20000}};
    for (const auto& c : cases) {
        settings.SizeMode = c.mode;
        settings.TargetWidth = c.tw;
        settings.TargetHeight = c.th;
        // Zero or negative targets, a 0 × 0 view for mode 0 and oversized targets all throw, and
        // the bitmap keeps its old 3 × 3 contents.
        EXPECT_THROW(Render(c.tw, c.th), RenderError) << c.mode << " " << c.tw << "x" << c.th;
        EXPECT_TRUE(bitmap == before);
    }
    // Mode 1 needs only the width: a zero height is fine.
    settings.SizeMode = 1;
    settings.TargetWidth = 100;
    settings.TargetHeight = 0;
    EXPECT_NO_THROW(Render());
}

TEST_F(RenderFixture, PaintOrderLaterListsPaintOver) {
    // A red line under a blue 3D face edge: the face, painted last, wins.
    SetEntityBox(0, 0, 100, 100);
    auto line = MakeLine(0, 50, 100, 50);
    line.color = 1;
    drawing.LineList.Append(line);
    dxf::Dface f;
    // All four corners lie on y = 50, so the face outline falls on the red line.
    f.x1 = 0, f.y1 = 50, f.x2 = 100, f.y2 = 50, f.x3 = 100, f.y3 = 50, f.x4 = 0, f.y4 = 50;
    f.color = 5;
    f.layer = dxf::DxfString("0");
    f.linetype = dxf::DxfString("BYLAYER");
    f.ownerBlock = kNoBlock;
    drawing.DfaceList.Append(f);
    settings.SizeMode = 1;
    settings.TargetWidth = 106;
    Render();
    // At scale 1 in the window -3..103, world (50, 50) lands on (50 + 3, 103 - 50).
    EXPECT_EQ(bitmap.pixel(53, 53), (Rgb{0, 0, 255}));
}

TEST_F(RenderFixture, RasterFileIsStretchedWithoutMargin) {
    drawing.IsRaster = true;
    drawing.SourceImage = Bitmap(640, 480, PixelFormat::Bgr24);
    drawing.SourceImage.fill(Rgb{10, 20, 30});
    SetEntityBox(0, 0, 640, 480);
    SetHeaderBox(0, 0, 640, 480);
    settings.SizeMode = 2;
    settings.TargetHeight = 240;
    Render();
    // A raster drawing keeps its box without margin; height 240 over 480 units gives scale 0.5 and
    // width 320, and the uniform source colour reaches both corners.
    EXPECT_EQ(state.window, (DrawingWindow{0, 0, 640, 480}));
    EXPECT_EQ(bitmap.width(), 320);
    EXPECT_EQ(bitmap.height(), 240);
    EXPECT_EQ(bitmap.pixel(0, 0), (Rgb{10, 20, 30}));
    EXPECT_EQ(bitmap.pixel(319, 239), (Rgb{10, 20, 30}));
}
