#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Bitmap.h"
#include "Resample.h"

using namespace tovrin;
using namespace tovrin::view;

namespace {

constexpr TResampleFilter kFilters[] = {rfTriangle, rfHermite, rfBell,
                                        rfBSpline,  rfLanczos3, rfMitchell};

Bitmap RandomBitmap(int w, int h, unsigned seed) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    return b;
}

// Slow, direct form of the two-pass filter: every destination sample sums the
// kernel over the source indexes within its reach, reflecting at the edges, with
// the weights divided by their sum.
std::vector<double> RefWeights(int srcSize, int dstSize, int i, const ResampleKernel& k,
                               std::vector<int>& index) {
    const double scale = double(dstSize) / srcSize;
    const double center = i / scale;
    const double reach = scale >= 1 ? k.support : k.support / scale;
    std::vector<double> w;
    index.clear();
    for (int j = int(std::floor(center - reach)); j <= int(std::ceil(center + reach)); ++j) {
        const double v = scale >= 1 ? k.weight(center - j) : k.weight((center - j) * scale) * scale;
        if (v == 0) continue;
        int n = j < 0 ? -j : (j >= srcSize ? 2 * srcSize - j - 1 : j);
        n = std::min(std::max(n, 0), srcSize - 1);
        index.push_back(n);
        w.push_back(v);
    }
    double sum = 0;
    for (double v : w) sum += v;
    for (double& v : w) v /= sum;
    return w;
}

uint8_t RefByte(double v) {
    return uint8_t(std::nearbyint(std::min(std::max(v, 0.0), 255.0)));
}

Bitmap RefResample(const Bitmap& src, int dw, int dh, TResampleFilter f) {
    const ResampleKernel k = KernelFor(f);
    Bitmap work(dw, src.height(), PixelFormat::Bgr24);
    std::vector<int> idx;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < dw; ++x) {
            const std::vector<double> w = RefWeights(src.width(), dw, x, k, idx);
            double r = 0, g = 0, b = 0;
            for (size_t n = 0; n < w.size(); ++n) {
                const Rgb p = src.pixel(idx[n], y);
                r += p.r * w[n];
                g += p.g * w[n];
                b += p.b * w[n];
            }
            work.setPixel(x, y, Rgb{RefByte(r), RefByte(g), RefByte(b)});
        }
    Bitmap out(dw, dh, PixelFormat::Bgr24);
    for (int y = 0; y < dh; ++y) {
        const std::vector<double> w = RefWeights(src.height(), dh, y, k, idx);
        for (int x = 0; x < dw; ++x) {
            double r = 0, g = 0, b = 0;
            for (size_t n = 0; n < w.size(); ++n) {
                const Rgb p = work.pixel(x, idx[n]);
                r += p.r * w[n];
                g += p.g * w[n];
                b += p.b * w[n];
            }
            out.setPixel(x, y, Rgb{RefByte(r), RefByte(g), RefByte(b)});
        }
    }
    return out;
}

}  // namespace

