// JPEG and PNG encode times for a drawing-sized picture, written to memory.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchPictures.h"
#include "ByteSink.h"
#include "Writers.h"

using namespace tovrin;

namespace {

const Bitmap& Drawing() {
    static const Bitmap bmp = bench::DrawingLikePicture(12345);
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
