// The raster branch's stretch: area averaging when shrinking keeps thin lines,
// linear interpolation when enlarging, 1-bit sources.
#include <gtest/gtest.h>

#include "RenderDrawing.h"
#include "RenderTestUtil.h"

using namespace tovrin;
using namespace tovrin::render;
using namespace tovrin::render::test;

namespace {

// White with a one-pixel black vertical line at column lx and horizontal at row ly.
Bitmap Lines(int w, int h, int lx, int ly, PixelFormat format) {
    Bitmap b(w, h, format);
    b.fill(Rgb{255, 255, 255});
    for (int y = 0; y < h; ++y) b.setPixel(lx, y, Rgb{0, 0, 0});
    for (int x = 0; x < w; ++x) b.setPixel(x, ly, Rgb{0, 0, 0});
    return b;
}

TEST(Stretch, HalvingKeepsOnePixelLinesVisible) {
    for (PixelFormat f : {PixelFormat::Bgr24, PixelFormat::Mono1}) {
        for (int offset : {0, 1}) {  // the line on an even or an odd source pixel
            const Bitmap src = Lines(640, 480, 100 + offset, 200 + offset, f);
            Bitmap out(320, 240, PixelFormat::Bgr24);
            StretchSourceImage(src, out);
            for (int y = 0; y < 240; y += 7) EXPECT_LE(out.pixel(50, y).g, 128) << y;
            for (int x = 0; x < 320; x += 7) EXPECT_LE(out.pixel(x, 100).g, 128) << x;
            // Away from the lines the picture stays white.
            EXPECT_EQ(out.pixel(10, 10), (Rgb{255, 255, 255}));
            EXPECT_EQ(out.pixel(200, 180), (Rgb{255, 255, 255}));
        }
    }
}

TEST(Stretch, AveragesWhenShrinkingByOddFactors) {
    // A 3 × 1 stripe pattern shrunk to one pixel is its mean; a grey stays grey.
    Bitmap src(3, 1, PixelFormat::Bgr24);
    src.setPixel(0, 0, Rgb{0, 0, 0});
    src.setPixel(1, 0, Rgb{255, 255, 255});
    src.setPixel(2, 0, Rgb{255, 255, 255});
    Bitmap one(1, 1, PixelFormat::Bgr24);
    StretchSourceImage(src, one);
    EXPECT_EQ(one.pixel(0, 0), (Rgb{170, 170, 170}));
    Bitmap grey(97, 61, PixelFormat::Bgr24);
    grey.fill(Rgb{10, 120, 230});
    Bitmap small(13, 7, PixelFormat::Bgr24);
    StretchSourceImage(grey, small);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_EQ(small.pixel(x, y), (Rgb{10, 120, 230}));
}

TEST(Stretch, SameSizeCopiesAndEnlargingInterpolates) {
    Bitmap src(4, 3, PixelFormat::Bgr24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) src.setPixel(x, y, Rgb{uint8_t(x * 60), uint8_t(y * 100), 7});
    Bitmap same(4, 3, PixelFormat::Bgr24);
    StretchSourceImage(src, same);
    EXPECT_TRUE(same == src);

    Bitmap two(2, 1, PixelFormat::Bgr24);
    two.setPixel(0, 0, Rgb{0, 0, 0});
    two.setPixel(1, 0, Rgb{200, 200, 200});
    Bitmap big(8, 2, PixelFormat::Bgr24);
    StretchSourceImage(two, big);
    // The ends keep the source colours; in between the values rise steadily.
    EXPECT_EQ(big.pixel(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(big.pixel(7, 1), (Rgb{200, 200, 200}));
    for (int x = 1; x < 8; ++x) EXPECT_GE(big.pixel(x, 0).r, big.pixel(x - 1, 0).r);
    EXPECT_GT(big.pixel(4, 0).r, 0);
    EXPECT_LT(big.pixel(3, 0).r, 200);
}

TEST(Stretch, MonoPaletteAndEmptySource) {
    Bitmap mono(16, 4, PixelFormat::Mono1);
    mono.monoPalette = {Rgb{0, 0, 128}, Rgb{255, 255, 0}};
    mono.setBit(3, 1, true);
    Bitmap out(16, 4, PixelFormat::Bgr24);
    StretchSourceImage(mono, out);
    EXPECT_EQ(out.pixel(3, 1), (Rgb{255, 255, 0}));
    EXPECT_EQ(out.pixel(4, 1), (Rgb{0, 0, 128}));
    StretchSourceImage(Bitmap(), out);
    EXPECT_EQ(out.pixel(3, 1), (Rgb{255, 255, 255}));
}

}  // namespace
