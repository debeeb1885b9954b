// JPEG and PNG encode times for a drawing-sized picture, written to memory.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ByteSink.h"
#include "Writers.h"

using namespace tovrin;

namespace {

void HLine(Bitmap& b, int x0, int x1, int y, Rgb c) {
    for (int x = std::max(0, x0); x <= std::min(b.width() - 1, x1); ++x) b.setPixel(x, y, c);
}

void Line(Bitmap& b, int x0, int y0, int x1, int y1, Rgb c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x0 >= 0 && y0 >= 0 && x0 < b.width() && y0 < b.height()) b.setPixel(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// What the renderer typically produces: a white sheet, thin lines in a few
// layer colours, rows of short text-like strokes and some filled areas.
const Bitmap& Drawing() {
    static const Bitmap bmp = [] {
        Bitmap b(4000, 3000, PixelFormat::Bgr24);
        b.fill(Rgb{255, 255, 255});
        const Rgb colours[] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 160, 0}, {255, 0, 255}, {0, 160, 160}};
        uint32_t seed = 12345;
        const auto rnd = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % uint32_t(n));
        };
        for (int y = 100; y < 3000; y += 250) HLine(b, 50, 3950, y, colours[0]);  // grid
        for (int x = 100; x < 4000; x += 250) Line(b, x, 50, x, 2950, colours[0]);
        for (int i = 0; i < 3000; ++i) {
            const int x = rnd(4000), y = rnd(3000);
            Line(b, x, y, x + rnd(600) - 300, y + rnd(600) - 300, colours[rnd(6)]);
        }
        for (int i = 0; i < 40; ++i) {  // hatched or filled rooms
            const int x = rnd(3700), y = rnd(2700), w = 50 + rnd(250), h = 50 + rnd(250);
            const Rgb c{uint8_t(180 + rnd(70)), uint8_t(180 + rnd(70)), uint8_t(180 + rnd(70))};
            for (int yy = y; yy < y + h; ++yy) HLine(b, x, x + w, yy, c);
        }
        for (int row = 0; row < 120; ++row) {  // text: short strokes in 10-pixel cells
            const int y0 = 60 + row * 24, x0 = 80 + rnd(2000);
            for (int ch = 0; ch < 40 + rnd(60); ++ch) {
                const int cx = x0 + ch * 9;
                for (int s = 0; s < 3; ++s)
                    Line(b, cx + rnd(7), y0 + rnd(12), cx + rnd(7), y0 + rnd(12), colours[0]);
            }
        }
        return b;
    }();
    return bmp;
}

void Run(benchmark::State& state, void (*writer)(ByteSink&, const Bitmap&, TIOParamsVals&, const ProgressFn&),
         TIOParamsVals params) {
    const Bitmap& b = Drawing();
    size_t bytes = 0;
    for (auto _ : state) {
        MemorySink out;
        out.bytes.reserve(8u << 20);
        writer(out, b, params, {});
        bytes = out.bytes.size();
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.counters["output_KiB"] = double(bytes) / 1024.0;
    state.counters["Mpixel/s"] = benchmark::Counter(double(b.width()) * b.height() * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_JpegDefaults(benchmark::State& s) { Run(s, WriteJpegStream, TIOParamsVals()); }

void BM_JpegQuality90OptimisedProgressive(benchmark::State& s) {
    TIOParamsVals p;
    p.JPEG_Quality = 90;
    p.JPEG_OptimalHuffman = true;
    p.JPEG_Progressive = true;
    Run(s, WriteJpegStream, p);
}

void BM_JpegCmyk(benchmark::State& s) {
    TIOParamsVals p;
    p.JPEG_ColorSpace = ioJPEG_CMYK;
    Run(s, WriteJpegStream, p);
}

void BM_PngRgbDefaults(benchmark::State& s) { Run(s, WritePngStream, TIOParamsVals()); }

void BM_PngRgbPaethLevel9(benchmark::State& s) {
    TIOParamsVals p;
    p.PNG_Filter = ioPNG_FILTER_PAETH;
    p.PNG_Compression = 9;
    Run(s, WritePngStream, p);
}

void BM_PngPalette256(benchmark::State& s) {
    TIOParamsVals p;
    p.SamplesPerPixel = 1;
    Run(s, WritePngStream, p);
}

void BM_Png1Bit(benchmark::State& s) {
    TIOParamsVals p;
    p.BitsPerSample = 1;
    p.SamplesPerPixel = 1;
    Run(s, WritePngStream, p);
}

}  // namespace

BENCHMARK(BM_JpegDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegQuality90OptimisedProgressive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegCmyk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgbDefaults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngRgbPaethLevel9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngPalette256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png1Bit)->Unit(benchmark::kMillisecond);
