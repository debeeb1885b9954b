// `--param NAME=VALUE` and `--write-params`: the names and values users type, what
// they set in the parameter set, the messages for wrong ones, and the file they
// leave for `--params` and the batch window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "Cli.h"
#include "IOParams.h"
#include "ParamOptions.h"
#include "TempDir.h"

#ifdef TOVRIN_HAVE_PREVIEWS
#include "PreviewRules.h"
#endif

namespace fs = std::filesystem;
using namespace tovrin;
using namespace tovrin::cli;

namespace {

using TempDir = tovrin::test::TempDir;

struct RunResult {
    int code;
    std::string out, err;
};

RunResult Convert(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = cli::run(args, out, err);
    return {code, out.str(), err.str()};
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TIOParamsVals Applied(const std::vector<std::string>& assignments, TIOParamsVals start = {}) {
    ApplyParams(assignments, start);
    return start;
}

void Colours(TIOParamsVals& p, int bits, int samples) {
    p.BitsPerSample = bits;
    p.SamplesPerPixel = samples;
}

// Each case starts from the defaults; the whole set is compared, so a name that
// also changed something else would show.
TEST(ParamOptions, ValidAssignmentsSetTheirValues) {
    struct Case {
        std::vector<std::string> given;
        std::function<void(TIOParamsVals&)> expect;
    };
    const Case cases[] = {
        {{"jpeg.quality=90"}, [](auto& p) { p.JPEG_Quality = 90; }},
        {{"jpeg.quality=0"}, [](auto& p) { p.JPEG_Quality = 0; }},
        {{"JPEG.Quality=100"}, [](auto& p) { p.JPEG_Quality = 100; }},
        {{"jpeg.quality=20", "jpeg.quality=30"}, [](auto& p) { p.JPEG_Quality = 30; }},
        {{"jpeg.progressive=1"}, [](auto& p) { p.JPEG_Progressive = true; }},
        {{"tiff.compression=packbits"}, [](auto& p) { p.TIFF_Compression = ioTIFF_PACKBITS; }},
        {{"tiff.compression=lzw"}, [](auto& p) { p.TIFF_Compression = ioTIFF_LZW; }},
        {{"tiff.compression=jpeg"}, [](auto& p) { p.TIFF_Compression = ioTIFF_JPEG; }},
        {{"tiff.compression=G4", "tiff.colors=bw"},
         [](auto& p) {
             p.TIFF_Compression = ioTIFF_G4FAX;
             Colours(p, 1, 1);
         }},
        {{"tiff.colors=bw", "tiff.compression=g3-2d"},
         [](auto& p) {
             p.TIFF_Compression = ioTIFF_G3FAX2D;
             Colours(p, 1, 1);
         }},
        {{"tiff.compression=ccitt1d", "tiff.colors=bw"},
         [](auto& p) {
             p.TIFF_Compression = ioTIFF_CCITT1D;
             Colours(p, 1, 1);
         }},
        {{"tiff.compression=g3-1d", "tiff.colors=bw"},
         [](auto& p) {
             p.TIFF_Compression = ioTIFF_G3FAX1D;
             Colours(p, 1, 1);
         }},
        {{"tiff.colors=65536"}, [](auto& p) { Colours(p, 16, 1); }},
        {{"tiff.colors=16M"}, [](auto& p) { Colours(p, 8, 3); }},
        {{"tiff.photometric=cmyk"}, [](auto& p) { p.TIFF_PhotometInterpret = ioTIFF_CMYK; }},
        {{"tiff.photometric=lab"}, [](auto& p) { p.TIFF_PhotometInterpret = ioTIFF_CIELAB; }},
        {{"tiff.photometric=whiteiszero"},
         [](auto& p) {
             p.TIFF_PhotometInterpret = ioTIFF_WHITEISZERO;
             Colours(p, 1, 1);
         }},
        {{"tiff.photometric=blackiszero", "tiff.colors=bw"},
         [](auto& p) {
             p.TIFF_PhotometInterpret = ioTIFF_BLACKISZERO;
             Colours(p, 1, 1);
         }},
        {{"tiff.photometric=palette", "tiff.colors=256"},
         [](auto& p) {
             p.TIFF_PhotometInterpret = ioTIFF_RGBPALETTE;
             Colours(p, 8, 1);
         }},
        {{"gif.colors=2"}, [](auto& p) { Colours(p, 1, 1); }},
        {{"gif.colors=32"}, [](auto& p) { Colours(p, 5, 1); }},
        {{"gif.interlaced=1"}, [](auto& p) { p.GIF_Interlaced = true; }},
        {{"png.colors=256"}, [](auto& p) { Colours(p, 8, 1); }},
        {{"png.compression=9", "png.interlaced=1", "png.filter=paeth"},
         [](auto& p) {
             p.PNG_Compression = 9;
             p.PNG_Interlaced = true;
             p.PNG_Filter = ioPNG_FILTER_PAETH;
         }},
        {{"bmp.colors=65536", "bmp.compression=rle"},
         [](auto& p) {
             Colours(p, 5, 3);
             p.BMP_Compression = ioBMP_RLE;
         }},
        {{"bmp.colors=16m32"}, [](auto& p) { Colours(p, 8, 3); }},
        {{"pcx.colors=16", "pcx.compression=none"},
         [](auto& p) {
             Colours(p, 4, 1);
             p.PCX_Compression = ioPCX_UNCOMPRESSED;
         }},
        {{"tga.colors=bw", "tga.compression=0"},
         [](auto& p) {
             Colours(p, 1, 1);
             p.TGA_Compressed = false;
         }},
        // Two colours parameters that agree are fine.
        {{"png.colors=16m", "tiff.colors=16m"}, [](auto& p) { Colours(p, 8, 3); }},
        {{}, [](auto&) {}},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const std::string& g : c.given) what += g + " ";
        TIOParamsVals expected;
        c.expect(expected);
        try {
            EXPECT_EQ(Applied(c.given), expected) << what;
        } catch (const ParamError& e) {
            ADD_FAILURE() << what << ": " << e.what();
        }
    }
}

// The "Colors" words stand for the dialog's items, in its order: bits per sample
// × samples per pixel as the parameter dialog's "Colors" choice stores them.
TEST(ParamOptions, ColoursAreTheDialogsChoices) {
    const std::map<std::string, std::vector<std::pair<int, int>>> dialog = {
        {"tiff.colors", {{1, 1}, {4, 1}, {8, 1}, {16, 1}, {8, 3}}},
        {"gif.colors", {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}},
        {"bmp.colors", {{1, 1}, {4, 1}, {8, 1}, {5, 3}, {8, 3}, {8, 3}}},
        {"pcx.colors", {{1, 1}, {4, 1}, {8, 1}, {8, 3}}},
        {"png.colors", {{1, 1}, {8, 1}, {8, 3}}},
        {"tga.colors", {{1, 1}, {8, 1}, {8, 3}}},
    };
    size_t colourParams = 0;
    for (const ParamSpec& spec : ParamTable()) {
        if (spec.kind != ParamSpec::Kind::Colors) continue;
        ++colourParams;
        const auto& items = dialog.at(spec.name);
        size_t item = 0;
        for (const ParamWord& w : spec.words) {
            if (w.alias) continue;
            ASSERT_LT(item, items.size()) << spec.name;
            EXPECT_EQ(std::pair(w.value, w.samples), items[item]) << spec.name << " " << w.word;
            // Applied through its word, it stores that pair.
            const TIOParamsVals p = Applied({std::string(spec.name) + "=" + w.word});
            EXPECT_EQ(std::pair(p.BitsPerSample, p.SamplesPerPixel), items[item]) << w.word;
            ++item;
        }
        EXPECT_EQ(item, items.size()) << spec.name;
    }
    EXPECT_EQ(colourParams, dialog.size());
}

#ifdef TOVRIN_HAVE_PREVIEWS
// The same against the dialog's own table, so that the two cannot drift apart.
TEST(ParamOptions, ColoursMatchTheParameterDialog) {
    const std::map<std::string, TPreviewParams> pages = {
        {"tiff.colors", ppTIFF}, {"gif.colors", ppGIF}, {"bmp.colors", ppBMP},
        {"pcx.colors", ppPCX},   {"png.colors", ppPNG}, {"tga.colors", ppTGA}};
    for (const ParamSpec& spec : ParamTable()) {
        if (spec.kind != ParamSpec::Kind::Colors) continue;
        const auto choices = previews::ColorChoices(pages.at(spec.name));
        size_t item = 0;
        for (const ParamWord& w : spec.words) {
            if (w.alias) continue;
            ASSERT_LT(item, choices.size()) << spec.name;
            EXPECT_EQ(w.value, choices[item].bits) << spec.name << " " << w.word;
            EXPECT_EQ(w.samples, choices[item].samples) << spec.name << " " << w.word;
            ++item;
        }
        EXPECT_EQ(item, choices.size()) << spec.name;
    }
}
#endif

// The dialog's photometric rule, applied to colours loaded from a parameters file.
TEST(ParamOptions, PhotometricFixesOrFreesTheColours) {
    TIOParamsVals bw;
    Colours(bw, 1, 1);
    TIOParamsVals grey;
    Colours(grey, 8, 1);
    struct Case {
        const char* what;
        TIOParamsVals start;
        std::vector<std::string> given;
        int bits, samples;
    } cases[] = {
        {"cmyk needs full colour", grey, {"tiff.photometric=cmyk"}, 8, 3},
        {"ycbcr needs full colour", bw, {"tiff.photometric=ycbcr"}, 8, 3},
        {"blackiszero is bilevel", grey, {"tiff.photometric=blackiszero"}, 1, 1},
        {"rgb turns black and white into full colour", bw, {"tiff.photometric=rgb"}, 8, 3},
        {"mask does the same", bw, {"tiff.photometric=mask"}, 8, 3},
        {"rgb keeps other colours", grey, {"tiff.photometric=rgb"}, 8, 1},
        {"rgb with chosen black and white keeps it",
         grey,
         {"tiff.photometric=rgb", "png.colors=bw"},
         1,
         1},
        {"no photometric, no rule", bw, {"jpeg.quality=80"}, 1, 1},
    };
    for (const Case& c : cases) {
        const TIOParamsVals p = Applied(c.given, c.start);
        EXPECT_EQ(p.BitsPerSample, c.bits) << c.what;
        EXPECT_EQ(p.SamplesPerPixel, c.samples) << c.what;
    }
}

TEST(ParamOptions, WrongNamesAndValuesAreUsageErrorsThatSayWhatIsAccepted) {
    struct Case {
        std::vector<std::string> given;
        const char* message;
    } cases[] = {
        {{"jpeg.quality"}, "--param needs NAME=VALUE, such as jpeg.quality=90: 'jpeg.quality'"},
        {{"=5"}, "--param needs NAME=VALUE"},
        {{"jpeg.qualty=90"},
         "unknown parameter 'jpeg.qualty'; the parameters are jpeg.quality, jpeg.progressive, "
         "tiff.compression, tiff.colors, tiff.photometric, gif.colors, gif.interlaced, "
         "png.colors, png.compression, png.interlaced, png.filter, bmp.colors, bmp.compression, "
         "pcx.colors, pcx.compression, tga.colors, tga.compression"},
        {{"jpeg.quality=101"}, "the value of jpeg.quality must be 0 to 100: '101'"},
        {{"jpeg.quality=high"}, "the value of jpeg.quality must be 0 to 100: 'high'"},
        {{"png.compression=-1"}, "the value of png.compression must be 0 to 9: '-1'"},
        {{"gif.interlaced=yes"}, "the value of gif.interlaced must be 0 or 1: 'yes'"},
        {{"tiff.compression=zip"},
         "the value of tiff.compression must be one of "
         "none|packbits|ccitt1d|g3-1d|g3-2d|g4|lzw|jpeg: 'zip'"},
        {{"gif.colors=100"},
         "the value of gif.colors must be one of bw|2|4|8|16|32|64|128|256: '100'"},
        {{"png.colors=16"}, "the value of png.colors must be one of bw|256|16m: '16'"},
        {{"tiff.photometric=srgb"},
         "the value of tiff.photometric must be one of "
         "whiteiszero|blackiszero|rgb|palette|mask|cmyk|ycbcr|lab: 'srgb'"},
        {{"png.colors=bw", "tiff.colors=16m"},
         "png.colors=bw and tiff.colors=16m ask for different colours, but the parameters hold "
         "one colour depth for every format: give one of them"},
        {{"tiff.photometric=cmyk", "tiff.colors=256"},
         "tiff.photometric=cmyk needs tiff.colors=16m, not tiff.colors=256"},
        {{"tiff.colors=16m", "tiff.photometric=whiteiszero"},
         "tiff.photometric=whiteiszero needs tiff.colors=bw, not tiff.colors=16m"},
        {{"tiff.compression=g4"},
         "tiff.compression=g4 needs tiff.colors=bw: the fax codings are for black-and-white "
         "pictures"},
    };
    for (const Case& c : cases) {
        const std::string what = c.given[0];
        TIOParamsVals p;
        p.JPEG_Quality = 77;
        const TIOParamsVals before = p;
        try {
            ApplyParams(c.given, p);
            ADD_FAILURE() << what << ": accepted";
        } catch (const ParamError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message)
                << e.what();
        }
        EXPECT_EQ(p, before) << what << ": changed by a refused assignment";

        // Through the converter: exit status 2, the message, nothing written.
        TempDir dir;
        std::vector<std::string> args = {TOVRIN_SAMPLES_DIR "/sample.dxf", "-o", dir / "x.png"};
        for (const std::string& g : c.given) args.insert(args.end(), {"--param", g});
        const RunResult r = Convert(args);
        EXPECT_EQ(r.code, 2) << what;
        EXPECT_NE(r.err.find(std::string("tovrindxf-convert: ") + c.message), std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(dir / "x.png"));
    }
}

