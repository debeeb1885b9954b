// Load and paint of a large synthetic drawing, reported separately.
//
// The drawing is generated once per run: about TOVRIN_BENCH_MB megabytes (default
// 100) of LINE, CIRCLE, ARC, LWPOLYLINE and INSERT entities spread over a
// 10000 x 7500 unit area room by room, short entities as in real plans, five
// blocks. Paint
// renders it into a 4000 x 3000 bitmap.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Drawing.h"
#include "RenderDrawing.h"

namespace {

namespace fs = std::filesystem;

struct Lcg {
    uint64_t s = 0x2545F4914F6CDD1DULL;
    double next() {  // [0, 1)
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(s >> 11) / double(1ULL << 53);
    }
    double in(double lo, double hi) { return lo + (hi - lo) * next(); }
};

void Pair(std::string& out, int code, double v) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%d\n%.4f\n", code, v);
    out.append(buf, size_t(n));
}

void PairInt(std::string& out, int code, int v) {
    out += std::to_string(code);
    out += '\n';
    out += std::to_string(v);
    out += '\n';
}

void Pair(std::string& out, int code, const char* v) {
    out += std::to_string(code);
    out += '\n';
    out += v;
    out += '\n';
}

const char* const kLayers[] = {"WALLS", "DOORS", "NOTES", "FURN", "GRID"};
const char* const kLinetypes[] = {"BYLAYER", "BYLAYER", "BYLAYER", "DASHED", "DASHDOT"};

void Common(std::string& out, Lcg& r) {
    Pair(out, 8, kLayers[int(r.next() * 5)]);
    Pair(out, 6, kLinetypes[int(r.next() * 5)]);
    if (r.next() < 0.3) PairInt(out, 62, int(r.in(1, 255)));
}

void Entity(std::string& out, Lcg& r, double cx, double cy, double size) {
    const double k = r.next();
    if (k < 0.5) {
        Pair(out, 0, "LINE");
        Common(out, r);
        Pair(out, 10, cx);
        Pair(out, 20, cy);
        Pair(out, 11, cx + r.in(-size, size));
        Pair(out, 21, cy + r.in(-size, size));
    } else if (k < 0.65) {
        Pair(out, 0, "CIRCLE");
        Common(out, r);
        Pair(out, 10, cx);
        Pair(out, 20, cy);
        Pair(out, 40, r.in(0.5, size));
    } else if (k < 0.8) {
        Pair(out, 0, "ARC");
        Common(out, r);
        Pair(out, 10, cx);
        Pair(out, 20, cy);
        Pair(out, 40, r.in(0.5, size));
        Pair(out, 50, r.in(0, 360));
        Pair(out, 51, r.in(0, 360));
    } else {
        Pair(out, 0, "LWPOLYLINE");
        Common(out, r);
        PairInt(out, 90, 5);
        PairInt(out, 70, r.next() < 0.5 ? 1 : 0);
        if (r.next() < 0.2) Pair(out, 43, r.in(0, 2));
        for (int i = 0; i < 5; ++i) {
            Pair(out, 10, cx + r.in(-size, size));
            Pair(out, 20, cy + r.in(-size, size));
            if (r.next() < 0.3) Pair(out, 42, r.in(-1, 1));
        }
    }
}

