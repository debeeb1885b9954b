// tovrindxf-convert: renders drawings (and re-renders raster files) to raster
// image files through the batch engine, or draws them into PDF and SVG files,
// one file or many into one folder.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <new>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "BatchEngine.h"
#include "Cli.h"
#include "ConvertNames.h"
#include "ConvertOptions.h"
#include "ConvertVector.h"
#include "Drawing.h"
#include "ImageIO.h"
#include "ParamOptions.h"
#include "ProgressLine.h"

namespace tovrin::cli {

namespace {

namespace fs = std::filesystem;
using batchengine::BatchJob;
using batchengine::BatchResult;

constexpr const char* kPrefix = "tovrindxf-convert: ";
constexpr const char* kTryHelp = "Try 'tovrindxf-convert --help'.\n";

// Prints each file's outcome as it is delivered, in the order of the inputs: a
// failure on standard error, the --report line on standard output, and the
// progress line on a terminal.
class ResultPrinter {
public:
    ResultPrinter(std::ostream& out, std::ostream& err, bool report, size_t total,
                  const RunContext& context)
        : out_(out), err_(err), report_(report), total_(total),
          progress_(err, context.errIsTerminal && total > 1, context.terminalColumns) {
        progress_.Show(0, total_, "");
    }

    void Progress(size_t done) {
        done_ = done;
        progress_.Show(done_, total_, last_);
    }

    void Print(const BatchResult& r) {
        progress_.Clear();
        if (!r.ok) {
            failed_ = true;
            err_ << kPrefix << r.error << "\n";
        }
        if (report_) out_ << ReportLine(r) << "\n" << std::flush;
        ++delivered_;
        last_ = fs::path(r.input).filename().string();
        progress_.Show(std::max(done_, delivered_), total_, last_);
    }

