/*
 * Checks the colour reducers against slow reference rules written out in the test itself.
 * ReduceTo1Bit must convert two-colour and one-bit images exactly and dither every other image
 * with the 8x8 Bayer matrix. ReduceColors must keep few colours exactly in grey order, and
 * otherwise return at most n distinct entries with every pixel mapped to its first nearest entry.
 * PaletteMapper must agree with a full palette scan. All bitmaps come from seeded generators, and
 * ExpectNearestMapping holds the invariants shared by every reduction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <set>

#include "ColorReduce.h"
#include "ColorReduceMap.h"

using namespace tovrin;

namespace {

// Packs a colour as 0xRRGGBB; used both as a set key and as the tie-breaker when two colours have
// the same grey.
uint32_t Key(Rgb c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }
// Integer grey whose weights sum to 99, so white gives 99 * 255 / 100 = 252, the top of the range
// the dither formula below divides by.
int GreyOf(Rgb c) { return (21 * c.r + 71 * c.g + 7 * c.b) / 100; }
// Squared Euclidean RGB distance, at most 3 * 255 * 255, well inside int.
int Dist2(Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// The slow, obvious rule: scan the whole palette, first of the nearest wins.
int ReferenceNearest(const std::vector<Rgb>& palette, Rgb c) {
    // Strict less-than below keeps the earliest index among equally near entries; an empty palette
    // returns 0.
    int best = INT_MAX, idx = 0;
    for (size_t i = 0; i < palette.size(); ++i)
        if (Dist2(palette[i], c) < best) {
            best = Dist2(palette[i], c);
            idx = int(i);
        }
    return idx;
}

Rgb RandomColor(std::mt19937& rng) {
    std::uniform_int_distribution<int> d(0, 255);
    return Rgb{uint8_t(d(rng)), uint8_t(d(rng)), uint8_t(d(rng))};
}

// A bitmap whose pixels cycle through the given colours in a scattered order.
Bitmap FromColors(const std::vector<Rgb>& colors, int w, int h, unsigned seed) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, colors.size() - 1);
    // The first colours.size() pixels take the colours in order, so every colour appears at least
    // once when w * h reaches their count; later pixels draw at random from the same list.
    size_t next = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, next < colors.size() ? colors[next++] : colors[pick(rng)]);
    return b;
}

Bitmap RandomBitmap(int w, int h, unsigned seed) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, RandomColor(rng));
    return b;
}

// Red follows x, green follows y and blue their sum, each reaching 255 at the far corner; w and h
// must both exceed 1 or the divisions are by zero.
Bitmap Gradient(int w, int h) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.setPixel(x, y, Rgb{uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)),
                                 uint8_t((x + y) * 255 / (w + h - 2))});
    return b;
}

// The 8x8 Bayer matrix by its recursive definition: M2n(i, j) = 4 Mn(i mod n,
// j mod n) + M2(i div n, j div n), with M2 = (0 2 / 3 1).
int BayerElement(int row, int col) {
    static const int m2[2][2] = {{0, 2}, {3, 1}};
    int v = 0;
    // Each of the three steps appends two bits: for row 0, column 1 they give 2, then 4 * 2 + 0 =
    // 8, then 32, the second entry of the row checked in the dither test; results run from 0 to
    // 63.
    for (int n = 1; n <= 4; n *= 2) v = 4 * v + m2[(row / n) % 2][(col / n) % 2];
    return v;
}

// Checks the invariants every reduction must keep, reporting the first fault.
void ExpectNearestMapping(const Bitmap& bmp, const ReducedImage& r, int maxColors) {
    ASSERT_EQ(r.width, bmp.width());
    ASSERT_EQ(r.height, bmp.height());
    ASSERT_EQ(r.indices.size(), size_t(bmp.width()) * size_t(bmp.height()));
    ASSERT_GE(r.palette.size(), 1u);
    ASSERT_LE(r.palette.size(), size_t(maxColors));
    // Repeated entries show up as a set smaller than the palette, since equal colours pack to one
    // key.
    std::set<uint32_t> distinct;
    for (Rgb c : r.palette) distinct.insert(Key(c));
    EXPECT_EQ(distinct.size(), r.palette.size()) << "palette entries repeat";
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            const Rgb c = bmp.pixel(x, y);
            // The expected index comes from the full scan, so a reducer must break ties the same
            // way, with the lowest index winning.
            const int want = ReferenceNearest(r.palette, c);
            // FAIL returns from this helper, so only the first wrong pixel is reported, and
            // callers must check HasFatalFailure to stop or add context.
            if (r.at(x, y) != want) {
                FAIL() << "pixel (" << x << ", " << y << ") colour " << int(c.r) << "," << int(c.g) << ","
                       << int(c.b) << " got index " << int(r.at(x, y)) << ", nearest is " << want;
            }
        }
}

// Average Euclidean RGB distance between each pixel and the palette entry it was mapped to.
double MeanError(const Bitmap& bmp, const ReducedImage& r) {
    double sum = 0;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x)
            sum += std::sqrt(double(Dist2(bmp.pixel(x, y), r.palette[r.at(x, y)])));
    return sum / (double(bmp.width()) * bmp.height());
}

}  // namespace

TEST(ReduceTo1Bit, TwoColourImagesConvertExactlyWithTheDarkerAsZero) {
    struct Case { Rgb first, second; } cases[] = {
        {{255, 255, 255}, {0, 0, 0}},      // white background, black lines
        {{0, 0, 0}, {255, 255, 255}},      // the darker colour appears first
        {{255, 0, 0}, {0, 0, 255}},        // grey 53 against 7: blue is darker
        {{0, 0, 255}, {0, 255, 0}},        // green is lighter despite blue's value
        {{100, 0, 0}, {0, 0, 255}},        // equal grey (21): the lower red,green,blue value first
    };
    for (const Case& c : cases) {
        Bitmap b(11, 5, PixelFormat::Bgr24);
        // Pixels where (x * 3 + y) % 4 is 0, pixel 0,0 among them, take the second colour, so both
        // colours appear in the 11 x 5 image.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 11; ++x) b.setPixel(x, y, (x * 3 + y) % 4 == 0 ? c.second : c.first);
        const ReducedImage r = ReduceTo1Bit(b);
        // The expected order is worked out independently: lower GreyOf first, and on equal grey
        // the lower packed value first.
        Rgb dark = c.first, light = c.second;
        if (GreyOf(dark) > GreyOf(light) || (GreyOf(dark) == GreyOf(light) && Key(dark) > Key(light)))
            std::swap(dark, light);
        ASSERT_EQ(r.palette.size(), 2u);
        EXPECT_EQ(r.palette[0], dark);
        EXPECT_EQ(r.palette[1], light);
        // Index 1 must mark exactly the lighter colour's pixels, index 0 the darker one's.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(r.at(x, y), b.pixel(x, y) == light ? 1 : 0) << x << "," << y;
    }
}

TEST(ReduceTo1Bit, MonoBitmapKeepsItsBitsAndColours) {
    Bitmap b(13, 3, PixelFormat::Mono1);
    b.monoPalette = {Rgb{10, 20, 30}, Rgb{200, 100, 0}};
    // Sets every third pixel of row 1; the reducer must keep both monoPalette entries in place and
    // copy each bit as its index.
    for (int x = 0; x < 13; x += 3) b.setBit(x, 1, true);
    const ReducedImage r = ReduceTo1Bit(b);
    ASSERT_EQ(r.palette.size(), 2u);
    EXPECT_EQ(r.palette[0], b.monoPalette[0]);
    EXPECT_EQ(r.palette[1], b.monoPalette[1]);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_EQ(r.at(x, y), b.bit(x, y) ? 1 : 0);
}

TEST(ReduceTo1Bit, OtherImagesGetTheBayerDither) {
    // A grey ramp plus rows of random colours (the weights of the grey formula
    // matter there), and a one-colour image: neither has exactly two colours.
    Bitmap ramp(256, 24, PixelFormat::Bgr24);
    std::mt19937 rng(7);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.setPixel(x, y, y < 8 ? Rgb{uint8_t(x), uint8_t(x), uint8_t(x)} : RandomColor(rng));
    Bitmap white(17, 9, PixelFormat::Bgr24);
    white.fill(Rgb{255, 255, 255});
    // Three colours, so the exact two-colour path does not apply and the result must be the
    // dither.
    Bitmap three = FromColors({{0, 0, 0}, {255, 255, 255}, {255, 0, 0}}, 9, 9, 1);

    const int firstRow[8] = {0, 32, 8, 40, 2, 34, 10, 42};
    // Checks the helper itself before it serves as the reference below.
    for (int j = 0; j < 8; ++j) ASSERT_EQ(BayerElement(0, j), firstRow[j]);

    for (const Bitmap* b : {&ramp, &white, &three}) {
        const ReducedImage r = ReduceTo1Bit(*b);
        ASSERT_EQ(r.palette.size(), 2u);
        EXPECT_EQ(r.palette[0], (Rgb{0, 0, 0}));
        EXPECT_EQ(r.palette[1], (Rgb{255, 255, 255}));
        for (int y = 0; y < b->height(); ++y)
            for (int x = 0; x < b->width(); ++x) {
                // Rounds grey 0..252 to a level 0..64, 126 being half of 252. White gives (252 *
                // 64 + 126) / 252 = 64, above every matrix element 0..63, so it is always lit;
                // black gives 0 and is never lit.
                const int level = (GreyOf(b->pixel(x, y)) * 64 + 126) / 252;
                // The helper is called with x as its first argument and y as its second, the
                // orientation the reducer must match.
                const int want = level > BayerElement(x % 8, y % 8) ? 1 : 0;
                ASSERT_EQ(r.at(x, y), want) << "pixel " << x << "," << y;
            }
    }
}

TEST(ReduceTo1Bit, DitherKeepsWhitePaperWhiteAndBlackInkBlack) {
    // A drawing with more than two colours: white paper, black and red ink.
    Bitmap b(16, 16, PixelFormat::Bgr24);
    b.fill(Rgb{255, 255, 255});
    for (int x = 0; x < 16; ++x) {
        b.setPixel(x, 3, Rgb{0, 0, 0});
        b.setPixel(x, 9, Rgb{255, 0, 0});
    }
    const ReducedImage r = ReduceTo1Bit(b);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (y == 3) {
                // Black has level 0, not above any element, so the whole ink row must be index 0.
                EXPECT_EQ(r.at(x, y), 0) << x;
            } else if (y != 9) {
                // Row 9 is skipped: red's grey 53 gives level (53 * 64 + 126) / 252 = 13, inside
                // the dithered range.
                EXPECT_EQ(r.at(x, y), 1) << "white paper dotted at " << x << "," << y;
            }
        }
    // A 50 % grey lights half of every 8x8 block.
    Bitmap grey(8, 8, PixelFormat::Bgr24);
    grey.fill(Rgb{128, 128, 128});
    grey.setPixel(0, 0, Rgb{127, 127, 127});
    grey.setPixel(1, 0, Rgb{0, 0, 0});
    const ReducedImage g = ReduceTo1Bit(grey);
    // Grey 128 has GreyOf 126 and level (126 * 64 + 126) / 252 = 32, so 32 of the 64 matrix
    // elements lie below it; the two changed pixels at the top left shift the count by at most
    // two, the tolerance below.
    int lit = 0;
    for (uint8_t v : g.indices) lit += v;
    EXPECT_NEAR(lit, 32, 2);
}

TEST(ReduceColors, FewColoursAreKeptExactlyInADeterministicOrder) {
    std::mt19937 rng(11);
    for (int n : {2, 3, 16, 100, 127, 128, 200, 256}) {
        for (int k : {1, 2, n / 2 + 1, n}) {
            std::set<uint32_t> keys;
            std::vector<Rgb> colors;
            // Draws until k distinct colours are found; insert's second member is false for a
            // colour already taken.
            while (int(colors.size()) < k) {
                const Rgb c = RandomColor(rng);
                if (keys.insert(Key(c)).second) colors.push_back(c);
            }
            // 37 x 29 = 1073 pixels, enough for each of up to 256 colours to appear at least once.
            const Bitmap b = FromColors(colors, 37, 29, unsigned(n * 1000 + k));
            const ReducedImage r = ReduceColors(b, n);
            ASSERT_EQ(r.palette.size(), size_t(k)) << "n " << n << " k " << k;
            std::set<uint32_t> got;
            for (Rgb c : r.palette) got.insert(Key(c));
            EXPECT_EQ(got, keys);
            // Neighbours must rise in grey, or tie in grey and rise in packed value, the same
            // order as in the two-colour test.
            for (size_t i = 1; i < r.palette.size(); ++i) {
                const Rgb a = r.palette[i - 1], c = r.palette[i];
                EXPECT_TRUE(GreyOf(a) < GreyOf(c) || (GreyOf(a) == GreyOf(c) && Key(a) < Key(c)))
                    << "palette order at " << i;
            }
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x) ASSERT_EQ(r.palette[r.at(x, y)], b.pixel(x, y));
            // The same colours laid out differently give the same palette.
            const ReducedImage again = ReduceColors(FromColors(colors, 29, 37, 99), n);
            // Swapped dimensions and another seed move every colour elsewhere, so equal palettes
            // show the order depends on the set of colours alone.
            EXPECT_EQ(again.palette, r.palette);
        }
    }
}

TEST(ReduceColors, MonoBitmapIsReducedThroughItsColours) {
    Bitmap b(20, 4, PixelFormat::Mono1);
    b.monoPalette = {Rgb{0, 0, 128}, Rgb{255, 255, 0}};
    b.setBit(3, 2, true);
    // Both colours fit in 16, so both are kept; dark blue has grey 8 and yellow 234, which puts
    // dark blue at entry 0.
    const ReducedImage r = ReduceColors(b, 16);
    ASSERT_EQ(r.palette.size(), 2u);
    EXPECT_EQ(r.palette[0], (Rgb{0, 0, 128}));
    EXPECT_EQ(r.palette[r.at(3, 2)], (Rgb{255, 255, 0}));
    EXPECT_EQ(r.palette[r.at(4, 2)], (Rgb{0, 0, 128}));
}

TEST(ReduceColors, ManyColoursGiveAtMostNEntriesAndNearestMapping) {
    // Random pixels (the histogram path), one colour more than allowed (the exact
    // colour path of median cut), and NeuQuant sizes.
    std::mt19937 rng(5);
    for (int n : {2, 4, 16, 64, 127, 128, 200, 256}) {
        // 97 x 53 = 5141 random pixels carry far more colours than any n tested.
        const Bitmap noise = RandomBitmap(97, 53, unsigned(n));  // more colours than counted exactly
        ExpectNearestMapping(noise, ReduceColors(noise, n), n);
        std::vector<Rgb> colors;
        // n + 1 random colours, one more than allowed whenever all of them differ.
        for (int i = 0; i <= n; ++i) colors.push_back(RandomColor(rng));
        const Bitmap justOver = FromColors(colors, 43, 41, unsigned(n) + 1);
        ExpectNearestMapping(justOver, ReduceColors(justOver, n), n);
        // Adds n to the report, since the helper's fatal failures stop only the helper.
        if (HasFatalFailure()) FAIL() << "n " << n;
    }
}

TEST(ReduceColors, GradientIsReproducedWithASmallMeanError) {
    // Loose bounds, about 1.5 times what the quantizers reach (an ideal cover of
    // the gradient's colour plane gives about 38, 27, 13, 9.5 and 6.7): they
    // catch a broken split, a network that does not learn, or far mappings.
    struct Case { int n; double bound; } cases[] = {{8, 60.0}, {16, 40.0}, {64, 20.0}, {128, 15.0}, {256, 11.0}};
    const Bitmap g = Gradient(256, 192);
    for (const Case& c : cases) {
        const ReducedImage r = ReduceColors(g, c.n);
        ExpectNearestMapping(g, r, c.n);
        const double err = MeanError(g, r);
        EXPECT_LT(err, c.bound) << c.n << " colours";
        // RecordProperty stores each mean error in the test's XML output; printf shows it in the
        // log.
        RecordProperty("mean_error_" + std::to_string(c.n), std::to_string(err));
        std::printf("gradient, %d colours: %zu entries, mean error %.2f\n", c.n, r.palette.size(), err);
    }
}

TEST(ReduceColors, DrawingKeepsItsPaperWhiteAndUsesTheWholePalette) {
    // White paper with short strokes in 300 pen colours: the paper dominates
    // the pixels, which must neither shift its colour nor waste entries.
    Bitmap b(400, 300, PixelFormat::Bgr24);
    b.fill(Rgb{255, 255, 255});
    std::mt19937 rng(3);
    for (int i = 0; i < 300; ++i) {
        const Rgb pen = RandomColor(rng);
        const int x0 = int(rng() % 380), y0 = int(rng() % 290);
        // Each stroke is three 20-pixel rows four rows apart; x0 below 380 and y0 below 290 keep
        // x0 + 19 and y0 + 8 inside the 400 x 300 image.
        for (int k = 0; k < 60; ++k) b.setPixel(x0 + k % 20, y0 + k / 20 * 4, pen);
    }
    struct Case { int n; double bound; } cases[] = {{16, 80.0}, {64, 45.0}, {128, 25.0}, {256, 12.0}};
    for (const Case& c : cases) {
        const ReducedImage r = ReduceColors(b, c.n);
        ExpectNearestMapping(b, r, c.n);
        // With 300 pen colours plus paper, every one of the n entries must be used.
        EXPECT_EQ(r.palette.size(), size_t(c.n)) << c.n << " colours";
        EXPECT_EQ(r.palette[r.at(0, 0)], (Rgb{255, 255, 255})) << c.n << " colours";
        double sum = 0;
        int strokes = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (b.pixel(x, y) != Rgb{255, 255, 255}) {
                    sum += std::sqrt(double(Dist2(b.pixel(x, y), r.palette[r.at(x, y)])));
                    ++strokes;
                }
        // The error is averaged over stroke pixels only, so the dominant paper cannot hide badly
        // mapped pens.
        EXPECT_LT(sum / strokes, c.bound) << c.n << " colours";
        std::printf("drawing, %d colours: mean error on strokes %.2f\n", c.n, sum / strokes);
    }
}

TEST(PaletteMapper, MatchesTheFullScanOnRandomInput) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> size(1, 256);
        std::vector<Rgb> palette(size_t(size(rng)));
        for (Rgb& c : palette) c = RandomColor(rng);
        // Coarse colours make equally near entries (ties) common.
        if (seed % 2 == 0)
            for (Rgb& c : palette) c = Rgb{uint8_t(c.r & 0xC0), uint8_t(c.g & 0xC0), uint8_t(c.b & 0xC0)};
        // On even seeds every entry keeps only the top two bits per channel, 64 possible colours,
        // so larger palettes repeat colours and the mapper must still return the first of them.
        colorreduce::PaletteMapper mapper(palette);
        for (int i = 0; i < 3000; ++i) {
            Rgb c = RandomColor(rng);
            // Queries keep three bits per channel, so they often lie equally far from several
            // entries.
            if (seed % 2 == 0) c = Rgb{uint8_t(c.r & 0xE0), uint8_t(c.g & 0xE0), uint8_t(c.b & 0xE0)};
            const int want = ReferenceNearest(palette, c);
            const int got = mapper.map(colorreduce::Pack(c));
            ASSERT_EQ(got, want) << "seed " << seed << " colour " << int(c.r) << "," << int(c.g) << ","
                                 << int(c.b) << " (palette of " << palette.size() << ")";
        }
        ReducedImage r;
        r.palette = palette;
        const Rgb probe = RandomColor(rng);
        // ReducedImage::nearest is checked once per seed against the same full scan.
        EXPECT_EQ(r.nearest(probe), ReferenceNearest(palette, probe));
    }
}

TEST(ColorReduce, OddSizesKeepEveryInvariant) {
    // One row or one column through each path: exact, median cut, NeuQuant, dither.
    struct Size { int w, h; } sizes[] = {{1, 1}, {1, 7}, {7, 1}, {13, 11}, {300, 1}, {1, 300}};
    for (const Size& sz : sizes) {
        const Bitmap b = RandomBitmap(sz.w, sz.h, unsigned(sz.w * 31 + sz.h));
        for (int n : {2, 16, 256}) {
            ExpectNearestMapping(b, ReduceColors(b, n), n);
            if (HasFatalFailure()) FAIL() << sz.w << " x " << sz.h << ", " << n << " colours";
        }
        const ReducedImage r = ReduceTo1Bit(b);
        ASSERT_EQ(r.indices.size(), size_t(sz.w) * size_t(sz.h));
        // Whichever path the random pixels take, each 1-bit index must be 0 or 1.
        for (uint8_t v : r.indices) ASSERT_LE(v, 1);
    }
}

TEST(ColorReduce, EmptyBitmapsGiveEmptyImages) {
    const Bitmap empty;
    const ReducedImage a = ReduceColors(empty, 16);
    EXPECT_TRUE(a.indices.empty());
    const ReducedImage b = ReduceTo1Bit(empty);
    EXPECT_TRUE(b.indices.empty());
    // Even with no pixels the 1-bit result keeps a two-entry palette.
    EXPECT_EQ(b.palette.size(), 2u);
}
