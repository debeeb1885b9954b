#include "Resample.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace tovrin::view {

// The kernels are evaluated in extended precision (their constants 2/3, 1/6,
// 16/3, 7/3 and 32/3 are not exact in double) and stored as double.
double TriangleKernel(double x) {
    const long double a = std::fabs(x);
    return a < 1 ? double(1 - a) : 0.0;
}

double HermiteKernel(double x) {
    const long double a = std::fabs(x);
    return a < 1 ? double((2 * a - 3) * a * a + 1) : 0.0;
}

double BellKernel(double x) {
    const long double a = std::fabs(x);
    if (a < 0.5L) return double(0.75L - a * a);
    if (a < 1.5L) {
        const long double t = a - 1.5L;
        return double(0.5L * t * t);
    }
    return 0.0;
}

double BSplineKernel(double x) {
    const long double a = std::fabs(x);
    if (a < 1) return double(0.5L * a * a * a - a * a + 2.0L / 3.0L);
    if (a < 2) {
        const long double t = 2 - a;
        return double(t * t * t / 6.0L);
    }
    return 0.0;
}

namespace {
constexpr long double kPi = 3.141592653589793238462643383279502884L;

long double Sinc(long double t) {
    if (t == 0) return 1;
    const long double p = kPi * t;
    return std::sin(p) / p;
}
}  // namespace

double Lanczos3Kernel(double x) {
    const long double a = std::fabs(x);
    return a < 3 ? double(Sinc(a) * Sinc(a / 3)) : 0.0;
}

double MitchellKernel(double x) {
    // Mitchell-Netravali cubic with B = C = 1/3.
    const long double a = std::fabs(x);
    const long double a2 = a * a, a3 = a2 * a;
    if (a < 1) return double((7 * a3 - 12 * a2 + 16.0L / 3.0L) / 6);
    if (a < 2) return double((-(7.0L / 3.0L) * a3 + 12 * a2 - 20 * a + 32.0L / 3.0L) / 6);
    return 0.0;
}

ResampleKernel KernelFor(TResampleFilter filter) {
    switch (filter) {
    case rfTriangle: return {TriangleKernel, 1.0};
    case rfHermite: return {HermiteKernel, 1.0};
    case rfBell: return {BellKernel, 1.5};
    case rfBSpline: return {BSplineKernel, 2.0};
    case rfLanczos3: return {Lanczos3Kernel, 3.0};
    case rfMitchell: return {MitchellKernel, 2.0};
    default: return {};
    }
}

