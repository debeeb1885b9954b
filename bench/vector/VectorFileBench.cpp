// PDF and SVG files of the large synthetic drawing (TOVRIN_BENCH_MB megabytes of
// DXF, default 100, all nine entity kinds), at the picture size of a
// 4000 × 3000 render, written to a temporary folder; and the same drawing
// through the vector surface onto a 4000 × 3000 image, for the surface's own cost.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>

#include "../support/SyntheticDxf.h"
#include "Drawing.h"
#include "PainterCanvas.h"
#include "PictureGeometry.h"
#include "RenderDrawing.h"
#include "VectorFile.h"

namespace {

namespace fs = std::filesystem;
using namespace tovrin;

size_t TargetBytes() {
    const char* mb = std::getenv("TOVRIN_BENCH_MB");
    return size_t(mb ? std::max(1, std::atoi(mb)) : 100) << 20;
}

const dxf::Drawing& LoadedDrawing() {
    static dxf::Drawing drawing;
    static const bool loaded = [] {
        dxf::LoadDxfText(drawing, bench::GenerateSyntheticDxf(TargetBytes()), "synthetic.dxf");
        return true;
    }();
    (void)loaded;
    return drawing;
}

ProgramSettings Settings() {
    ProgramSettings s;
    s.SizeMode = 3;
    s.TargetWidth = 4000;
    s.TargetHeight = 3000;
    return s;
}

void WriteFile(benchmark::State& state, vector::VectorFormat format, const char* name) {
    vector::EnsureGuiApplication();
    const dxf::Drawing& drawing = LoadedDrawing();
    const std::string path = (fs::temp_directory_path() / name).string();
    for (auto _ : state) vector::WriteVectorFile(path, format, drawing, Settings(), {}, "bench");
    state.counters["MB"] = double(fs::file_size(path)) / (1 << 20);
    fs::remove(path);
}

void BM_Pdf(benchmark::State& state) {
    WriteFile(state, vector::VectorFormat::Pdf, "tovrin_bench_vector.pdf");
}
void BM_Svg(benchmark::State& state) {
    WriteFile(state, vector::VectorFormat::Svg, "tovrin_bench_vector.svg");
}

void BM_SurfaceOnImage(benchmark::State& state) {
    vector::EnsureGuiApplication();
    const dxf::Drawing& drawing = LoadedDrawing();
    const ProgramSettings settings = Settings();
    const vector::PictureGeometry g = vector::PictureGeometryFor(drawing, settings);
    QImage image(g.width, g.height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        vector::TPainterCanvas canvas(painter, g.width, g.height);
        render::PaintLists(
            canvas, drawing, settings,
            render::PaintFrame{g.window.WindowMinX, g.window.WindowMaxY, g.scaleX, g.scaleY});
    }
}

BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Svg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SurfaceOnImage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
