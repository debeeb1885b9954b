#include "ColorReduceMedianCut.h"

#include <algorithm>
#include <array>

namespace tovrin::colorreduce {

namespace {

// A box is a range of bins with its pixel count and colour sums. It is split on
// the channel where its pixels spread most, at the pixel median; the box split
// next is the one with the largest squared error, so boxes that hold many
// pixels of widely differing colours are refined first.
struct Box {
    size_t begin = 0, end = 0;
    uint64_t count = 0;
    int axis = 0;
    double error = -1.0;  // below zero: cannot be split
};

double Mean(const ColorBin& b, int axis) {
    const uint64_t s = axis == 0 ? b.sumR : axis == 1 ? b.sumG : b.sumB;
    return double(s) / double(b.count);
}

void Measure(const std::vector<ColorBin>& bins, Box& box) {
    std::array<double, 3> sum{}, sum2{};
    box.count = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        const double n = double(bins[i].count);
        box.count += bins[i].count;
        for (int a = 0; a < 3; ++a) {
            const double m = Mean(bins[i], a);
            sum[size_t(a)] += n * m;
            sum2[size_t(a)] += n * m * m;
        }
    }
    if (box.end - box.begin < 2) {
        box.error = -1.0;
        return;
    }
    const double total = double(box.count);
    double best = -1.0;
    box.error = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double e = std::max(0.0, sum2[size_t(a)] - sum[size_t(a)] * sum[size_t(a)] / total);
        box.error += e;
        if (e > best) {
            best = e;
            box.axis = a;
        }
    }
}

void Split(std::vector<ColorBin>& bins, const Box& box, Box& lo, Box& hi) {
    const int axis = box.axis;
    const int second = (axis + 1) % 3, third = (axis + 2) % 3;
    // Full key order so equal means still sort the same way every time.
    std::sort(bins.begin() + long(box.begin), bins.begin() + long(box.end),
              [&](const ColorBin& a, const ColorBin& b) {
                  const double ma = Mean(a, axis), mb = Mean(b, axis);
                  if (ma != mb) return ma < mb;
                  const double sa = Mean(a, second), sb = Mean(b, second);
                  if (sa != sb) return sa < sb;
                  return Mean(a, third) < Mean(b, third);
              });
    // First position where the lower part holds at least half of the pixels,
    // kept inside the box so both halves are non-empty.
    uint64_t cumulative = 0;
    size_t cut = box.begin;
    while (cut < box.end && 2 * cumulative < box.count) cumulative += bins[cut++].count;
    cut = std::clamp(cut, box.begin + 1, box.end - 1);
    lo = Box{box.begin, cut};
    hi = Box{cut, box.end};
    Measure(bins, lo);
    Measure(bins, hi);
}

Rgb MeanColor(const std::vector<ColorBin>& bins, const Box& box) {
    uint64_t r = 0, g = 0, b = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        r += bins[i].sumR;
        g += bins[i].sumG;
        b += bins[i].sumB;
    }
    const uint64_t n = box.count, half = n / 2;
    return Rgb{uint8_t(std::min<uint64_t>(255, (r + half) / n)), uint8_t(std::min<uint64_t>(255, (g + half) / n)),
               uint8_t(std::min<uint64_t>(255, (b + half) / n))};
}

}  // namespace

std::vector<Rgb> MedianCut(std::vector<ColorBin> bins, int maxColors) {
    std::erase_if(bins, [](const ColorBin& b) { return b.count == 0; });
    if (bins.empty() || maxColors < 1) return {};
    std::vector<Box> boxes(1, Box{0, bins.size()});
    Measure(bins, boxes[0]);
    while (int(boxes.size()) < maxColors) {
        size_t pick = 0;
        for (size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error > boxes[pick].error) pick = i;
        if (boxes[pick].error < 0.0) break;  // every box is a single bin
        Box lo, hi;
        Split(bins, boxes[pick], lo, hi);
        boxes[pick] = lo;
        boxes.push_back(hi);
    }
    std::vector<Rgb> palette;
    palette.reserve(boxes.size());
    for (const Box& box : boxes) palette.push_back(MeanColor(bins, box));
    return palette;
}

std::vector<ColorBin> Histogram15(const Bitmap& bgr24) {
    std::vector<ColorBin> cells(size_t(1) << 15);
    const int w = bgr24.width();
    for (int y = 0; y < bgr24.height(); ++y) {
        const uint8_t* p = bgr24.row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const uint8_t b = p[0], g = p[1], r = p[2];
            ColorBin& c = cells[(size_t(r >> 3) << 10) | (size_t(g >> 3) << 5) | size_t(b >> 3)];
            c.sumR += r;
            c.sumG += g;
            c.sumB += b;
            ++c.count;
        }
    }
    std::erase_if(cells, [](const ColorBin& c) { return c.count == 0; });
    return cells;
}

}  // namespace tovrin::colorreduce
