#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "IOParams.h"
#include "ImageIOError.h"

using namespace tovrin;
namespace fs = std::filesystem;

namespace {

// Builds parameters files by hand, field by field, as the format describes them.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& i32(int32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
        return *this;
    }
    Bytes& u8(uint8_t v) { b.push_back(v); return *this; }
    Bytes& rgb(uint8_t blue, uint8_t green, uint8_t red) { return u8(blue).u8(green).u8(red); }
    Bytes& text(const std::string& s) {
        i32(int32_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& f64(double d) {
        const uint64_t v = std::bit_cast<uint64_t>(d);
        for (int k = 0; k < 8; ++k) b.push_back(uint8_t(v >> (8 * k)));
        return *this;
    }
    Bytes& raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
};

// Fields 1-11 and 12-48 of a file of the given version, with the defaults
// except JPEG quality 77 (to see that the fields were read).
Bytes headThroughField48(int version) {
    Bytes f;
    f.i32(version).text("in.dxf");
    if (version <= 1) f.u8(3); else f.i32(3);        // file type
    f.i32(8).i32(3).i32(640).i32(480).i32(96).i32(96).i32(0);
    f.u8(0).i32(0).u8(2).i32(1).i32(0).i32(0).text("").text("").text("").i32(0).i32(0);
    if (version >= 4) f.i32(0);                      // 23
    f.text("GIF89a").i32(0).i32(0).i32(0).i32(0).u8(0).rgb(0, 0, 0).u8(0).i32(0).i32(0).rgb(0, 0, 0).i32(0);
    if (version >= 4) f.i32(0);                      // 36
    f.u8(2).i32(77).u8(0).u8(0).i32(0).u8(0);
    if (version >= 1) f.u8(1);                       // 43
    if (version >= 4) f.u8(0).i32(0);                // 44
    f.i32(5).u8(1).u8(1).u8(0);
    return f;
}

// A set whose every value differs from the defaults.
TIOParamsVals unusualSet() {
    TIOParamsVals p;
    p.FileName = "plan.tif";
    p.FileType = ftTIFF;
    p.BitsPerSample = 4;
    p.SamplesPerPixel = 1;
    p.Width = 1234;
    p.Height = -5;
    p.DpiX = 300;
    p.DpiY = 150;
    p.ColorMap = {Rgb{1, 2, 3}, Rgb{250, 251, 252}};
    p.TIFF_Compression = ioTIFF_PACKBITS;
    p.TIFF_ImageIndex = 2;
    p.TIFF_PhotometInterpret = ioTIFF_CIELAB;
    p.TIFF_Unnamed15 = 9;
    p.TIFF_XPos = 3;
    p.TIFF_YPos = 4;
    p.TIFF_DocumentName = "doc";
    p.TIFF_ImageDescription = std::string("with\0zero", 9);
    p.TIFF_PageName = "page";
    p.TIFF_PageNumber = 1;
    p.TIFF_PageCount = 7;
    p.Unnamed23 = 23;
    p.GIF_Version = "GIF87a";
    p.GIF_ImageIndex = 1;
    p.GIF_XPos = 5;
    p.GIF_YPos = 6;
    p.GIF_DelayTime = 100;
    p.GIF_Transparent = true;
    p.GIF_TranspColor = Rgb{9, 8, 7};
    p.GIF_Interlaced = true;
    p.GIF_WinWidth = 800;
    p.GIF_WinHeight = 600;
    p.GIF_Background = Rgb{1, 1, 1};
    p.GIF_Unnamed35 = 35;
    p.Unnamed36 = 36;
    p.JPEG_ColorSpace = ioJPEG_CMYK;
    p.JPEG_Quality = 93;
    p.JPEG_DCTMethod = ioJPEG_FLOAT;
    p.JPEG_OptimalHuffman = true;
    p.JPEG_Smooth = 10;
    p.JPEG_Progressive = true;
    p.JPEG_Unnamed43 = 0;
    p.JPEG_MarkerList = {{0xFE, {'h', 'i'}}, {0xE1, {}}};
    p.PCX_Version = 3;
    p.PCX_Compression = ioPCX_UNCOMPRESSED;
    p.BMP_Version = ioBMP_BMOS2V2;
    p.BMP_Compression = ioBMP_RLE;
    p.Unnamed49 = 49;
    p.UnnamedColor50 = Rgb{50, 50, 50};
    p.Unnamed51[0] = 51;
    p.Unnamed51[2] = -51;
    p.UnnamedColor52 = Rgb{52, 52, 52};
    p.PNG_Interlaced = true;
    p.PNG_Background = Rgb{10, 20, 30};
    p.PNG_Filter = ioPNG_FILTER_PAETH;
    p.PNG_Compression = 9;
    p.Unnamed57[1] = 57;
    p.TGA_Compressed = false;
    p.TGA_Descriptor = "descr";
    p.TGA_Author = "me";
    p.TGA_Date = 45123.5;
    p.TGA_ImageName = "job";
    p.TGA_Background = Rgb{4, 5, 6};
    p.TGA_AspectRatio = 0.5;
    p.TGA_Gamma = 1.8;
    p.TGA_GrayLevel = true;
    p.IPTC_Info = {{2, 120, {'c', 'a', 'p'}}};
    p.Comments = {"first", "", "third line"};
    return p;
}

fs::path tempPath(const std::string& leaf) {
    const fs::path dir = fs::temp_directory_path() / "tovrin_ioparams_test";
    fs::create_directories(dir);
    return dir / leaf;
}


}  // namespace

