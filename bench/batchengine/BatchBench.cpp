// A batch of drawings converted to PNG with one worker and with two, and the
// speed-up between them.
//
// The drawings are generated once (TOVRIN_BENCH_BATCH_FILES of them, default
// 200, from 0.5 to 5 MB in steps, sizes mixed along the list) into a folder under
// the temporary directory and reused by later runs. Each is rendered 2000 pixels
// wide (TOVRIN_BENCH_BATCH_WIDTH) and written as PNG with the default parameters.
// The times are wall times, best of the repetitions; the load average is printed
// with them, since a busy machine has fewer cores to give.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../support/SyntheticDxf.h"
#include "BatchEngine.h"
#include "BatchNames.h"

namespace {

namespace fs = std::filesystem;
using namespace tovrin;
using namespace tovrin::batchengine;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

// Sizes from 0.5 to 5 MB, spread evenly; consecutive files are far apart in size,
// as in a real list, so no worker gets all the large ones.
size_t FileBytes(int i, int count) {
    const int slot = int((int64_t(i) * 97) % count);
    const double mb = 0.5 + 4.5 * slot / std::max(1, count - 1);
    return size_t(mb * 1024 * 1024);
}

const std::vector<std::string>& Inputs() {
    static const std::vector<std::string> inputs = [] {
        const int count = EnvInt("TOVRIN_BENCH_BATCH_FILES", 200);
        const fs::path dir = fs::temp_directory_path() / "tovrin_bench_batch_v1";
        fs::create_directories(dir);
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "drawing%03d.dxf", i);
            const fs::path p = dir / name;
            const size_t bytes = FileBytes(i, count);
            // A file from an earlier run is kept when it has this size (the
            // generator stops at the first entity past it).
            std::error_code ec;
            const auto have = fs::file_size(p, ec);
            if (ec || have < bytes || have > bytes + 4096) {
                const fs::path tmp = p.string() + ".tmp";
                std::ofstream(tmp, std::ios::binary)
                    << bench::GenerateSyntheticDxf(bytes, uint32_t(1000 + i));
                fs::rename(tmp, p);
            }
            files.push_back(p.string());
        }
        return files;
    }();
    return inputs;
}

double LoadAverage() {
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::map<int, double> gBest;  // workers -> best wall seconds

void BM_BatchToPng(benchmark::State& state) {
    const int workers = int(state.range(0));
    const std::vector<std::string>& inputs = Inputs();
    const fs::path out =
        fs::temp_directory_path() / ("tovrin_bench_batch_out_" + std::to_string(::getpid()));
    fs::create_directories(out);
    const std::vector<BatchJob> jobs = MakeBatchJobs(inputs, out.string(), 4);  // PNG

    BatchSettings settings;
    settings.settings.SizeMode = 1;
    settings.settings.TargetWidth = EnvInt("TOVRIN_BENCH_BATCH_WIDTH", 2000);
    BatchOptions options;
    options.workers = unsigned(workers);

    const double loadBefore = LoadAverage();
    size_t failed = 0;
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu0 = CpuSeconds();
        const BatchSummary s = RunBatch(jobs, settings, {}, options);
        cpu = CpuSeconds() - cpu0;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(wall);
        failed += s.failed;
        auto [it, fresh] = gBest.emplace(workers, wall);
        if (!fresh) it->second = std::min(it->second, wall);
    }
    fs::remove_all(out);
    state.counters["files"] = double(jobs.size());
    state.counters["failed"] = double(failed);
    state.counters["cpu_s"] = cpu;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = LoadAverage();
}

BENCHMARK(BM_BatchToPng)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Inputs();  // generated before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gBest.count(1) && gBest.count(2))
        std::printf("speed-up, 2 workers against 1: %.2fx (best %.2f s against %.2f s)\n",
                    gBest[1] / gBest[2], gBest[2], gBest[1]);
    return 0;
}
