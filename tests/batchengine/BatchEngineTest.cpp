// The engine on real files: a mixed list of drawings and pictures, several
// output formats and parameter sets, files that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BatchEngine.h"
#include "BatchTestFiles.h"
#include "Drawing.h"
#include "RenderDrawing.h"
#include "TempDir.h"

namespace tovrin::batchengine {
namespace {

namespace fs = std::filesystem;
using tovrin::test::TempDir;
using namespace tovrin::batchengine::test;

using Folder = std::map<std::string, std::string>;  // file name -> bytes

Folder ReadFolder(const fs::path& dir) {
    Folder files;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.is_directory()) {
            files[e.path().filename().string() + "/"];
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

bool HasTemporaryFile(const Folder& f) {
    return std::any_of(f.begin(), f.end(),
                       [](const auto& kv) { return kv.first.starts_with(".tovrin-"); });
}

struct Input {
    const char* name;
    const char* outExt;  // the output format this input is written in
    bool fails;
};

// The mixed list, in list order. Outputs cycle through the formats; one output
// extension has no writer.
// clang-format off
const Input kInputs[] = {
    {"plan.dxf", ".png", false},    // large enough to be painted in two bands by default
    {"small.dxf", ".jpg", false},
    {"comma.dxf", ".tif", false},   // numbers with a decimal comma
    {"loose.dxf", ".gif", false},   // entities outside any section
    {"photo.png", ".bmp", false},
    {"scan.pbm", ".pcx", false},    // black and white
    {"broken.dxf", ".tga", true},   // a value that is not a number
    {"missing.dxf", ".ppm", true},  // not there
    {"photo.tif", ".tga", false},
    {"sample.dxf", ".pgm", false},
    {"wide.dxf", ".pbm", false},
    {"PLAN2.DXF", ".JPG", false},
    {"plan.dxf", ".xyz", true},     // no writer for the extension
    {"small.dxf", ".gif", false},
};
// clang-format on

class BatchEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TImageIO::InstallGifEncoder();
        inputs_ = new TempDir("tovrin_batch_in");
        const TempDir& in = *inputs_;
        WriteText(in / "plan.dxf", PlanDxf(12, 1));
        WriteText(in / "small.dxf", PlanDxf(2, 2));
        WriteText(in / "comma.dxf", PlanDxf(5, 3, ','));
        WriteText(in / "loose.dxf", LooseEntitiesDxf());
        WritePicture(in / "photo.png", PhotoBitmap(300, 200));
        WritePicture(in / "scan.pbm", ScanBitmap(320, 240));
        WriteText(in / "broken.dxf",
                  "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1.5\n20\nabc\n0\nEOF\n");
        WritePicture(in / "photo.tif", PhotoBitmap(160, 120));
        fs::copy_file(fs::path(TOVRIN_SAMPLES_DIR) / "sample.dxf", in / "sample.dxf");
        WriteText(in / "wide.dxf", PlanDxf(3, 4));
        WriteText(in / "PLAN2.DXF", PlanDxf(7, 5));
    }
    static void TearDownTestSuite() {
        delete inputs_;
        inputs_ = nullptr;
    }

    static std::vector<BatchJob> Jobs(const TempDir& out) {
        std::vector<BatchJob> jobs;
        int i = 0;
        for (const Input& in : kInputs) {
            const std::string stem = fs::path(in.name).stem().string();
            jobs.push_back(
                {*inputs_ / in.name, out / (std::to_string(i++) + "_" + stem + in.outExt)});
        }
        return jobs;
    }

    static BatchSettings Settings() {
        BatchSettings s;
        s.settings.SizeMode = 3;
        s.settings.TargetWidth = 1500;
        s.settings.TargetHeight = 1300;
        s.settings.DpiX = 150;
        s.settings.DpiY = 300;
        return s;
    }

    static std::vector<BatchResult> Run(const std::vector<BatchJob>& jobs, const BatchSettings& s,
                                        unsigned workers, BatchSummary* summary = nullptr) {
        std::vector<BatchResult> results;
        BatchCallbacks cb;
        cb.onResult = [&](const BatchResult& r) { results.push_back(r); };
        BatchOptions options;
        options.workers = workers;
        const BatchSummary sum = RunBatch(jobs, s, cb, options);
        if (summary) *summary = sum;
        return results;
    }

