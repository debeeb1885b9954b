#include "ColorReduce.h"

#include <algorithm>
#include <array>
#include <climits>

#include "ColorReduceMap.h"
#include "ColorReduceMedianCut.h"
#include "ColorReduceNeuQuant.h"

namespace tovrin {

using namespace colorreduce;

namespace {

// Below this many colours median cut works on the exact colours instead of a
// 15-bit histogram: drawings with a few hundred colours keep their hues sharp.
// Counting stops at this limit, so photographs give up after a few rows.
constexpr size_t kExactMedianCutColors = 4096;

// Median cut below this palette size, NeuQuant from it up.
constexpr int kNeuQuantFrom = 128;

// The 8x8 Bayer threshold matrix (values 0..63).
constexpr std::array<std::array<uint8_t, 8>, 8> kBayer{{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

std::vector<Rgb> Unpacked(const std::vector<ColorCount>& colors) {
    std::vector<Rgb> out;
    out.reserve(colors.size());
    for (const ColorCount& c : colors) out.push_back(Unpack(c.color));
    return out;
}

ReducedImage Mapped(const Bitmap& bgr24, std::vector<Rgb> palette) {
    SortDarkestFirst(palette);
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    ReducedImage out;
    out.width = bgr24.width();
    out.height = bgr24.height();
    out.indices = PaletteMapper(palette).mapBitmap(bgr24);
    out.palette = std::move(palette);
    return out;
}

}  // namespace

int ReducedImage::nearest(Rgb c) const {
    int best = INT_MAX, bestIdx = 0;
    for (size_t i = 0; i < palette.size(); ++i) {
        const int d = Distance2(c, palette[i]);
        if (d < best) {
            best = d;
            bestIdx = int(i);
        }
    }
    return bestIdx;
}

ReducedImage ReduceColors(const Bitmap& bmp, int maxColors) {
    maxColors = std::clamp(maxColors, 2, 256);
    if (bmp.empty()) return ReducedImage{};
    const Bitmap wide = bmp.format() == PixelFormat::Bgr24 ? Bitmap() : bmp.toBgr24();
    const Bitmap& src = bmp.format() == PixelFormat::Bgr24 ? bmp : wide;

    const size_t countLimit =
        maxColors < kNeuQuantFrom ? std::max<size_t>(kExactMedianCutColors, size_t(maxColors)) : size_t(maxColors);
    const auto colors = CollectColors(src, countLimit);
    if (colors && colors->size() <= size_t(maxColors)) return Mapped(src, Unpacked(*colors));

    if (maxColors < kNeuQuantFrom) {
        std::vector<ColorBin> bins;
        if (colors) {
            bins.reserve(colors->size());
            for (const ColorCount& c : *colors) {
                const Rgb rgb = Unpack(c.color);
                bins.push_back({rgb.r * c.count, rgb.g * c.count, rgb.b * c.count, c.count});
            }
        } else {
            bins = Histogram15(src);
        }
        return Mapped(src, MedianCut(std::move(bins), maxColors));
    }
    const long long pixels = (long long)src.width() * src.height();
    return Mapped(src, NeuQuant(src, maxColors, NeuQuantSampleFactor(pixels)));
}

ReducedImage ReduceTo1Bit(const Bitmap& bmp) {
    ReducedImage out;
    out.palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    if (bmp.empty()) return out;
    const int w = bmp.width(), h = bmp.height();
    out.width = w;
    out.height = h;
    out.indices.resize(size_t(w) * size_t(h));
    uint8_t* o = out.indices.data();

    if (bmp.format() == PixelFormat::Mono1) {
        out.palette = {bmp.monoPalette[0], bmp.monoPalette[1]};
        for (int y = 0; y < h; ++y) {
            const uint8_t* r = bmp.row(y);
            for (int x = 0; x < w; ++x) *o++ = (r[x >> 3] >> (7 - (x & 7))) & 1;
        }
        return out;
    }

    if (const auto colors = CollectColors(bmp, 2); colors && colors->size() == 2) {
        std::vector<Rgb> two = Unpacked(*colors);
        SortDarkestFirst(two);
        const uint32_t light = Pack(two[1]);
        for (int y = 0; y < h; ++y) {
            const uint8_t* p = bmp.row(y);
            for (int x = 0; x < w; ++x, p += 3) *o++ = PackBgr(p) == light ? 1 : 0;
        }
        out.palette = std::move(two);
        return out;
    }

    // Ordered dither: row index x mod 8, column index y mod 8.
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = bmp.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const int grey = (21 * p[2] + 71 * p[1] + 7 * p[0]) / 100;
            *o++ = (grey / 4 > kBayer[size_t(x & 7)][size_t(y & 7)]) ? 1 : 0;
        }
    }
    return out;
}

}  // namespace tovrin
