// Load throughput of the DXF reader on a synthetic drawing generated at run time,
// next to a plain line-counting pass over the same bytes.
//
//   bench_DxfLoadBench [benchmark flags]      runs the benchmarks
//   bench_DxfLoadBench --write FILE           writes the synthetic drawing
//   bench_DxfLoadBench --peak FILE            loads FILE once, prints time and peak memory
//
// TOVRIN_BENCH_DXF_MB sets the size of the generated drawing (default 100).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "Drawing.h"
#include "DxfReader.h"
#include "../support/SyntheticDxf.h"

using namespace tovrin::dxf;

namespace {

size_t TargetBytes() {
    const char* mb = std::getenv("TOVRIN_BENCH_DXF_MB");
    const double m = mb ? std::atof(mb) : 100.0;
    return size_t((m > 0 ? m : 100.0) * 1024 * 1024);
}

const std::string& Synthetic() {
    static const std::string text = tovrin::bench::GenerateSyntheticDxf(TargetBytes());
    return text;
}

bool gFileWritten = false;

const std::string& SyntheticFile() {
    static const std::string path = [] {
        gFileWritten = true;
        const auto p = std::filesystem::temp_directory_path() /
                       ("tovrin_bench_" + std::to_string(::getpid()) + ".dxf");
        std::ofstream(p, std::ios::binary) << Synthetic();
        return p.string();
    }();
    return path;
}

// The plain pass the reader is measured against: what `wc -l` does.
int64_t CountNewlines(std::string_view text) { return std::count(text.begin(), text.end(), '\n'); }

void BM_LineCountWordwise(benchmark::State& state) {
    const std::string& text = Synthetic();
    for (auto _ : state) benchmark::DoNotOptimize(CountLines(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_LineCount(benchmark::State& state) {
    const std::string& text = Synthetic();
    for (auto _ : state) benchmark::DoNotOptimize(CountNewlines(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_LoadFromMemory(benchmark::State& state) {
    const std::string& text = Synthetic();
    Drawing d;
    for (auto _ : state) {
        LoadDxfText(d, text, "synthetic.dxf");
        benchmark::DoNotOptimize(d.LineList.count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["entities"] = double(d.LineList.count() + d.LwpolyList.count() + d.ArcList.count() +
                                        d.CircleList.count() + d.TextList.count() + d.InsertList.count() +
                                        d.PolylineList.count() + d.HatchList.count() + d.DfaceList.count());
}

void BM_LoadDrawingFile(benchmark::State& state) {
    const std::string& path = SyntheticFile();
    Drawing d;
    for (auto _ : state) {
        LoadDrawing(d, path);
        benchmark::DoNotOptimize(d.LineList.count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Synthetic().size()));
}

BENCHMARK(BM_LineCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineCountWordwise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDrawingFile)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        std::ofstream(argv[2], std::ios::binary) << Synthetic();
        std::cout << "wrote " << Synthetic().size() << " bytes to " << argv[2] << "\n";
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) {
        const auto size = std::filesystem::file_size(argv[2]);
        const long before = PeakKiB();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = CpuSeconds();
        Drawing d;
        LoadDrawing(d, argv[2]);
        const double cpu = CpuSeconds() - c0;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const long peak = PeakKiB();
        std::printf("file %.1f MB, load %.3f s wall, %.3f s CPU (%.0f MB/s), peak RSS %.1f MB "
                    "(%.2fx the file; %.1f MB before)\n",
                    double(size) / 1e6, s, cpu, double(size) / 1e6 / cpu, peak / 1024.0,
                    peak * 1024.0 / double(size), before / 1024.0);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gFileWritten) std::filesystem::remove(SyntheticFile());
    return 0;
}
