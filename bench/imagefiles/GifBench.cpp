// GIF write times for a drawing-sized picture (4000 x 3000), written to memory:
// the whole writer (colour reduction included) and the run-length coder alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

#include "BenchPictures.h"
#include "ByteSink.h"
#include "ColorReduce.h"
#include "GifCoder.h"
#include "ImageIO.h"
#include "Writers.h"

using namespace tovrin;

namespace {

const Bitmap& Drawing() {
    static const Bitmap bmp = bench::DrawingLikePicture(4711);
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