namespace {

struct Contributor {
    int index;  // source index after reflection, 0 .. size - 1
    double weight;
};

// Contributor lists of every destination index, stored back to back.
struct Contributors {
    std::vector<size_t> first;  // size dst + 1
    std::vector<Contributor> items;
};

int Reflect(int j, int size) {
    if (j < 0) j = -j;
    else if (j >= size) j = 2 * size - j - 1;
    return std::clamp(j, 0, size - 1);
}

// Each destination sample's weights are divided by their sum. The kernel
// samples taken at fractional distances only sum to about 1 (the triangle at 75 %
// swings between 0.94 and 1.13 from pixel to pixel), so without this a flat colour
// would show a grid of lighter and darker lines, and white paper would turn grey.
void Normalise(Contributor* first, Contributor* last) {
    double sum = 0;
    for (Contributor* p = first; p != last; ++p) sum += p->weight;
    if (sum == 0) return;
    for (Contributor* p = first; p != last; ++p) p->weight /= sum;
}

Contributors BuildContributors(int srcSize, int dstSize, const ResampleKernel& k) {
    Contributors c;
    c.first.reserve(size_t(dstSize) + 1);
    const double scale = double(dstSize) / double(srcSize);
    const double fw = k.support;
    for (int i = 0; i < dstSize; ++i) {
        c.first.push_back(c.items.size());
        const double center = double(i) / scale;
        if (scale >= 1.0) {
            const int left = int(std::floor(center - fw));
            const int right = int(std::ceil(center + fw));
            for (int j = left; j <= right; ++j) {
                const double w = k.weight(center - double(j));
                if (w != 0.0) c.items.push_back({Reflect(j, srcSize), w});
            }
        } else {
            const double width = fw / scale;
            const int left = int(std::floor(center - width));
            const int right = int(std::ceil(center + width));
            for (int j = left; j <= right; ++j) {
                const double w = k.weight((center - double(j)) * scale) * scale;
                if (w != 0.0) c.items.push_back({Reflect(j, srcSize), w});
            }
        }
    }
    c.first.push_back(c.items.size());
    for (int i = 0; i < dstSize; ++i)
        Normalise(c.items.data() + c.first[i], c.items.data() + c.first[i + 1]);
    return c;
}

// Clamp to 0..255, then round to nearest with ties to even. Adding 1.5 * 2^52
// leaves no fraction bits, so the FPU's default rounding (ties to even) does the
// rounding without a library call in the inner loop.
inline uint8_t ToByte(double v) {
    v = std::clamp(v, 0.0, 255.0);
    constexpr double kMagic = 6755399441055744.0;
    return uint8_t(int((v + kMagic) - kMagic));
}

// Rows of the source rectangle as 24-bit BGR: a pointer into a 24-bit bitmap, or
// the row expanded into scratch for a 1-bit one.
class SourceRows {
public:
    SourceRows(const Bitmap& src, int sx, int sy, int sw)
        : src_(src), sx_(sx), sy_(sy), sw_(sw) {
        if (src.format() == PixelFormat::Mono1) scratch_.resize(size_t(sw) * 3);
    }
    const uint8_t* row(int y) {
        if (src_.format() != PixelFormat::Mono1) return src_.row(sy_ + y) + size_t(sx_) * 3;
        const uint8_t* bits = src_.row(sy_ + y);
        const Rgb c0 = src_.monoPalette[0], c1 = src_.monoPalette[1];
        for (int x = 0; x < sw_; ++x) {
            const int bx = sx_ + x;
            const Rgb c = ((bits[bx >> 3] >> (7 - (bx & 7))) & 1) ? c1 : c0;
            scratch_[3 * size_t(x)] = c.b;
            scratch_[3 * size_t(x) + 1] = c.g;
            scratch_[3 * size_t(x) + 2] = c.r;
        }
        return scratch_.data();
    }

private:
    const Bitmap& src_;
    int sx_, sy_, sw_;
    std::vector<uint8_t> scratch_;
};

// Runs fn(begin, end) over 0..count in bands on the available cores. Every
// output row depends only on its own inputs, so the result does not depend on
// the split. Small jobs stay on the calling thread.
template <class Fn>
void ForRowBands(int count, double workPerRow, Fn fn) {
    constexpr double kMinWorkPerThread = 2e6;  // multiply-adds worth a thread
    const unsigned cores = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
    const int bands = int(std::min<double>(cores, count * workPerRow / kMinWorkPerThread));
    if (bands <= 1) {
        fn(0, count);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(size_t(bands) - 1);
    for (int b = 1; b < bands; ++b) {
        const int begin = int(int64_t(count) * b / bands);
        const int end = int(int64_t(count) * (b + 1) / bands);
        try {
            threads.emplace_back(fn, begin, end);
        } catch (const std::system_error&) {
            fn(begin, end);  // no thread to be had: do the band here
        }
    }
    fn(0, int(int64_t(count) / bands));
    for (std::thread& t : threads) t.join();
}

}  // namespace

void Resample(const Bitmap& src, int sx, int sy, int sw, int sh, BgrSpan dst,
              TResampleFilter filter) {
    const ResampleKernel k = KernelFor(filter);
    if (!k.weight || sw <= 0 || sh <= 0 || (sw == 1 && sh == 1)) return;
    if (dst.width <= 0 || dst.height <= 0 || !dst.bits) return;
    if (src.format() == PixelFormat::None || sx < 0 || sy < 0 || sx + sw > src.width() ||
        sy + sh > src.height())
        return;

    const int dw = dst.width, dh = dst.height;

    // Horizontal pass: work picture of destination width and source height.
    const Contributors cx = BuildContributors(sw, dw, k);
    const size_t workStride = size_t(dw) * 3;
    std::vector<uint8_t> work(workStride * size_t(sh));
    ForRowBands(sh, double(cx.items.size()) * 3, [&](int y0, int y1) {
        SourceRows rows(src, sx, sy, sw);
        // Each source sample feeds several destination columns; convert it once.
        std::vector<double> line(size_t(sw) * 3);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* s = rows.row(y);
            for (size_t n = 0; n < line.size(); ++n) line[n] = s[n];
            uint8_t* w = work.data() + size_t(y) * workStride;
            for (int i = 0; i < dw; ++i) {
                double b = 0, g = 0, r = 0;
                for (size_t n = cx.first[i]; n < cx.first[i + 1]; ++n) {
                    const Contributor& c = cx.items[n];
                    const double* p = line.data() + size_t(c.index) * 3;
                    b += p[0] * c.weight;
                    g += p[1] * c.weight;
                    r += p[2] * c.weight;
                }
                w[3 * size_t(i)] = ToByte(b);
                w[3 * size_t(i) + 1] = ToByte(g);
                w[3 * size_t(i) + 2] = ToByte(r);
            }
        }
    });

    // Vertical pass, a whole destination row at a time so the work rows are read
    // in order; each pixel's sum still runs over its contributors in list order.
    const Contributors cy = BuildContributors(sh, dh, k);
    const double perRow = double(cy.items.size()) / std::max(dh, 1) * double(workStride);
    ForRowBands(dh, perRow, [&](int i0, int i1) {
        std::vector<double> acc(workStride);
        for (int i = i0; i < i1; ++i) {
            std::fill(acc.begin(), acc.end(), 0.0);
            for (size_t n = cy.first[i]; n < cy.first[i + 1]; ++n) {
                const Contributor& c = cy.items[n];
                const uint8_t* w = work.data() + size_t(c.index) * workStride;
                const double wt = c.weight;
                for (size_t x = 0; x < workStride; ++x) acc[x] += w[x] * wt;
            }
            uint8_t* d = dst.bits + ptrdiff_t(i) * dst.stride;
            for (size_t x = 0; x < workStride; ++x) d[x] = ToByte(acc[x]);
        }
    });
}

void Resample(const Bitmap& src, Bitmap& dst, TResampleFilter filter) {
    if (dst.format() != PixelFormat::Bgr24) return;
    Resample(src, 0, 0, src.width(), src.height(),
             BgrSpan{dst.data(), dst.width(), dst.height(), ptrdiff_t(dst.stride())}, filter);
}

}  // namespace tovrin::view
