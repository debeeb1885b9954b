// The picture's size and scale worked out without painting agree with what
// RenderDrawing paints, for every size rule and extents mode.
#include <gtest/gtest.h>

#include "PictureGeometry.h"
#include "RenderDrawing.h"
#include "VectorTestUtil.h"

using namespace tovrin;
using namespace tovrin::vector;
using namespace tovrin::vector::test;

namespace {

TEST(PictureGeometry, AgreesWithTheRender) {
    dxf::Drawing drawing;
    // Header and entity boxes differ, so the four extents modes differ.
    dxf::LoadDxfText(
        drawing,
        DxfDocument(Record("LINE", {{8, "0"}, {10, "-3"}, {20, "2"}, {11, "41"}, {21, "17"}}), "",
                    "", 0, 0, 30, 30),
        "g.dxf");
    struct Case {
        int sizeMode, width, height, extents;
    } cases[] = {{0, 800, 600, 1}, {0, 333, 777, 0}, {1, 1000, 1, 2}, {2, 1, 450, 3},
                 {3, 640, 480, 1}, {4, 500, 200, 1}, {4, 37, 911, 2}, {7, 100, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size mode " << c.sizeMode << ", " << c.width << " x "
                                          << c.height << ", extents " << c.extents);
        ProgramSettings settings;
        settings.SizeMode = c.sizeMode;
        settings.TargetWidth = c.width;
        settings.TargetHeight = c.height;
        settings.ExtentsMode = c.extents;
        const PictureGeometry g = PictureGeometryFor(drawing, settings);
        const RasterPicture r = RenderRaster(drawing, settings);
        EXPECT_EQ(g.window, r.state.window);
        EXPECT_EQ(g.scaleX, r.state.view.ScaleX);
        EXPECT_EQ(g.scaleY, r.state.view.ScaleY);
        EXPECT_EQ(g.width, r.bitmap.width());
        EXPECT_EQ(g.height, r.bitmap.height());
    }
}

TEST(PictureGeometry, RefusesWhatTheRenderRefuses) {
    dxf::Drawing drawing;
    dxf::LoadDxfText(
        drawing,
        DxfDocument(Record("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "10"}, {21, "5"}})),
        "g.dxf");
    struct Case {
        int sizeMode, width, height;
    } cases[] = {{3, 0, 600}, {2, 800, -1}, {1, 40000, 600}, {4, 30000, 30000}};
    for (const Case& c : cases) {
        ProgramSettings settings;
        settings.SizeMode = c.sizeMode;
        settings.TargetWidth = c.width;
        settings.TargetHeight = c.height;
        std::string ours, theirs;
        try {
            PictureGeometryFor(drawing, settings);
        } catch (const render::RenderError& e) {
            ours = e.what();
        }
        try {
            RenderRaster(drawing, settings);
        } catch (const render::RenderError& e) {
            theirs = e.what();
        }
        EXPECT_FALSE(ours.empty()) << c.sizeMode << " " << c.width << " x " << c.height;
        EXPECT_EQ(ours, theirs);
    }
}

}  // namespace
