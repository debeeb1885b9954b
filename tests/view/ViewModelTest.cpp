/*
 * Unit tests that pin ImageViewModel's zoom, scroll, coordinate and paint-rectangle arithmetic,
 * and the CompatibleMouseInteract merge rule, to hand-computed values. Most tests build a model
 * through the Model helper and read derived values only after Recompute has run for the latest
 * zoom or view position. Table-driven tests stream their inputs on failure so a bad case can be
 * identified.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ImageViewModel.h"
#include "MouseInteract.h"

using namespace tovrin;
using namespace tovrin::view;

namespace {

// Outer size equals client size, so no scroll-bar room is modelled. Zoom 100 is skipped because
// ApplyZoom rejects the current zoom. The second Recompute refreshes the rendered size, offsets
// and limits for the new zoom.
ImageViewModel Model(int bw, int bh, int cw, int ch, double zoom = 100) {
    ImageViewModel m;
    m.SetBitmapSize(bw, bh);
    m.SetClientSize(cw, ch);
    m.SetOuterSize(cw, ch);
    m.Recompute();
    if (zoom != 100) m.ApplyZoom(zoom);
    m.Recompute();
    return m;
}

}  // namespace

TEST(ViewModel, IgnoredZooms) {
    ImageViewModel m = Model(100, 100, 50, 50);
    // Zero, negative, NaN and the unchanged zoom must all return false and leave the zoom at 100.
    for (double z : {0.0, -5.0, -100.0, 100.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(m.ApplyZoom(z)) << z;
        EXPECT_EQ(m.Zoom(), 100);
    }
    EXPECT_TRUE(m.ApplyZoom(150));
    EXPECT_EQ(m.Zoom(), 150);
    // Factor is zoom / 100 and Inverse is its reciprocal.
    EXPECT_DOUBLE_EQ(m.Factor(), 1.5);
    EXPECT_DOUBLE_EQ(m.Inverse(), 100 / 150.0);
}

TEST(ViewModel, ZoomFromFittingZoomStaysAtOrigin) {
    // The clamp uses the old zoom's limits, which are 0 while the picture fits.
    ImageViewModel m = Model(100, 80, 200, 160);
    ASSERT_TRUE(m.ApplyZoom(400));
    EXPECT_EQ(m.ViewX(), 0);
    EXPECT_EQ(m.ViewY(), 0);
    m.Recompute();
    // At 400 % the 100 x 80 picture renders 400 x 320 in a 200 x 160 client, giving a 200 x 160
    // limit.
    EXPECT_EQ(m.GetMaxViewXY(), (ViewPoint{200, 160}));
}

TEST(ViewModel, ZoomKeepsTheCentrePoint) {
    ImageViewModel m = Model(1000, 800, 200, 100);
    ASSERT_TRUE(m.MoveView(300, 100));
    // Client centre (100, 50) shows bitmap point (400, 150); at 200 % it stays there.
    ASSERT_TRUE(m.ApplyZoom(200));
    // The point (400, 150) lands at (800, 300) at 200 %; subtracting the half client (100, 50)
    // gives (700, 250).
    EXPECT_EQ(m.ViewX(), 700);
    EXPECT_EQ(m.ViewY(), 250);
    // Zooming out again is clamped with the 200 % limits and lands back.
    m.Recompute();
    ASSERT_TRUE(m.ApplyZoom(100));
    // The centre (800, 300) halves to (400, 150); minus (100, 50) it returns to (300, 100), which
    // the 200 % limits allow.
    EXPECT_EQ(m.ViewX(), 300);
    EXPECT_EQ(m.ViewY(), 100);
}

TEST(ViewModel, ZoomIsCappedSoPositionsFitIntegers) {
    ImageViewModel m = Model(65535, 10, 1000, 800);
    // An absurd zoom is clamped to kMaxZoom and still counts as a change; infinity then clamps to
    // the same value and is rejected.
    ASSERT_TRUE(m.ApplyZoom(1e12));
    EXPECT_EQ(m.Zoom(), ImageViewModel::kMaxZoom);
    EXPECT_FALSE(m.ApplyZoom(std::numeric_limits<double>::infinity()));  // already at the cap
    m.Recompute();
    // Even at the cap, the rendered width and the source rectangle at the far scroll position must
    // stay positive and inside 65535 columns.
    EXPECT_GT(m.ZW(), 0);
    const ViewPoint max = m.GetMaxViewXY();
    EXPECT_TRUE(m.MoveView(max.x, max.y));
    const PaintCoef c = m.CalcPaintCoef();
    EXPECT_LE(c.SX0 + c.SWs, 65535);
    EXPECT_LT(m.XScr2Bmp(999), 65535);
}

TEST(ViewModel, TinyZoomAndEmptyBitmapShowNothing) {
    ImageViewModel m = Model(100, 100, 50, 50, 1e-9);
    // At 1e-9 % the picture renders zero pixels wide, so nothing is painted and there is nothing
    // to scroll.
    EXPECT_EQ(m.ZW(), 0);
    EXPECT_EQ(m.CalcPaintCoef().DW, 0);
    EXPECT_EQ(m.GetMaxViewXY(), (ViewPoint{0, 0}));

    ImageViewModel e = Model(0, 0, 50, 50);
    // An empty bitmap gives an all-default PaintCoef, but screen-to-bitmap conversion still scales
    // by the inverse factor.
    EXPECT_EQ(e.CalcPaintCoef(), PaintCoef{});
    EXPECT_TRUE(e.ApplyZoom(300));
    e.Recompute();
    EXPECT_EQ(e.CalcPaintCoef(), PaintCoef{});
    EXPECT_EQ(e.XScr2Bmp(10), 3);  // 10 * 100 / 300, outside the (empty) bitmap
}

TEST(ViewModel, MaximumScrollPosition) {
    struct Case {
        // ow and oh are the outer size; a client smaller than it models space taken by scroll
        // bars.
        int bw, bh, cw, ch, ow, oh;
        double zoom;
        ViewPoint max;
    } cases[] = {
        {100, 100, 200, 200, 200, 200, 100, {0, 0}},    // fits
        {200, 200, 200, 200, 200, 200, 100, {0, 0}},    // exactly fits the outer size
        {400, 300, 183, 133, 200, 150, 100, {217, 167}},  // client inside scroll bars
        {400, 100, 200, 133, 200, 150, 100, {200, 0}},
        {101, 101, 100, 100, 100, 100, 99.5, {0, 0}},  // Trunc(100.495) = 100 fits
        {3, 3, 100, 100, 100, 100, 1, {0, 0}},         // zoomed below one pixel
    };
    for (const Case& c : cases) {
        ImageViewModel m;
        m.SetBitmapSize(c.bw, c.bh);
        m.SetClientSize(c.cw, c.ch);
        m.SetOuterSize(c.ow, c.oh);
        m.Recompute();
        if (c.zoom != 100) m.ApplyZoom(c.zoom);
        EXPECT_EQ(m.GetMaxViewXY(), c.max) << c.bw << "x" << c.bh << " at " << c.zoom;
    }
}

TEST(ViewModel, ClickZoomSteps) {
    std::vector<double> in{100};
    // Above 100 % each click adds 100.
    for (int i = 0; i < 3; ++i) in.push_back(ImageViewModel::ClickZoomIn(in.back()));
    EXPECT_EQ(in, (std::vector<double>{100, 200, 300, 400}));

    std::vector<double> out{100};
    for (int i = 0; i < 8; ++i) out.push_back(ImageViewModel::ClickZoomOut(out.back()));
    // Zooming out follows a fixed ladder and stays at 2 once reached.
    EXPECT_EQ(out, (std::vector<double>{100, 75, 50, 33, 25, 10, 5, 2, 2}));

    // Above 100 % a click out subtracts 100 but never goes below 100, so 150 and 200 both give
    // 100.
    EXPECT_EQ(ImageViewModel::ClickZoomOut(250), 150);
    EXPECT_EQ(ImageViewModel::ClickZoomOut(150), 100);
    EXPECT_EQ(ImageViewModel::ClickZoomOut(200), 100);
    // Below 100 % a click in moves to the next ladder step above, and 80 goes to 100.
    EXPECT_EQ(ImageViewModel::ClickZoomIn(2), 5);
    EXPECT_EQ(ImageViewModel::ClickZoomIn(30), 33);
    EXPECT_EQ(ImageViewModel::ClickZoomIn(80), 100);
    EXPECT_EQ(ImageViewModel::ClickZoomIn(1), 2);
    EXPECT_EQ(ImageViewModel::ClickZoomIn(150), 250);
}

TEST(ViewModel, WheelSteps) {
    struct Case {
        double zoom;
        bool away;
        double result;
    } cases[] = {
        {100, false, 108}, {10, false, 11}, {100, true, 92}, {10, true, 9},
        {2, true, 1},      {1, true, 0},    {50, false, 54}, {1000, false, 1080},
        {18.75, false, 20.75},  // RoundEven(1.5) = 2
        {31.25, false, 33.25},  // RoundEven(2.5) = 2
    };
    // The cases fit a step of RoundEven(8 % of the zoom) with a minimum of 1: 100 gives 8, 10
    // gives 0.8, rounded to 1, and 2 gives 0.16, raised to 1.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ImageViewModel::WheelZoom(c.zoom, c.away), c.result) << c.zoom;
}

TEST(ViewModel, ScreenToBitmapCoordinates) {
    ImageViewModel m = Model(100, 100, 50, 50, 200);
    m.MoveView(0, 0);
    m.Recompute();
    // At 200 %, screen column 11 maps to 11 / 2 = 5.5, truncated to 5.
    EXPECT_EQ(m.XScr2Bmp(11), 5);
    EXPECT_EQ(m.YScr2Bmp(11), 5);
    EXPECT_EQ(m.XScr2Bmp(m.OX()), m.CalcPaintCoef().SX0);

    ASSERT_TRUE(m.MoveView(37, 40));
    m.Recompute();
    const PaintCoef c = m.CalcPaintCoef();
    // The first source column is the view position over the factor, 37 / 2 = 18.5, rounded to
    // even.
    EXPECT_EQ(c.SX0, 18);  // RoundEven(18.5)
    EXPECT_EQ(c.SY0, 20);
    EXPECT_EQ(m.XScr2Bmp(0), c.SX0);
    EXPECT_EQ(m.XScr2Bmp(-3), 16);  // Trunc(16.5): left of the picture
    // XBmp2Scr(bx) = RoundEven((RoundEven(-37 / 2) + bx) * 2): RoundEven(-18.5) = -18.
    EXPECT_EQ(m.XBmp2Scr(18), 0);
    // (-18 + 20) * 2 = 4.
    EXPECT_EQ(m.XBmp2Scr(20), 4);
    // RoundEven(-40 / 2) = -20, and -20 + 20 = 0.
    EXPECT_EQ(m.YBmp2Scr(20), 0);
}

TEST(ViewModel, CentredOffsets) {
    ImageViewModel m = Model(51, 20, 200, 100);
    // Offsets stay 0 until centring is switched on and Recompute runs.
    EXPECT_EQ(m.OX(), 0);
    m.SetCenter(true);
    m.Recompute();
    EXPECT_EQ(m.OX(), 74);  // (200 - 51) div 2
    // (100 - 20) div 2 = 40.
    EXPECT_EQ(m.OY(), 40);
    EXPECT_EQ(m.XScr2Bmp(m.OX()), 0);
    EXPECT_EQ(m.XScr2Bmp(m.OX() + 50), 50);
    EXPECT_EQ(m.XBmp2Scr(0), 74);
}

TEST(ViewModel, VisiblePart) {
    struct Case {
        int bw, cw;
        double zoom;
        int viewX;
        int sx0, sws, dw;
    } cases[] = {
        {100, 50, 100, 0, 0, 50, 50},
        {100, 50, 100, 50, 50, 50, 50},
        {1000, 100, 50, 100, 200, 200, 100},
        {10, 100, 150, 0, 0, 10, 15},     // whole picture smaller than the client
        {10, 100, 125, 0, 0, 10, 12},     // ZW = RoundEven(12.5) = 12
        {100, 100, 150, 1, 1, 67, 100},   // 66.67 source columns shown
        {100, 100, 300, 2, 1, 34, 102},   // SX0 = 1 (0.67): partly visible last column added
        {100, 100, 300, 200, 67, 33, 99},  // at the right edge: no column to add
    };
    for (const Case& c : cases) {
        ImageViewModel m = Model(c.bw, 10, c.cw, 10, c.zoom);
        m.MoveView(c.viewX, 0);
        m.Recompute();
        ASSERT_EQ(m.ViewX(), c.viewX);
        const PaintCoef p = m.CalcPaintCoef();
        EXPECT_EQ(p.SX0, c.sx0) << c.bw << " at " << c.zoom << " from " << c.viewX;
        EXPECT_EQ(p.SWs, c.sws) << c.bw << " at " << c.zoom << " from " << c.viewX;
        EXPECT_EQ(p.DW, c.dw) << c.bw << " at " << c.zoom << " from " << c.viewX;
        // Whatever the rounding, the source rectangle never extends past the bitmap's last column.
        EXPECT_LE(p.SX0 + p.SWs, c.bw);
    }
}

TEST(ViewModel, ScrollBarMapping) {
    ImageViewModel m = Model(1000, 100, 100, 100);
    ASSERT_TRUE(m.MoveView(450, 0));
    const ScrollBarState h = m.HorizontalBar();
    ASSERT_TRUE(h.visible);
    // The bar spans 65536 thumb units, each worth (100 + 900) / 65536 view pixels.
    EXPECT_DOUBLE_EQ(h.scale, 1000.0 / 65536);  // (client 100 + maximum 900) / 65536
    // Page 100 / scale = 6553.6 and position 450 / scale = 29491.2 are both truncated.
    EXPECT_EQ(h.page, 6553);
    EXPECT_EQ(h.position, 29491);
    // Mapping back gives 29491 * 1000 / 65536 = 449.99, truncated to 449, so a round trip may lose
    // one pixel.
    EXPECT_EQ(ImageViewModel::ViewFromThumb(h.position, h), 449);
    EXPECT_EQ(ImageViewModel::ViewFromThumb(65536 - h.page, h), 900);  // the thumb's last position
    EXPECT_FALSE(m.VerticalBar().visible);
    EXPECT_EQ(m.LineStep(), 1);
    ImageViewModel z = Model(1000, 100, 100, 100, 350);
    // The line step grows with the zoom; at 350 % it is 3.
    EXPECT_EQ(z.LineStep(), 3);
}

TEST(ViewModel, FitAndSelectionZoom) {
    EXPECT_EQ(ImageViewModel::FitZoom(400, 400, 800, 400), 50);
    // A zero in either of the last two sizes yields no zoom instead of dividing by zero.
    EXPECT_EQ(ImageViewModel::FitZoom(400, 400, 0, 400), std::nullopt);
    EXPECT_EQ(ImageViewModel::FitZoom(400, 400, 400, 0), std::nullopt);

    ImageViewModel m = Model(1000, 1000, 200, 100);
    // Selections touching column or row 0, or only one pixel across, give no zoom.
    EXPECT_EQ(m.SelectionZoom(0, 10, 50, 30), std::nullopt);   // starts in column 0
    EXPECT_EQ(m.SelectionZoom(10, 0, 50, 30), std::nullopt);   // starts in row 0
    EXPECT_EQ(m.SelectionZoom(10, 10, 10, 30), std::nullopt);  // one pixel wide
    EXPECT_EQ(m.SelectionZoom(10, 10, 50, 10), std::nullopt);  // one pixel high
    // 50 x 20 pixels into 200 x 100: min(100 / 0.2, 200 / 0.5) = 400.
    EXPECT_EQ(m.SelectionZoom(10, 10, 59, 29), 400);
    ASSERT_TRUE(m.ApplyZoom(400));
    EXPECT_EQ(m.SelectionView(10, 10, 59, 29), (ViewPoint{40, 30}));
    // 50 * 4 - 100 = 100 and 40 * 4 - 50 = 110: the bitmap point is scaled, then shifted by half
    // the client.
    EXPECT_EQ(m.CentreOn(50, 40), (ViewPoint{100, 110}));
}

TEST(MouseInteract, CompatibilityRules) {
    using M = TMouseInteract;
    struct Case {
        M current, requested, result;
    } cases[] = {
        {{}, {miScroll}, {miScroll}},
        {{miScroll}, {miZoom, miSelectZoom}, {miZoom, miSelectZoom}},
        {{miZoom, miSelectZoom}, {miScroll}, {miScroll}},
        {{miZoom}, {miZoom, miScroll, miSelect}, {miZoom, miScroll}},
        {{}, {miZoom, miSelect, miSelectCircle}, {miZoom, miSelect}},
        {{miZoom}, {miZoom, miSelectPolygon}, {miSelectPolygon}},
        {{miZoom, miSelectCircle}, {miZoom, miSelectCircle, miSelectLasso}, {miZoom, miSelectLasso}},
        {{miSelectZoom}, {miZoom, miSelectZoom, miSelectPolygon, miSelectMagicWand},
         {miSelectPolygon}},
        {{miSelectPolygon, miSelectMagicWand, miSelectCircle},
         {miZoom, miSelectPolygon, miSelectMagicWand, miSelectCircle},
         {miZoom, miSelectCircle}},
        {{miZoom}, {miZoom, miSelectMagicWand}, {miSelectMagicWand}},
        {{miZoom, miScroll}, {miScroll}, {miScroll}},  // only removals: kept as asked
        {{miZoom, miSelect}, {miZoom, miSelect}, {miZoom, miSelect}},  // same set
    };
    // Mode sets are compared and printed as their raw bit values.
    for (const Case& c : cases)
        EXPECT_EQ(CompatibleMouseInteract(c.current, c.requested).bits(), c.result.bits())
            << int(c.current.bits()) << " -> " << int(c.requested.bits());
}
