// PDF and SVG through the converter: the files open and draw like the PNG of
// the same drawing, batches write them by format, and the page options are
// checked. A build without vector output says so instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Cli.h"
#include "ConvertVector.h"
#include "ImageReaders.h"
#include "PictureCompare.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using namespace tovrin;
using tovrin::vector::test::Capture;
using tovrin::vector::test::HaveTool;
using tovrin::vector::test::Quote;

namespace {

using TempDir = tovrin::test::TempDir;

struct RunResult {
    int code;
    std::string out, err;
};

RunResult Convert(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int code = cli::run(args, out, err);
    return {code, out.str(), err.str()};
}

const std::string kSample = std::string(TOVRIN_SAMPLES_DIR) + "/sample.dxf";

// The converter makes an application object when it first writes PDF or SVG;
// it goes when the tests end, before main() returns, as the converter's own
// main() lets it go.
class FinishVectorOutput : public ::testing::Environment {
public:
    void TearDown() override { cli::FinishVectorOutput(); }
};
const ::testing::Environment* const kFinishVectorOutput =
    ::testing::AddGlobalTestEnvironment(new FinishVectorOutput);

#ifdef TOVRIN_HAVE_VECTOR

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Bitmap ReadPicture(const std::string& path) {
    TIOParamsVals params;
    return ReadImageFile(path, params, {}).toBgr24();
}

// The top-left w × h pixels (white beyond the picture's edges): PDF pages
// measure whole points, so a rasterised page may be a pixel larger or smaller.
Bitmap Crop(const Bitmap& b, int w, int h) {
    Bitmap out(w, h, PixelFormat::Bgr24);
    out.fill(Rgb{255, 255, 255});
    for (int y = 0; y < std::min(h, b.height()); ++y)
        for (int x = 0; x < std::min(w, b.width()); ++x) out.setPixel(x, y, b.pixel(x, y));
    return out;
}

TEST(ConvertVector, PdfAndSvgDrawLikeThePng) {
    TempDir dir;
    const std::vector<std::string> size = {"--width", "900", "--height", "700", "--report"};
    auto convert = [&](const std::string& output) {
        std::vector<std::string> args = {kSample, "-o", dir / output};
        args.insert(args.end(), size.begin(), size.end());
        const RunResult r = Convert(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return nlohmann::json::parse(r.out);
    };
    const nlohmann::json png = convert("s.png"), pdf = convert("s.pdf"), svg = convert("s.svg");
    // The page is the picture's size, at the picture's window and scale.
    for (const nlohmann::json* j : {&pdf, &svg}) {
        EXPECT_EQ((*j)["width"], png["width"]);
        EXPECT_EQ((*j)["height"], png["height"]);
        EXPECT_EQ((*j)["window"], png["window"]);
        EXPECT_EQ((*j)["scaleX"], png["scaleX"]);
        EXPECT_EQ((*j)["skipped"], png["skipped"]);
    }
    EXPECT_EQ(ReadText(dir / "s.pdf").substr(0, 5), "%PDF-");
    EXPECT_NE(ReadText(dir / "s.svg").find("<svg"), std::string::npos);

    const Bitmap picture = ReadPicture(dir / "s.png");
    const int w = picture.width(), h = picture.height();
    if (HaveTool("pdftoppm")) {
        std::system(
            ("pdftoppm -r 96 -singlefile " + Quote(dir / "s.pdf") + " " + Quote(dir / "pdf"))
                .c_str());
        const vector::test::Comparison c =
            vector::test::Compare(picture, Crop(ReadPicture(dir / "pdf.ppm"), w, h));
        EXPECT_TRUE(vector::test::Alike(c)) << c.report();
    } else {
        std::cout << "pdftoppm (poppler-utils) is not installed: the PDF was not looked at\n";
    }
    if (HaveTool("rsvg-convert")) {
        std::system(("rsvg-convert -w " + std::to_string(w) + " -h " + std::to_string(h) + " -o " +
                     Quote(dir / "svg.png") + " " + Quote(dir / "s.svg"))
                        .c_str());
        const vector::test::Comparison c =
            vector::test::Compare(picture, ReadPicture(dir / "svg.png"));
        EXPECT_TRUE(vector::test::Alike(c)) << c.report();
    } else {
        std::cout << "rsvg-convert (librsvg2-bin) is not installed: the SVG was not looked at\n";
    }
}

TEST(ConvertVector, ManyFilesIntoOneFolderByFormat) {
    TempDir dir;
    fs::create_directories(dir / "x");
    fs::copy_file(kSample, dir / "a.dxf");
    fs::copy_file(kSample, dir / "x/a.dxf");
    RunResult r = Convert({dir / "a.dxf", dir / "missing.dxf", dir / "x/a.dxf", "-d", dir / "out",
                           "--format", "pdf", "--width", "300", "--height", "200"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("missing.dxf"), std::string::npos) << r.err;
    EXPECT_EQ(ReadText(dir / "out/a.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(ReadText(dir / "out/a_1.pdf").substr(0, 5), "%PDF-");
    EXPECT_FALSE(fs::exists(dir / "out/missing.pdf"));

    r = Convert({dir / "a.dxf", "-d", dir / "svg", "--format", "13", "--page", "A3"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ReadText(dir / "svg/a.svg").find("<svg"), std::string::npos);
}

// Valid pages give the paper's size (pdfinfo, in points); invalid ones and page
// options for raster output are usage errors with a message.
TEST(ConvertVector, PageOptions) {
    TempDir dir;
    struct Case {
        std::vector<std::string> options;
        int code;
        const char* expected;  // the page size as pdfinfo prints it, or the message
    } cases[] = {
        {{"--page", "A4"}, 0, "842 x 595 pts (A4)"},  // the sample is wider than high
        {{"--page", "a4", "--orientation", "portrait"}, 0, "595 x 842 pts (A4)"},
        {{"--page", "Letter"}, 0, "792 x 612 pts (letter)"},
        {{"--page", "420x297mm"}, 0, "1191 x 842 pts (A3)"},
        {{"--page", "100x50mm", "--orientation", "Portrait"}, 0, "142 x 283 pts"},
        {{"--page", "B5"},
         2,
         "unknown page size 'B5'; use A0, A1, A2, A3, A4, Letter, Legal, Tabloid or WIDTHxHEIGHTmm "
         "such as 210x297mm"},
        {{"--page", "210x297"}, 2, "unknown page size '210x297'"},
        {{"--page", "0x297mm"}, 2, "page size '0x297mm': width and height must be 1 to 5080 mm"},
        {{"--page", "9999x10mm"},
         2,
         "page size '9999x10mm': width and height must be 1 to 5080 mm"},
        {{"--page", "A4", "--orientation", "sideways"},
         2,
         "the value of --orientation must be portrait or landscape: 'sideways'"},
        {{"--page"}, 2, "option --page needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + (c.options.size() > 1 ? c.options[1] : ""));
        std::vector<std::string> args = {kSample, "-o", dir / "p.pdf", "--dpi", "72"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        fs::remove(dir / "p.pdf");
        const RunResult r = Convert(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code != 0) {
            EXPECT_NE(r.err.find(std::string("tovrindxf-convert: ") + c.expected),
                      std::string::npos)
                << r.err;
            EXPECT_FALSE(fs::exists(dir / "p.pdf"));
        } else if (HaveTool("pdfinfo")) {
            const std::string info = Capture("pdfinfo " + Quote(dir / "p.pdf"));
            EXPECT_NE(info.find(c.expected), std::string::npos) << info;
        }
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{kSample, "-o", dir / "p.png", "--page", "A4"},
          std::vector<std::string>{kSample, "-d", dir / "out", "--format", "png", "--orientation",
                                   "landscape"}}) {
        const RunResult r = Convert(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--page and --orientation apply only to PDF and SVG output"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "p.png"));
}

TEST(ConvertVector, AFailedWriteLeavesNothingAndNamesTheFile) {
    TempDir dir;
    const RunResult r = Convert({kSample, "-o", dir / "no/such/folder/p.pdf"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(dir / "no/such/folder/p.pdf"), std::string::npos) << r.err;
}

// The program itself, with no display and no platform chosen: the application
// object it makes is headless, and Qt's chatter does not reach the user.
TEST(ConvertVector, ExecutableWritesPdfWithoutADisplay) {
    TempDir dir;
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                            Quote(TOVRIN_CONVERT_EXE) + " " + Quote(kSample) + " -o " +
                            Quote(dir / "a.pdf") + " 2>" + Quote(dir / "err.txt");
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadText(dir / "a.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(ReadText(dir / "err.txt"), "");
}

#else

TEST(ConvertVector, ABuildWithoutQtSaysItHasNoVectorOutput) {
    TempDir dir;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{kSample, "-o", dir / "a.pdf"},
          std::vector<std::string>{kSample, "-d", dir / "out", "--format", "svg"},
          std::vector<std::string>{kSample, "-o", dir / "a.png", "--page", "A4"}}) {
        const RunResult r = Convert(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(cli::kNoVectorOutput), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "a.pdf"));
    EXPECT_FALSE(fs::exists(dir / "out"));
}

#endif

}  // namespace
