// Choosing the reader, what a read reports in the parameter set, and how
// failures are reported.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ImageIO.h"
#include "ImageIOError.h"
#include "ImageReaders.h"
#include "ReadTestFixtures.h"

using namespace tovrin;
using namespace tovrin::testing;

namespace {

// Returns a reference into `cases`, so that vector must outlive every use of the result. An
// unknown name throws instead of returning some other fixture.
const ReadCase& Find(const std::vector<ReadCase>& cases, const std::string& name) {
    for (const ReadCase& c : cases)
        if (c.name == name) return c;
    throw std::runtime_error("no fixture " + name);
}

// Reads without a progress callback.
Bitmap Read(const std::vector<uint8_t>& bytes, const std::string& name, TIOParamsVals& params) {
    return ReadImageMemory(bytes.data(), bytes.size(), name, params, nullptr);
}

// Only ImageIOError is caught, so any other exception escapes into the test and fails it. An empty
// result means the read succeeded.
std::string ErrorOf(const std::vector<uint8_t>& bytes, const std::string& name) {
    TIOParamsVals params;
    try {
        Read(bytes, name, params);
    } catch (const ImageIOError& e) {
        return e.what();
    }
    return "";
}

// The process id in the name keeps parallel runs from sharing files in the temporary folder.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("tovrin-read-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace

// Each file carries a wrong extension or none, so only its content can choose the reader. The last
// two cases give the signature-less TGA file an upper-case extension and then a foreign one, where
// only its header can identify it.
TEST(ReadImage, ContentDecidesBeforeExtensionAndTgaNeedsNoSignature) {
    const std::vector<ReadCase> lib = LibraryCases(), hand = HandBuiltCases();
    struct Case {
        const std::vector<uint8_t>* bytes;
        std::string name;
        int32_t type;
    } cases[] = {
        {&Find(lib, "grey2.png").bytes, "wrong.bmp", ftPNG},
        {&Find(lib, "interlaced.gif").bytes, "wrong.jpg", ftGIF},
        {&Find(lib, "rgb16-lzw.tif").bytes, "noextension", ftTIFF},
        {&Find(hand, "rle8.bmp").bytes, "wrong.tga", ftBMP},
        {&Find(hand, "raw.pbm").bytes, "wrong.PNG", ftPXM},
        {&Find(hand, "planar.pcx").bytes, "wrong.ico", ftPCX},
        {&Find(hand, "alpha.cur").bytes, "wrong.dat", ftCUR},
        {&Find(hand, "rle-mapped.tga").bytes, "upper.TGA", ftTGA},
        {&Find(hand, "rle-mapped.tga").bytes, "by-header.dat", ftTGA},
    };
    for (const Case& c : cases) {
        TIOParamsVals params;
        EXPECT_NO_THROW(Read(*c.bytes, c.name, params)) << c.name;
        EXPECT_EQ(params.FileType, c.type) << c.name;
    }
}

// For each fixture, checks bits per sample, samples per pixel and the length of the colour map.
// True-colour and grey files must report an empty map, even though the set starts with a 7-entry
// map.
TEST(ReadImage, PaletteFilesReportTheirColourMap) {
    const std::vector<ReadCase> hand = HandBuiltCases(), lib = LibraryCases();
    struct Case {
        std::string name;
        int32_t bits, samples;
        size_t mapSize;
    } cases[] = {
        {"os2v2-8bit.bmp", 8, 1, 3}, {"os2v1-24bit.bmp", 8, 3, 0}, {"rle4.bmp", 4, 1, 16},
        {"mono-red-blue.bmp", 1, 1, 2}, {"planar.pcx", 4, 1, 16}, {"rle-mapped.tga", 8, 1, 3},
        {"raw-16bit.pgm", 16, 1, 0}, {"raw.pbm", 1, 1, 0}, {"palette4-trns.png", 4, 1, 5},
        {"rgb16-adam7.png", 16, 3, 0}, {"interlaced.gif", 2, 1, 4}, {"palette8-deflate.tif", 8, 1, 256},
        {"g4-miniswhite.tif", 1, 1, 0}, {"ycck-adobe.jpg", 8, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIOParamsVals params;
        params.ColorMap.assign(7, Rgb{1, 2, 3});  // a previous file's map must not survive
        const ReadCase* rc = nullptr;
        // Searches both fixture lists. A later match overrides an earlier one, so names should
        // stay unique across the lists.
        for (const auto* list : {&hand, &lib})
            for (const ReadCase& x : *list)
                if (x.name == c.name) rc = &x;
        ASSERT_NE(rc, nullptr);
        Read(rc->bytes, rc->name, params);
        EXPECT_EQ(params.BitsPerSample, c.bits);
        EXPECT_EQ(params.SamplesPerPixel, c.samples);
        EXPECT_EQ(params.ColorMap.size(), c.mapSize);
    }
    TIOParamsVals params;
    Read(Find(hand, "os2v2-8bit.bmp").bytes, "x.bmp", params);
    // Index 1 of the OS/2 2.x file's three BGR0 palette entries is green.
    EXPECT_EQ(params.ColorMap[1], (Rgb{0, 255, 0}));
}

// Each message must contain both the file name and the phrase for its cause. For example, the BMP
// declares a width of 70000, and the PNM declares 65535 by 65535.
TEST(ReadImage, RefusesUnreadableFilesNamingThem) {
    const std::vector<ReadCase> hand = HandBuiltCases();
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        std::string name, message;
    } cases[] = {
        {"empty", {}, "nothing.bmp", "is empty"},
        {"unknown", Bytes().str("hello, world").v, "notes.xyz", "unknown"},
        {"DXF text", Bytes().str("  0\nSECTION\n  2\nHEADER\n").v, "plan.dxf", "unknown"},
        {"BMP too wide",
         Bytes().str("BM").le32(0).le32(0).le32(54).le32(40).le32(70000).le32(1).le16(1).le16(24).zeros(24).v,
         "wide.bmp", "too large"},
        {"PNM over the pixel limit", Bytes().str("P6 65535 65535 255\n").v, "huge.ppm", "too large"},
        {"TGA far too short for its size",
         Bytes().u8(0).u8(0).u8(10).zeros(9).le16(5000).le16(5000).u8(24).u8(0).u8(0xFF).v, "short.tga",
         "too short"},
        {"PNG with a bad CRC", [&] {
             // Index 2 is grey2.png, the third library case. Byte 29 follows the 8-byte signature,
             // the 8-byte IHDR length and type, and the 13 data bytes at 16 to 28, so it is the
             // first CRC byte.
             std::vector<uint8_t> b = LibraryCases()[2].bytes;
             b[29] ^= 1;  // inside the IHDR CRC
             return b;
         }(), "crc.png", "CRC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string msg = ErrorOf(c.bytes, c.name);
        EXPECT_NE(msg.find(c.name), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    }
}

// Loads a good BMP through TImageIO into an attached bitmap. It then checks that a PNG with a
// valid signature followed by garbage leaves both the params and the attached bitmap as they were.
TEST(ReadImage, LoadFromFileFillsBitmapAndParamsAndLeavesBothOnFailure) {
    const std::vector<ReadCase> hand = HandBuiltCases();
    const ReadCase& good = Find(hand, "rgb555.bmp");
    const std::filesystem::path path = TempFile("good.bmp"), bad = TempFile("bad.png");
    // The temporary stream is closed at the end of the full expression, so the file is complete
    // before LoadFromFile opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(good.bytes.data()),
                                                std::streamsize(good.bytes.size()));
    std::ofstream(bad, std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";

    Bitmap view;
    TImageIO io;
    io.AttachBitmap(&view);
    std::vector<int> progress;
    io.OnProgress = [&](int p) { progress.push_back(p); };
    io.LoadFromFile(path.string());
    EXPECT_EQ(Compare(good.expected, view, 0), "");
    EXPECT_EQ(io.Params.FileName, path.string());
    EXPECT_EQ(io.Params.FileType, ftBMP);
    // rgb555.bmp is 2 by 2 and stores 3780 pixels per metre, and 3780 × 0.0254 = 96.01 rounds to
    // 96 dpi.
    EXPECT_EQ(io.Params.Width, 2);
    EXPECT_EQ(io.Params.DpiX, 96);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);

    // A copy taken after the good load is compared with the params after the failed one.
    const TIOParamsVals before = io.Params;
    EXPECT_THROW(io.LoadFromFile(bad.string()), ImageIOError);
    EXPECT_TRUE(io.Params == before);
    EXPECT_EQ(Compare(good.expected, view, 0), "");

    // The missing-file message is matched in full, not by substring.
    try {
        io.LoadFromFile(TempFile("missing.png").string());
        ADD_FAILURE() << "no error for a missing file";
    } catch (const ImageIOError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + TempFile("missing.png").string());
    }
    // A path that names a directory must also fail with ImageIOError.
    EXPECT_THROW(io.LoadFromFile(std::filesystem::temp_directory_path().string()), ImageIOError);
    // The files are removed only if control gets this far. The ASSERT above returns early and
    // leaves them in the temporary folder.
    std::filesystem::remove(path);
    std::filesystem::remove(bad);
}
