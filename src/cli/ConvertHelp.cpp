// The converter's --help text, laid out from the option table.
#include <string>
#include <vector>

#include "ConvertOptions.h"
#include "HelpFormat.h"
#include "ParamOptions.h"

namespace tovrin::cli {

namespace {

constexpr int kWidth = 80;
constexpr int kColumn = 24;

const char* const kIntro = R"(Usage:
  tovrindxf-convert [OPTIONS] INPUT -o OUTPUT
  tovrindxf-convert [OPTIONS] INPUT... -d OUTDIR [--format INDEX|EXT]
  tovrindxf-convert [--params FILE] [--param NAME=VALUE]... --write-params FILE
  tovrindxf-convert --dump [--summary] FILE

Renders DXF drawings (files ending in ".dxf", any case) to raster image files,
or draws them into PDF and SVG files. Any other input is read as a raster
picture and re-rendered through the same size settings (embedded as an image in
PDF and SVG). The output format follows the output file's extension.
)";

const char* const kFormats =
    R"(                          0 jpg   JPEG Bitmap          6 bmp  OS/2 Bitmap
                          1 tif   TIFF Bitmap          7 tga  Targa Bitmap
                          2 gif   CompuServe Bitmap    8 pxm  Portable PixMap
                          3 pcx   PaintBrush           9 ppm  Portable PixMap
                          4 png   Portable Network    10 pgm  Portable GreyMap
                                  Graphics            11 pbm  Portable Bitmap
                          5 bmp   Windows Bitmap      12 pdf  Portable Document
                                                              Format
                                                      13 svg  Scalable Vector
                                                              Graphics
)";

const char* const kParamNotes =
    R"(    The *.colors values stand for the "Colors" choices of the program's
    parameter dialog (bw is black and white, 16m 24-bit colour). The
    parameters hold one colour depth for every format, so give only one of
    them, or two that agree.
)";

const char* const kVectorNotes =
    R"(Lines, hatches, circles and arcs stay vector graphics, and text stays text in
PDF (glyphs of the same font, where the raster picture has them).
)";

const char* const kEnd = R"(
A drawing is painted on a white background: lines, circles, arcs, texts,
polylines, hatches and 3D faces, blocks once per INSERT. Pictures above 32767
pixels a side or 268435456 pixels in all are refused.

With several files and standard error on a terminal, a line there shows how
many are done and the last one finished; failures are listed as they come, in
the order of the inputs.

Exit status: 0 all files converted, 1 at least one file failed (the others are
still converted; each failure is reported with its file name and the reason),
2 usage error, 130 stopped by Ctrl+C (the files under way are finished, the
others are not started).
)";

struct Entry {
    const char* option;  // its long name in the option table
    const char* help;
};

struct Section {
    const char* title;
    std::vector<Entry> entries;
    const char* notes = nullptr;  // a paragraph after the entries
};

