#include <gtest/gtest.h>

#include "PaletteWriterTestSupport.h"
#include "ImageReaders.h"
#include "Writers.h"

using namespace tovrin;
using namespace tovrin::testsupport;

namespace {

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return uint32_t(le16(b, at) | le16(b, at + 2) << 16); }

std::vector<uint8_t> write(const Bitmap& bmp, TIOParamsVals& params) {
    MemorySink sink;
    WriteTGAStream(sink, bmp, params, nullptr);
    EXPECT_FALSE(sink.failed());
    return sink.bytes;
}

// The TGA page's "Colors" choices.
struct Choice {
    const char* name;
    int bits, samples, depth;
};
const Choice kChoices[] = {{"B/W", 1, 1, 1}, {"256", 8, 1, 8}, {"16M", 8, 3, 24}};

constexpr size_t kTail = 495 + 26;  // extension area and footer

}  // namespace

// Every colour choice, compressed or not, over the odd sizes, decoded by
// Pillow (which shows 1-bit grey files as black and white).
TEST(TgaWriter, EveryModeDecodesInPillow) {
    std::vector<WriterCase> cases;
    uint32_t seed = 2000;
    for (const Choice& ch : kChoices)
        for (bool compressed : {false, true})
            for (const Size& s : kOddSizes) {
                const int few = ch.depth == 1 ? 2 : ch.depth == 8 ? 200 : 0;
                std::vector<int> palettes = {few};
                if (ch.depth <= 8) palettes.push_back(0);
                for (int colours : palettes) {
                    WriterCase c;
                    c.name = std::string(ch.name) + (compressed ? " RLE " : " ") + std::to_string(s.w) + "x" +
                             std::to_string(s.h) + " colours " + std::to_string(colours);
                    c.src = MakePicture(s.w, s.h, colours, seed++);
                    c.params.BitsPerSample = ch.bits;
                    c.params.SamplesPerPixel = ch.samples;
                    c.params.TGA_Compressed = compressed;
                    c.params.TGA_Descriptor = "case " + c.name;
                    c.want = ExpectedColours(c.src, ch.depth, true);
                    cases.push_back(std::move(c));
                }
            }
    WriteCases(cases, WriteTGAStream);
    for (const WriterCase& c : cases) {
        const bool rle = c.params.TGA_Compressed;
        EXPECT_EQ(rle, c.bytes[2] >= 8) << c.name;
        if (c.params.BitsPerSample == 1) {
            EXPECT_FALSE(rle) << "compression is switched off for 1 bit";
        }
    }
    CheckWithPillow(cases, ".tga");
}

TEST(TgaWriter, UniformRowOf300PixelsIsThreePackets) {
    Bitmap bmp(300, 1, PixelFormat::Bgr24);
    bmp.fill(Rgb{30, 20, 10});
    TIOParamsVals params;  // 24 bits, compressed
    const std::vector<uint8_t> b = write(bmp, params);
    const std::vector<uint8_t> pixels(b.begin() + 19, b.end() - long(kTail));
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0xFF, 10, 20, 30, 0xFF, 10, 20, 30, 0x80 + 43, 10, 20, 30}));
}

TEST(TgaWriter, RawAndRunPackets) {
    // 8 bits through a grey palette: indices are the ranks of the grey levels.
    const int levels[] = {0, 1, 2, 2, 2, 3};
    Bitmap bmp(6, 1, PixelFormat::Bgr24);
    for (int x = 0; x < 6; ++x) bmp.setPixel(x, 0, Rgb{uint8_t(levels[x] * 9), uint8_t(levels[x] * 9), uint8_t(levels[x] * 9)});
    TIOParamsVals params;
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 1;
    const std::vector<uint8_t> b = write(bmp, params);
    const size_t pixelsAt = 18 + 1 + 256 * 3;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(pixelsAt), b.end() - long(kTail)),
              (std::vector<uint8_t>{0x01, 0, 1, 0x82, 2, 0x00, 3}));
}

