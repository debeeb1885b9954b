/*
 * Checks the 257-entry colour table, how ResolveColor picks an entry from an entity colour, its
 * layer and settings.ColorMode, and how SetupPen turns colour and linetype into a pen. Resolve and
 * PenFor build a fresh PaintContext on every call, so a test that changes settings after
 * construction sees the change in its later calls.
 */
#include <gtest/gtest.h>

#include "Palette.h"
#include "RenderTestUtil.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

// Splits 0xRRGGBB into three bytes, each uint8_t cast keeping only the low eight bits: 0x7F3F3F
// gives {127, 63, 63}.
Rgb Hex(uint32_t v) { return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

struct PaletteFixture : ::testing::Test {
    PaletteFixture() {
        // The odd layer colours -1 and 300 feed the switched-off and beyond-the-table cases; DIV's
        // linetype supplies the style for BYLAYER pens.
        AddLayer(drawing, "GREEN", 3, "Continuous");
        AddLayer(drawing, "DIV", 5, "DIVIDE");
        AddLayer(drawing, "OFF", -1, "DASHED");
        AddLayer(drawing, "BIG", 300, "DOT");
        AddLayer(drawing, "0", 7, "Continuous");  // the reader's fallback layer, last
    }
    Rgb Resolve(int color, const char* layer) {
        PaintContext ctx(drawing, settings, Frame(10));
        return ResolveColor(ctx, color, layer);
    }
    Pen PenFor(int color, const char* layer, const char* linetype) {
        PaintContext ctx(drawing, settings, Frame(10));
        Bitmap b = WhiteBitmap(1, 1);
        RasterCanvas canvas(b);
        // Width 17 and style Dot differ from every expected pen, so the checks show that SetupPen
        // replaces colour, width and style alike.
        canvas.setPen(Pen{Rgb{1, 2, 3}, 17, PenStyle::Dot});
        SetupPen(ctx, color, layer, linetype, canvas);
        return canvas.pen();
    }
    dxf::Drawing drawing;
    ProgramSettings settings;
};

}  // namespace

TEST(Palette, TableEntries) {
    const auto& p = BuildPalette();
    ASSERT_EQ(p.size(), 257u);
    struct Case {
        int index;
        uint32_t rgb;
    } cases[] = {{0, 0x000000},   {1, 0xFF0000},   {2, 0xFFFF00},   {5, 0x0000FF},   {7, 0x000000},
                 {8, 0x808080},   {9, 0xF2F2F2},   {10, 0xFF0000},  {15, 0x7F3F3F},  {16, 0x4C0000},
                 {100, 0x00FF3F}, {127, 0x264C42}, {128, 0x00261C}, {200, 0xBF00FF}, {249, 0x261317},
                 {250, 0x000000}, {251, 0x333333}, {252, 0x666666}, {253, 0x999999}, {254, 0xF4F4F4},
                 {255, 0xFFFFFF}, {256, 0x000000}};
    for (const auto& c : cases) EXPECT_EQ(p[size_t(c.index)], Hex(c.rgb)) << c.index;
}

TEST_F(PaletteFixture, ResolveColorRules) {
    struct Case {
        int color;
        const char* layer;
        uint32_t rgb;
    } cases[] = {
        {1, "GREEN", 0xFF0000},   // own colour wins
        {7, "GREEN", 0x000000},   // 7 is black
        {256, "GREEN", 0x000000}, // 256 is black, the layer is not asked
        {0, "GREEN", 0x00FF00},   // layer colour
        {0, "NOPE", 0x000000},    // missing layer: black
        {300, "GREEN", 0x00FF00}, // above 256 counts as 0
        {-2, "GREEN", 0xFFFF00},  // negative: the absolute value's entry
        {0, "OFF", 0xFF0000},     // layer switched off (-1): entry 1
        {0, "BIG", 0x000000},     // layer colour beyond the table: black
        {-256, "GREEN", 0x000000},
        {-300, "DIV", 0x0000FF},  // |-300| above 256 counts as 0
        {INT32_MIN, "DIV", 0x0000FF},
    };
    // Traces: -2 takes entry 2, yellow; 300 counts as 0 and reads GREEN's colour 3; -300 and
    // INT32_MIN both end on DIV's colour 5, blue.
    for (const auto& c : cases) EXPECT_EQ(Resolve(c.color, c.layer), Hex(c.rgb)) << c.color << " " << c.layer;
    // With ColorMode 0 every case, own colours included, resolves to black.
    settings.ColorMode = 0;
    for (const auto& c : cases) EXPECT_EQ(Resolve(c.color, c.layer), Hex(0)) << c.color;
}

TEST_F(PaletteFixture, PenStylesAndSetupPen) {
    // Only these exact upper-case names map to a broken style; lower case, a suffix or an empty
    // name gives Solid.
    EXPECT_EQ(PenStyleForLinetype("DASHED"), PenStyle::Dash);
    EXPECT_EQ(PenStyleForLinetype("DOT"), PenStyle::Dot);
    EXPECT_EQ(PenStyleForLinetype("DASHDOT"), PenStyle::DashDot);
    EXPECT_EQ(PenStyleForLinetype("DIVIDE"), PenStyle::DashDotDot);
    for (const char* other : {"dashdot", "dashed", "Continuous", "BYLAYER", "", "DASHED2"})
        EXPECT_EQ(PenStyleForLinetype(other), PenStyle::Solid) << other;

    EXPECT_EQ(PenFor(1, "GREEN", "DASHDOT"), (Pen{Hex(0xFF0000), 1, PenStyle::DashDot}));
    // BYLAYER borrows the layer's linetype, so DIV's DIVIDE gives DashDotDot, and colour 0 takes
    // DIV's entry 5.
    EXPECT_EQ(PenFor(0, "DIV", "BYLAYER"), (Pen{Hex(0x0000FF), 1, PenStyle::DashDotDot}));
    // Missing layer: the linetype of the last layer ("0", Continuous).
    EXPECT_EQ(PenFor(0, "NOPE", "BYLAYER"), (Pen{Hex(0x000000), 1, PenStyle::Solid}));
    // The lower-case name is not taken as BYLAYER; as a linetype of its own it maps to Solid.
    EXPECT_EQ(PenFor(0, "DIV", "bylayer"), (Pen{Hex(0x0000FF), 1, PenStyle::Solid}));
    settings.ColorMode = 0;
    // ColorMode 0 blacks out the colour but keeps the style from the linetype.
    EXPECT_EQ(PenFor(1, "DIV", "DASHED"), (Pen{Hex(0x000000), 1, PenStyle::Dash}));
}

// With no layers at all, BYLAYER has nothing to borrow from and the pen comes out black and solid.
TEST(Palette, ByLayerWithoutAnyLayerIsSolid) {
    dxf::Drawing d;
    ProgramSettings s;
    PaintContext ctx(d, s, Frame(10));
    Bitmap b = WhiteBitmap(1, 1);
    RasterCanvas canvas(b);
    SetupPen(ctx, 0, "X", "BYLAYER", canvas);
    EXPECT_EQ(canvas.pen(), (Pen{Rgb{0, 0, 0}, 1, PenStyle::Solid}));
}
