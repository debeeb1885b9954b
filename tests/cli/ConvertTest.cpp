#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Cli.h"
#include "ConvertNames.h"
#include "ConvertOptions.h"
#include "ParamOptions.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using namespace tovrin::cli;

namespace {

using TempDir = tovrin::test::TempDir;

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A DXF with one LINE from (0, 0) to (10, 0) of the given colour.
std::string LineDxf(int color) {
    return "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n62\n" + std::to_string(color) +
           "\n10\n0.0\n20\n0.0\n11\n10.0\n21\n0.0\n0\nENDSEC\n0\nEOF\n";
}

struct Ppm {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::array<uint8_t, 3> at(int x, int y) const {
        size_t i = (size_t(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Reads a binary P6 file with maxval 255 (comments allowed).
Ppm ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    EXPECT_EQ(magic, "P6");
    auto next = [&]() {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string line;
            std::getline(in, line);
            in >> std::ws;
        }
        int v = 0;
        in >> v;
        return v;
    };
    Ppm p;
    p.width = next();
    p.height = next();
    EXPECT_EQ(next(), 255);
    in.get();
    p.rgb.resize(size_t(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    return p;
}

struct RunResult {
    int code;
    std::string out, err;
};

RunResult Convert(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = run(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

// The engine's twelve raster formats keep their batch indexes; PDF and SVG
// follow as 12 and 13.
TEST(ConvertNames, Formats) {
    struct Case {
        const char* text;
        int index;
    } cases[] = {{"0", 0},    {"4", 4},     {"11", 11},  {"png", 4},  {".PNG", 4}, {"bmp", 5},
                 {"gif", 2},  {"pbm", 11},  {"12", 12},  {"pdf", 12}, {"13", 13},  {".SVG", 13},
                 {"14", -1},  {"-1", -1},   {"xyz", -1}, {"", -1},    {".", -1},   {"pdfx", -1}};
    for (const auto& c : cases) EXPECT_EQ(ParseOutputFormat(c.text).value_or(-1), c.index) << c.text;
    EXPECT_EQ(OutputExtension(0), ".jpg");
    EXPECT_EQ(OutputExtension(6), ".bmp");
    EXPECT_EQ(OutputExtension(kPdfFormat), ".pdf");
    EXPECT_EQ(OutputExtension(kSvgFormat), ".svg");
    // Into a folder, PDF and SVG outputs are named like the raster ones.
    EXPECT_EQ(FolderJobs({"x/a.dxf", "y/a.dxf"}, "out", kSvgFormat),
              (std::vector<tovrin::batchengine::BatchJob>{{"x/a.dxf", "out/a.svg"},
                                                          {"y/a.dxf", "out/a_1.svg"}}));
}

TEST(Convert, UsageErrorsExitWithTwo) {
    TempDir dir;
    WriteFile(dir / "a.dxf", LineDxf(1));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {dir / "a.dxf"},
        {dir / "a.dxf", dir / "a.dxf", "-o", dir / "x.png"},
        {dir / "a.dxf", "-o", dir / "x.png", "-d", dir / "out"},
        {dir / "a.dxf", "-o", dir / "x.png", "--width", "wide"},
        {dir / "a.dxf", "-o", dir / "x.png", "--size-mode", "5"},
        {dir / "a.dxf", "-o", dir / "x.png", "--bogus"},
        {dir / "a.dxf", "-o"},
        {dir / "a.dxf", "-d", dir / "out", "--format", "xyz"},
        {dir / "a.dxf", "-o", dir / "x.png", "--settings", dir / "missing.INI"},
        {dir / "a.dxf", "-o", dir / "x.png", "--params", dir / "missing.par"},
        {dir / "a.dxf", "-o", dir / "x.png", "--jobs", "0"},
        {dir / "a.dxf", "-o", dir / "x.png", "--jobs", "65"},
        {dir / "a.dxf", "-o", dir / "x.png", "-j", "many"},
        {dir / "a.dxf", "-o", dir / "x.png", "--report=yes"},
        {dir / "a.dxf", "-o", dir / "x.png", "--summary"},
        {dir / "a.dxf", "-o", dir / "x.png", "--param", "jpeg.quality"},
        {dir / "a.dxf", "-o", dir / "x.png", "--files-from", dir / "missing.txt"},
        {"-d", dir / "out", "--write-params", dir / "p.par"},
    };
    for (const auto& args : cases) {
        RunResult r = Convert(args);
        EXPECT_EQ(r.code, 2) << (args.empty() ? "" : args.back());
        EXPECT_NE(r.err.find("tovrindxf-convert: "), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

// Every option the parser knows is in the option table; help must name each one,
// and every --param name with its values, in lines that fit 80 columns.
TEST(Convert, HelpDocumentsEveryOption) {
    RunResult r = Convert({"--help"});
    EXPECT_EQ(r.code, 0);
    const std::string& help = r.out;
    for (const OptionSpec& o : OptionTable()) {
        std::string entry = o.name;
        if (o.value) entry += std::string(" ") + o.value;
        EXPECT_NE(help.find(entry), std::string::npos) << entry;
        if (o.shortName) {
            EXPECT_NE(help.find(std::string(o.shortName) + ", " + o.name), std::string::npos)
                << o.shortName;
        }
    }
    for (const ParamSpec& p : ParamTable())
        EXPECT_NE(help.find(std::string(p.name) + "=" + ParamValues(p)), std::string::npos) << p.name;
    for (const char* text : {"a_1.jpg", "12 pdf", "13 svg", "WIDTHxHEIGHTmm", "Tabloid",
                             "Exit status", "130", "tovrindxf.par"})
        EXPECT_NE(help.find(text), std::string::npos) << text;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
    // -h is the same text.
    EXPECT_EQ(Convert({"-h"}).out, help);
}

// The other half of the table's promise: the parser has a handler for each entry.
TEST(Convert, EveryOptionOfTheTableIsHandled) {
    for (const OptionSpec& o : OptionTable()) {
        std::vector<std::string> args = {o.name};
        if (o.value) args.push_back("1");
        const RunResult r = Convert(args);
        EXPECT_EQ(r.err.find("has no handler"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
    }
}

TEST(Convert, RendersADrawingAndReports) {
    TempDir dir;
    WriteFile(dir / "line.dxf", LineDxf(1));
    RunResult r = Convert({dir / "line.dxf", "-o", dir / "line.ppm", "--size-mode", "1", "--width", "106", "--report"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["input"], dir / "line.dxf");
    EXPECT_EQ(j["output"], dir / "line.ppm");
    EXPECT_EQ(j["width"], 106);
    EXPECT_EQ(j["height"], 106);  // a horizontal line gets a square window
    EXPECT_TRUE(j["error"].is_null());
    EXPECT_NEAR(j["window"][0].get<double>(), -0.3, 1e-6);
    EXPECT_NEAR(j["scaleX"].get<double>(), 10, 1e-5);
    EXPECT_TRUE(j["skipped"].is_array());
    Ppm p = ReadPpm(dir / "line.ppm");
    ASSERT_EQ(p.width, 106);
    ASSERT_EQ(p.height, 106);
    // The line lies on the window's middle row y = 0: row 53, red, columns 3 to 103.
    EXPECT_EQ(p.at(3, 53), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(p.at(103, 53), (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(p.at(2, 53), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(p.at(50, 20), (std::array<uint8_t, 3>{255, 255, 255}));

    // Black-and-white mode and a settings file; the command line wins over it.
    WriteFile(dir / "s.INI", "[Options]\r\nColor Mode=1\r\nSize=1\r\nWidth=53\r\n");
    r = Convert({dir / "line.dxf", "-o", dir / "bw.ppm", "--settings", dir / "s.INI", "--color-mode", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    p = ReadPpm(dir / "bw.ppm");
    EXPECT_EQ(p.width, 53);
    EXPECT_EQ(p.at(26, 27), (std::array<uint8_t, 3>{0, 0, 0}));  // y 0 at 5.3 units · 5 px
}

TEST(Convert, ManyFilesIntoOneFolderGoOnAfterAFailure) {
    TempDir dir;
    fs::create_directories(dir / "x");
    WriteFile(dir / "a.dxf", LineDxf(3));
    WriteFile(dir / "x/a.dxf", LineDxf(5));
    WriteFile(dir / "bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot-a-number\n0\nENDSEC\n0\nEOF\n");
    RunResult r = Convert({dir / "a.dxf", dir / "missing.dxf", dir / "bad.dxf", dir / "x/a.dxf", "-d", dir / "out",
                     "--format", "ppm", "--report", "--width", "40", "--height", "30"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("missing.dxf"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("bad.dxf"), std::string::npos) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::vector<nlohmann::json> reports;
    while (std::getline(lines, line)) reports.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_TRUE(reports[0]["error"].is_null());
    EXPECT_FALSE(reports[1]["error"].is_null());
    EXPECT_FALSE(reports[2]["error"].is_null());
    EXPECT_TRUE(reports[3]["error"].is_null());
    EXPECT_EQ(reports[3]["output"], dir / "out/a_1.ppm");
    EXPECT_TRUE(fs::exists(dir / "out/a.ppm"));
    EXPECT_TRUE(fs::exists(dir / "out/a_1.ppm"));
    EXPECT_FALSE(fs::exists(dir / "out/bad.ppm"));
    Ppm p = ReadPpm(dir / "out/a.ppm");
    // Size mode 0 fits the square window into 40 x 30.
    EXPECT_EQ(p.width, 30);
    EXPECT_EQ(p.height, 30);
}

TEST(Convert, UnknownOutputExtensionIsAFailure) {
    TempDir dir;
    WriteFile(dir / "a.dxf", LineDxf(1));
    RunResult r = Convert({dir / "a.dxf", "-o", dir / "a.xyz"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("a.xyz"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "a.xyz"));
}

TEST(Convert, ExecutableRuns) {
    TempDir dir;
    WriteFile(dir / "a.dxf", LineDxf(1));
    const std::string cmd = std::string(TOVRIN_CONVERT_EXE) + " '" + (dir / "a.dxf") + "' -o '" + (dir / "a.ppm") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "a.ppm"));
}
