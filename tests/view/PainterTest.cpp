#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Bitmap.h"
#include "ImageViewModel.h"
#include "ViewPainter.h"

using namespace tovrin;
using namespace tovrin::view;

namespace {

constexpr uint32_t kBackground = 0xFF123456u;

struct Buffer {
    int width, height;
    std::vector<uint32_t> pixels;
    Buffer(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0xDEADBEEFu) {}
    ArgbSpan span() { return ArgbSpan{pixels.data(), width, height, ptrdiff_t(width) * 4}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Bitmap RandomBitmap(int w, int h, unsigned seed) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    return b;
}

ImageViewModel Model(int bw, int bh, int cw, int ch, double zoom, int vx, int vy, bool centre) {
    ImageViewModel m;
    m.SetBitmapSize(bw, bh);
    m.SetClientSize(cw, ch);
    m.SetOuterSize(cw, ch);
    m.SetCenter(centre);
    m.Recompute();
    if (zoom != 100) m.ApplyZoom(zoom);
    m.MoveView(vx, vy);
    m.Recompute();
    return m;
}

// The nearest-pixel picture computed pixel by pixel from the step formulas.
uint32_t Expected(const Bitmap& b, const ImageViewModel& m, int x, int y) {
    const PaintCoef c = m.CalcPaintCoef();
    const int ox = m.OX(), oy = m.OY();
    if (x < ox || y < oy || x >= ox + c.DW || y >= oy + c.DH) return kBackground;
    const int64_t xstep = int64_t(double(c.SWs) / c.DW * 16384);
    const int64_t ystep = int64_t(double(c.SHs) / c.DH * 16384);
    const int sx = c.SX0 + int(xstep * (x - ox) / 16384);
    const int sy = c.SY0 + int(ystep * (y - oy) / 16384);
    return ToArgb(b.pixel(sx, sy));
}

}  // namespace

TEST(NearestPainter, MatchesStepFormulas) {
    const Bitmap bmp = RandomBitmap(97, 61, 7);
    struct Case {
        int cw, ch;
        double zoom;
        int vx, vy;
        bool centre;
    } cases[] = {
        {50, 40, 100, 0, 0, false},   {50, 40, 100, 47, 21, false}, {40, 30, 50, 5, 3, false},
        {40, 30, 25, 0, 0, false},    {30, 20, 33.3, 1, 2, false},  {50, 40, 150, 17, 9, false},
        {50, 40, 300, 200, 100, false}, {50, 40, 1000, 333, 77, false},
        {200, 150, 100, 0, 0, true},  {200, 150, 75, 0, 0, false},  {150, 100, 140, 0, 0, true},
    };
    for (const Case& k : cases) {
        const ImageViewModel m = Model(97, 61, k.cw, k.ch, k.zoom, k.vx, k.vy, k.centre);
        Buffer buf(k.cw, k.ch);
        const PaintKind kind = PaintView(bmp, m, PaintRequest{rfNone, 0, kBackground}, buf.span());
        EXPECT_EQ(kind, PaintKind::Nearest);
        for (int y = 0; y < k.ch; ++y)
            for (int x = 0; x < k.cw; ++x)
                ASSERT_EQ(buf.at(x, y), Expected(bmp, m, x, y))
                    << "zoom " << k.zoom << " view " << m.ViewX() << "," << m.ViewY() << " at "
                    << x << "," << y;
    }
}

TEST(NearestPainter, SmallPictureHasBackgroundRightAndBelow) {
    const Bitmap bmp = RandomBitmap(30, 20, 3);
    const ImageViewModel m = Model(30, 20, 80, 60, 100, 0, 0, false);
    Buffer buf(80, 60);
    PaintView(bmp, m, PaintRequest{rfNone, 0, kBackground}, buf.span());
    EXPECT_EQ(buf.at(29, 19), ToArgb(bmp.pixel(29, 19)));
    EXPECT_EQ(buf.at(30, 0), kBackground);
    EXPECT_EQ(buf.at(79, 59), kBackground);
    EXPECT_EQ(buf.at(0, 20), kBackground);
}

TEST(NearestPainter, OneBitPictureUsesItsTwoColours) {
    Bitmap mono(16, 4, PixelFormat::Mono1);
    for (int x = 0; x < 16; x += 3) mono.setBit(x, 1, true);
    const ImageViewModel m = Model(16, 4, 32, 8, 200, 0, 0, false);
    Buffer buf(32, 8);
    PaintView(mono, m, PaintRequest{rfNone, 0, kBackground}, buf.span());
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(buf.at(x, 2), (x / 2) % 3 == 0 ? 0xFFFFFFFFu : 0xFF000000u) << x;
        EXPECT_EQ(buf.at(x, 0), 0xFF000000u);
    }
}

