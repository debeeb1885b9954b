#include "ParamOptions.h"

#include <algorithm>
#include <optional>

#include "HelpFormat.h"
#include "IniFile.h"

namespace tovrin::cli {

namespace {

using Kind = ParamSpec::Kind;

// The parameter dialog's "Colors" items, in its order, with the bits per sample
// and samples per pixel each stands for.
const std::vector<ParamWord> kTiffColors = {
    {"bw", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"65536", 16, 1}, {"16m", 8, 3}};
const std::vector<ParamWord> kGifColors = {{"bw", 1, 1}, {"2", 1, 1, true}, {"4", 2, 1},
                                           {"8", 3, 1},  {"16", 4, 1},      {"32", 5, 1},
                                           {"64", 6, 1}, {"128", 7, 1},     {"256", 8, 1}};
const std::vector<ParamWord> kBmpColors = {{"bw", 1, 1},    {"16", 4, 1},  {"256", 8, 1},
                                           {"65536", 5, 3}, {"16m", 8, 3}, {"16m32", 8, 3}};
const std::vector<ParamWord> kPcxColors = {
    {"bw", 1, 1}, {"16", 4, 1}, {"256", 8, 1}, {"16m", 8, 3}};
const std::vector<ParamWord> kPngColors = {{"bw", 1, 1}, {"256", 8, 1}, {"16m", 8, 3}};
const std::vector<ParamWord> kTgaColors = {{"bw", 1, 1}, {"256", 8, 1}, {"16m", 8, 3}};

ParamSpec Number(const char* name, int32_t lo, int32_t hi, const char* help) {
    return {name, Kind::Number, lo, hi, {}, help};
}
ParamSpec Flag(const char* name, const char* help) {
    return {name, Kind::Flag, 0, 1, {}, help};
}
ParamSpec Choice(const char* name, std::vector<ParamWord> words, const char* help) {
    return {name, Kind::Choice, 0, 0, std::move(words), help};
}
ParamSpec Colors(const char* name, const std::vector<ParamWord>& words, const char* help) {
    return {name, Kind::Colors, 0, 0, words, help};
}

// Stores a value of every parameter but the colours.
void Store(const std::string& name, int32_t v, TIOParamsVals& p) {
    if (name == "jpeg.quality")
        p.JPEG_Quality = v;
    else if (name == "jpeg.progressive")
        p.JPEG_Progressive = v != 0;
    else if (name == "tiff.compression")
        p.TIFF_Compression = TIOTIFFCompression(v);
    else if (name == "tiff.photometric")
        p.TIFF_PhotometInterpret = TIOTIFFPhotometInterpret(v);
    else if (name == "gif.interlaced")
        p.GIF_Interlaced = v != 0;
    else if (name == "png.compression")
        p.PNG_Compression = v;
    else if (name == "png.interlaced")
        p.PNG_Interlaced = v != 0;
    else if (name == "png.filter")
        p.PNG_Filter = TIOPNGFilter(v);
    else if (name == "bmp.compression")
        p.BMP_Compression = TIOBMPCompression(v);
    else if (name == "pcx.compression")
        p.PCX_Compression = TIOPCXCompression(v);
    else if (name == "tga.compression")
        p.TGA_Compressed = v != 0;
    else
        throw std::logic_error("no member for parameter " + name);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

const ParamSpec* FindParam(const std::string& name) {
    for (const ParamSpec& spec : ParamTable())
        if (name == spec.name) return &spec;
    return nullptr;
}

std::string AllNames() {
    std::string names;
    for (const ParamSpec& spec : ParamTable())
        names += (names.empty() ? "" : ", ") + std::string(spec.name);
    return names;
}

// An assignment as given, and the word or number it chose.
struct Given {
    const ParamSpec* spec = nullptr;
    std::string text;   // "png.colors=bw", for messages
    int32_t value = 0;  // the stored value, or the colours' bits per sample
    int32_t samples = 0;
};

Given Parse(const std::string& assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        throw ParamError("--param needs NAME=VALUE, such as jpeg.quality=90: '" + assignment + "'");
    const std::string name = Lower(assignment.substr(0, eq));
    const std::string value = assignment.substr(eq + 1);
    const ParamSpec* spec = FindParam(name);
    if (!spec)
        throw ParamError("unknown parameter '" + assignment.substr(0, eq) +
                         "'; the parameters are " + AllNames());
    Given g{spec, name + "=" + value};
    switch (spec->kind) {
    case Kind::Number:
    case Kind::Flag: {
        const auto n = ParseInt32(value);
        if (!n || *n < spec->lo || *n > spec->hi)
            throw ParamError("the value of " + name + " must be " +
                             (spec->kind == Kind::Flag
                                  ? std::string("0 or 1")
                                  : std::to_string(spec->lo) + " to " + std::to_string(spec->hi)) +
                             ": '" + value + "'");
        g.value = *n;
        return g;
    }
    case Kind::Choice:
    case Kind::Colors:
        for (const ParamWord& w : spec->words)
            if (Lower(value) == w.word) {
                g.value = w.value;
                g.samples = w.samples;
                return g;
            }
        throw ParamError("the value of " + name + " must be one of " + ParamValues(*spec) + ": '" +
                         value + "'");
    }
    return g;
}

bool IsFax(int32_t compression) {
    return compression == ioTIFF_CCITT1D || compression == ioTIFF_G3FAX1D ||
           compression == ioTIFF_G3FAX2D || compression == ioTIFF_G4FAX;
}

// The colours a photometric interpretation needs: full colour for the colour
// models the writer converts to, black and white for the bilevel ones.
std::optional<std::pair<int32_t, int32_t>> ColoursNeededBy(int32_t photometric) {
    switch (photometric) {
    case ioTIFF_CMYK:
    case ioTIFF_YCBCR:
    case ioTIFF_CIELAB:
        return std::pair{8, 3};
    case ioTIFF_WHITEISZERO:
    case ioTIFF_BLACKISZERO:
        return std::pair{1, 1};
    default:
        return std::nullopt;
    }
}

}  // namespace

const std::vector<ParamSpec>& ParamTable() {
    static const std::vector<ParamSpec> table = {
        Number("jpeg.quality", 0, 100,
               "JPEG quality, from 0 (smallest file) to 100 (best picture); default 50"),
        Flag("jpeg.progressive", "1 writes a progressive JPEG, built up in passes; default 0"),
        Choice("tiff.compression",
               {{"none", ioTIFF_UNCOMPRESSED},
                {"packbits", ioTIFF_PACKBITS},
                {"ccitt1d", ioTIFF_CCITT1D},
                {"g3-1d", ioTIFF_G3FAX1D},
                {"g3-2d", ioTIFF_G3FAX2D},
                {"g4", ioTIFF_G4FAX},
                {"lzw", ioTIFF_LZW},
                {"jpeg", ioTIFF_JPEG}},
               "TIFF compression; default none. The fax codings ccitt1d, g3-1d, g3-2d and g4 "
               "need tiff.colors=bw; lzw and jpeg are stored uncompressed, as there is no "
               "encoder for them"),
        Colors("tiff.colors", kTiffColors,
               "TIFF colours: black and white, 16, 256, 65536 or 16 million (24-bit colour)"),
        Choice("tiff.photometric",
               {{"whiteiszero", ioTIFF_WHITEISZERO},
                {"blackiszero", ioTIFF_BLACKISZERO},
                {"rgb", ioTIFF_RGB},
                {"palette", ioTIFF_RGBPALETTE},
                {"mask", ioTIFF_TRANSPMASK},
                {"cmyk", ioTIFF_CMYK},
                {"ycbcr", ioTIFF_YCBCR},
                {"lab", ioTIFF_CIELAB}},
               "TIFF photometric interpretation; default rgb. cmyk, ycbcr and lab (CIE L*a*b*) "
               "set the colours to 16m, whiteiszero and blackiszero to bw; the others turn bw "
               "into 16m unless a *.colors parameter is given"),
        Colors("gif.colors", kGifColors, "GIF colours: black and white (bw or 2) to 256"),
        Flag("gif.interlaced", "1 writes an interlaced GIF; default 0"),
        Colors("png.colors", kPngColors,
               "PNG colours: black and white, 256 (a palette) or 16 million"),
        Number("png.compression", 0, 9,
               "PNG compression level, from 0 (none) to 9 (smallest file); default 5"),
        Flag("png.interlaced", "1 writes an interlaced (Adam7) PNG; default 0"),
        Choice(
            "png.filter",
            {{"none", ioPNG_FILTER_NONE}, {"sub", ioPNG_FILTER_SUB}, {"paeth", ioPNG_FILTER_PAETH}},
            "PNG row filter; default none"),
        Colors("bmp.colors", kBmpColors,
               "BMP colours: black and white, 16, 256, 65536, 16 million; 16m32 is written like "
               "16m"),
        Choice("bmp.compression", {{"none", ioBMP_UNCOMPRESSED}, {"rle", ioBMP_RLE}},
               "BMP compression, for 16 and 256 colours; default none"),
        Colors("pcx.colors", kPcxColors, "PCX colours: black and white, 16, 256 or 16 million"),
        Choice("pcx.compression", {{"none", ioPCX_UNCOMPRESSED}, {"rle", ioPCX_RLE}},
               "PCX compression; default rle"),
        Colors("tga.colors", kTgaColors, "TGA colours: black and white, 256 or 16 million"),
        Flag("tga.compression", "1 compresses TGA files (not black and white ones); default 1"),
    };
    return table;
}

std::string ParamValues(const ParamSpec& spec) {
    switch (spec.kind) {
    case Kind::Number:
        return std::to_string(spec.lo) + ".." + std::to_string(spec.hi);
    case Kind::Flag:
        return "0|1";
    case Kind::Choice:
    case Kind::Colors:
        break;
    }
    std::string values;
    for (const ParamWord& w : spec.words)
        values += (values.empty() ? "" : "|") + std::string(w.word);
    return values;
}

void ApplyParams(const std::vector<std::string>& assignments, TIOParamsVals& params) {
    // The last assignment of each name, in the order first given.
    std::vector<Given> given;
    for (const std::string& a : assignments) {
        Given g = Parse(a);
        auto same = std::find_if(given.begin(), given.end(),
                                 [&](const Given& o) { return o.spec == g.spec; });
        if (same != given.end())
            *same = std::move(g);
        else
            given.push_back(std::move(g));
    }

    TIOParamsVals p = params;
    const Given* colours = nullptr;
    const Given* photometric = nullptr;
    const Given* compression = nullptr;
    for (const Given& g : given) {
        if (g.spec->kind == Kind::Colors) {
            if (colours && (colours->value != g.value || colours->samples != g.samples))
                throw ParamError(colours->text + " and " + g.text +
                                 " ask for different colours, but the parameters hold one "
                                 "colour depth for every format: give one of them");
            colours = &g;
            p.BitsPerSample = g.value;
            p.SamplesPerPixel = g.samples;
            continue;
        }
        Store(g.spec->name, g.value, p);
        if (std::string(g.spec->name) == "tiff.photometric") photometric = &g;
        if (std::string(g.spec->name) == "tiff.compression") compression = &g;
    }
    // The dialog's rule: a photometric choice sets the colours it needs, and the
    // others turn black and white into full colour unless the colours were chosen.
    if (photometric) {
        if (const auto need = ColoursNeededBy(photometric->value)) {
            const char* word = need->first == 1 ? "bw" : "16m";
            if (colours && (colours->value != need->first || colours->samples != need->second))
                throw ParamError(photometric->text + " needs tiff.colors=" + word + ", not " +
                                 colours->text);
            p.BitsPerSample = need->first;
            p.SamplesPerPixel = need->second;
        } else if (!colours && p.BitsPerSample == 1 && p.SamplesPerPixel == 1) {
            p.BitsPerSample = 8;
            p.SamplesPerPixel = 3;
        }
    }
    // The writer stores a colour picture uncompressed rather than fax-coded; say
    // so instead of quietly writing something else than was asked for.
    if (compression && IsFax(compression->value) &&
        !(p.BitsPerSample == 1 && p.SamplesPerPixel == 1))
        throw ParamError(compression->text +
                         " needs tiff.colors=bw: the fax codings are for black-and-white pictures");
    params = std::move(p);
}

std::string ParamHelp(int width) {
    std::string out;
    for (const ParamSpec& spec : ParamTable())
        AppendHelpEntry(out, "    " + std::string(spec.name) + "=" + ParamValues(spec), spec.help,
                        28, width);
    return out;
}

}  // namespace tovrin::cli
