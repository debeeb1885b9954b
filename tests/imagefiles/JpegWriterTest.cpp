#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>

#include "ImageIO.h"
#include "ImageIOError.h"
#include "TestImages.h"
#include "Writers.h"

using namespace tovrin;
using namespace tovrin::testimages;
namespace fs = std::filesystem;

namespace {

// What libjpeg itself reads back from our bytes.
struct JpegRead {
    bool ok = false;
    std::string error;
    int w = 0, h = 0;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    bool progressive = false;
    bool jfif = false;
    int densityUnit = 0, xDensity = 0, yDensity = 0;
    std::vector<std::pair<int, std::string>> markers;  // APPn and COM, in file order
    std::vector<uint8_t> rgb;                          // decoded to RGB
};

struct TestErr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char msg[JMSG_LENGTH_MAX];
};

// Inverted (Adobe) CMYK back to RGB, as readers of such files (PIL, Qt) do.
void CmykToRgb(const uint8_t* c, uint8_t* rgb) {
    for (int i = 0; i < 3; ++i) rgb[i] = uint8_t((c[i] * c[3] + 127) / 255);
}

bool DecodeInto(const std::vector<uint8_t>& bytes, JpegRead& r, jpeg_decompress_struct& d, TestErr& err,
                std::vector<uint8_t>& line) {
    if (setjmp(err.jump)) return false;
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), bytes.size());
    jpeg_save_markers(&d, JPEG_COM, 0xFFFF);
    for (int i = 0; i < 16; ++i) jpeg_save_markers(&d, JPEG_APP0 + i, 0xFFFF);
    jpeg_read_header(&d, TRUE);
    r.w = int(d.image_width);
    r.h = int(d.image_height);
    r.space = d.jpeg_color_space;
    r.progressive = d.progressive_mode;
    r.jfif = d.saw_JFIF_marker;
    r.densityUnit = d.density_unit;
    r.xDensity = d.X_density;
    r.yDensity = d.Y_density;
    for (jpeg_saved_marker_ptr m = d.marker_list; m; m = m->next)
        r.markers.emplace_back(m->marker, std::string(reinterpret_cast<char*>(m->data), m->data_length));
    const bool four = d.jpeg_color_space == JCS_CMYK || d.jpeg_color_space == JCS_YCCK;
    d.out_color_space = four ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&d);
    line.resize(size_t(d.output_width) * d.output_components);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&d, &row, 1);
        for (int x = 0; x < r.w; ++x) {
            uint8_t px[3];
            if (four) CmykToRgb(&line[size_t(x) * 4], px);
            else std::copy_n(&line[size_t(x) * 3], 3, px);
            r.rgb.insert(r.rgb.end(), px, px + 3);
        }
    }
    jpeg_finish_decompress(&d);
    return true;
}

JpegRead DecodeWithLibjpeg(const std::vector<uint8_t>& bytes) {
    JpegRead r;
    jpeg_decompress_struct d{};
    TestErr err{};
    d.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) {
        auto* e = reinterpret_cast<TestErr*>(c->err);
        (*c->err->format_message)(c, e->msg);
        std::longjmp(e->jump, 1);
    };
    std::vector<uint8_t> line;
    r.ok = DecodeInto(bytes, r, d, err, line);
    if (!r.ok) r.error = err.msg;
    jpeg_destroy_decompress(&d);
    return r;
}

std::vector<uint8_t> Encode(const Bitmap& b, TIOParamsVals& p) {
    MemorySink s;
    WriteJpegStream(s, b, p, {});
    EXPECT_FALSE(s.failed());
    return s.bytes;
}

// Largest and mean absolute difference of two RGB byte strings.
std::pair<int, double> Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return {999, 999.0};
    int worst = 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        worst = std::max(worst, d);
        sum += d;
    }
    return {worst, sum / double(a.size())};
}

std::vector<uint8_t> GreyOf(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out(rgb.size());
    for (size_t i = 0; i < rgb.size(); i += 3) {
        const uint8_t g = uint8_t(0.299 * rgb[i] + 0.587 * rgb[i + 1] + 0.114 * rgb[i + 2] + 0.5);
        out[i] = out[i + 1] = out[i + 2] = g;
    }
    return out;
}

struct SpaceCase {
    TIOJPEGColorspace space;
    J_COLOR_SPACE inFile;
    const char* pilMode;
};
const SpaceCase kSpaces[] = {
    {ioJPEG_YCbCr, JCS_YCbCr, "RGB"}, {ioJPEG_RGB, JCS_RGB, "RGB"},     {ioJPEG_GRAYLEV, JCS_GRAYSCALE, "L"},
    {ioJPEG_CMYK, JCS_CMYK, "CMYK"},  {ioJPEG_YCbCrK, JCS_YCCK, "CMYK"},
};

}  // namespace

