// Drawings on pages: the page-fitting scale, the window's corner on the page's,
// a raster picture's stretched size, and what PaintPage leaves alone.
#include <gtest/gtest.h>

#include <QPicture>

#include <fstream>

#include "Mapping.h"
#include "PaintPage.h"
#include "TempDir.h"
#include "VectorTestUtil.h"

using namespace tovrin;
using namespace tovrin::vector;
using namespace tovrin::vector::test;

namespace {

// A printer page of 4800 × 6600 pixels (A4 at 600 dpi, roughly).
constexpr int kPageW = 4800, kPageH = 6600;

TEST(PageScale, AWindowTwiceAsWideAsHighFillsThePageWidth) {
    const render::DrawingWindow window{-10, 5, 190, 105};  // 200 × 100
    const float scale = PageScale(window, kPageW, kPageH);
    EXPECT_EQ(scale, 4800.0f / 200.0f);
    const render::PaintFrame frame = PageFrame(window, kPageW, kPageH);
    EXPECT_EQ(frame.ScaleX, scale);
    EXPECT_EQ(frame.ScaleY, scale);
    // The window's top-left corner is the page's; its right edge the page's
    // right edge; its bottom halfway down the page's width, well above its foot.
    EXPECT_EQ(render::MapPoint(frame, -10, 105), (render::DevicePoint{0, 0}));
    EXPECT_EQ(render::MapPoint(frame, 190, 5), (render::DevicePoint{4800, 2400}));
}

TEST(PageScale, TheTighterSideDecides) {
    struct Case {
        const char* what;
        render::DrawingWindow window;
        int pageW, pageH;
        float scale;
    } cases[] = {
        {"tall window on a wide page: by height", {0, 0, 100, 400}, 1000, 800, 2.0f},
        {"wide window on a tall page: by width", {0, 0, 400, 100}, 800, 1000, 2.0f},
        {"same proportions", {0, 0, 300, 200}, 600, 400, 2.0f},
        {"no page", {0, 0, 300, 200}, 0, 400, 0.0f},
        {"no window", {5, 5, 5, 5}, 600, 400, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(PageScale(c.window, c.pageW, c.pageH), c.scale) << c.what;
}

// 1 / (640 / 4800) in single precision lies just below 7.5, so the sides are
// truncated to one pixel less than 640 × 7.5 and 480 × 7.5.
TEST(PageScale, ARasterPictureIsStretchedToTruncatedSides) {
    const render::DrawingWindow window{0, 0, 640, 480};
    const float scale = PageScale(window, kPageW, kPageH);
    EXPECT_LT(scale, 7.5f);
    EXPECT_GT(scale, 7.4999f);
    EXPECT_EQ(StretchedSize(640, 480, scale), QSize(4799, 3599));
    EXPECT_EQ(StretchedSize(640, 480, 0.0f), QSize(0, 0));
}

// The whole path: a 640 × 480 picture file loaded, its window as the render
// chooses it, painted on the page: one image, at (0, 0), 4799 × 3599.
TEST(PaintPage, RasterPictureOnThePrinterPage) {
    tovrin::test::TempDir dir;
    {
        std::ofstream out(dir / "pic.ppm", std::ios::binary);
        out << "P6\n640 480\n255\n" << std::string(size_t(640) * 480 * 3, '\x80');
    }
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, dir / "pic.ppm");
    const ProgramSettings settings;
    const render::DrawingWindow window =
        render::ChooseWindow(drawing.Extents, settings.ExtentsMode, false);
    QPicture picture;
    {
        QPainter painter(&picture);
        PaintPage(painter, kPageW, kPageH, drawing, settings, window);
    }
    EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 4799, 3599));
}

// A drawing painted on the page through the vector surface: its window's top
// edge on the page's top, its width across the page, seen at a tenth of the
// page's size. The painter is left as it was.
TEST(PaintPage, DrawingFillsThePageWidthFromTheTopLeft) {
    dxf::Drawing drawing;
    const std::string frame =
        Record("LINE", {{8, "0"}, {10, "0"}, {20, "100"}, {11, "200"}, {21, "100"}}) +
        Record("LINE", {{8, "0"}, {10, "0"}, {20, "50"}, {11, "200"}, {21, "50"}}) +
        Record("LINE", {{8, "0"}, {10, "100"}, {20, "0"}, {11, "100"}, {21, "100"}});
    dxf::LoadDxfText(drawing, DxfDocument(frame), "frame.dxf");
    const render::DrawingWindow window{0, 0, 200, 100};
    QImage image(kPageW / 10, kPageH / 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(0.1, 0.1);
    painter.setPen(QColor(1, 2, 3));
    const QTransform before = painter.worldTransform();
    PaintPage(painter, kPageW, kPageH, drawing, ProgramSettings(), window);
    EXPECT_EQ(painter.worldTransform(), before);
    EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    painter.end();
    auto inked = [&](int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); };
    // The top line (y 100) on row 0, the middle one (y 50) at 1200 / 10, the
    // vertical one (x 100) at 2400 / 10, reaching down to 2400 / 10.
    for (int x : {0, 100, 300, 479}) {
        EXPECT_TRUE(inked(x, 0)) << x;
        EXPECT_TRUE(inked(x, 120)) << x;
        EXPECT_FALSE(inked(x, 60)) << x;
    }
    EXPECT_TRUE(inked(240, 200));
    EXPECT_TRUE(inked(240, 239));
    EXPECT_FALSE(inked(240, 245));
    EXPECT_FALSE(inked(300, 300));
}

}  // namespace