    void Finish() { progress_.Clear(); }
    bool failed() const { return failed_; }
    size_t delivered() const { return delivered_; }

private:
    // The fields and their formatting are what scripts read: keep them. A failed
    // file reports zeros for the picture, whatever step it failed at.
    static std::string ReportLine(const BatchResult& result) {
        const BatchResult none;
        const BatchResult& r = result.ok ? result : none;
        nlohmann::json j;
        j["input"] = result.input;
        j["output"] = result.output;
        j["width"] = r.width;
        j["height"] = r.height;
        j["window"] = {r.window.WindowMinX, r.window.WindowMinY, r.window.WindowMaxX,
                       r.window.WindowMaxY};
        j["scaleX"] = r.scaleX;
        j["scaleY"] = r.scaleY;
        j["skipped"] = r.skipped;
        j["ms"] = std::round(result.ms * 10) / 10;
        j["error"] = result.ok ? nlohmann::json(nullptr) : nlohmann::json(result.error);
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    std::ostream& out_;
    std::ostream& err_;
    bool report_;
    size_t total_;
    ProgressLine progress_;
    size_t done_ = 0;
    size_t delivered_ = 0;
    std::string last_;
    bool failed_ = false;
};

// The message of a failed file, naming it, as the batch engine words it.
std::string ErrorText(const BatchJob& job) {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return job.input + ": Out of memory.";
    } catch (const dxf::LoadError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return job.input + ": " + e.what();
    } catch (...) {
        return job.input + ": unexpected error";
    }
}

// PDF and SVG go through Qt's painter and writers, which are not to be used
// from several threads: these files are drawn here, one after the other.
BatchResult ConvertToVector(const BatchJob& job, size_t index, const ProgramSettings& base,
                            const VectorPageOptions& page) {
    const auto start = std::chrono::steady_clock::now();
    BatchResult r;
    r.index = index;
    r.input = job.input;
    r.output = job.output;
    try {
        dxf::Drawing drawing;
        dxf::LoadDrawing(drawing, job.input);
        r.skipped = drawing.SkippedCodes;
        ProgramSettings settings = base;
        const VectorOutputResult v = WriteVectorOutput(drawing, job.output, settings, page,
                                                       fs::path(job.input).filename().string());
        r.width = v.width;
        r.height = v.height;
        r.window = v.window;
        r.scaleX = v.scaleX;
        r.scaleY = v.scaleY;
        r.ok = true;
    } catch (...) {
        r.error = ErrorText(job);
    }
    r.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return r;
}

bool Stopped(const RunContext& context) {
    return context.stop && context.stop->load();
}

}  // namespace

int convertMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const RunContext& context) {
    TImageIO::InstallGifEncoder();
    ConvertOptions o;
    try {
        o = ParseConvertArgs(args, context.standardInput);
    } catch (const UsageError& e) {
        err << kPrefix << e.what() << "\n" << kTryHelp;
        return kExitUsage;
    } catch (const std::exception& e) {
        err << kPrefix << e.what() << "\n";
        return kExitUsage;
    }
    if (o.help) {
        out << HelpText();
        return kExitOk;
    }

    batchengine::BatchSettings run;
    try {
        if (!o.paramsFile.empty()) run.params.LoadFromFile(o.paramsFile);
    } catch (const std::exception& e) {
        err << kPrefix << e.what() << "\n";
        return kExitUsage;
    }
    try {
        ApplyParams(o.params, run.params);
    } catch (const ParamError& e) {
        err << kPrefix << e.what() << "\n" << kTryHelp;
        return kExitUsage;
    }
    int status = kExitOk;
    if (!o.writeParams.empty()) {
        try {
            run.params.SaveToFile(o.writeParams);
        } catch (const std::exception& e) {
            err << kPrefix << e.what() << "\n";
            status = kExitFailed;
        }
    }
    if (o.inputs.empty()) return status;

    const std::vector<BatchJob> jobs = o.output.empty()
                                           ? FolderJobs(o.inputs, o.outDir, o.formatIndex)
                                           : std::vector<BatchJob>{{o.inputs[0], o.output}};
    if (!o.outDir.empty()) {
        std::error_code ec;
        fs::create_directories(o.outDir, ec);
        if (ec || !fs::is_directory(o.outDir)) {
            err << kPrefix << "Cannot create folder " << o.outDir << ": "
                << (ec ? ec.message() : std::generic_category().message(ENOTDIR)) << "\n";
            return kExitFailed;
        }
    }
    const bool vectorOutput =
        o.outDir.empty() ? IsVectorOutput(o.output) : o.formatIndex >= kPdfFormat;
    if (vectorOutput) {
        try {
            PrepareVectorOutput();
        } catch (const std::exception& e) {
            err << kPrefix << e.what() << "\n";
            return kExitFailed;
        }
    }

    ResultPrinter printer(out, err, o.report, jobs.size(), context);
    if (vectorOutput) {
        for (size_t i = 0; i < jobs.size() && !Stopped(context); ++i) {
            printer.Print(ConvertToVector(jobs[i], i, o.settings, o.page));
            printer.Progress(i + 1);
        }
    } else {
        run.settings = o.settings;
        // The converter has no program window: size mode 0 fits into the target size.
        run.viewWidth = o.settings.TargetWidth;
        run.viewHeight = o.settings.TargetHeight;
        batchengine::BatchCallbacks callbacks;
        callbacks.onProgress = [&](size_t done, size_t) { printer.Progress(done); };
        callbacks.onResult = [&](const BatchResult& r) { printer.Print(r); };
        batchengine::BatchOptions options;
        options.workers = o.jobs;
        options.stop = context.stop;
        batchengine::RunBatch(jobs, run, callbacks, options);
    }
    printer.Finish();
    if (printer.failed()) status = kExitFailed;
    if (printer.delivered() < jobs.size()) {
        err << kPrefix << "stopped: " << jobs.size() - printer.delivered() << " of " << jobs.size()
            << " files were not converted\n";
        return kExitStopped;
    }
    return status;
}

}  // namespace tovrin::cli