TEST(NearestPainter, NothingDrawnForSinglePixelOrEmptyBitmap) {
    Bitmap one(1, 1, PixelFormat::Bgr24);
    one.fill(Rgb{1, 2, 3});
    Buffer buf(10, 10);
    EXPECT_EQ(PaintView(one, Model(1, 1, 10, 10, 500, 0, 0, false),
                        PaintRequest{rfNone, 0, kBackground}, buf.span()),
              PaintKind::Background);
    EXPECT_EQ(buf.at(0, 0), kBackground);
    Bitmap empty;
    EXPECT_EQ(PaintView(empty, Model(0, 0, 10, 10, 100, 0, 0, false),
                        PaintRequest{rfLanczos3, 0, kBackground}, buf.span()),
              PaintKind::Background);
    EXPECT_EQ(buf.at(9, 9), kBackground);
}

TEST(FilteredPainter, QuickPathUntilTheDelayRunsOut) {
    const Bitmap bmp = RandomBitmap(40, 30, 11);
    const ImageViewModel m = Model(40, 30, 60, 50, 300, 10, 20, false);
    Buffer quick(60, 50), nearest(60, 50), smooth(60, 50);
    EXPECT_EQ(PaintView(bmp, m, PaintRequest{rfLanczos3, 2, kBackground}, quick.span()),
              PaintKind::Nearest);
    PaintView(bmp, m, PaintRequest{rfNone, 0, kBackground}, nearest.span());
    EXPECT_EQ(quick.pixels, nearest.pixels);
    EXPECT_EQ(PaintView(bmp, m, PaintRequest{rfLanczos3, 0, kBackground}, smooth.span()),
              PaintKind::Smoothed);

    // The smoothed picture is the resampled visible part at (OX, OY).
    const PaintCoef c = m.CalcPaintCoef();
    Bitmap part(c.DW, c.DH, PixelFormat::Bgr24);
    Resample(bmp, c.SX0, c.SY0, c.SWs, c.SHs, BgrSpan{part.data(), c.DW, c.DH, ptrdiff_t(part.stride())},
             rfLanczos3);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(smooth.at(x, y), ToArgb(part.pixel(x, y)));

    // 100 percent and tiny visible parts always take the quick path.
    const ImageViewModel at100 = Model(40, 30, 20, 20, 100, 0, 0, false);
    EXPECT_EQ(PaintView(bmp, at100, PaintRequest{rfBell, 0, kBackground}, quick.span()),
              PaintKind::Nearest);
    const ImageViewModel huge = Model(40, 30, 60, 50, 2000, 0, 0, false);
    EXPECT_EQ(PaintView(bmp, huge, PaintRequest{rfBell, 0, kBackground}, quick.span()),
              PaintKind::Nearest);
}

TEST(FilteredPainter, WhitePaperStaysWhiteAtEveryZoomAndFilter) {
    // A blank drawing shown through a filter at zooms whose scale is not a whole
    // number: every pixel of the picture must stay exactly white, with no grid.
    Bitmap paper(640, 480, PixelFormat::Bgr24);
    paper.fill(Rgb{255, 255, 255});
    for (double zoom : {75.0, 33.0, 150.0})
        for (TResampleFilter f : {rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell}) {
            const ImageViewModel m = Model(640, 480, 300, 200, zoom, 7, 5, false);
            Buffer buf(300, 200);
            ASSERT_EQ(PaintView(paper, m, PaintRequest{f, 0, kBackground}, buf.span()),
                      PaintKind::Smoothed)
                << zoom << " % filter " << int(f);
            const PaintCoef c = m.CalcPaintCoef();
            for (int y = m.OY(); y < std::min(m.OY() + c.DH, buf.height); ++y)
                for (int x = m.OX(); x < std::min(m.OX() + c.DW, buf.width); ++x)
                    ASSERT_EQ(buf.at(x, y), 0xFFFFFFFFu)
                        << zoom << " % filter " << int(f) << " at " << x << "," << y;
        }
}
