// The text painter against a canvas that records what it is asked to draw.
#include <gtest/gtest.h>

#include <vector>

#include "Painters.h"
#include "RenderTestUtil.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

struct TextCall {
    DevicePoint at;
    std::string text;
    LogFont font;
    unsigned align = 0;
    Rgb color;
    BrushStyle brush = BrushStyle::Solid;
};

class TextRecorder final : public Canvas {
public:
    int width() const override { return 100; }
    int height() const override { return 100; }
    void setPen(const Pen& p) override { pen_ = p; }
    const Pen& pen() const override { return pen_; }
    void setBrush(const Brush& b) override { brush_ = b; }
    const Brush& brush() const override { return brush_; }
    void moveTo(DevicePoint) override {}
    void lineTo(DevicePoint) override {}
    DevicePoint currentPosition() const override { return {}; }
    void polyBezierTo(const DevicePoint*, int) override {}
    void ellipse(int64_t, int64_t, int64_t, int64_t) override {}
    void fillRect(int64_t, int64_t, int64_t, int64_t, Rgb) override {}
    void beginPath() override {}
    void endPath() override {}
    void fillPath() override {}
    void setFont(const LogFont& f) override {
        font_ = f;
        ++fontsSet;
    }
    void setTextColor(Rgb c) override { color_ = c; }
    void setTextAlign(unsigned a) override { align_ = a; }
    void textOut(DevicePoint p, std::string_view t) override {
        calls.push_back({p, std::string(t), font_, align_, color_, brush_.style});
    }
    std::vector<TextCall> calls;
    int fontsSet = 0;

private:
    Pen pen_;
    Brush brush_;
    LogFont font_;
    Rgb color_;
    unsigned align_ = 99;
};

struct TextPaint : ::testing::Test {
    TextPaint() {
        AddLayer(drawing, "0", 7, "Continuous");
        AddLayer(drawing, "Blue", 5, "Continuous");
    }
    // Window (0, 0)-(100, 100) at scale 1: world (x, y) is pixel (x, 100 - y).
    dxf::Text1 Text(float x, float y, float ax, float ay, int h, int v) {
        dxf::Text1 t;
        t.layer = dxf::DxfString("0");
        t.x = x, t.y = y, t.alignX = ax, t.alignY = ay;
        t.hAlign = h, t.vAlign = v;
        t.height = 5;
        t.text = dxf::DxfString("Label");
        t.ownerBlock = kNoBlock;
        return t;
    }
    std::vector<TextCall> Paint(const PaintFrame& f = Frame(100)) {
        TextRecorder canvas;
        PaintContext ctx(drawing, settings, f);
        PaintTexts(canvas, ctx);
        return canvas.calls;
    }
    dxf::Drawing drawing;
    ProgramSettings settings;
};

TEST_F(TextPaint, AlignmentTableGivesFlagsAndAnchor) {
    // First point (10, 20), second point (30, 40): pixels x 10 / 30, y 80 / 60.
    struct Case {
        int h, v;
        unsigned flags;
        int px, py;
    } cases[] = {
        {0, 0, 24, 10, 80}, {1, 0, 30, 30, 80}, {2, 0, 26, 30, 80}, {4, 0, 30, 30, 80},
        {0, 1, 8, 10, 60},  {1, 1, 14, 30, 60}, {2, 1, 10, 30, 60}, {4, 1, 14, 30, 60},
        {0, 2, 24, 10, 60}, {1, 2, 30, 30, 60}, {2, 2, 26, 30, 60}, {4, 2, 30, 30, 60},
        {0, 3, 0, 10, 60},  {1, 3, 6, 30, 60},  {2, 3, 2, 30, 60},  {4, 3, 6, 30, 60},
        // aligned, fit and codes outside the table: baseline-left at the second point
        {3, 0, 24, 30, 60}, {3, 3, 24, 30, 60}, {5, 1, 24, 30, 60}, {5, 2, 24, 30, 60},
        {6, 0, 24, 30, 60}, {-1, 0, 24, 30, 60}, {0, 4, 24, 30, 60}, {1, -1, 24, 30, 60},
    };
    for (const Case& c : cases) drawing.TextList.Append(Text(10, 20, 30, 40, c.h, c.v));
    const std::vector<TextCall> calls = Paint();
    ASSERT_EQ(calls.size(), std::size(cases));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "hAlign " << cases[i].h << " vAlign " << cases[i].v);
        EXPECT_EQ(calls[i].align, cases[i].flags);
        EXPECT_EQ(calls[i].at, (DevicePoint{cases[i].px, cases[i].py}));
        EXPECT_EQ(calls[i].brush, BrushStyle::Clear);
        EXPECT_EQ(calls[i].text, "Label");
    }
}

