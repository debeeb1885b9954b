// What the vector surface hands a paint device: strokes of one pen gathered
// into few paths, paths kept to a bounded size, nothing far beyond the page,
// and the painter left as it was found.
#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "PainterCanvas.h"

using namespace tovrin;
using namespace tovrin::vector;

namespace {

// What a recording device saw.
struct Recorded {
    int paths = 0;
    int maxElements = 0;
    int texts = 0;
    double farthest = 0;  // the largest coordinate of any path element
};

// A paint device that records the paths and glyph runs drawn on it.
class RecordingEngine final : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPath(const QPainterPath& path) override {
        ++seen.paths;
        seen.maxElements = std::max(seen.maxElements, int(path.elementCount()));
        for (int i = 0; i < path.elementCount(); ++i)
            seen.farthest = std::max(
                {seen.farthest, std::fabs(path.elementAt(i).x), std::fabs(path.elementAt(i).y)});
    }
    void drawTextItem(const QPointF&, const QTextItem&) override { ++seen.texts; }

    Recorded seen;
};

class RecordingDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return 1000;
        case PdmHeight:
            return 800;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0;
        default:
            return 0;
        }
    }
};

render::Pen PenOf(Rgb color, int width = 1, render::PenStyle style = render::PenStyle::Solid) {
    render::Pen p;
    p.color = color;
    p.width = width;
    p.style = style;
    return p;
}

// Draws through a canvas on the recording device and returns what it recorded.
template <class Draw> Recorded Record(Draw draw) {
    RecordingDevice device;
    {
        QPainter painter(&device);
        TPainterCanvas canvas(painter, 1000, 800);
        draw(canvas);
    }
    return device.engine.seen;
}

TEST(PainterCanvas, StrokesOfOnePenAreGatheredIntoOnePath) {
    struct Case {
        const char* what;
        int paths;
        void (*draw)(TPainterCanvas&);
    } cases[] = {
        {"a polyline of 100 segments", 1,
         [](TPainterCanvas& c) {
             c.setPen(PenOf({255, 0, 0}));
             c.moveTo({10, 10});
             for (int i = 1; i <= 100; ++i) c.lineTo({10 + 5 * i, 10 + 3 * (i % 2)});
         }},
        {"two lines of one pen, set again between them", 1,
         [](TPainterCanvas& c) {
             c.setPen(PenOf({255, 0, 0}));
             c.moveTo({10, 10});
             c.lineTo({100, 10});
             c.setPen(PenOf({255, 0, 0}));
             c.moveTo({10, 20});
             c.lineTo({100, 20});
         }},
        {"a solid and a dashed line of one colour", 1,
         [](TPainterCanvas& c) {
             c.setPen(PenOf({255, 0, 0}));
             c.moveTo({10, 10});
             c.lineTo({100, 10});
             c.setPen(PenOf({255, 0, 0}, 1, render::PenStyle::DashDot));
             c.moveTo({10, 20});
             c.lineTo({100, 20});
         }},
        {"two lines of two colours", 2,
         [](TPainterCanvas& c) {
             c.setPen(PenOf({255, 0, 0}));
             c.moveTo({10, 10});
             c.lineTo({100, 10});
             c.setPen(PenOf({0, 0, 255}));
             c.moveTo({10, 20});
             c.lineTo({100, 20});
         }},
        {"a wide polyline with a curve", 1,
         [](TPainterCanvas& c) {
             c.setPen(PenOf({0, 0, 255}, 5));
             c.moveTo({10, 10});
             c.lineTo({100, 10});
             const render::DevicePoint curve[3] = {{150, 10}, {150, 60}, {100, 60}};
             c.polyBezierTo(curve, 3);
             c.lineTo({10, 60});
         }},
        {"lines, then a fill drawn over them, then more lines", 3,
         [](TPainterCanvas& c) {
             c.setPen(PenOf({255, 0, 0}));
             c.moveTo({10, 10});
             c.lineTo({100, 10});
             c.fillRect(0, 0, 50, 50, Rgb{0, 255, 0});
             c.moveTo({10, 20});
             c.lineTo({100, 20});
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(Record(c.draw).paths, c.paths) << c.what;
}

TEST(PainterCanvas, PathsStayBounded) {
    const Recorded e = Record([](TPainterCanvas& c) {
        c.setPen(PenOf({255, 0, 0}, 1, render::PenStyle::Dot));
        for (int row = 0; row < 100; ++row) {
            c.moveTo({0, row * 8});
            c.lineTo({999, row * 8});
        }
    });
    // 100 rows of 167 dots each.
    EXPECT_GE(e.paths, 100 * 167 * 2 / TPainterCanvas::kMaxPathElements);
    EXPECT_LE(e.maxElements, TPainterCanvas::kMaxPathElements + 2);
}

// A drawing zoomed far in hands the canvas points 2^40 pixels away; what
// reaches the device stays within a few pen widths of the page.
TEST(PainterCanvas, FarGeometryIsCutToThePage) {
    constexpr int64_t far = int64_t(1) << 40;
    for (int width : {1, 9}) {
        for (auto style : {render::PenStyle::Solid, render::PenStyle::DashDot}) {
            SCOPED_TRACE(::testing::Message() << "width " << width << ", style " << int(style));
            const Recorded e = Record([&](TPainterCanvas& c) {
                c.setPen(PenOf({0, 0, 0}, width, style));
                c.moveTo({-far, -far});
                c.lineTo({far, far});
                c.moveTo({-far, 400});
                c.lineTo({far, 401});
                const render::DevicePoint curve[3] = {{far, 0}, {far, far}, {500, far}};
                c.moveTo({500, 400});
                c.polyBezierTo(curve, 3);
                c.ellipse(-far, -far, far, 300);
            });
            EXPECT_GT(e.paths, 0);
            EXPECT_LT(e.farthest, 1000 + 2.0 * width + 8);
        }
    }
    const Recorded fill = Record([&](TPainterCanvas& c) {
        c.setBrush(render::Brush{render::BrushStyle::Solid, Rgb{0, 0, 0}});
        c.beginPath();
        c.moveTo({-far, -far});
        c.lineTo({far, -far});
        c.lineTo({500, far});
        c.endPath();
        c.fillPath();
        c.setBrush(render::Brush{render::BrushStyle::DiagCross, Rgb{0, 0, 0}});
        c.beginPath();
        c.moveTo({-far, -far});
        c.lineTo({far, -far});
        c.lineTo({500, far});
        c.endPath();
        c.fillPath();
    });
    EXPECT_GE(fill.paths, 2);
    EXPECT_LT(fill.farthest, 1000 + 8);
}

TEST(PainterCanvas, LeavesThePainterAsItWas) {
    RecordingDevice device;
    QPainter painter(&device);
    painter.translate(3, 4);
    painter.setPen(QColor(1, 2, 3));
    painter.setBrush(QColor(4, 5, 6));
    {
        TPainterCanvas canvas(painter, 1000, 800);
        canvas.setPen(PenOf({255, 0, 0}, 3));
        canvas.setBrush(render::Brush{render::BrushStyle::Solid, Rgb{0, 255, 0}});
        canvas.ellipse(10, 10, 100, 100);
        canvas.moveTo({0, 0});
        canvas.lineTo({50, 50});
    }
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(3, 4));
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    EXPECT_EQ(painter.brush().color(), QColor(4, 5, 6));
    painter.end();
    EXPECT_GE(device.engine.seen.paths, 2);  // the fill and the outline
}

}  // namespace