const std::vector<Section>& Sections() {
    static const std::vector<Section> sections = {
        {"Output:",
         {{"--output", "write the one INPUT to FILE (FILE.pdf and FILE.svg are vector files: "
                       "see \"PDF and SVG\" below)"},
          {"--dir", "write every INPUT into OUTDIR (created when missing); the output name is "
                    "the input's name up to its first \".\", then \"_1\", \"_2\", ... for later "
                    "inputs with the same name, then the format's extension: a.dxf, a.tif, b.dxf "
                    "give a.jpg, a_1.jpg, b.jpg"},
          {"--format", "output format for -d, by index or extension (default: the settings' "
                       "batch format, 0):"}}},
        {"Input:",
         {{"--files-from", "read more INPUTs from the file LIST, one path a line (blank lines "
                           "are skipped; relative paths start from the current folder), after "
                           "those on the command line; \"-\" reads standard input. For lists "
                           "too long for a command line; may be repeated"}}},
        {"Rendering (defaults from --settings, else the program defaults):",
         {{"--settings", "read the settings from an INI file in the program's settings format "
                         "(sections \"Options\", \"Batch\", \"Main\")"},
          {"--color-mode", "0 black-and-white, 1 colour (default 1)"},
          {"--size-mode", "0 fit into --width x --height (the converter has no program window; "
                          "default), 1 use the width, 2 use the height, 3 fit into width x "
                          "height, 4 use width and height (may distort)"},
          {"--width", "output width in pixels (default 800)"},
          {"--height", "output height in pixels (default 600)"},
          {"--extents", "drawing window: 0 from the file header, 1 from the entities (default), "
                        "2 the larger, 3 the smaller of both"},
          {"--font", "typeface for TEXT entities (default \"Arial\")"},
          {"--dpi", "resolution written into the files (default 96,96)"}}},
        {"Image output parameters:",
         {{"--params", "read the image output parameters (JPEG quality, TIFF compression, "
                       "colours, ...) from FILE, a parameters file like the batch window's "
                       "\"tovrindxf.par\""},
          {"--param", "set one image output parameter, after --params; may be repeated. NAME "
                      "and its values (names and values in any case):"},
          {"--write-params", "write the parameters, as --params and --param leave them, to "
                             "FILE: for a later --params, or as the batch window's "
                             "tovrindxf.par. Without INPUTs that is all that is done"}}},
        {"PDF and SVG:",
         {{"--page", "the paper: A0, A1, A2, A3, A4, Letter, Legal, Tabloid (any case) or "
                     "WIDTHxHEIGHTmm such as 420x297mm; the drawing is fitted to it along its "
                     "tighter side, from the top-left corner. Without --page the page has the "
                     "size of the raster picture the same options render (--size-mode, "
                     "--width, --height), at the same scale."},
          {"--orientation", "how the paper lies; by default a named size lies in landscape for "
                            "a drawing wider than high, in portrait otherwise, and "
                            "WIDTHxHEIGHTmm stays as given"},
          {"--dpi", "also sets the device pixel of PDF and SVG to 1/X inch: one-pixel lines, "
                    "the hatch lines' spacing of 8 pixels and the page's size in pixels follow "
                    "it (PDF pages measure whole points of 1/72 inch)"}},
         kVectorNotes},
        {"Running:",
         {{"--jobs", "convert N files at the same time, 1 to 64 (default: one per processor "
                     "core); the outputs are the same whatever N is. PDF and SVG files are "
                     "written one after the other"}}},
        {"Reporting:",
         {{"--report", "one JSON line per input on standard output, in the order of the "
                       "inputs: input, output, width, height (of the picture or the page, in "
                       "pixels), window [minX, minY, maxX, maxY], scaleX, scaleY, skipped "
                       "(entity types not read), ms, error (null on success)"},
          {"--help", "this text"}}},
        {"Inspecting a drawing (tovrindxf-convert --dump [--summary] FILE):",
         {{"--dump", "print the drawing database of FILE as one JSON object instead of "
                     "converting; exit status 1 when FILE could not be loaded"},
          {"--summary", "with --dump: the extents and counts, without the lists"}}},
    };
    return sections;
}

const OptionSpec& Option(const char* name) {
    for (const OptionSpec& o : OptionTable())
        if (std::string(o.name) == name) return o;
    throw std::logic_error(std::string("the help names an unknown option ") + name);
}

std::string Left(const OptionSpec& o) {
    std::string left = "  ";
    if (o.shortName) left += std::string(o.shortName) + ", ";
    left += o.name;
    if (o.value) left += std::string(" ") + o.value;
    return left;
}

}  // namespace

std::string HelpText() {
    std::string out = kIntro;
    for (const Section& section : Sections()) {
        out += "\n";
        out += section.title;
        out += "\n";
        for (const Entry& e : section.entries) {
            AppendHelpEntry(out, Left(Option(e.option)), e.help, kColumn, kWidth);
            const std::string name = e.option;
            if (name == "--format") out += kFormats;
            if (name == "--param") {
                out += ParamHelp(kWidth);
                out += kParamNotes;
            }
        }
        if (section.notes) out += section.notes;
    }
    out += kEnd;
    return out;
}

}  // namespace tovrin::cli