    static TempDir* inputs_;
};

TempDir* BatchEngineTest::inputs_ = nullptr;

// The plain way, one file after another on this thread, each rendered with the
// renderer's default painting (two threads for big pictures).
void ConvertDirectly(const std::vector<BatchJob>& jobs, const BatchSettings& s) {
    for (const BatchJob& job : jobs) {
        try {
            dxf::Drawing drawing;
            dxf::LoadDrawing(drawing, job.input);
            ProgramSettings settings = s.settings;
            render::RenderState state;
            Bitmap bitmap;
            render::RenderDrawing(drawing, settings, state, bitmap, s.viewWidth, s.viewHeight);
            TImageIO io;
            io.Params = s.params;
            io.Params.DpiX = settings.DpiX;
            io.Params.DpiY = settings.DpiY;
            io.AttachBitmap(&bitmap);
            io.SaveToFile(job.output);
        } catch (const std::exception&) {
            // the engine must fail on the same files; the folders are compared
        }
    }
}

struct ParamSet {
    const char* what;
    int bitsPerSample;
    int samplesPerPixel;
    TIOTIFFCompression tiff;
};

const ParamSet kParamSets[] = {
    {"colour", 8, 3, ioTIFF_PACKBITS},
    {"16 colours", 4, 1, ioTIFF_UNCOMPRESSED},
    {"black and white", 1, 1, ioTIFF_G4FAX},
};

TEST_F(BatchEngineTest, OutputsAreTheSameWithOneAndWithManyWorkersInAnyOrder) {
    for (const ParamSet& p : kParamSets) {
        SCOPED_TRACE(p.what);
        BatchSettings s = Settings();
        s.params.BitsPerSample = p.bitsPerSample;
        s.params.SamplesPerPixel = p.samplesPerPixel;
        s.params.TIFF_Compression = p.tiff;

        TempDir one, many, reversed, direct;
        const std::vector<BatchJob> oneJobs = Jobs(one), manyJobs = Jobs(many);
        std::vector<BatchJob> reversedJobs = Jobs(reversed);
        std::reverse(reversedJobs.begin(), reversedJobs.end());

        const std::vector<BatchResult> oneResults = Run(oneJobs, s, 1);
        const std::vector<BatchResult> manyResults = Run(manyJobs, s, 4);
        Run(reversedJobs, s, 1);  // every file after other files than before
        ConvertDirectly(Jobs(direct), s);

        const Folder expected = ReadFolder(direct.path());
        size_t ok = 0;
        for (const Input& in : kInputs) ok += !in.fails;
        ASSERT_EQ(expected.size(), ok);
        for (const auto* dir : {&one, &many, &reversed}) {
            const Folder got = ReadFolder(dir->path());
            ASSERT_EQ(got.size(), expected.size()) << dir->str();
            for (const auto& [name, bytes] : expected) {
                ASSERT_TRUE(got.count(name)) << name << " missing in " << dir->str();
                EXPECT_TRUE(got.at(name) == bytes) << name << " differs in " << dir->str();
            }
        }
        ASSERT_EQ(oneResults.size(), manyResults.size());
        for (size_t i = 0; i < oneResults.size(); ++i) {
            const BatchResult &a = oneResults[i], &b = manyResults[i];
            EXPECT_EQ(a.ok, b.ok) << i;
            EXPECT_EQ(a.width, b.width) << i;
            EXPECT_EQ(a.height, b.height) << i;
            EXPECT_EQ(a.window, b.window) << i;
            EXPECT_EQ(a.scaleX, b.scaleX) << i;
            EXPECT_EQ(a.skipped, b.skipped) << i;
        }
    }
}

TEST_F(BatchEngineTest, ResultsComeInListOrderWithEachFailureNamed) {
    TempDir out;
    const std::vector<BatchJob> jobs = Jobs(out);
    BatchSummary summary;
    const std::vector<BatchResult> results = Run(jobs, Settings(), 3, &summary);
    ASSERT_EQ(results.size(), jobs.size());
    for (size_t i = 0; i < results.size(); ++i) {
        const BatchResult& r = results[i];
        SCOPED_TRACE(jobs[i].input + " -> " + jobs[i].output);
        EXPECT_EQ(r.index, i);
        EXPECT_EQ(r.input, jobs[i].input);
        EXPECT_EQ(r.output, jobs[i].output);
        EXPECT_EQ(r.ok, !kInputs[i].fails);
        EXPECT_EQ(fs::exists(r.output), r.ok);
        if (r.ok) {
            EXPECT_TRUE(r.error.empty());
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
        } else {
            EXPECT_TRUE(r.error.starts_with(jobs[i].input + ":")) << r.error;
        }
    }
    EXPECT_NE(results[6].error.find("is not a valid"), std::string::npos) << results[6].error;
    EXPECT_NE(results[7].error.find("The file doesn't exist."), std::string::npos)
        << results[7].error;
    EXPECT_NE(results[12].error.find("no writer for the extension \".xyz\""), std::string::npos)
        << results[12].error;
    EXPECT_EQ(results[0].skipped, std::vector<std::string>{"DIMENSION"});
    EXPECT_EQ(summary.failed, 3u);
    EXPECT_EQ(summary.converted, jobs.size() - 3);
    EXPECT_EQ(summary.notStarted, 0u);
    EXPECT_FALSE(HasTemporaryFile(ReadFolder(out.path())));
}

TEST_F(BatchEngineTest, TheReportDescribesTheRenderedPicture) {
    TempDir out;
    const std::vector<BatchJob> jobs = Jobs(out);
    const BatchSettings s = Settings();
    const std::vector<BatchResult> results = Run({jobs[0], jobs[4]}, s, 2);
    ASSERT_EQ(results.size(), 2u);
    for (const BatchResult& r : results) {
        dxf::Drawing drawing;
        dxf::LoadDrawing(drawing, r.input);
        ProgramSettings settings = s.settings;
        render::RenderState state;
        Bitmap bitmap;
        render::RenderDrawing(drawing, settings, state, bitmap, s.viewWidth, s.viewHeight);
        EXPECT_EQ(r.width, bitmap.width()) << r.input;
        EXPECT_EQ(r.height, bitmap.height()) << r.input;
        EXPECT_EQ(r.window, state.window) << r.input;
        EXPECT_EQ(r.scaleX, state.view.ScaleX) << r.input;
        EXPECT_EQ(r.scaleY, state.view.ScaleY) << r.input;

        TImageIO io;
        Bitmap written;
        io.AttachBitmap(&written);
        io.LoadFromFile(r.output);
        EXPECT_EQ(io.Params.DpiX, 150) << r.output;
        EXPECT_EQ(io.Params.DpiY, 300) << r.output;
    }
}

TEST_F(BatchEngineTest, SizeModeZeroFitsIntoTheViewSize) {
    TempDir out;
    BatchSettings s = Settings();
    s.settings.SizeMode = 0;
    s.viewWidth = 320;
    s.viewHeight = 200;
    const std::vector<BatchResult> results = Run({Jobs(out)[0]}, s, 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].width == 320 || results[0].height == 200)
        << results[0].width << " x " << results[0].height;
    EXPECT_LE(results[0].width, 320);
    EXPECT_LE(results[0].height, 200);
}

