// tovrindxf-convert: renders drawings (and re-renders raster files) to raster
// image files, or draws them into PDF and SVG files, one file or many into one
// folder.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Cli.h"
#include "ConvertNames.h"
#include "ConvertVector.h"
#include "Drawing.h"
#include "ImageIO.h"
#include "ImageIOError.h"
#include "IniFile.h"
#include "ProgramSettings.h"
#include "RenderDrawing.h"

namespace tovrin::cli {

namespace {

namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char* const kHelp = R"(Usage:
  tovrindxf-convert [OPTIONS] INPUT -o OUTPUT
  tovrindxf-convert [OPTIONS] INPUT... -d OUTDIR --format INDEX|EXT

Renders DXF drawings (files ending in ".dxf", any case) to raster image files,
or draws them into PDF and SVG files. Any other input is read as a raster
picture and re-rendered through the same size settings (embedded as an image in
PDF and SVG). The output format follows the output file's extension.

Output:
  -o, --output FILE     write the one INPUT to FILE (FILE.pdf and FILE.svg are
                        vector files: see "PDF and SVG" below)
  -d, --dir OUTDIR      write every INPUT into OUTDIR (created when missing); the
                        output name is the input's name up to its first ".", then
                        "_1", "_2", ... for later inputs with the same name, then
                        the format's extension: a.dxf, a.tif, b.dxf give a.jpg,
                        a_1.jpg, b.jpg
  --format INDEX|EXT    output format for -d, by index or extension:
                          0 jpg   JPEG Bitmap          6 bmp  OS/2 Bitmap
                          1 tif   TIFF Bitmap          7 tga  Targa Bitmap
                          2 gif   CompuServe Bitmap    8 pxm  Portable PixMap
                          3 pcx   PaintBrush           9 ppm  Portable PixMap
                          4 png   Portable Network    10 pgm  Portable GreyMap
                                  Graphics            11 pbm  Portable Bitmap
                          5 bmp   Windows Bitmap      12 pdf  Portable Document
                                                              Format
                                                      13 svg  Scalable Vector
                                                              Graphics
                        (default: the settings' batch format, 0)

Rendering (defaults from --settings, else the program defaults):
  --settings FILE       read the settings from an INI file in the program's
                        settings format (sections "Options", "Batch", "Main")
  --color-mode N        0 black-and-white, 1 colour (default 1)
  --size-mode N         0 fit into --width x --height (the converter has no
                          program window; default)
                        1 use the width, 2 use the height,
                        3 fit into width x height, 4 use width and height
                          (may distort)
  --width N             output width in pixels (default 800)
  --height N            output height in pixels (default 600)
  --extents N           drawing window: 0 from the file header, 1 from the
                        entities (default), 2 the larger, 3 the smaller of both
  --font NAME           typeface for TEXT entities (default "Arial")
  --dpi X[,Y]           resolution written into the files (default 96,96)
  --params FILE         image output parameters file (JPEG quality, TIFF
                        compression, ...), as the batch window's "tovrindxf.par"

PDF and SVG:
  --page SIZE           the paper: A0, A1, A2, A3, A4, Letter, Legal, Tabloid
                        (any case) or WIDTHxHEIGHTmm such as 420x297mm; the
                        drawing is fitted to it along its tighter side, from
                        the top-left corner. Without --page the page has the
                        size of the raster picture the same options render
                        (--size-mode, --width, --height), at the same scale.
  --orientation portrait|landscape
                        how the paper lies; by default a named size lies in
                        landscape for a drawing wider than high, in portrait
                        otherwise, and WIDTHxHEIGHTmm stays as given
  --dpi X[,Y]           also sets the device pixel of PDF and SVG to 1/X inch:
                        one-pixel lines, the hatch lines' spacing of 8 pixels
                        and the page's size in pixels follow it (PDF pages
                        measure whole points of 1/72 inch)
Lines, hatches, circles and arcs stay vector graphics, and text stays text in
PDF (glyphs of the same font, where the raster picture has them).

Reporting:
  --report              one JSON line per input on standard output: input,
                        output, width, height (of the picture or the page, in
                        pixels), window [minX, minY, maxX, maxY],
                        scaleX, scaleY, skipped (entity types not read), ms,
                        error (null on success)
  -h, --help            this text

A drawing is painted on a white background: lines, circles, arcs, texts,
polylines, hatches and 3D faces, blocks once per INSERT. Pictures above 32767
pixels a side or 268435456 pixels in all are refused.

Exit status: 0 all files converted, 1 at least one file failed (the others are
still converted; each failure is reported with its file name), 2 usage error.
)";

struct Options {
    std::vector<std::string> inputs;
    std::string output;
    std::string outDir;
    std::string format;
    std::string settingsFile;
    std::string paramsFile;
    VectorPageOptions page;
    bool report = false;
    ProgramSettings settings;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int32_t IntArg(const std::string& option, const std::string& value) {
    auto n = ParseInt32(value);
    if (!n) throw UsageError("the value of " + option + " is not an integer: '" + value + "'");
    return *n;
}

int32_t RangeArg(const std::string& option, const std::string& value, int lo, int hi) {
    int32_t n = IntArg(option, value);
    if (n < lo || n > hi)
        throw UsageError("the value of " + option + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
    return n;
}

// Parses the command line; settings options are applied after --settings is read.
Options ParseArgs(const std::vector<std::string>& args, bool& help) {
    Options o;
    std::vector<std::pair<std::string, std::string>> overrides;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError("option " + a + " needs a value");
            return args[++i];
        };
        if (a == "-h" || a == "--help") {
            help = true;
            return o;
        } else if (a == "-o" || a == "--output") {
            o.output = value();
        } else if (a == "-d" || a == "--dir") {
            o.outDir = value();
        } else if (a == "--format") {
            o.format = value();
        } else if (a == "--settings") {
            o.settingsFile = value();
        } else if (a == "--params") {
            o.paramsFile = value();
        } else if (a == "--page") {
            o.page.page = value();
        } else if (a == "--orientation") {
            o.page.orientation = value();
        } else if (a == "--report") {
            o.report = true;
        } else if (a == "--color-mode" || a == "--size-mode" || a == "--width" || a == "--height" ||
                   a == "--extents" || a == "--font" || a == "--dpi") {
            overrides.emplace_back(a, value());
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            o.inputs.push_back(a);
        }
    }
    if (!o.settingsFile.empty()) {
        if (!fs::is_regular_file(o.settingsFile))
            throw UsageError("settings file " + o.settingsFile + " does not exist");
        LoadSettings(o.settingsFile, o.settings);
    }
    ProgramSettings& s = o.settings;
    for (const auto& [opt, v] : overrides) {
        if (opt == "--color-mode") s.ColorMode = RangeArg(opt, v, 0, 1);
        else if (opt == "--size-mode") s.SizeMode = RangeArg(opt, v, 0, 4);
        else if (opt == "--width") s.TargetWidth = RangeArg(opt, v, 1, int(render::kMaxRenderSide));
        else if (opt == "--height") s.TargetHeight = RangeArg(opt, v, 1, int(render::kMaxRenderSide));
        else if (opt == "--extents") s.ExtentsMode = RangeArg(opt, v, 0, 3);
        else if (opt == "--font") s.FontName = v;
        else if (opt == "--dpi") {
            const size_t comma = v.find(',');
            s.DpiX = RangeArg(opt, v.substr(0, comma), 1, 65535);
            s.DpiY = comma == std::string::npos ? s.DpiX : RangeArg(opt, v.substr(comma + 1), 1, 65535);
        }
    }
    if (o.inputs.empty()) throw UsageError("no input file given");
    if (o.output.empty() == o.outDir.empty()) throw UsageError("give either -o OUTPUT or -d OUTDIR");
    if (!o.output.empty() && o.inputs.size() != 1) throw UsageError("-o takes exactly one input; use -d for several");
    if (!o.output.empty() && !o.format.empty()) throw UsageError("--format goes with -d; -o takes the output's extension");
    if (o.page.given()) {
        if (!VectorOutputAvailable()) throw UsageError(kNoVectorOutput);
        if (const std::string problem = CheckVectorPageOptions(o.page); !problem.empty()) throw UsageError(problem);
    }
    return o;
}

struct FileResult {
    int width = 0;
    int height = 0;
    render::DrawingWindow window;
    float scaleX = 0, scaleY = 0;
    std::vector<std::string> skipped;
};

FileResult ConvertOne(const std::string& input, const std::string& output, ProgramSettings& settings,
                      TImageIO& io, const VectorPageOptions& page) {
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, input);
    if (IsVectorOutput(output)) {
        const VectorOutputResult v =
            WriteVectorOutput(drawing, output, settings, page, fs::path(input).filename().string());
        FileResult r;
        r.width = v.width;
        r.height = v.height;
        r.window = v.window;
        r.scaleX = v.scaleX;
        r.scaleY = v.scaleY;
        r.skipped = drawing.SkippedCodes;
        return r;
    }
    render::RenderState state;
    Bitmap bitmap;
    // No program window: size mode 0 fits into the target size.
    render::RenderDrawing(drawing, settings, state, bitmap, settings.TargetWidth, settings.TargetHeight);
    io.AttachBitmap(&bitmap);
    io.Params.DpiX = settings.DpiX;
    io.Params.DpiY = settings.DpiY;
    io.SaveToFile(output);
    io.AttachBitmap(nullptr);
    if (io.Aborting)
        throw ImageIOError("Cannot write file " + output + ": no writer for the extension \"" +
                           LowerExtension(output) + "\"");
    FileResult r;
    r.width = bitmap.width();
    r.height = bitmap.height();
    r.window = state.window;
    r.scaleX = state.view.ScaleX;
    r.scaleY = state.view.ScaleY;
    r.skipped = drawing.SkippedCodes;
    return r;
}

}  // namespace

int convertMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TImageIO::InstallGifEncoder();
    bool help = false;
    Options o;
    try {
        o = ParseArgs(args, help);
    } catch (const UsageError& e) {
        err << "tovrindxf-convert: " << e.what() << "\nTry 'tovrindxf-convert --help'.\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        err << "tovrindxf-convert: " << e.what() << "\n";
        return kExitUsage;
    }
    if (help) {
        out << kHelp;
        return kExitOk;
    }

    TImageIO io;
    if (!o.paramsFile.empty()) {
        try {
            io.Params.LoadFromFile(o.paramsFile);
        } catch (const std::exception& e) {
            err << "tovrindxf-convert: " << e.what() << "\n";
            return kExitUsage;
        }
    }

    std::vector<std::string> outputs;
    if (!o.output.empty()) {
        outputs.push_back(o.output);
    } else {
        int index = o.settings.BatchFormatIndex;
        if (!o.format.empty()) {
            auto f = ParseFormat(o.format);
            if (!f) {
                err << "tovrindxf-convert: unknown format '" << o.format << "'\nTry 'tovrindxf-convert --help'.\n";
                return kExitUsage;
            }
            index = *f;
        }
        if (index < 0 || index >= int(OutputFormats().size())) {
            err << "tovrindxf-convert: the batch format index " << index << " names no format\n";
            return kExitUsage;
        }
        std::vector<std::string> names;
        for (const auto& in : o.inputs) names.push_back(fs::path(in).filename().string());
        for (const auto& name : BatchOutputNames(names, OutputFormats()[size_t(index)].extension))
            outputs.push_back((fs::path(o.outDir) / name).string());
    }

    const size_t vectorOutputs = size_t(std::count_if(outputs.begin(), outputs.end(), IsVectorOutput));
    const char* usageProblem = nullptr;
    if (vectorOutputs > 0 && !VectorOutputAvailable()) usageProblem = kNoVectorOutput;
    else if (o.page.given() && vectorOutputs < outputs.size())
        usageProblem = "--page and --orientation apply only to PDF and SVG output";
    if (usageProblem) {
        err << "tovrindxf-convert: " << usageProblem << "\nTry 'tovrindxf-convert --help'.\n";
        return kExitUsage;
    }
    if (!o.outDir.empty()) {
        std::error_code ec;
        fs::create_directories(o.outDir, ec);
    }
    if (vectorOutputs > 0) {
        try {
            PrepareVectorOutput();
        } catch (const std::exception& e) {
            err << "tovrindxf-convert: " << e.what() << "\n";
            return kExitFailed;
        }
    }

    int status = kExitOk;
    for (size_t i = 0; i < o.inputs.size(); ++i) {
        // Each file starts from the same settings (size mode 0 stores the size it used).
        ProgramSettings settings = o.settings;
        const auto start = std::chrono::steady_clock::now();
        FileResult r;
        std::string error;
        try {
            r = ConvertOne(o.inputs[i], outputs[i], settings, io, o.page);
        } catch (const std::bad_alloc&) {
            error = o.inputs[i] + ": Out of memory.";
        } catch (const dxf::LoadError& e) {
            error = e.what();
        } catch (const std::exception& e) {
            error = o.inputs[i] + ": " + e.what();
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!error.empty()) {
            status = kExitFailed;
            err << "tovrindxf-convert: " << error << "\n";
        }
        if (o.report) {
            nlohmann::json j;
            j["input"] = o.inputs[i];
            j["output"] = outputs[i];
            j["width"] = r.width;
            j["height"] = r.height;
            j["window"] = {r.window.WindowMinX, r.window.WindowMinY, r.window.WindowMaxX, r.window.WindowMaxY};
            j["scaleX"] = r.scaleX;
            j["scaleY"] = r.scaleY;
            j["skipped"] = r.skipped;
            j["ms"] = std::round(ms * 10) / 10;
            j["error"] = error.empty() ? nlohmann::json(nullptr) : nlohmann::json(error);
            out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        }
    }
    return status;
}

}  // namespace tovrin::cli
