// The picture of a raster file, stretched onto the rendered bitmap.
//
// The stretch is separable, one axis at a time. Along an axis that shrinks, each
// target pixel averages the source pixels its area covers, weighted by the
// overlap, so a one-pixel line halved in size still darkens its target pixels
// instead of vanishing between samples. Along an axis that grows, target pixels
// interpolate linearly between the two nearest source pixel centres.
#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderDrawing.h"

namespace tovrin::render {

namespace {

// The source pixels and weights of every target pixel along one axis.
struct AxisTaps {
    std::vector<int> first;   // first source index of target i
    std::vector<int> count;   // number of source pixels of target i
    std::vector<size_t> at;   // where target i's weights start in `weight`
    std::vector<float> weight;
    int maxCount = 1;
};

AxisTaps MakeTaps(int src, int dst) {
    AxisTaps t;
    t.first.resize(dst);
    t.count.resize(dst);
    t.at.resize(dst);
    const double scale = double(src) / double(dst);
    for (int o = 0; o < dst; ++o) {
        t.at[o] = t.weight.size();
        if (src > dst) {
            const double lo = o * scale, hi = (o + 1) * scale;
            const int i0 = int(std::floor(lo)), i1 = std::min(src, int(std::ceil(hi)));
            for (int i = i0; i < i1; ++i)
                t.weight.push_back(float((std::min(hi, double(i + 1)) - std::max(lo, double(i))) / scale));
            t.first[o] = i0;
            t.count[o] = i1 - i0;
        } else {
            const double s = std::clamp((o + 0.5) * scale - 0.5, 0.0, double(src - 1));
            const int i0 = int(std::floor(s));
            const float f = float(s - i0);
            t.first[o] = i0;
            if (f > 0 && i0 + 1 < src) {
                t.weight.push_back(1 - f);
                t.weight.push_back(f);
                t.count[o] = 2;
            } else {
                t.weight.push_back(1);
                t.count[o] = 1;
            }
        }
        t.maxCount = std::max(t.maxCount, t.count[o]);
    }
    return t;
}

// One source row as blue, green, red bytes, whatever the source's format.
void ExpandRow(const Bitmap& src, int y, std::vector<uint8_t>& out) {
    const int w = src.width();
    out.resize(size_t(w) * 3);
    const uint8_t* in = src.row(y);
    if (src.format() == PixelFormat::Bgr24) {
        std::copy(in, in + size_t(w) * 3, out.begin());
        return;
    }
    const Rgb c0 = src.monoPalette[0], c1 = src.monoPalette[1];
    for (int x = 0; x < w; ++x) {
        const Rgb c = (in[x >> 3] >> (7 - (x & 7))) & 1 ? c1 : c0;
        out[size_t(x) * 3] = c.b;
        out[size_t(x) * 3 + 1] = c.g;
        out[size_t(x) * 3 + 2] = c.r;
    }
}

}  // namespace

void StretchSourceImage(const Bitmap& source, Bitmap& target) {
    if (target.empty()) return;
    if (source.empty() || (source.format() != PixelFormat::Bgr24 && source.format() != PixelFormat::Mono1)) {
        target.fill(Rgb{255, 255, 255});
        return;
    }
    const int sw = source.width(), sh = source.height(), tw = target.width(), th = target.height();
    const AxisTaps xt = MakeTaps(sw, tw), yt = MakeTaps(sh, th);

    // Rows already stretched along x, kept in a ring: consecutive target rows read
    // overlapping runs of source rows, and never more than maxCount at once.
    const int ring = yt.maxCount + 1;
    std::vector<std::vector<float>> rows(size_t(ring), std::vector<float>(size_t(tw) * 3));
    std::vector<int> rowOf(size_t(ring), -1);
    std::vector<uint8_t> expanded;
    auto stretchedRow = [&](int sy) -> const std::vector<float>& {
        const size_t slot = size_t(sy % ring);
        if (rowOf[slot] != sy) {
            ExpandRow(source, sy, expanded);
            std::vector<float>& out = rows[slot];
            for (int x = 0; x < tw; ++x) {
                float b = 0, g = 0, r = 0;
                const float* w = xt.weight.data() + xt.at[x];
                const uint8_t* p = expanded.data() + size_t(xt.first[x]) * 3;
                for (int k = 0; k < xt.count[x]; ++k, p += 3) {
                    b += w[k] * p[0];
                    g += w[k] * p[1];
                    r += w[k] * p[2];
                }
                out[size_t(x) * 3] = b;
                out[size_t(x) * 3 + 1] = g;
                out[size_t(x) * 3 + 2] = r;
            }
            rowOf[slot] = sy;
        }
        return rows[slot];
    };

    std::vector<float> acc(size_t(tw) * 3);
    for (int y = 0; y < th; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const float* w = yt.weight.data() + yt.at[y];
        for (int k = 0; k < yt.count[y]; ++k) {
            const std::vector<float>& row = stretchedRow(yt.first[y] + k);
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += w[k] * row[i];
        }
        uint8_t* out = target.row(y);
        for (size_t i = 0; i < acc.size(); ++i) out[i] = uint8_t(std::clamp(std::lround(acc[i]), 0L, 255L));
    }
}

}  // namespace tovrin::render
