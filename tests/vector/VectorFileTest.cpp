// PDF and SVG files: written through the vector surface, read back by poppler
// (pdftoppm, pdftotext, pdfinfo) and librsvg (rsvg-convert), and compared with
// the raster picture of the same drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageReaders.h"
#include "PaintPage.h"
#include "TempDir.h"
#include "VectorFile.h"
#include "VectorTestUtil.h"

using namespace tovrin;
using namespace tovrin::vector;
using namespace tovrin::vector::test;

namespace {

namespace fs = std::filesystem;

const std::string kAllKinds = std::string(TOVRIN_VECTOR_TEST_DATA) + "/allkinds.dxf";

Bitmap ReadPicture(const std::string& path) {
    TIOParamsVals params;
    return ReadImageFile(path, params, {}).toBgr24();
}

// The first page of a PDF as a picture at `dpi`.
Bitmap RasterisePdf(const std::string& pdf, int dpi, const std::string& dir) {
    const std::string stem = dir + "/page";
    std::system(
        ("pdftoppm -r " + std::to_string(dpi) + " -singlefile " + Quote(pdf) + " " + Quote(stem))
            .c_str());
    return ReadPicture(stem + ".ppm");
}

// The SVG's view box (the page in device pixels) drawn at width × height.
Bitmap RasteriseSvg(const std::string& svg, int width, int height, const std::string& dir) {
    const std::string png = dir + "/svg.png";
    std::system(("rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) +
                 " -o " + Quote(png) + " " + Quote(svg))
                    .c_str());
    return ReadPicture(png);
}

// The top-left w × h pixels of a picture (white beyond its edges).
Bitmap Crop(const Bitmap& b, int w, int h) {
    Bitmap out(w, h, PixelFormat::Bgr24);
    out.fill(Rgb{255, 255, 255});
    for (int y = 0; y < std::min(h, b.height()); ++y)
        for (int x = 0; x < std::min(w, b.width()); ++x) out.setPixel(x, y, b.pixel(x, y));
    return out;
}

#define REQUIRE_TOOL(name)                                                                         \
    if (!HaveTool(name))                                                                           \
    GTEST_SKIP() << name                                                                           \
                 << " is not installed (Debian: poppler-utils for pdftoppm, pdftotext, pdfinfo; "  \
                    "librsvg2-bin for rsvg-convert)"

ProgramSettings Settings(int width, int height, int dpi) {
    ProgramSettings s;
    s.TargetWidth = width;
    s.TargetHeight = height;
    s.DpiX = s.DpiY = dpi;
    return s;
}

TEST(VectorFile, FormatFollowsTheExtension) {
    EXPECT_EQ(VectorFormatOf("plan.pdf"), VectorFormat::Pdf);
    EXPECT_EQ(VectorFormatOf("dir.x/PLAN.PDF"), VectorFormat::Pdf);
    EXPECT_EQ(VectorFormatOf("plan.Svg"), VectorFormat::Svg);
    EXPECT_EQ(VectorFormatOf("plan.svgz"), std::nullopt);
    EXPECT_EQ(VectorFormatOf("plan.png"), std::nullopt);
    EXPECT_EQ(VectorFormatOf("pdf"), std::nullopt);
}

// At the picture's size, the rasterised PDF is the raster picture, whatever the
// resolution: the device pixel is 1/dpi inch and pdftoppm renders at that dpi.
// A PDF page measures whole points, so its sides may be up to half a point
// longer or shorter than the picture's.
TEST(VectorFile, PdfDrawsLikeTheRasterPicture) {
    REQUIRE_TOOL("pdftoppm");
    tovrin::test::TempDir dir;
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, kAllKinds);
    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        const ProgramSettings settings = Settings(1000, 800, dpi);
        const VectorFileInfo info =
            WriteVectorFile(dir / "a.pdf", VectorFormat::Pdf, drawing, settings, {}, "a");
        const RasterPicture raster = RenderRaster(drawing, settings);
        EXPECT_EQ(info.pageWidth, raster.bitmap.width());
        EXPECT_EQ(info.pageHeight, raster.bitmap.height());
        EXPECT_EQ(info.window, raster.state.window);
        EXPECT_EQ(info.scaleX, raster.state.view.ScaleX);
        const Bitmap rasterised = RasterisePdf(dir / "a.pdf", dpi, dir.str());
        EXPECT_LE(std::abs(rasterised.width() - raster.bitmap.width()), dpi / 144 + 1);
        EXPECT_LE(std::abs(rasterised.height() - raster.bitmap.height()), dpi / 144 + 1);
        const Bitmap page = Crop(rasterised, raster.bitmap.width(), raster.bitmap.height());
        DumpPair("pdf" + std::to_string(dpi), raster.bitmap, page);
        const Comparison c = Compare(raster.bitmap, page);
        EXPECT_TRUE(Alike(c)) << c.report();
    }
}

TEST(VectorFile, SvgDrawsLikeTheRasterPicture) {
    REQUIRE_TOOL("rsvg-convert");
    tovrin::test::TempDir dir;
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, kAllKinds);
    const ProgramSettings settings = Settings(1000, 800, 96);
    WriteVectorFile(dir / "a.svg", VectorFormat::Svg, drawing, settings, {}, "a");
    const RasterPicture raster = RenderRaster(drawing, settings);
    const Bitmap page =
        RasteriseSvg(dir / "a.svg", raster.bitmap.width(), raster.bitmap.height(), dir.str());
    DumpPair("svg", raster.bitmap, page);
    const Comparison c = Compare(raster.bitmap, page);
    EXPECT_TRUE(Alike(c)) << c.report();
}