TEST_F(TextPaint, FontDescription) {
    struct Case {
        float rotation, height, scale;
        int escapement, fontHeight;
    } cases[] = {
        {45.6f, 2.5f, 4, 460, 10},
        {-0.5f, 2.5f, 4, -10, 10},
        {0, 1.25f, 2, 0, 3},  // 2.5 rounds away from zero
        {359.4f, 10, 1, 3590, 10},
        {720, 10, 1, 7200, 10},
    };
    for (const Case& c : cases) {
        drawing.TextList.Clear();
        dxf::Text1 t = Text(0, 0, 0, 0, 0, 0);
        t.rotation = c.rotation;
        t.height = c.height;
        drawing.TextList.Append(t);
        const std::vector<TextCall> calls = Paint(Frame(100, c.scale));
        ASSERT_EQ(calls.size(), 1u);
        const LogFont& f = calls[0].font;
        EXPECT_EQ(f.escapement, c.escapement) << c.rotation;
        EXPECT_EQ(f.orientation, c.escapement);
        EXPECT_EQ(f.height, c.fontHeight) << c.height;
        EXPECT_EQ(f.width, 0);
        EXPECT_EQ(f.weight, 400);
        EXPECT_EQ(f.charSet, 1);
        EXPECT_EQ(f.italic + f.underline + f.strikeOut + f.quality + f.pitchAndFamily, 0);
        EXPECT_EQ(f.faceName, "Arial");
    }
}

TEST_F(TextPaint, FaceNameFromSettingsCutTo31Characters) {
    drawing.TextList.Append(Text(0, 0, 0, 0, 0, 0));
    settings.FontName = "";
    EXPECT_EQ(Paint()[0].font.faceName, "");
    settings.FontName = std::string(40, 'F');
    EXPECT_EQ(Paint()[0].font.faceName, std::string(31, 'F'));
}

TEST_F(TextPaint, ColourThroughTheLayerAndColourMode) {
    dxf::Text1 red = Text(0, 0, 0, 0, 0, 0);
    red.color = 1;
    dxf::Text1 byLayer = red;
    byLayer.color = 0;
    byLayer.layer = dxf::DxfString("Blue");
    dxf::Text1 outOfRange = byLayer;
    outOfRange.color = 300;  // counts as 0: the layer's colour
    drawing.TextList.Append(red);
    drawing.TextList.Append(byLayer);
    drawing.TextList.Append(outOfRange);
    std::vector<TextCall> calls = Paint();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].color, (Rgb{255, 0, 0}));
    EXPECT_EQ(calls[1].color, (Rgb{0, 0, 255}));
    EXPECT_EQ(calls[2].color, (Rgb{0, 0, 255}));
    settings.ColorMode = 0;
    for (const TextCall& c : Paint()) EXPECT_EQ(c.color, (Rgb{0, 0, 0}));
}

TEST_F(TextPaint, BlockTextOncePerInsertWithTheInsertRotationAndSameHeight) {
    dxf::Text1 t = Text(1, 2, 1, 2, 0, 0);
    t.ownerBlock = dxf::DxfString("B");
    t.rotation = 10.4f;
    t.height = 2.5f;
    drawing.TextList.Append(t);
    drawing.InsertList.Append(MakeInsert("B", 10, 10, 3, 3, 0));
    drawing.InsertList.Append(MakeInsert("Other", 50, 50));
    drawing.InsertList.Append(MakeInsert("B", 50, 20, 1, 1, float(3.14159265358979 / 2)));
    const std::vector<TextCall> calls = Paint(Frame(100, 2));
    ASSERT_EQ(calls.size(), 2u);
    // (1, 2) scaled by 3 from (10, 10): world (13, 16), pixel (26, 168).
    EXPECT_EQ(calls[0].at, (DevicePoint{26, 168}));
    EXPECT_EQ(calls[0].font.escapement, 100);
    // (1, 2) turned a quarter from (50, 20): world (48, 21), pixel (96, 158).
    EXPECT_EQ(calls[1].at, (DevicePoint{96, 158}));
    EXPECT_EQ(calls[1].font.escapement, 1000);  // trunc(100 + 900.00002...)
    EXPECT_EQ(calls[0].font.height, 5);
    EXPECT_EQ(calls[1].font.height, 5);
}

TEST_F(TextPaint, TextBelowHalfAPixelIsNotDrawn) {
    dxf::Text1 t = Text(0, 0, 0, 0, 0, 0);
    t.height = 0.4f;
    drawing.TextList.Append(t);
    t.height = 0;
    drawing.TextList.Append(t);
    EXPECT_TRUE(Paint().empty());
}

}  // namespace
