// Redrawing the view's 1000 x 800 buffer from a 10000 x 8000 bitmap.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bitmap.h"
#include "ImageViewModel.h"
#include "Resample.h"
#include "ViewPainter.h"

using namespace tovrin;
using namespace tovrin::view;

namespace {

constexpr int kClientW = 1000, kClientH = 800;

const Bitmap& BigBitmap() {
    static const Bitmap b = [] {
        Bitmap bmp(10000, 8000, PixelFormat::Bgr24);
        for (int y = 0; y < bmp.height(); ++y) {
            uint8_t* r = bmp.row(y);
            for (int x = 0; x < bmp.width(); ++x) {
                r[3 * x] = uint8_t(x ^ y);
                r[3 * x + 1] = uint8_t(x * 3 + y);
                r[3 * x + 2] = uint8_t(y * 5 - x);
            }
        }
        return bmp;
    }();
    return b;
}

// Zoom in tenths of a percent (benchmark arguments are integers), view in the middle.
ImageViewModel Model(const Bitmap& b, double zoom) {
    ImageViewModel m;
    m.SetBitmapSize(b.width(), b.height());
    m.SetClientSize(kClientW, kClientH);
    m.SetOuterSize(kClientW, kClientH);
    m.Recompute();
    m.ApplyZoom(zoom);
    const ViewPoint max = m.GetMaxViewXY();
    m.MoveView(max.x / 2, max.y / 2);
    m.Recompute();
    return m;
}

void Paint(benchmark::State& state, TResampleFilter filter) {
    const Bitmap& b = BigBitmap();
    const ImageViewModel m = Model(b, state.range(0) / 10.0);
    std::vector<uint32_t> buffer(size_t(kClientW) * kClientH);
    const ArgbSpan span{buffer.data(), kClientW, kClientH, kClientW * 4};
    const PaintRequest req{filter, 0, 0xFFF0F0F0u};
    for (auto _ : state) {
        PaintView(b, m, req, span);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel("zoom " + std::to_string(state.range(0) / 10.0).substr(0, 6) + " %");
}

void BM_PaintNearest(benchmark::State& state) { Paint(state, rfNone); }
void BM_PaintTriangle(benchmark::State& state) { Paint(state, rfTriangle); }
void BM_PaintLanczos3(benchmark::State& state) { Paint(state, rfLanczos3); }

void BM_PaintNearestMono(benchmark::State& state) {
    static const Bitmap mono = [] {
        Bitmap m(10000, 8000, PixelFormat::Mono1);
        for (int y = 0; y < m.height(); ++y)
            for (size_t i = 0; i < m.stride(); ++i) m.row(y)[i] = uint8_t(i * 37 + y);
        return m;
    }();
    const ImageViewModel m = Model(mono, state.range(0) / 10.0);
    std::vector<uint32_t> buffer(size_t(kClientW) * kClientH);
    const ArgbSpan span{buffer.data(), kClientW, kClientH, kClientW * 4};
    for (auto _ : state) {
        PaintView(mono, m, PaintRequest{rfNone, 0, 0xFFF0F0F0u}, span);
        benchmark::DoNotOptimize(buffer.data());
    }
}

}  // namespace

BENCHMARK(BM_PaintNearest)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(1500)->Arg(3000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintNearestMono)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintTriangle)->Arg(100)->Arg(250)->Arg(500)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLanczos3)->Arg(100)->Arg(250)->Arg(500)->Arg(1500)->Arg(3000)->Unit(benchmark::kMillisecond);