TEST(TgaWriter, HeaderExtensionAndFooter) {
    Bitmap bmp(5, 2, PixelFormat::Bgr24);
    bmp.fill(Rgb{200, 100, 50});
    TIOParamsVals params;
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 1;
    params.TGA_Compressed = false;
    params.TGA_Descriptor = "plan";
    params.TGA_Author = "A. Drafter";
    params.TGA_ImageName = "Job 7";
    params.TGA_Date = 45000.5;  // 15 March 2023, 12:00
    params.TGA_Background = Rgb{1, 2, 3};
    params.Unnamed57[0] = 7;
    params.Unnamed57[1] = 9;
    const std::vector<uint8_t> b = write(bmp, params);
    ASSERT_EQ(b.size(), 18u + 5u + 768u + 10u + kTail);
    EXPECT_EQ(b[0], 5);          // ID length: description and its 0
    EXPECT_EQ(b[1], 1);          // colour map present
    EXPECT_EQ(b[2], 1);          // colour-mapped, uncompressed
    EXPECT_EQ(le16(b, 3), 0);    // first entry
    EXPECT_EQ(le16(b, 5), 256);  // map length
    EXPECT_EQ(b[7], 24);         // entry size
    EXPECT_EQ(le16(b, 8), 7);
    EXPECT_EQ(le16(b, 10), 9);
    EXPECT_EQ(le16(b, 12), 5);
    EXPECT_EQ(le16(b, 14), 2);
    EXPECT_EQ(b[16], 8);
    EXPECT_EQ(b[17], 0x20);  // rows from the top
    EXPECT_EQ(std::string(b.begin() + 18, b.begin() + 23), std::string("plan\0", 5));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 23, b.begin() + 26), (std::vector<uint8_t>{50, 100, 200}));

    const size_t ext = b.size() - kTail;
    EXPECT_EQ(le16(b, ext), 495);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[ext + 2])), "A. Drafter");
    EXPECT_EQ(b[ext + 2 + 40], 0);
    const uint16_t stamp[6] = {le16(b, ext + 367), le16(b, ext + 369), le16(b, ext + 371),
                               le16(b, ext + 373), le16(b, ext + 375), le16(b, ext + 377)};
    EXPECT_EQ(std::vector<uint16_t>(stamp, stamp + 6), (std::vector<uint16_t>{3, 15, 2023, 12, 0, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[ext + 379])), "Job 7");
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(ext + 470), b.begin() + long(ext + 474)),
              (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(le16(b, ext + 474), 10000);
    EXPECT_EQ(le16(b, ext + 476), 10000);
    EXPECT_EQ(le16(b, ext + 478), 22000);
    EXPECT_EQ(le16(b, ext + 480), 10000);
    for (size_t i : {size_t(43), size_t(420), size_t(426), size_t(482), size_t(494)}) EXPECT_EQ(b[ext + i], 0) << i;

    const size_t foot = b.size() - 26;
    EXPECT_EQ(le32(b, foot), ext);
    EXPECT_EQ(le32(b, foot + 4), 0u);
    EXPECT_EQ(std::string(b.begin() + long(foot + 8), b.end()), std::string("TRUEVISION-XFILE.\0", 18));
}

TEST(TgaWriter, DateStamps) {
    struct Case {
        double date;
        std::vector<uint16_t> stamp;  // month, day, year, hour, minute, second
    };
    const Case cases[] = {
        {0.0, {12, 30, 1899, 0, 0, 0}},
        {2.75, {1, 1, 1900, 18, 0, 0}},
        {36526.0 + 45296.0 / 86400.0, {1, 1, 2000, 12, 34, 56}},
        {-1.25, {12, 29, 1899, 6, 0, 0}},  // before the epoch the fraction still counts forward
    };
    for (const Case& c : cases) {
        Bitmap bmp(1, 1, PixelFormat::Bgr24);
        TIOParamsVals params;
        params.TGA_Date = c.date;
        const std::vector<uint8_t> b = write(bmp, params);
        const size_t ext = b.size() - kTail;
        std::vector<uint16_t> got;
        for (int i = 0; i < 6; ++i) got.push_back(le16(b, ext + 367 + 2 * size_t(i)));
        EXPECT_EQ(got, c.stamp) << c.date;
    }
}

