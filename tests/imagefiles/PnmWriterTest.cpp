/*
 * Tests the PNM writer: exact header and pixel bytes for the P6, P5 and P4 forms, a round trip of
 * every variant and odd size through PIL, saving by file extension through TImageIO, and progress
 * reports. Grey recomputes the writer's grey conversion so that expected P5 pixels match byte for
 * byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ImageIO.h"
#include "TestImages.h"
#include "Writers.h"

using namespace tovrin;
using namespace tovrin::testimages;
namespace fs = std::filesystem;

namespace {

// Takes p by value so a test can keep changing its own copy between calls; returns the raw bytes
// as a string for direct comparison.
std::string Encode(const Bitmap& b, TIOParamsVals p) {
    MemorySink s;
    WritePnmStream(s, b, p, {});
    return std::string(s.bytes.begin(), s.bytes.end());
}

// Integer grey weights out of 100, truncated, e.g. (1, 2, 3) gives 184 / 100 = 1.
uint8_t Grey(Rgb c) { return uint8_t((21 * c.r + 71 * c.g + 7 * c.b) / 100); }

}  // namespace

TEST(PnmWriter, HeaderLayout) {
    Bitmap rgb(2, 1, PixelFormat::Bgr24);
    rgb.setPixel(0, 0, Rgb{1, 2, 3});
    rgb.setPixel(1, 0, Rgb{200, 100, 50});
    TIOParamsVals p;
    // An 11-byte header, then the two pixels as R, G, B: 17 bytes in all.
    EXPECT_EQ(Encode(rgb, p), std::string("P6 2 1 255\n\x01\x02\x03\xC8\x64\x32", 17));
    p.Comments = {"made by us", "two\nlines"};
    // With comments the header breaks after the magic number, each comment gets its own line, and
    // a newline inside a comment becomes a space; only the 38 header bytes are compared.
    EXPECT_EQ(Encode(rgb, p).substr(0, 38), "P6 \n# made by us\n\n# two lines\n2 1 255\n");
    p.Comments.clear();
    p.SamplesPerPixel = 1;
    // (21*200 + 71*100 + 7*50) div 100 = 116
    EXPECT_EQ(Encode(rgb, p), std::string("P5 2 1 255\n\x01\x74", 13));
    // Nine pixels need two bytes per row; pixel 0 is white, so 0, and the other eight are black,
    // so 1, giving 0x7F and then 0x80.
    Bitmap mono(9, 1, PixelFormat::Mono1);
    mono.setBit(0, 0, true);  // white
    EXPECT_EQ(Encode(mono, p), std::string("P4 9 1\n\x7F\x80", 9)) << "1 is black, padding bits 0";
}

// Every variant on every odd size, read back by PIL and compared exactly.
TEST(PnmWriter, RoundTripsThroughAnIndependentDecoder) {
    struct Variant {
        const char* name;
        int bits, samples;
        bool mono;
        const char* mode;
    } variants[] = {
        {"P6", 8, 3, false, "RGB"},
        {"P5", 8, 1, false, "L"},
        {"P4 from 1-bit", 8, 3, true, "1"},
        {"P4 from two colours", 1, 1, false, "1"},
    };
    // The three lists are filled in the same variant and size order the checking loop walks, so
    // index i ties a file to its name and expected pixels.
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::vector<uint8_t>> expected;
    std::vector<std::string> names;
    for (const Variant& v : variants)
        for (Size s : kOddSizes) {
            // The 1-bit variant gets two-colour pictures, the mono variant a black-and-white
            // picture, and the rest 40 colours.
            Bitmap b = v.mono ? Mono(s.w, s.h) : Pattern(s.w, s.h, v.bits == 1 ? 2 : 40);
            TIOParamsVals p;
            p.BitsPerSample = v.bits;
            p.SamplesPerPixel = v.samples;
            p.Comments = {"odd size"};
            MemorySink out;
            WritePnmStream(out, b, p, {});
            files.push_back(out.bytes);
            names.push_back(std::string(v.name) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
            // The P5 expectation replaces each pixel with its Grey value in all three channels.
            if (std::string(v.name) == "P5") {
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x) b.setPixel(x, y, [&] { const uint8_t g = Grey(b.pixel(x, y)); return Rgb{g, g, g}; }());
            } else if (v.bits == 1) {
                // The pattern's two colours: green (grey 181) is the darker and
                // becomes black. A single pixel has one colour and is dithered:
                // 181 / 4 exceeds the matrix's 0, so it is white.
                const bool single = s.w * s.h == 1;
                for (int y = 0; y < s.h; ++y)
                    for (int x = 0; x < s.w; ++x) {
                        const bool dark = !single && b.pixel(x, y) == Rgb{0, 255, 0};
                        b.setPixel(x, y, dark ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
                    }
            }
            expected.push_back(RgbBytes(b));
        }
    // All files go to PIL in one call, and the results come back in the same order.
    const std::vector<Decoded> got = DecodeWithPil(files);
    size_t i = 0;
    for (const Variant& v : variants)
        for (Size s : kOddSizes) {
            EXPECT_EQ(got[i].mode, v.mode) << names[i];
            EXPECT_EQ(got[i].w, s.w) << names[i];
            EXPECT_EQ(got[i].h, s.h) << names[i];
            EXPECT_TRUE(got[i].rgb == expected[i]) << names[i];
            ++i;
        }
}

TEST(PnmWriter, EveryListEntryWritesAPixmapWithDefaultParameters) {
    // Files go to a folder under the temp directory, which is removed at the end.
    const fs::path dir = fs::temp_directory_path() / "tovrin_pnm_test";
    fs::create_directories(dir);
    Bitmap b = Pattern(5, 3, 9);
    TImageIO io;
    io.AttachBitmap(&b);
    // Each extension, in upper or lower case, must give a P6 file with default parameters.
    for (const char* leaf : {"plan.pbm", "plan.pgm", "plan.ppm", "plan.PXM"}) {
        io.SaveToFile((dir / leaf).string());
        std::ifstream in(dir / leaf, std::ios::binary);
        std::string head(3, '\0');
        in.read(head.data(), 3);
        EXPECT_EQ(head, "P6 ") << leaf;
        EXPECT_FALSE(io.Aborting);
    }
    fs::remove_all(dir);
}

TEST(PnmWriter, ReportsProgressUpToAHundred) {
    std::vector<int> seen;
    TIOParamsVals p;
    MemorySink s;
    // Fifty rows give many progress reports, which must run from 0 to 100 without going back.
    WritePnmStream(s, Pattern(4, 50, 3), p, [&](int pct) { seen.push_back(pct); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}
