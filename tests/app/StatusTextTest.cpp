#include <gtest/gtest.h>

#include "StatusText.h"

using namespace tovrin;
using namespace tovrin::app;

TEST(StatusText, PanelTexts) {
    EXPECT_EQ(SizeText({}, {}), "Size: 0 x 0");  // before any render
    // The bitmap's own rule: window size times scale, halves away from zero.
    render::ViewTransform v;
    v.ScaleX = v.ScaleY = 800.0f / 106.0f;
    EXPECT_EQ(SizeText({-3, -1.5f, 103, 51.5f}, v), "Size: 800 x 400");
    v.ScaleX = 2.5f;
    v.ScaleY = 0.5f;
    EXPECT_EQ(SizeText({0, 0, 1, 5}, v), "Size: 3 x 3");

    struct {
        float zoom;
        const char* text;
    } zooms[] = {{100, "Zoom: 100 %"}, {33.5f, "Zoom: 34 %"}, {33.4f, "Zoom: 33 %"},
                 {0.4f, "Zoom: 0 %"},  {0.5f, "Zoom: 1 %"},   {1e6f, "Zoom: 1000000 %"}};
    for (const auto& z : zooms) EXPECT_EQ(ZoomText(z.zoom), z.text) << z.zoom;

    EXPECT_EQ(PositionText(0, 0), "Position: 0 x 0");
    EXPECT_EQ(PositionText(-12, 345), "Position: -12 x 345");
}

TEST(StatusText, ZoomCommandsDoubleAndHalveWithinTheViewsRange) {
    float z = 100;
    for (int i = 0; i < 3; ++i) z = ZoomedIn(z);
    EXPECT_EQ(z, 800);
    EXPECT_EQ(ZoomedOut(z), 400);
    // The view stops at 1 000 000 %; halving stops at 0.01 %, so doubling always
    // brings the picture back.
    EXPECT_EQ(ZoomedIn(900000), 1e6f);
    z = 100;
    for (int i = 0; i < 400; ++i) z = ZoomedOut(z);
    EXPECT_EQ(z, kMinZoomPercent);
    EXPECT_GT(ZoomedIn(z), z);
}

TEST(StatusText, FitZoom) {
    render::ViewTransform v;
    v.ScaleX = v.ScaleY = 8;
    const render::DrawingWindow w{0, 0, 100, 50};  // an 800 x 400 picture
    EXPECT_EQ(FitZoomPercent(w, v, 400, 400), 50.0f);
    EXPECT_EQ(FitZoomPercent(w, v, 1600, 400), 100.0f);  // the height is tighter
    EXPECT_EQ(FitZoomPercent(w, v, 1600, 1600), 200.0f);
    // Nothing rendered yet, or a view without area: no zoom.
    EXPECT_FALSE(FitZoomPercent({}, {}, 400, 400));
    EXPECT_FALSE(FitZoomPercent(w, v, 0, 400));
}
