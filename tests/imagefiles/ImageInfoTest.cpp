// The open dialog's five-line read-out of a picture file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FileTypeNames.h"
#include "ImageInfo.h"
#include "MultiFrameFixtures.h"
#include "TempDir.h"

namespace tovrin {
namespace {

using Lines = std::vector<std::string>;

TEST(ImageInfo, ColourCountFromTheFilesSamples) {
    struct Case {
        int bits, samples;
        const char* expected;
    };
    const Case cases[] =
        {
            {1, 1, "2"},        {2, 1, "4"},        {4, 1, "16"},
            {8, 1, "256"},      {16, 1, "65536"},   {5, 3, "32768"},
            {8, 3, "16777216"}, {8, 4, "16777216"},  // alpha (or the fourth ink) adds no colours
            {8, 2, "256"},                           // grey and alpha
            {16, 3, "2^48"},    {16, 4, "2^48"},    {32, 1, "4294967296"},
            {0, 0, "1"},
        };
    for (const Case& c : cases)
        EXPECT_EQ(ColorCountText(c.bits, c.samples), c.expected) << c.bits << " x " << c.samples;
}

TEST(ImageInfo, SizesInBytesUpTo1023ThenWholeKilobytes) {
    struct Case {
        uint64_t bytes;
        const char* expected;
    };
    const Case cases[] = {{0, "0 bytes"}, {1023, "1023 bytes"}, {1024, "1 Kb"},
                          {2047, "1 Kb"}, {2048, "2 Kb"},       {36000000, "35156 Kb"}};
    for (const Case& c : cases) EXPECT_EQ(ByteSizeText(c.bytes), c.expected) << c.bytes;
}

TEST(ImageInfo, MemoryRowsArePaddedToFourBytes) {
    struct Case {
        int64_t w, h;
        int bits;
        int64_t frames;
        uint64_t expected;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 4},
        {32, 1, 1, 1, 4},
        {33, 2, 1, 1, 16},
        {1, 1, 24, 1, 4},
        {2, 1, 24, 1, 8},
        {10, 10, 24, 1, 320},
        {4000, 3000, 24, 1, 36000000},
        {20, 10, 24, 3, 1800},
        {0, 5, 24, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UncompressedBytes(c.w, c.h, c.bits, c.frames), c.expected)
            << c.w << " x " << c.h << " x " << c.bits << " bit x " << c.frames;
}

TEST(ImageInfo, RegistryNamesEveryFileType) {
    EXPECT_EQ(FileTypeName(ftTIFF), "TIFF Bitmap");
    EXPECT_EQ(FileTypeName(ftGIF), "CompuServe Bitmap");
    EXPECT_EQ(FileTypeName(ftPXM), "Portable Pixmap, GreyMap, BitMap");
    EXPECT_EQ(FileTypeExtensions(ftTGA), "TGA;TARGA;VDA;ICB;VST;PIX");
    EXPECT_EQ(FileTypeName(ftNone), "");
    EXPECT_EQ(FileTypeName(99), "");
}

// The file part of line 4, for fixtures whose exact size the library decides.
std::string FilePart(const std::string& path) {
    const uint64_t n = std::filesystem::file_size(path);
    return n > 1023 ? std::to_string(n / 1024) + " Kb" : std::to_string(n) + " bytes";
}

TEST(ImageInfo, ReadOutOfPictureFiles) {
    namespace ff = framefixtures;
    test::TempDir dir;
    struct Case {
        const char* what;
        std::string file;
        Lines expected;  // line 4 without its file part, which is checked apart
    };
    const std::string g4 = dir / "fax.tif", rgb = dir / "rgb.png", deep = dir / "deep.png",
                      rgba = dir / "alpha.png", pages = dir / "pages.tif", anim = dir / "anim.gif";
    ff::WriteTiff(g4, {{100, 50, true, Rgb{0, 0, 0}, 200}});
    ff::WriteBytes(rgb, ff::EncodePng(300, 200, PNG_COLOR_TYPE_RGB, 8, 3780));
    ff::WriteBytes(deep, ff::EncodePng(10, 10, PNG_COLOR_TYPE_RGB, 16));
    ff::WriteBytes(rgba, ff::EncodePng(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8));
    ff::WriteTiff(pages, {{20, 10, false, Rgb{255, 0, 0}, 72},
                          {20, 10, false, Rgb{0, 255, 0}, 72},
                          {20, 10, false, Rgb{0, 0, 255}, 72}});
    ff::WriteBytes(anim, ff::EncodeGif(16, 16, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                       {{0, 0, 16, 16, 1}, {0, 0, 8, 8, 2}, {4, 4, 8, 8, 3}}));
    ASSERT_GT(std::filesystem::file_size(rgb), 1023u);
    ASSERT_LE(std::filesystem::file_size(deep), 1023u);

    const Case cases[] = {
        {"1-bit Group 4 TIFF",
         g4,
         {"100 x 50 pixel", "200 x 200 dpi", "2 Colors (1 bit)", "   Mem: 800 bytes",
          "TIFF Bitmap"}},
        {"24-bit PNG with a resolution",
         rgb,
         {"300 x 200 pixel", "96 x 96 dpi", "16777216 Colors (24 bit)", "   Mem: 175 Kb",
          "Portable Network Graphics"}},
        {"48-bit PNG",
         deep,
         {"10 x 10 pixel", "0 x 0 dpi", "2^48 Colors (48 bit)", "   Mem: 320 bytes",
          "Portable Network Graphics"}},
        {"PNG with alpha",
         rgba,
         {"3 x 2 pixel", "0 x 0 dpi", "16777216 Colors (32 bit)", "   Mem: 24 bytes",
          "Portable Network Graphics"}},
        {"3-page TIFF",
         pages,
         {"20 x 10 pixel , 3 frames", "72 x 72 dpi", "16777216 Colors (24 bit)", "   Mem: 1 Kb",
          "TIFF Bitmap"}},
        {"animated GIF",
         anim,
         {"16 x 16 pixel , 3 frames", "0 x 0 dpi", "4 Colors (2 bit)", "   Mem: 2 Kb",
          "CompuServe Bitmap"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap picture;
        const auto info = ReadImageInfo(c.file, &picture);
        ASSERT_TRUE(info.has_value());
        EXPECT_FALSE(picture.empty());
        Lines expected = c.expected;
        expected[3] = "File: " + FilePart(c.file) + expected[3];
        EXPECT_EQ(ImageInfoLines(*info), expected);
    }
}

TEST(ImageInfo, NothingForFilesThatAreNotPictures) {
    namespace ff = framefixtures;
    test::TempDir dir;
    const std::string junk = dir / "junk.bin", cut = dir / "cut.png",
                      pngNamedDxf = dir / "plan.DXF", empty = dir / "empty.png";
    ff::WriteBytes(junk, {'h', 'e', 'l', 'l', 'o', '\n'});
    std::vector<uint8_t> png = ff::EncodePng(40, 40, PNG_COLOR_TYPE_RGB, 8);
    ff::WriteBytes(pngNamedDxf, png);
    png.resize(60);
    ff::WriteBytes(cut, png);
    ff::WriteBytes(empty, {});
    const std::string cases[] = {
        std::string(TOVRIN_SAMPLES_DIR) + "/sample.dxf",
        junk,
        cut,
        empty,
        pngNamedDxf,  // a ".dxf" name is a drawing, whatever its bytes
        dir / "missing.png",
        dir.str(),  // a folder
    };
    for (const std::string& file : cases) {
        Bitmap picture(2, 2, PixelFormat::Bgr24);
        EXPECT_FALSE(ReadImageInfo(file, &picture).has_value()) << file;
        EXPECT_TRUE(picture.empty()) << file;
    }
}

}  // namespace
}  // namespace tovrin