TEST_F(BatchEngineTest, StopLeavesOnlyCompleteOutputsOfTheStartedFiles) {
    for (unsigned workers : {1u, 2u}) {
        SCOPED_TRACE(workers);
        TempDir out;
        const std::vector<BatchJob> jobs = Jobs(out);
        std::atomic<bool> stop{false};
        std::vector<BatchResult> results;
        BatchCallbacks cb;
        cb.onResult = [&](const BatchResult& r) {
            results.push_back(r);
            stop = true;
        };
        BatchOptions options;
        options.workers = workers;
        options.stop = &stop;
        const BatchSummary s = RunBatch(jobs, Settings(), cb, options);

        ASSERT_GE(results.size(), 1u);
        EXPECT_EQ(s.notStarted, jobs.size() - results.size());
        const Folder files = ReadFolder(out.path());
        EXPECT_FALSE(HasTemporaryFile(files));
        size_t written = 0;
        for (size_t i = 0; i < jobs.size(); ++i) {
            const bool delivered = i < results.size();
            if (delivered) {
                EXPECT_EQ(results[i].index, i);
            }
            const bool expectFile = delivered && results[i].ok;
            written += expectFile;
            EXPECT_EQ(files.count(fs::path(jobs[i].output).filename().string()),
                      expectFile ? 1u : 0u)
                << i;
        }
        EXPECT_EQ(files.size(), written);
    }
}

TEST_F(BatchEngineTest, StopBeforeTheRunWritesNothing) {
    TempDir out;
    std::atomic<bool> stop{true};
    BatchOptions options;
    options.stop = &stop;
    int calls = 0;
    BatchCallbacks cb;
    cb.onResult = [&](const BatchResult&) { ++calls; };
    const BatchSummary s = RunBatch(Jobs(out), Settings(), cb, options);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.notStarted, std::size(kInputs));
    EXPECT_TRUE(ReadFolder(out.path()).empty());
}

TEST_F(BatchEngineTest, AFailedWriteLeavesNoFileAndTheRunGoesOn) {
    TempDir out;
    std::vector<BatchJob> jobs = Jobs(out);
    // The output names a folder: the temporary file is written, the rename fails.
    fs::create_directory(jobs[1].output);
    jobs[2].output = out / "no-such-folder/x.png";
    const std::vector<BatchResult> results =
        Run({jobs[0], jobs[1], jobs[2], jobs[3]}, Settings(), 2);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_FALSE(results[1].ok);
    EXPECT_NE(results[1].error.find(jobs[1].output), std::string::npos) << results[1].error;
    EXPECT_FALSE(results[2].ok);
    EXPECT_NE(results[2].error.find("x.png"), std::string::npos) << results[2].error;
    EXPECT_TRUE(results[3].ok);
    EXPECT_TRUE(fs::is_directory(jobs[1].output));
    EXPECT_FALSE(HasTemporaryFile(ReadFolder(out.path())));
}

TEST_F(BatchEngineTest, OneThreadPaintsTheSamePixelsAsTwo) {
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, *inputs_ / "plan.dxf");
    const BatchSettings s = Settings();
    Bitmap two, one;
    for (auto [bitmap, threads] :
         {std::pair{&two, render::PaintThreads::Auto}, {&one, render::PaintThreads::One}}) {
        ProgramSettings settings = s.settings;
        render::RenderState state;
        render::RenderDrawing(drawing, settings, state, *bitmap, 0, 0, threads);
    }
    ASSERT_GT(render::PaintSplitRow(two.width(), two.height()), 0)
        << "the default paints this on one thread";
    EXPECT_TRUE(one == two);
}

}  // namespace
}  // namespace tovrin::batchengine