// --write-params leaves the file --params reads back, and converting with it
// writes the same bytes as converting with the --param options themselves.
TEST(ParamOptions, WriteParamsThenParamsRoundTrip) {
    TempDir dir;
    const std::vector<std::string> given = {"--param", "jpeg.quality=20", "--param",
                                            "jpeg.progressive=1"};
    std::vector<std::string> write = {"--write-params", dir / "q.par"};
    write.insert(write.end(), given.begin(), given.end());
    RunResult r = Convert(write);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    TIOParamsVals read;
    read.LoadFromFile(dir / "q.par");
    TIOParamsVals expected;
    ApplyParams({"jpeg.quality=20", "jpeg.progressive=1"}, expected);
    expected.TGA_Date = read.TGA_Date;  // the day it was written
    EXPECT_EQ(read, expected);

    // --params, then --param on top of it, then written again: both kept.
    r = Convert(
        {"--params", dir / "q.par", "--param", "png.colors=bw", "--write-params", dir / "q2.par"});
    ASSERT_EQ(r.code, 0) << r.err;
    TIOParamsVals twice;
    twice.LoadFromFile(dir / "q2.par");
    EXPECT_EQ(twice.JPEG_Quality, 20);
    EXPECT_TRUE(twice.JPEG_Progressive);
    EXPECT_EQ(twice.BitsPerSample, 1);

    const std::string sample = TOVRIN_SAMPLES_DIR "/sample.dxf";
    std::vector<std::string> direct = {sample, "-o", dir / "direct.jpg"};
    direct.insert(direct.end(), given.begin(), given.end());
    ASSERT_EQ(Convert(direct).code, 0);
    ASSERT_EQ(Convert({sample, "-o", dir / "file.jpg", "--params", dir / "q.par"}).code, 0);
    ASSERT_EQ(Convert({sample, "-o", dir / "plain.jpg"}).code, 0);
    const std::string bytes = ReadBytes(dir / "direct.jpg");
    EXPECT_EQ(ReadBytes(dir / "file.jpg"), bytes);
    EXPECT_NE(ReadBytes(dir / "plain.jpg"), bytes);
    EXPECT_NE(bytes.find("\xFF\xC2"), std::string::npos) << "no progressive frame";
}

// The parameters reach the writers: a black-and-white PNG is written 1-bit grey.
TEST(ParamOptions, ParametersReachTheWriter) {
    TempDir dir;
    const std::string sample = TOVRIN_SAMPLES_DIR "/sample.dxf";
    ASSERT_EQ(
        Convert({sample, "-d", dir / "out", "--format", "png", "--param", "png.colors=bw"}).code,
        0);
    const std::string png = ReadBytes(dir / "out/sample.png");
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(int(png[24]), 1);  // bit depth
    EXPECT_EQ(int(png[25]), 0);  // colour type: greyscale
}

TEST(ParamOptions, WriteParamsFailureNamesTheFileAndTheReason) {
    TempDir dir;
    const RunResult r = Convert({"--param", "jpeg.quality=90", "--write-params", dir / "no/q.par"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tovrindxf-convert: Cannot create file " + (dir / "no/q.par") +
                         ": No such file or directory\n");
}

}  // namespace
