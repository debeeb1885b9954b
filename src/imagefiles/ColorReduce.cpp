#include "ColorReduce.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "ColorReduceMap.h"
#include "ColorReduceMedianCut.h"
#include "ColorReduceNeuQuant.h"

namespace tovrin {

using namespace colorreduce;

namespace {

// Up to this many colours the quantizers' bins are the exact colours instead of
// the cells of a 15-bit histogram: drawings with a few hundred colours keep
// their hues sharp. Counting stops at this limit, so photographs give up after
// a few rows.
constexpr size_t kExactColors = 4096;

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

void SortUnique(std::vector<Rgb>& palette) {
    SortDarkestFirst(palette);
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
}

std::vector<ColorBin> Bins(const Bitmap& bgr24, const std::optional<std::vector<ColorCount>>& colors) {
    if (!colors) return Histogram15(bgr24);
    std::vector<ColorBin> bins;
    bins.reserve(colors->size());
    for (const ColorCount& c : *colors) {
        const Rgb rgb = Unpack(c.color);
        bins.push_back({rgb.r * c.count, rgb.g * c.count, rgb.b * c.count, c.count});
    }
    return bins;
}

// NeuQuant's neurons can settle on the same colour, most of all when one
// colour (a drawing's paper) fills most of the picture; the entries they leave
// free go, one at a time, to the colour whose pixels are served worst (pixel
// count times squared distance to the nearest entry).
void FillFreeEntries(std::vector<Rgb>& palette, const std::vector<ColorBin>& bins, int maxColors) {
    if (int(palette.size()) >= maxColors || palette.empty()) return;
    std::vector<Rgb> means;
    std::vector<double> weight, cost;
    for (const ColorBin& b : bins) {
        const uint64_t n = b.count, h = n / 2;
        const Rgb m{uint8_t((b.sumR + h) / n), uint8_t((b.sumG + h) / n), uint8_t((b.sumB + h) / n)};
        int best = INT_MAX;
        for (Rgb p : palette) best = std::min(best, Distance2(m, p));
        means.push_back(m);
        weight.push_back(double(n));
        cost.push_back(double(n) * best);
    }
    while (int(palette.size()) < maxColors) {
        const auto worst = std::max_element(cost.begin(), cost.end());
        if (worst == cost.end() || *worst <= 0.0) break;
        const Rgb add = means[size_t(worst - cost.begin())];
        palette.push_back(add);
        for (size_t i = 0; i < means.size(); ++i)
            cost[i] = std::min(cost[i], weight[i] * Distance2(means[i], add));
    }
}

ReducedImage Mapped(const Bitmap& bgr24, std::vector<Rgb> palette) {
    SortUnique(palette);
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

    const auto colors = CollectColors(src, std::max<size_t>(kExactColors, size_t(maxColors)));
    if (colors && colors->size() <= size_t(maxColors)) return Mapped(src, Unpacked(*colors));

    if (maxColors < kNeuQuantFrom) return Mapped(src, MedianCut(Bins(src, colors), maxColors));
    const long long pixels = (long long)src.width() * src.height();
    std::vector<Rgb> palette = NeuQuant(src, maxColors, NeuQuantSampleFactor(pixels));
    SortUnique(palette);
    if (int(palette.size()) < maxColors) FillFreeEntries(palette, Bins(src, colors), maxColors);
    return Mapped(src, std::move(palette));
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

    // Ordered dither: row index x mod 8, column index y mod 8. The grey weights
    // sum to 99, so white is grey 252; grey / 4 would top out at 63 and never
    // exceed the matrix's 63, leaving one black dot in every 8x8 block of white
    // paper. The grey is therefore scaled to 0..64 (white 64, black 0) before the
    // comparison, which keeps the same 64-level pattern everywhere else.
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = bmp.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            *o++ = (DitherLevel(p[2], p[1], p[0]) > kBayer[size_t(x & 7)][size_t(y & 7)]) ? 1 : 0;
        }
    }
    return out;
}

}  // namespace tovrin