std::string Generate(size_t bytes) {
    Lcg r;
    std::string out;
    out.reserve(bytes + (1 << 20));
    Pair(out, 0, "SECTION");
    Pair(out, 2, "HEADER");
    Pair(out, 9, "$EXTMIN");
    Pair(out, 10, 0.0);
    Pair(out, 20, 0.0);
    Pair(out, 9, "$EXTMAX");
    Pair(out, 10, 10000.0);
    Pair(out, 20, 7500.0);
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "SECTION");
    Pair(out, 2, "TABLES");
    Pair(out, 0, "TABLE");
    Pair(out, 2, "LAYER");
    for (int i = 0; i < 5; ++i) {
        Pair(out, 0, "LAYER");
        Pair(out, 2, kLayers[i]);
        PairInt(out, 62, i + 1);
        Pair(out, 6, i == 1 ? "DASHED" : "CONTINUOUS");
    }
    Pair(out, 0, "ENDTAB");
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "SECTION");
    Pair(out, 2, "BLOCKS");
    for (int b = 0; b < 5; ++b) {
        Pair(out, 0, "BLOCK");
        Pair(out, 8, "0");
        const std::string name = "B" + std::to_string(b);
        Pair(out, 2, name.c_str());
        Pair(out, 10, 0.0);
        Pair(out, 20, 0.0);
        for (int i = 0; i < 6; ++i) Entity(out, r, r.in(-5, 5), r.in(-5, 5), 5);
        Pair(out, 0, "ENDBLK");
    }
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "SECTION");
    Pair(out, 2, "ENTITIES");
    // Like a plan: room after room, row by row, twenty entities a room; further
    // passes over the rooms until the size is reached.
    while (out.size() < bytes) {
        for (int row = 0; row < 75 && out.size() < bytes; ++row) {
            for (int col = 0; col < 100 && out.size() < bytes; ++col) {
                for (int i = 0; i < 20; ++i) {
                    const double cx = col * 100 + r.in(0, 100), cy = row * 100 + r.in(0, 100);
                    if (r.next() < 0.05) {
                        Pair(out, 0, "INSERT");
                        Pair(out, 8, "0");
                        const std::string name = "B" + std::to_string(int(r.next() * 5));
                        Pair(out, 2, name.c_str());
                        Pair(out, 10, cx);
                        Pair(out, 20, cy);
                        Pair(out, 41, r.in(0.5, 2));
                        Pair(out, 42, r.in(0.5, 2));
                        Pair(out, 50, r.in(0, 360));
                    } else {
                        Entity(out, r, cx, cy, 25);
                    }
                }
            }
        }
    }
    Pair(out, 0, "ENDSEC");
    Pair(out, 0, "EOF");
    return out;
}

const std::string& DrawingFile() {
    static const std::string path = [] {
        const char* mb = std::getenv("TOVRIN_BENCH_MB");
        const size_t bytes = size_t(mb ? std::max(1, std::atoi(mb)) : 100) << 20;
        std::string p = (fs::temp_directory_path() / ("tovrin_bench_render2_" + std::to_string(bytes >> 20) + "MB.dxf")).string();
        // Generated once; later runs reuse the file.
        if (!fs::exists(p)) {
            std::ofstream(p + ".tmp", std::ios::binary) << Generate(bytes);
            fs::rename(p + ".tmp", p);
        }
        return p;
    }();
    return path;
}

tovrin::dxf::Drawing& LoadedDrawing() {
    static tovrin::dxf::Drawing d;
    static bool loaded = false;
    if (!loaded) {
        tovrin::dxf::LoadDrawing(d, DrawingFile());
        loaded = true;
    }
    return d;
}

void BM_Load(benchmark::State& state) {
    const std::string& file = DrawingFile();
    state.counters["MB"] = double(fs::file_size(file)) / (1 << 20);
    // The figure includes freeing the drawing again (about a million records);
    // that part is also reported on its own.
    double freeSeconds = 0;
    for (auto _ : state) {
        auto d = std::make_unique<tovrin::dxf::Drawing>();
        tovrin::dxf::LoadDrawing(*d, file);
        benchmark::DoNotOptimize(d->LineList.count());
        const auto t0 = std::chrono::steady_clock::now();
        d.reset();
        freeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["free_ms"] = 1000 * freeSeconds / double(state.iterations());
}

void BM_Paint4000x3000(benchmark::State& state) {
    const tovrin::dxf::Drawing& d = LoadedDrawing();
    tovrin::ProgramSettings settings;
    settings.SizeMode = 4;  // exactly 4000 x 3000
    settings.TargetWidth = 4000;
    settings.TargetHeight = 3000;
    tovrin::render::RenderState rs;
    tovrin::Bitmap bitmap;
    for (auto _ : state) {
        tovrin::render::RenderDrawing(d, settings, rs, bitmap, 4000, 3000);
        benchmark::DoNotOptimize(bitmap.data());
    }
    // TOVRIN_BENCH_DUMP=FILE keeps the painted pixels, to compare two builds byte for byte.
    if (const char* dump = std::getenv("TOVRIN_BENCH_DUMP")) {
        std::ofstream out(dump, std::ios::binary);
        for (int y = 0; y < bitmap.height(); ++y)
            out.write(reinterpret_cast<const char*>(bitmap.row(y)), std::streamsize(bitmap.width()) * 3);
    }
    state.counters["entities"] = double(d.LineList.count() + d.CircleList.count() + d.ArcList.count() +
                                        d.LwpolyList.count() + d.InsertList.count());
    state.counters["width"] = bitmap.width();
    state.counters["height"] = bitmap.height();
}

}  // namespace

// Wall time: the paint runs on two threads for a bitmap this large, and the time
// of the calling thread alone would leave out the other.
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Paint4000x3000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