TEST(ResampleKernels, ValuesAtDistances) {
    const double kPi = 3.14159265358979323846;
    struct Case {
        double (*k)(double);
        double x, value;
    } cases[] = {
        {TriangleKernel, 0, 1},        {TriangleKernel, 0.25, 0.75},
        {TriangleKernel, -0.5, 0.5},   {TriangleKernel, 1, 0},
        {HermiteKernel, 0, 1},         {HermiteKernel, 0.5, 0.5},
        {HermiteKernel, 0.25, 0.84375}, {HermiteKernel, 1, 0},
        {BellKernel, 0, 0.75},         {BellKernel, 0.25, 0.6875},
        {BellKernel, 0.5, 0.5},        {BellKernel, -1, 0.125},
        {BellKernel, 1.5, 0},          {BSplineKernel, 0, 2.0 / 3},
        {BSplineKernel, 1, 1.0 / 6},   {BSplineKernel, -0.5, 0.4791666666666667},
        {BSplineKernel, 1.5, 0.0208333333333333},
        {BSplineKernel, 2, 0},         {Lanczos3Kernel, 0, 1},
        {Lanczos3Kernel, 1, 0},        {Lanczos3Kernel, 2, 0},
        {Lanczos3Kernel, 0.5, (2 / kPi) * (std::sin(kPi / 6) / (kPi / 6))},
        {Lanczos3Kernel, -1.5, (std::sin(1.5 * kPi) / (1.5 * kPi)) * (std::sin(kPi / 2) / (kPi / 2))},
        {Lanczos3Kernel, 3, 0},        {MitchellKernel, 0, 16.0 / 18},
        {MitchellKernel, 1, 1.0 / 18}, {MitchellKernel, 0.5, (7 / 8.0 - 3 + 16 / 3.0) / 6},
        {MitchellKernel, -1.5, (-(7 / 3.0) * 3.375 + 27 - 30 + 32 / 3.0) / 6},
        {MitchellKernel, 2, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.k(c.x), c.value, 1e-12) << c.x;
    EXPECT_EQ(KernelFor(rfNone).weight, nullptr);
    EXPECT_EQ(KernelFor(rfLanczos3).support, 3.0);
    EXPECT_EQ(KernelFor(rfBell).support, 1.5);
    EXPECT_EQ(KernelFor(rfBSpline).support, 2.0);
}

TEST(Resample, FlatColoursStayExactlyFlatAtEveryScale) {
    // Sampled at fractional distances the kernels sum to anything between about
    // 0.9 and 1.1; the weights are normalised, so white paper stays white and a
    // flat colour flat, enlarged or reduced, at ratios that are not whole numbers.
    struct Size {
        int sw, sh, dw, dh;
    } sizes[] = {{7, 5, 17, 13}, {40, 30, 30, 22}, {100, 60, 33, 20}, {20, 20, 30, 30}, {6, 4, 3, 2}};
    for (Rgb colour : {Rgb{255, 255, 255}, Rgb{200, 100, 10}, Rgb{0, 0, 0}})
        for (const Size& s : sizes) {
            Bitmap src(s.sw, s.sh, PixelFormat::Bgr24);
            src.fill(colour);
            for (TResampleFilter f : kFilters) {
                Bitmap dst(s.dw, s.dh, PixelFormat::Bgr24);
                Resample(src, dst, f);
                for (int y = 0; y < s.dh; ++y)
                    for (int x = 0; x < s.dw; ++x)
                        ASSERT_EQ(dst.pixel(x, y), colour)
                            << "filter " << int(f) << ", " << s.sw << "x" << s.sh << " -> " << s.dw
                            << "x" << s.dh << " at " << x << "," << y;
            }
        }
}

TEST(Resample, ReflectsAtEdges) {
    // Row [0, 200] doubled with the triangle: centres 0, 0.5, 1, 1.5. The last
    // sample reaches index 2, reflected to index 1.
    Bitmap src(2, 1, PixelFormat::Bgr24);
    src.setPixel(0, 0, Rgb{0, 0, 0});
    src.setPixel(1, 0, Rgb{200, 200, 200});
    Bitmap dst(4, 1, PixelFormat::Bgr24);
    Resample(src, dst, rfTriangle);
    const uint8_t expected[] = {0, 100, 200, 200};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.pixel(x, 0).r, expected[x]) << x;

    // Lanczos3 overshoots at a step edge; the sums are clamped to 0..255.
    Bitmap step(8, 1, PixelFormat::Bgr24);
    for (int x = 4; x < 8; ++x) step.setPixel(x, 0, Rgb{255, 255, 255});
    Bitmap up(24, 1, PixelFormat::Bgr24);
    Resample(step, up, rfLanczos3);
    int lo = 255, hi = 0;
    for (int x = 0; x < 24; ++x) {
        lo = std::min(lo, int(up.pixel(x, 0).g));
        hi = std::max(hi, int(up.pixel(x, 0).g));
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
}

TEST(Resample, MatchesDirectFormOnRandomPictures) {
    struct Size {
        int sw, sh, dw, dh;
    } sizes[] = {{7, 5, 17, 13}, {11, 13, 4, 5}, {33, 17, 20, 40}, {5, 5, 5, 5}, {2, 9, 1, 3}};
    unsigned seed = 1;
    for (const Size& s : sizes)
        for (TResampleFilter f : kFilters) {
            const Bitmap src = RandomBitmap(s.sw, s.sh, seed++);
            Bitmap dst(s.dw, s.dh, PixelFormat::Bgr24);
            Resample(src, dst, f);
            const Bitmap ref = RefResample(src, s.dw, s.dh, f);
            ASSERT_TRUE(dst == ref) << "filter " << int(f) << ", " << s.sw << "x" << s.sh << " -> "
                                    << s.dw << "x" << s.dh << ", seed " << seed - 1;
        }
}

TEST(Resample, LargeJobsSplitAcrossThreadsGiveTheSameResult) {
    // Big enough for the passes to run in bands on several threads.
    const Bitmap src = RandomBitmap(300, 200, 77);
    for (TResampleFilter f : {rfLanczos3, rfBell}) {
        Bitmap up(900, 700, PixelFormat::Bgr24);
        Resample(src, up, f);
        ASSERT_TRUE(up == RefResample(src, 900, 700, f)) << int(f);
    }
    const Bitmap big = RandomBitmap(1200, 900, 78);
    Bitmap down(170, 130, PixelFormat::Bgr24);
    Resample(big, down, rfMitchell);
    ASSERT_TRUE(down == RefResample(big, 170, 130, rfMitchell));
}

TEST(Resample, SubRectangleAndOneBitSource) {
    const Bitmap big = RandomBitmap(20, 16, 99);
    Bitmap part(8, 6, PixelFormat::Bgr24);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) part.setPixel(x, y, big.pixel(5 + x, 7 + y));
    Bitmap a(13, 9, PixelFormat::Bgr24), b(13, 9, PixelFormat::Bgr24);
    Resample(part, a, rfMitchell);
    Resample(big, 5, 7, 8, 6, BgrSpan{b.data(), 13, 9, ptrdiff_t(b.stride())}, rfMitchell);
    EXPECT_TRUE(a == b);

    // A 1-bit picture resamples as its expansion through its two colours.
    Bitmap mono(9, 7, PixelFormat::Mono1);
    mono.monoPalette = {Rgb{10, 20, 30}, Rgb{250, 240, 230}};
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) mono.setBit(x, y, (x * 3 + y) % 4 == 0);
    Bitmap m1(20, 5, PixelFormat::Bgr24), m2(20, 5, PixelFormat::Bgr24);
    Resample(mono, m1, rfBSpline);
    Resample(mono.toBgr24(), m2, rfBSpline);
    EXPECT_TRUE(m1 == m2);
}

TEST(Resample, NothingForTrivialInput) {
    Bitmap one(1, 1, PixelFormat::Bgr24);
    one.fill(Rgb{9, 9, 9});
    Bitmap dst(4, 4, PixelFormat::Bgr24);
    dst.fill(Rgb{1, 2, 3});
    Resample(one, dst, rfTriangle);  // a 1 by 1 source
    Resample(RandomBitmap(5, 5, 3), dst, rfNone);
    Bitmap empty;
    Resample(empty, dst, rfBell);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.pixel(x, y), (Rgb{1, 2, 3}));
    // A rectangle outside the source is refused rather than read.
    Resample(RandomBitmap(5, 5, 4), 3, 3, 5, 5, BgrSpan{dst.data(), 4, 4, ptrdiff_t(dst.stride())},
             rfBell);
    EXPECT_EQ(dst.pixel(0, 0), (Rgb{1, 2, 3}));
}
