// TIFF writing of a large drawing-like picture: white background, thin black
// lines, circles and rows of text-like strokes, 4000 x 3000 pixels.

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchPictures.h"
#include "ByteSink.h"
#include "Writers.h"

using namespace tovrin;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

void Line(Bitmap& b, int x0, int y0, int x1, int y1) { bench::DrawLine(b, x0, y0, x1, y1, Rgb{0, 0, 0}); }

Bitmap MakeDrawing(PixelFormat format) {
    Bitmap b(kWidth, kHeight, format);
    b.fill(Rgb{255, 255, 255});
    std::mt19937 rng(7);
    const auto uni = [&](int lo, int hi) { return lo + int(rng() % unsigned(hi - lo + 1)); };
    // Frame and a grid of walls.
    Line(b, 20, 20, kWidth - 21, 20);
    Line(b, 20, kHeight - 21, kWidth - 21, kHeight - 21);
    Line(b, 20, 20, 20, kHeight - 21);
    Line(b, kWidth - 21, 20, kWidth - 21, kHeight - 21);
    for (int i = 0; i < 120; ++i) {
        const int x = uni(40, kWidth - 40), y = uni(40, kHeight - 40);
        if (i & 1) Line(b, x, y, std::min(x + uni(100, 1500), kWidth - 30), y);
        else Line(b, x, y, x, std::min(y + uni(100, 1200), kHeight - 30));
    }
    // Diagonals and circles.
    for (int i = 0; i < 60; ++i)
        Line(b, uni(40, kWidth - 40), uni(40, kHeight - 40), uni(40, kWidth - 40), uni(40, kHeight - 40));
    for (int i = 0; i < 80; ++i) {
        const int cx = uni(100, kWidth - 100), cy = uni(100, kHeight - 100), r = uni(10, 90);
        int px = cx + r, py = cy;
        for (int a = 1; a <= 72; ++a) {
            const double t = a * 2 * 3.14159265358979 / 72;
            const int nx = cx + int(std::lround(r * std::cos(t))), ny = cy + int(std::lround(r * std::sin(t)));
            Line(b, px, py, nx, ny);
            px = nx, py = ny;
        }
    }
    // Rows of text: each glyph a few strokes in an 8 x 12 cell.
    for (int row = 0; row < 150; ++row) {
        const int y = uni(40, kHeight - 60), x0 = uni(40, kWidth - 700);
        const int glyphs = uni(8, 60);
        for (int g = 0; g < glyphs; ++g) {
            const int gx = x0 + g * 10;
            for (int s = 0; s < 3; ++s) Line(b, gx + uni(0, 7), y + uni(0, 11), gx + uni(0, 7), y + uni(0, 11));
        }
    }
    return b;
}

// libtiff's reading of the written file must give back the drawing's pixels.
bool ReadsBack(const std::vector<uint8_t>& bytes, const Bitmap& drawing) {
    const std::string path = "/tmp/tovrin_tiffbench_" + std::to_string(::getpid()) + ".tif";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    } else {
        return false;
    }
    bool ok = false;
    if (TIFF* tif = TIFFOpen(path.c_str(), "r")) {
        std::vector<uint32_t> rgba(size_t(kWidth) * kHeight);
        ok = TIFFReadRGBAImageOriented(tif, kWidth, kHeight, rgba.data(), ORIENTATION_TOPLEFT, 0);
        for (int y = 0; ok && y < kHeight; ++y)
            for (int x = 0; ok && x < kWidth; ++x) {
                const Rgb c = drawing.pixel(x, y);
                const uint32_t v = rgba[size_t(y) * kWidth + x];
                ok = TIFFGetR(v) == c.r && TIFFGetG(v) == c.g && TIFFGetB(v) == c.b;
            }
        TIFFClose(tif);
    }
    std::remove(path.c_str());
    return ok;
}

void WriteBench(benchmark::State& state, PixelFormat format, TIOTIFFCompression compression, int bits,
                int samples) {
    const Bitmap drawing = MakeDrawing(format);
    TIOParamsVals params;
    params.BitsPerSample = bits;
    params.SamplesPerPixel = samples;
    params.TIFF_Compression = compression;
    params.DpiX = params.DpiY = 96;
    std::vector<uint8_t> last;
    for (auto _ : state) {
        MemorySink sink;
        sink.bytes.reserve(1 << 20);
        WriteTiffStream(sink, drawing, params, {});
        benchmark::DoNotOptimize(sink.bytes.data());
        last.swap(sink.bytes);
    }
    const size_t size = last.size();
    if (!ReadsBack(last, drawing)) state.SkipWithError("libtiff does not read the file back to the drawing");
    state.counters["bytes"] = double(size);
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Group 4 from a 1-bit bitmap: the fax coder and the file layout alone.
void BM_G4_FromBilevel(benchmark::State& s) { WriteBench(s, PixelFormat::Mono1, ioTIFF_G4FAX, 1, 1); }
// Group 4 from the 24-bit drawing with the "B/W" choice: reduction to 1 bit included.
void BM_G4_FromColourDrawing(benchmark::State& s) { WriteBench(s, PixelFormat::Bgr24, ioTIFF_G4FAX, 1, 1); }
void BM_G3TwoD_FromBilevel(benchmark::State& s) { WriteBench(s, PixelFormat::Mono1, ioTIFF_G3FAX2D, 1, 1); }
void BM_PackBits_24bit(benchmark::State& s) { WriteBench(s, PixelFormat::Bgr24, ioTIFF_PACKBITS, 8, 3); }
void BM_Uncompressed_24bit(benchmark::State& s) { WriteBench(s, PixelFormat::Bgr24, ioTIFF_UNCOMPRESSED, 8, 3); }

}  // namespace

BENCHMARK(BM_G4_FromBilevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_G4_FromColourDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_G3TwoD_FromBilevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackBits_24bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uncompressed_24bit)->Unit(benchmark::kMillisecond);
