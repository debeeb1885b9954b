// Painting a text-heavy and a hatch-heavy drawing into a 4000 x 3000 bitmap, and
// stretching a raster picture.
//
// Texts: 100 000 labels of 8 to 20 pixels, a fifth of them turned, every
// alignment. Hatches: 10 000 areas of 8 to 120 pixels, the five patterns, some
// boundaries with bulged segments. The text cache lives per thread: "warm" paints
// on a thread that painted before (a re-render), "cold" on a fresh thread.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "Drawing.h"
#include "PaintContext.h"
#include "Painters.h"
#include "RasterCanvas.h"
#include "RenderDrawing.h"

namespace {

using namespace tovrin;
using namespace tovrin::render;

struct Lcg {
    uint64_t s = 0x2545F4914F6CDD1DULL;
    double next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(s >> 11) / double(1ULL << 53);
    }
    double in(double lo, double hi) { return lo + (hi - lo) * next(); }
};

constexpr int kWidth = 4000, kHeight = 3000;
// World 10000 x 7500 units at 0.4 pixels per unit.
const PaintFrame kFrame{0, 7500, 0.4f, 0.4f};

dxf::Drawing& TextDrawing() {
    static dxf::Drawing d;
    static const bool built = [] {
        dxf::Layer l;
        l.name = dxf::DxfString("NOTES");
        l.color = 5;
        l.linetype = dxf::DxfString("Continuous");
        d.LayerList.Append(l);
        const dxf::DxfString layer("NOTES"), owner("NOBLOCK");
        const char* const words[] = {"Room", "Door D", "Kitchen", "W-", "Bath", "Level +", "Stair", "Hall"};
        const int hCodes[] = {0, 1, 2, 4};
        Lcg r;
        for (int i = 0; i < 100000; ++i) {
            dxf::Text1 t;
            t.layer = layer;
            t.ownerBlock = owner;
            t.x = t.alignX = float(r.in(0, 10000));
            t.y = t.alignY = float(r.in(0, 7500));
            t.height = float(r.in(20, 50));
            t.rotation = r.next() < 0.8 ? 0.0f : float(int(r.in(0, 12)) * 30);
            t.hAlign = hCodes[int(r.next() * 4)];
            t.vAlign = int(r.next() * 4);
            t.text = dxf::DxfString(std::string(words[int(r.next() * 8)]) + std::to_string(i % 1000));
            d.TextList.Append(t);
        }
        return true;
    }();
    (void)built;
    return d;
}

dxf::Drawing& HatchDrawing() {
    static dxf::Drawing d;
    static const bool built = [] {
        const dxf::DxfString layer("0"), owner("NOBLOCK");
        const float angles[] = {0, 45, 90, 135, 30};
        Lcg r;
        for (int i = 0; i < 10000; ++i) {
            dxf::Hatch h;
            h.layer = layer;
            h.ownerBlock = owner;
            h.color = 1 + i % 7;
            h.patternAngle = angles[i % 5];
            const float x = float(r.in(0, 9700)), y = float(r.in(0, 7200));
            const float w = float(r.in(20, 300)), ht = float(r.in(20, 300));
            const float bulge = r.next() < 0.3 ? 0.5f : 0.0f;
            h.vertices.SetLength(5);
            h.vertices[0] = {x, y, 0};
            h.vertices[1] = {x + w, y, bulge};
            h.vertices[2] = {x + w, y + ht, 0};
            h.vertices[3] = {x, y + ht, 0};
            h.vertices[4] = {x, y, 0};
            d.HatchList.Append(h);
        }
        return true;
    }();
    (void)built;
    return d;
}

void PaintTextsOnce(Bitmap& bitmap, const ProgramSettings& settings) {
    RasterCanvas canvas(bitmap);
    PaintContext ctx(TextDrawing(), settings, kFrame);
    PaintTexts(canvas, ctx);
}

void BM_PaintTexts100kWarm(benchmark::State& state) {
    ProgramSettings settings;
    Bitmap bitmap(kWidth, kHeight, PixelFormat::Bgr24);
    PaintTextsOnce(bitmap, settings);  // fills this thread's glyph cache
    for (auto _ : state) {
        bitmap.fill(Rgb{255, 255, 255});
        PaintTextsOnce(bitmap, settings);
        benchmark::DoNotOptimize(bitmap.data());
    }
}
BENCHMARK(BM_PaintTexts100kWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintTexts100kCold(benchmark::State& state) {
    ProgramSettings settings;
    TextDrawing();
    Bitmap bitmap(kWidth, kHeight, PixelFormat::Bgr24);
    for (auto _ : state) {
        bitmap.fill(Rgb{255, 255, 255});
        std::thread t([&] { PaintTextsOnce(bitmap, settings); });
        t.join();
        benchmark::DoNotOptimize(bitmap.data());
    }
}
BENCHMARK(BM_PaintTexts100kCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintHatches10k(benchmark::State& state) {
    ProgramSettings settings;
    HatchDrawing();
    Bitmap bitmap(kWidth, kHeight, PixelFormat::Bgr24);
    for (auto _ : state) {
        bitmap.fill(Rgb{255, 255, 255});
        RasterCanvas canvas(bitmap);
        PaintContext ctx(HatchDrawing(), settings, kFrame);
        PaintHatches(canvas, ctx);
        benchmark::DoNotOptimize(bitmap.data());
    }
}
BENCHMARK(BM_PaintHatches10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scanned 8000 x 6000 sheet shrunk to 4000 x 3000, and a 2000 x 1500 picture
// enlarged to it.
void BM_StretchSource(benchmark::State& state) {
    const int sw = int(state.range(0)), sh = sw * 3 / 4;
    Bitmap src(sw, sh, PixelFormat::Bgr24);
    src.fill(Rgb{255, 255, 255});
    for (int y = 0; y < sh; y += 37)
        for (int x = 0; x < sw; ++x) src.setPixel(x, y, Rgb{0, 0, 0});
    Bitmap out(kWidth, kHeight, PixelFormat::Bgr24);
    for (auto _ : state) {
        StretchSourceImage(src, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_StretchSource)->Arg(8000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