TEST(IOParamsFile, DefaultsAreWrittenInTableOrder) {
    TIOParamsVals p;
    p.TGA_Date = 45000.0;
    Bytes d;
    d.i32(5).text("").i32(0).i32(8).i32(3).i32(0).i32(0).i32(0).i32(0).i32(0);
    d.u8(0).i32(0).u8(2).i32(1).i32(0).i32(0).text("").text("").text("").i32(0).i32(0).i32(0);
    d.text("GIF89a").i32(0).i32(0).i32(0).i32(0).u8(0).rgb(0, 0, 0).u8(0).i32(0).i32(0).rgb(0, 0, 0).i32(0).i32(0);
    d.u8(2).i32(50).u8(0).u8(0).i32(0).u8(0).u8(1).u8(0).i32(0);
    d.i32(5).u8(1).u8(1).u8(0).i32(0).rgb(255, 255, 255).i32(0).i32(0).i32(0).rgb(255, 255, 255);
    d.u8(0).rgb(0, 0, 0).u8(0).i32(5).i32(0).i32(0);
    d.u8(1).text("").text("").f64(45000.0).text("").rgb(0, 0, 0).f64(1.0).f64(2.2).u8(0);
    d.i32(0).i32(0);  // IPTC, then an empty comment part
    EXPECT_EQ(p.SaveToBytes(), d.b);
}

TEST(IOParamsFile, EveryValueRoundTripsThroughAFile) {
    const TIOParamsVals written = unusualSet();
    const fs::path file = tempPath("roundtrip.par");
    written.SaveToFile(file.string());
    TIOParamsVals read;
    read.LoadFromFile(file.string());
    EXPECT_EQ(read, written);
    EXPECT_EQ(written.SaveToBytes(), read.SaveToBytes());
    fs::remove_all(file.parent_path());
}

TEST(IOParamsFile, OlderVersionsLeaveTheirMissingFieldsAlone) {
    const TIOParamsVals before = unusualSet();
    // Version 2 ends after field 56 and has neither fields 23, 36, 44 nor 50, 52.
    Bytes v2 = headThroughField48(2);
    v2.i32(0).i32(0).i32(0).i32(0);                  // 49, 51
    v2.u8(0).rgb(0, 0, 0).u8(1).i32(3);               // 53-56
    TIOParamsVals p = before;
    p.LoadFromBytes(v2.b.data(), v2.b.size(), "v2.par");
    EXPECT_EQ(p.FileName, "in.dxf");
    EXPECT_EQ(p.FileType, 3);
    EXPECT_EQ(p.JPEG_Quality, 77);
    EXPECT_EQ(p.PNG_Filter, ioPNG_FILTER_SUB);
    EXPECT_EQ(p.PNG_Compression, 3);
    EXPECT_TRUE(p.ColorMap.empty()) << "a read replaces the colour map";
    // Not in a version-2 file: unchanged.
    EXPECT_EQ(p.Unnamed23, before.Unnamed23);
    EXPECT_EQ(p.Unnamed36, before.Unnamed36);
    EXPECT_EQ(p.JPEG_MarkerList, before.JPEG_MarkerList);
    EXPECT_EQ(p.UnnamedColor50, before.UnnamedColor50);
    EXPECT_EQ(p.UnnamedColor52, before.UnnamedColor52);
    EXPECT_EQ(p.TGA_Descriptor, before.TGA_Descriptor);
    EXPECT_EQ(p.TGA_Date, before.TGA_Date);
    EXPECT_EQ(p.TGA_GrayLevel, before.TGA_GrayLevel);
    EXPECT_EQ(p.IPTC_Info, before.IPTC_Info);
    EXPECT_EQ(p.Comments, before.Comments);
}