// Every colour space on every odd size: libjpeg and PIL both read the file back
// close to the source.
TEST(JpegWriter, ColourSpacesRoundTripWithinTolerance) {
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::vector<uint8_t>> expected;
    std::vector<std::string> names;
    for (const SpaceCase& c : kSpaces)
        for (Size s : kOddSizes) {
            const Bitmap b = Gradient(s.w, s.h);
            TIOParamsVals p;
            p.JPEG_ColorSpace = c.space;
            p.JPEG_Quality = 95;
            files.push_back(Encode(b, p));
            std::vector<uint8_t> want = RgbBytes(b);
            if (c.space == ioJPEG_GRAYLEV) want = GreyOf(want);
            expected.push_back(want);
            names.push_back("space " + std::to_string(c.space) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
            const JpegRead r = DecodeWithLibjpeg(files.back());
            ASSERT_TRUE(r.ok) << names.back() << ": " << r.error;
            EXPECT_EQ(r.w, s.w);
            EXPECT_EQ(r.h, s.h);
            EXPECT_EQ(r.space, c.inFile) << names.back();
            const auto [worst, mean] = Difference(r.rgb, want);
            EXPECT_LE(worst, 8) << names.back();
            EXPECT_LE(mean, 2.0) << names.back();
        }
    const std::vector<Decoded> pil = DecodeWithPil(files);
    size_t i = 0;
    for (const SpaceCase& c : kSpaces)
        for (Size s : kOddSizes) {
            EXPECT_EQ(pil[i].mode, c.pilMode) << names[i];
            EXPECT_EQ(pil[i].w, s.w);
            const auto [worst, mean] = Difference(pil[i].rgb, expected[i]);
            EXPECT_LE(worst, 8) << names[i] << " (PIL)";
            EXPECT_LE(mean, 2.0) << names[i] << " (PIL)";
            ++i;
        }
}

TEST(JpegWriter, OneBitBitmapsAreWidened) {
    const Bitmap b = Mono(33, 17);
    TIOParamsVals p;
    p.JPEG_Quality = 100;
    p.JPEG_ColorSpace = ioJPEG_RGB;
    const JpegRead r = DecodeWithLibjpeg(Encode(b, p));
    ASSERT_TRUE(r.ok) << r.error;
    // Black-and-white edges ring a little even at the best quality.
    EXPECT_LE(Difference(r.rgb, RgbBytes(b)).second, 6.0);
}

TEST(JpegWriter, SettingsReachTheFile) {
    const Bitmap b = Gradient(40, 30);
    TIOParamsVals p;
    p.DpiX = 300;
    p.DpiY = 150;
    p.JPEG_Progressive = true;
    p.JPEG_OptimalHuffman = true;
    p.JPEG_Smooth = 20;
    p.JPEG_DCTMethod = ioJPEG_FLOAT;
    p.JPEG_MarkerList = {{JPEG_COM, {'h', 'e', 'l', 'l', 'o'}},
                         {JPEG_APP0 + 13, {'x'}},
                         {0xC4, {1, 2, 3}}};  // not an application segment: left out
    const JpegRead r = DecodeWithLibjpeg(Encode(b, p));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.progressive);
    EXPECT_TRUE(r.jfif);
    EXPECT_EQ(r.densityUnit, 1);
    EXPECT_EQ(r.xDensity, 300);
    EXPECT_EQ(r.yDensity, 150);
    // APP0 is the JFIF header the library writes; ours follow it.
    ASSERT_EQ(r.markers.size(), 3u);
    EXPECT_EQ(r.markers[1], (std::pair<int, std::string>{JPEG_COM, "hello"}));
    EXPECT_EQ(r.markers[2], (std::pair<int, std::string>{JPEG_APP0 + 13, "x"}));

    // Without a resolution no density is claimed.
    TIOParamsVals plain;
    const JpegRead q = DecodeWithLibjpeg(Encode(b, plain));
    EXPECT_FALSE(q.progressive);
    EXPECT_EQ(q.densityUnit, 0);

    // Quality changes the size.
    TIOParamsVals low, high;
    low.JPEG_Quality = 10;
    high.JPEG_Quality = 95;
    const Bitmap big = Gradient(128, 128);
    EXPECT_LT(Encode(big, low).size(), Encode(big, high).size());
}

TEST(JpegWriter, LibraryErrorsAndShortWritesAreReportedNotFatal) {
    // libjpeg refuses sides above 65500 pixels; that must come back as an exception.
    Bitmap wide(65535, 1, PixelFormat::Bgr24);
    TIOParamsVals p;
    MemorySink s;
    EXPECT_THROW(WriteJpegStream(s, wide, p, {}), ImageIOError);

    FullDiskSink full(100);
    EXPECT_NO_THROW(WriteJpegStream(full, Gradient(64, 64), p, {}));
    EXPECT_TRUE(full.failed());
}

TEST(JpegWriter, SaveChoosesTheWriterByLowerCaseExtensionAndNeverDamagesAFile) {
    const fs::path dir = fs::temp_directory_path() / "tovrin_jpeg_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    Bitmap b = Gradient(20, 10);
    TImageIO io;
    io.AttachBitmap(&b);
    std::vector<int> progress;
    io.OnProgress = [&](int pct) { progress.push_back(pct); };
    io.SaveToFile((dir / "plan.JPG").string());
    EXPECT_FALSE(io.Aborting);
    {
        std::ifstream in(dir / "plan.JPG", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        EXPECT_TRUE(DecodeWithLibjpeg(bytes).ok);
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);

    // A failing write leaves the file that was there, and no temporary file.
    const fs::path existing = dir / "old.jpg";
    { std::ofstream(existing) << "precious"; }
    Bitmap tooWide(65535, 1, PixelFormat::Bgr24);
    io.AttachBitmap(&tooWide);
    try {
        io.SaveToFile(existing.string());
        FAIL() << "no error";
    } catch (const ImageIOError& e) {
        EXPECT_NE(std::string(e.what()).find(existing.string()), std::string::npos) << e.what();
    }
    std::ifstream in(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    size_t files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 2u);
    fs::remove_all(dir);
}
