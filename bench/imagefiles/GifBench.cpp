// GIF write times for a drawing-sized picture (4000 x 3000), written to memory:
// the whole writer (colour reduction included) and the run-length coder alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "ByteSink.h"
#include "ColorReduce.h"
#include "GifCoder.h"
#include "ImageIO.h"
#include "Writers.h"

using namespace tovrin;

namespace {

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

// A white sheet with a grid, thin lines in layer colours, filled areas and
// rows of short text-like strokes: what the renderer produces.
const Bitmap& Drawing() {
    static const Bitmap bmp = [] {
        Bitmap b(4000, 3000, PixelFormat::Bgr24);
        b.fill(Rgb{255, 255, 255});
        const Rgb colours[] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 160, 0}, {255, 0, 255}, {0, 160, 160}};
        uint32_t seed = 4711;
        const auto rnd = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % uint32_t(n));
        };
        for (int y = 100; y < 3000; y += 250) Line(b, 50, y, 3950, y, colours[0]);
        for (int x = 100; x < 4000; x += 250) Line(b, x, 50, x, 2950, colours[0]);
        for (int i = 0; i < 3000; ++i) {
            const int x = rnd(4000), y = rnd(3000);
            Line(b, x, y, x + rnd(600) - 300, y + rnd(600) - 300, colours[rnd(6)]);
        }
        for (int i = 0; i < 40; ++i) {
            const int x = rnd(3700), y = rnd(2700), w = 50 + rnd(250), h = 50 + rnd(250);
            const Rgb c{uint8_t(180 + rnd(70)), uint8_t(180 + rnd(70)), uint8_t(180 + rnd(70))};
            for (int yy = y; yy < y + h; ++yy) Line(b, x, yy, x + w, yy, c);
        }
        for (int row = 0; row < 120; ++row) {
            const int y0 = 60 + row * 24, x0 = 80 + rnd(2000);
            for (int ch = 0; ch < 40 + rnd(60); ++ch)
                for (int s = 0; s < 3; ++s) {
                    const int cx = x0 + ch * 9;
                    Line(b, cx + rnd(7), y0 + rnd(12), cx + rnd(7), y0 + rnd(12), colours[0]);
                }
        }
        return b;
    }();
    return bmp;
}

void WriteGif(benchmark::State& state, int bits, bool interlaced) {
    TImageIO::InstallGifEncoder();
    const Bitmap& bmp = Drawing();
    size_t bytes = 0;
    for (auto _ : state) {
        TIOParamsVals params;
        params.BitsPerSample = bits;
        params.SamplesPerPixel = 1;
        params.GIF_Interlaced = interlaced;
        MemorySink sink;
        WriteGifStream(sink, bmp, params, nullptr);
        bytes = sink.bytes.size();
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    state.counters["file_bytes"] = double(bytes);
    state.counters["Mpixel/s"] = benchmark::Counter(double(bmp.width()) * bmp.height() * double(state.iterations()) / 1e6,
                                                    benchmark::Counter::kIsRate);
}

void BM_WriteGif_256(benchmark::State& state) { WriteGif(state, 8, false); }
void BM_WriteGif_256_Interlaced(benchmark::State& state) { WriteGif(state, 8, true); }
void BM_WriteGif_BW(benchmark::State& state) { WriteGif(state, 1, false); }

// The coder alone on the drawing's palette indices.
void BM_GifCoderOnly(benchmark::State& state) {
    const ReducedImage reduced = ReduceColors(Drawing(), 256);
    size_t bytes = 0;
    for (auto _ : state) {
        MemorySink sink;
        GIFNONLZWCompress(sink, reduced.height, reduced.width, 8, reduced.indices.data(), false);
        bytes = sink.bytes.size();
        benchmark::DoNotOptimize(sink.bytes.data());
    }
    state.counters["data_bytes"] = double(bytes);
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(reduced.width) * reduced.height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_WriteGif_256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGif_256_Interlaced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGif_BW)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifCoderOnly)->Unit(benchmark::kMillisecond);