TEST(IOParamsFile, VersionZeroSkipsItsOldFieldsAndClearsTheirValues) {
    const TIOParamsVals before = unusualSet();
    Bytes v0 = headThroughField48(0);
    v0.i32(11).i32(12).i32(13).i32(14);              // the old fields in place of 49-52
    v0.u8(1).rgb(7, 8, 9).u8(2).i32(6);               // 53-56
    TIOParamsVals p = before;
    p.LoadFromBytes(v0.b.data(), v0.b.size(), "v0.par");
    EXPECT_EQ(p.FileType, 3) << "file type is one byte before version 2";
    EXPECT_EQ(p.JPEG_Unnamed43, before.JPEG_Unnamed43) << "field 43 starts with version 1";
    EXPECT_EQ(p.Unnamed49, 0);
    EXPECT_EQ(p.Unnamed51[0], 0);
    EXPECT_EQ(p.Unnamed51[2], 0);
    EXPECT_EQ(p.UnnamedColor50, before.UnnamedColor50);
    EXPECT_EQ(p.UnnamedColor52, before.UnnamedColor52);
    EXPECT_TRUE(p.PNG_Interlaced);
    EXPECT_EQ(p.PNG_Background, (Rgb{9, 8, 7}));
    EXPECT_EQ(p.PNG_Filter, ioPNG_FILTER_PAETH);
    EXPECT_EQ(p.PNG_Compression, 6);

    Bytes v1 = headThroughField48(1);
    v1.i32(0).i32(0).i32(0).i32(0);
    v1.u8(0).rgb(0, 0, 0).u8(0).i32(5);
    p = before;
    p.LoadFromBytes(v1.b.data(), v1.b.size(), "v1.par");
    EXPECT_EQ(p.FileType, 3);
    EXPECT_EQ(p.JPEG_Unnamed43, 1);
}

TEST(IOParamsFile, HigherVersionIsReadAsFive) {
    TIOParamsVals src = unusualSet();
    std::vector<uint8_t> b = src.SaveToBytes();
    b[0] = 9;
    TIOParamsVals p;
    p.LoadFromBytes(b.data(), b.size(), "v9.par");
    EXPECT_EQ(p, src);
}

// Every prefix of a file either loads (it ends between two fields) or is refused
// and leaves the set exactly as it was.
TEST(IOParamsFile, EveryTruncationLoadsWholeFieldsOrLeavesTheSetAlone) {
    const std::vector<uint8_t> full = unusualSet().SaveToBytes();
    TIOParamsVals before;
    before.TGA_Date = 1.0;
    int accepted = 0;
    for (size_t n = 0; n < full.size(); ++n) {
        TIOParamsVals p = before;
        try {
            p.LoadFromBytes(full.data(), n, "cut.par");
            ++accepted;
        } catch (const ImageIOError& e) {
            EXPECT_EQ(p, before) << "cut at " << n;
            EXPECT_NE(std::string(e.what()).find("cut.par"), std::string::npos);
        }
    }
    EXPECT_GT(accepted, 40);
    // A cut right after the vertical dpi keeps every later value.
    TIOParamsVals p = before;
    p.LoadFromBytes(full.data(), 4 + 12 + 7 * 4, "cut.par");  // version, name, fields 3-9
    EXPECT_EQ(p.DpiY, 150);
    EXPECT_EQ(p.JPEG_Quality, before.JPEG_Quality);
    EXPECT_EQ(p.ColorMap, before.ColorMap);
}

