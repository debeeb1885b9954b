#include <gtest/gtest.h>

#include "Bitmap.h"

using namespace tovrin;

TEST(Bitmap, RowsArePaddedToFourBytes) {
    struct Case { int w; PixelFormat f; size_t stride; } cases[] = {
        {1, PixelFormat::Bgr24, 4}, {3, PixelFormat::Bgr24, 12}, {5, PixelFormat::Bgr24, 16},
        {1, PixelFormat::Mono1, 4}, {33, PixelFormat::Mono1, 8},
    };
    for (const Case& c : cases) {
        Bitmap b(c.w, 2, c.f);
        EXPECT_EQ(b.stride(), c.stride) << "width " << c.w;
    }
}

TEST(Bitmap, PixelsAreStoredBlueGreenRed) {
    Bitmap b(2, 1, PixelFormat::Bgr24);
    b.setPixel(1, 0, Rgb{10, 20, 30});
    EXPECT_EQ(b.row(0)[3], 30);
    EXPECT_EQ(b.row(0)[4], 20);
    EXPECT_EQ(b.row(0)[5], 10);
    EXPECT_EQ(b.pixel(1, 0), (Rgb{10, 20, 30}));
}

TEST(Bitmap, MonoBitsAreMostSignificantFirstAndWidenToPalette) {
    Bitmap b(9, 1, PixelFormat::Mono1);
    b.setBit(0, 0, true);
    b.setBit(8, 0, true);
    EXPECT_EQ(b.row(0)[0], 0x80);
    EXPECT_EQ(b.row(0)[1], 0x80);
    const Bitmap wide = b.toBgr24();
    EXPECT_EQ(wide.pixel(0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(wide.pixel(1, 0), (Rgb{0, 0, 0}));
}

TEST(Bitmap, RefusesHostileSizes) {
    EXPECT_THROW(Bitmap(-1, 5, PixelFormat::Bgr24), BitmapError);
    EXPECT_THROW(Bitmap(70000, 1, PixelFormat::Bgr24), BitmapError);
    EXPECT_THROW(Bitmap(60000, 60000, PixelFormat::Bgr24), BitmapError);
}

TEST(Bitmap, FillSetsEveryPixel) {
    Bitmap b(3, 3, PixelFormat::Bgr24);
    b.fill(Rgb{255, 255, 255});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b.pixel(x, y), (Rgb{255, 255, 255}));
}