TEST(TgaWriter, GreyAndFourBitVariants) {
    // The grey flag at 8 bits stores grey values (type 3) and Pillow shows them.
    Bitmap bmp(4, 2, PixelFormat::Bgr24);
    bmp.fill(Rgb{200, 100, 50});
    bmp.setPixel(1, 1, Rgb{0, 0, 255});
    TIOParamsVals grey;
    grey.BitsPerSample = 8;
    grey.SamplesPerPixel = 1;
    grey.TGA_GrayLevel = true;
    std::vector<WriterCase> cases(1);
    cases[0].name = "grey";
    cases[0].src = bmp;
    cases[0].params = grey;
    WriteCases(cases, WriteTGAStream);
    EXPECT_EQ(cases[0].bytes[1], 0) << "no colour map in a grey file";
    EXPECT_EQ(cases[0].bytes[2], 3 + 8);
    std::vector<Rgb> want;
    for (const Rgb& c : SourceColours(bmp)) {
        const uint8_t g = uint8_t((21 * c.r + 71 * c.g + 7 * c.b) / 100);
        want.push_back(Rgb{g, g, g});
    }
    cases[0].want = want;
    CheckWithPillow(cases, ".tga");

    // 4 bits (no dialog offers it for TGA): colour-mapped, 16 entries, two
    // pixels a byte, never compressed.
    TIOParamsVals four;
    four.BitsPerSample = 4;
    four.SamplesPerPixel = 1;
    const std::vector<uint8_t> b = write(bmp, four);
    EXPECT_FALSE(four.TGA_Compressed);
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(le16(b, 5), 16);
    EXPECT_EQ(b[16], 4);
    ASSERT_EQ(b.size(), 18u + 1u + 48u + 2u * 2u + kTail);
    // Palette darkest first: (0,0,255) is index 0, (200,100,50) index 1.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 67, b.begin() + 71), (std::vector<uint8_t>{0x11, 0x11, 0x10, 0x11}));
}

TEST(TgaWriter, ShortWriteStillFinishesTheRows) {
    const Bitmap bmp = MakePicture(40, 50, 0, 3);
    TIOParamsVals params;
    LimitedSink sink(300);
    int last = -1;
    WriteTGAStream(sink, bmp, params, [&](int p) { last = p; });
    EXPECT_TRUE(sink.failed());
    EXPECT_EQ(last, 100);
}

TEST(TgaWriter, LongDescriptionIsCutToTheIdField) {
    Bitmap bmp(1, 1, PixelFormat::Bgr24);
    TIOParamsVals params;
    params.TGA_Descriptor = std::string(400, 'x');
    const std::vector<uint8_t> b = write(bmp, params);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[18 + 254], 0);
}

// The program reads back every Targa it writes: black-and-white files (1-bit
// grey rows) and 16-colour files (4-bit indexes) included, over odd widths,
// with pictures of no more colours than the file holds.
TEST(TgaWriter, OwnFilesReadBack) {
    for (int width : {1, 7, 9, 13}) {
        Bitmap bw(width, 3, PixelFormat::Bgr24);
        bw.fill(Rgb{255, 255, 255});
        Bitmap colours(width, 3, PixelFormat::Bgr24);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                if ((x + y) % 3 == 0) bw.setPixel(x, y, Rgb{0, 0, 0});
                colours.setPixel(x, y, Rgb{uint8_t(20 * ((x + 2 * y) % 12)), uint8_t(200 - 15 * ((x + 2 * y) % 12)), 77});
            }
        struct Case {
            const Bitmap& picture;
            int bits;
        } cases[] = {{bw, 1}, {colours, 4}};
        for (const Case& c : cases) {
            TIOParamsVals params;
            params.BitsPerSample = c.bits;
            params.SamplesPerPixel = 1;
            const std::vector<uint8_t> bytes = write(c.picture, params);
            TIOParamsVals read;
            const Bitmap back = ReadImageMemory(bytes.data(), bytes.size(), "own.tga", read, nullptr);
            ASSERT_EQ(back.width(), width);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(back.pixel(x, y), c.picture.pixel(x, y))
                        << c.bits << " bits, width " << width << " at " << x << "," << y;
            EXPECT_EQ(read.BitsPerSample, c.bits);
        }
    }
}
