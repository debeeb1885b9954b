// Colour reduction of a drawing-sized bitmap (4000 x 3000): to 16 and 256
// colours and to 1 bit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "BenchPictures.h"
#include "ColorReduce.h"

using namespace tovrin;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

using bench::FillRect;

void Line(Bitmap& b, int x0, int y0, int x1, int y1, Rgb c) { bench::DrawLine(b, x0, y0, x1, y1, c); }

// White paper, a few filled areas and thousands of lines in 40 pen colours,
// like a rendered DXF plan. With `photo` an inserted 800 x 600 picture of
// smoothly varying colours adds tens of thousands of colours.
Bitmap Drawing(bool colored, bool photo) {
    Bitmap b(kWidth, kHeight, PixelFormat::Bgr24);
    b.fill(Rgb{255, 255, 255});
    std::mt19937 rng(42);
    std::vector<Rgb> pens;
    for (int i = 0; i < 40; ++i)
        pens.push_back(colored ? Rgb{uint8_t(rng() % 256), uint8_t(rng() % 256), uint8_t(rng() % 256)} : Rgb{});
    std::uniform_int_distribution<int> px(0, kWidth - 1), py(0, kHeight - 1);
    for (int i = 0; i < 6; ++i) {
        const int x = px(rng), y = py(rng);
        FillRect(b, x, y, x + 300 + i * 50, y + 200, pens[size_t(i)]);
    }
    for (int i = 0; i < 4000; ++i) {
        const int x = px(rng), y = py(rng);
        Line(b, x, y, x + int(rng() % 600) - 300, y + int(rng() % 600) - 300, pens[rng() % pens.size()]);
    }
    if (photo)
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                b.setPixel(1000 + x, 1000 + y,
                           Rgb{uint8_t(x * 255 / 799), uint8_t(y * 255 / 599),
                               uint8_t(128 + 100 * std::sin(x * 0.02) * std::cos(y * 0.03))});
    return b;
}

const Bitmap& ColouredDrawing() {
    static const Bitmap b = Drawing(true, false);
    return b;
}
const Bitmap& DrawingWithPicture() {
    static const Bitmap b = Drawing(true, true);
    return b;
}
const Bitmap& BlackAndWhiteDrawing() {
    static const Bitmap b = Drawing(false, false);
    return b;
}

void Reduce(benchmark::State& state, const Bitmap& (*source)()) {
    const Bitmap& b = source();
    const int colors = int(state.range(0));
    for (auto _ : state) {
        ReducedImage r = ReduceColors(b, colors);
        benchmark::DoNotOptimize(r.indices.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.width()) * b.height());
}

void OneBit(benchmark::State& state, const Bitmap& (*source)()) {
    const Bitmap& b = source();
    for (auto _ : state) {
        ReducedImage r = ReduceTo1Bit(b);
        benchmark::DoNotOptimize(r.indices.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.width()) * b.height());
}

}  // namespace

// 41 colours: median cut for 16, the exact palette for 256.
BENCHMARK_CAPTURE(Reduce, drawing, ColouredDrawing)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);
// Tens of thousands of colours: median cut on the histogram for 16, NeuQuant for 256.
BENCHMARK_CAPTURE(Reduce, drawing_with_picture, DrawingWithPicture)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);
// Coloured drawing: Bayer dither; black lines on white: the exact two-colour path.
BENCHMARK_CAPTURE(OneBit, dither, ColouredDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OneBit, two_colours, BlackAndWhiteDrawing)->Unit(benchmark::kMillisecond);