TEST(IOParamsFile, HostileLengthsAndValuesAreRefused) {
    const auto withName = [](int32_t len) { Bytes f; f.i32(5).i32(len).raw("abc"); return f.b; };
    const auto withMap = [](int32_t count) { Bytes f; f.i32(5).text("").i32(0).i32(8).i32(3).i32(1).i32(1).i32(0).i32(0).i32(count).rgb(1, 2, 3); return f.b; };
    Bytes badEnum = headThroughField48(5);
    badEnum.b[4 + 10 + 4 + 7 * 4] = 9;  // TIFF compression (field 12)
    struct Case { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"empty file", {}},
        {"half a version", {5, 0}},
        {"negative version", Bytes().i32(-1).b},
        {"text longer than the file", withName(0x7FFFFFFF)},
        {"negative text length", withName(-2)},
        {"text cut short", withName(4)},
        {"colour map longer than the file", withMap(1000000)},
        {"colour map cut short", withMap(2)},
        {"unknown enum value", badEnum.b},
    };
    for (const Case& c : cases) {
        TIOParamsVals p = unusualSet();
        EXPECT_THROW(p.LoadFromBytes(c.bytes.data(), c.bytes.size(), "bad.par"), ImageIOError) << c.what;
        EXPECT_EQ(p, unusualSet()) << c.what;
    }
}

TEST(IOParamsFile, ImpossibleListCountsAreRefused) {
    // A version-5 file whose marker count claims more entries than could fit.
    Bytes f = headThroughField48(5);
    f.b.resize(f.b.size() - 4 - (4 + 1 + 1 + 1));  // back to the marker count (field 44)
    f.i32(0x10000000).u8(0xFE).i32(1).u8('x');
    TIOParamsVals p;
    const TIOParamsVals before = p;
    EXPECT_THROW(p.LoadFromBytes(f.b.data(), f.b.size(), "m.par"), ImageIOError);
    EXPECT_EQ(p, before);
}

TEST(IOParamsFile, OpenAndCreateFailuresNameTheFile) {
    TIOParamsVals p = unusualSet();
    try {
        p.LoadFromFile("/nonexistent-folder/tovrindxf.par");
        FAIL();
    } catch (const ImageIOError& e) {
        EXPECT_STREQ(e.what(), "Cannot open file /nonexistent-folder/tovrindxf.par");
    }
    EXPECT_EQ(p, unusualSet());
    try {
        p.SaveToFile("/nonexistent-folder/tovrindxf.par");
        FAIL();
    } catch (const ImageIOError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file /nonexistent-folder/tovrindxf.par: "
                               "No such file or directory");
    }
}

TEST(IOParamsFile, CommentPartIsReadToTheEndOfTheFile) {
    TIOParamsVals p;
    std::vector<uint8_t> b = p.SaveToBytes();
    const std::string tail = "one\r\ntwo\nstill two\r\nlast without end";
    b.insert(b.end(), tail.begin(), tail.end());
    p.Comments = {"old"};
    p.LoadFromBytes(b.data(), b.size(), "c.par");
    EXPECT_EQ(p.Comments, (std::vector<std::string>{"one", "two\nstill two", "last without end"}));
    // An empty comment part in a version-5 file empties the lines.
    const std::vector<uint8_t> plain = TIOParamsVals().SaveToBytes();
    p.LoadFromBytes(plain.data(), plain.size(), "c.par");
    EXPECT_TRUE(p.Comments.empty());
}

TEST(IOParamsFile, DefaultDateIsToday) {
    const TIOParamsVals p;
    // 30 December 1899 plus whole days: 2020-01-01 is 43831.
    EXPECT_GT(p.TGA_Date, 43831.0);
    EXPECT_EQ(p.TGA_Date, std::floor(p.TGA_Date));
    const double expected = double(std::time(nullptr) / 86400) + 25569.0;
    EXPECT_LE(std::abs(p.TGA_Date - expected), 1.0);
}

// Seeded random corruption: every load either succeeds or is refused cleanly.
TEST(IOParamsFile, CorruptedFilesNeverCrash) {
    const std::vector<uint8_t> good = unusualSet().SaveToBytes();
    uint32_t seed = 2024;
    const auto rnd = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        for (uint32_t k = 0, n = 1 + rnd(4); k < n; ++k) b[rnd(uint32_t(b.size()))] = uint8_t(rnd(256));
        b.resize(rnd(uint32_t(b.size()) + 1));
        TIOParamsVals p;
        const TIOParamsVals before = p;
        try {
            p.LoadFromBytes(b.data(), b.size(), "fuzz.par");
        } catch (const ImageIOError&) {
            ASSERT_EQ(p, before) << "round " << round;
        }
    }
}