TEST(VectorFile, PdfTextStaysText) {
    REQUIRE_TOOL("pdftotext");
    tovrin::test::TempDir dir;
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, kAllKinds);
    WriteVectorFile(dir / "a.pdf", VectorFormat::Pdf, drawing, Settings(1000, 800, 96), {}, "a");
    const std::string text = Capture("pdftotext " + Quote(dir / "a.pdf") + " -");
    EXPECT_NE(text.find("Baseline left 0"), std::string::npos) << text;
    EXPECT_NE(text.find("Bottom right"), std::string::npos) << text;
    const std::string fonts = Capture("pdffonts " + Quote(dir / "a.pdf"));
    EXPECT_NE(fonts.find("yes"), std::string::npos) << fonts;  // embedded
}

// A named page: the window fitted along its tighter side, its top-left corner on
// the page's; landscape for a drawing wider than high unless asked otherwise.
TEST(VectorFile, NamedPagesAndOrientation) {
    REQUIRE_TOOL("pdfinfo");
    tovrin::test::TempDir dir;
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, kAllKinds);  // wider than high
    const ProgramSettings settings = Settings(1000, 800, 72);
    struct Case {
        const char* paper;
        PageOrientation orientation;
        const char* size;  // as pdfinfo prints it
        int width, height;
    } cases[] = {
        {"A4", PageOrientation::Auto, "842 x 595", 842, 595},
        {"a4", PageOrientation::Portrait, "595 x 842", 595, 842},
        {"Letter", PageOrientation::Auto, "792 x 612", 792, 612},
        {"100x300mm", PageOrientation::Auto, "283 x 850", 283, 850},
        {"100x300mm", PageOrientation::Landscape, "850 x 283", 850, 283},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + c.size);
        VectorPage page;
        page.paper = ParsePaperSize(c.paper).paper;
        page.orientation = c.orientation;
        const VectorFileInfo info =
            WriteVectorFile(dir / "p.pdf", VectorFormat::Pdf, drawing, settings, page, "p");
        EXPECT_EQ(info.pageWidth, c.width);
        EXPECT_EQ(info.pageHeight, c.height);
        EXPECT_EQ(info.scaleX, PageScale(info.window, c.width, c.height));
        const std::string pdfinfo = Capture("pdfinfo " + Quote(dir / "p.pdf"));
        EXPECT_NE(pdfinfo.find(std::string(c.size) + " pts"), std::string::npos) << pdfinfo;
    }
}

TEST(VectorFile, RasterPictureIsEmbeddedAsAnImage) {
    REQUIRE_TOOL("pdftoppm");
    tovrin::test::TempDir dir;
    // A 64 × 48 picture: white with a black column at x 10 and a red block.
    {
        std::ofstream out(dir / "pic.ppm", std::ios::binary);
        out << "P6\n64 48\n255\n";
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool line = x == 10, block = x >= 40 && x < 56 && y >= 8 && y < 24;
                const unsigned char px[3] = {static_cast<unsigned char>(line ? 0 : 255),
                                             static_cast<unsigned char>(line || block ? 0 : 255),
                                             static_cast<unsigned char>(line || block ? 0 : 255)};
                out.write(reinterpret_cast<const char*>(px), 3);
            }
    }
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, dir / "pic.ppm");
    ASSERT_TRUE(drawing.IsRaster);
    const ProgramSettings settings = Settings(320, 240, 96);  // five times the picture
    WriteVectorFile(dir / "pic.pdf", VectorFormat::Pdf, drawing, settings, {}, "pic");
    const Bitmap page = RasterisePdf(dir / "pic.pdf", 96, dir.str());
    ASSERT_EQ(page.width(), 320);
    ASSERT_EQ(page.height(), 240);
    EXPECT_EQ(page.pixel(52, 100), (Rgb{0, 0, 0}));  // the column, five pixels wide from x 50
    EXPECT_EQ(page.pixel(47, 100), (Rgb{255, 255, 255}));
    EXPECT_EQ(page.pixel(240, 80), (Rgb{255, 0, 0}));  // the block, from (200, 40) to (280, 120)
    EXPECT_EQ(page.pixel(240, 130), (Rgb{255, 255, 255}));
    if (HaveTool("pdfimages")) {
        const std::string list = Capture("pdfimages -list " + Quote(dir / "pic.pdf"));
        EXPECT_NE(list.find("   64    48"), std::string::npos) << list;  // embedded at its own size
    }
}

// Whatever fails, no file is left in the target's place, and one already
// there stays as it was.
TEST(VectorFile, FailuresLeaveNoFileBehind) {
    tovrin::test::TempDir dir;
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, kAllKinds);
    {
        std::ofstream old(dir / "keep.pdf");
        old << "previous";
    }
    ProgramSettings settings = Settings(0, 600, 96);  // no usable size
    EXPECT_THROW(WriteVectorFile(dir / "keep.pdf", VectorFormat::Pdf, drawing, settings, {}, "k"),
                 render::RenderError);
    std::ifstream in(dir / "keep.pdf");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "previous");

    settings = Settings(400, 300, 96);
    fs::create_directories(dir / "blocked");
    { std::ofstream file(dir / "plain"); }
    for (const std::string& target : {dir / "missing/a.pdf", dir / "plain/a.svg"}) {
        SCOPED_TRACE(target);
        try {
            WriteVectorFile(target, *VectorFormatOf(target), drawing, settings, {}, "x");
            ADD_FAILURE() << "no error";
        } catch (const VectorFileError& e) {
            EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocked", "keep.pdf", "plain"}));
}

}  // namespace
