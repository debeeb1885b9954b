/*
 * Checks the PCX writer by building every colour mode, compression and odd size, writing each with
 * WritePcxStream and having outside decoders (netpbm, ImageMagick, Pillow) read the bytes back.
 * Other tests read header fields and run-length bytes directly. AllModes builds and writes the
 * shared case list, which each decoder test then filters down to the modes that decoder handles.
 * codedPlaneLine isolates one coded plane line so RunLengthCodings can compare exact bytes.
 */
#include <gtest/gtest.h>

#include "PaletteWriterTestSupport.h"
#include "Writers.h"

using namespace tovrin;
using namespace tovrin::testsupport;

namespace {

// Reads a little-endian 16-bit header field at byte offset at; at() throws std::out_of_range if
// the file is shorter than at + 2 bytes, so a short file fails the test.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }

// The PCX page's "Colors" choices.
struct Choice {
    const char* name;
    // bits and samples go into the writer parameters; depth is their product (1, 4, 8 or 24), the
    // bits per pixel passed to ExpectedColours and used to pick the source's colour count.
    int bits, samples, depth;
};
const Choice kChoices[] = {{"B/W", 1, 1, 1}, {"16", 4, 1, 4}, {"256", 8, 1, 8}, {"16M", 8, 3, 24}};

// Builds one case per choice, compression and odd size, with two source pictures for the paletted
// depths and one for 24-bit, and writes all of them before returning. pillowShowsBlackWhite only
// changes the expected colours.
std::vector<WriterCase> AllModes(bool pillowShowsBlackWhite) {
    std::vector<WriterCase> cases;
    // Each case takes the next seed, so every case gets its own seed.
    uint32_t seed = 1000;
    for (const Choice& ch : kChoices)
        for (TIOPCXCompression comp : {ioPCX_UNCOMPRESSED, ioPCX_RLE})
            for (const Size& s : kOddSizes) {
                // Colour count of the first source: 2, 16 or 200 for depths 1, 4 and 8, and 0 for
                // 24-bit, which then gets no second picture.
                const int few = ch.depth == 1 ? 2 : ch.depth == 4 ? 16 : ch.depth == 8 ? 200 : 0;
                std::vector<int> palettes = {few};
                // Paletted depths also get a source with colour count 0, so the 256 choice writes
                // a 200-colour and a 0-colour picture at each size.
                if (ch.depth <= 8) palettes.push_back(0);
                for (int colours : palettes) {
                    WriterCase c;
                    c.name = std::string(ch.name) + (comp == ioPCX_RLE ? " RLE " : " ") + std::to_string(s.w) + "x" +
                             std::to_string(s.h) + " colours " + std::to_string(colours);
                    c.src = MakePicture(s.w, s.h, colours, seed++);
                    c.params.BitsPerSample = ch.bits;
                    c.params.SamplesPerPixel = ch.samples;
                    c.params.PCX_Compression = comp;
                    c.params.DpiX = c.params.DpiY = 150;
                    // Expected decoded pixels come from the source, at this choice's depth, before
                    // anything is written.
                    c.want = ExpectedColours(c.src, ch.depth, pillowShowsBlackWhite);
                    cases.push_back(std::move(c));
                }
            }
    // Fills in each case's written bytes; the decoder tests only read and compare them.
    WriteCases(cases, WritePcxStream);
    return cases;
}

// The coded bytes of one plane line: a one-row grey 24-bit picture codes
// three identical plane lines.
std::vector<uint8_t> codedPlaneLine(const std::vector<uint8_t>& values) {
    Bitmap bmp(int(values.size()), 1, PixelFormat::Bgr24);
    for (size_t x = 0; x < values.size(); ++x) bmp.setPixel(int(x), 0, Rgb{values[x], values[x], values[x]});
    TIOParamsVals params;  // 24 bits, run-length
    MemorySink sink;
    WritePcxStream(sink, bmp, params, nullptr);
    // Everything after the 128-byte header is three equal plane lines with no palette trailer at
    // 24 bits, so a third of it is one line; for six 0xC5 values the file is 134 bytes and (134 −
    // 128) / 3 = 2.
    const size_t line = (sink.bytes.size() - 128) / 3;
    return std::vector<uint8_t>(sink.bytes.begin() + 128, sink.bytes.begin() + long(128 + line));
}

}  // namespace

// netpbm reads every run-length mode; Pillow the 1-bit (as black and white),
// 8-bit and 24-bit ones; ImageMagick also reads uncompressed files, which
// neither of the others knows.
TEST(PcxWriter, EveryModeDecodes) {
    // Uncompressed cases are moved into plain and erased here, leaving only run-length cases for
    // netpbm.
    std::vector<WriterCase> cases = AllModes(false);
    std::vector<WriterCase> plain;
    for (auto it = cases.begin(); it != cases.end();)
        if (it->params.PCX_Compression == ioPCX_UNCOMPRESSED) {
            plain.push_back(std::move(*it));
            // erase returns the following element, so the iterator is only advanced in the other
            // branch.
            it = cases.erase(it);
        } else {
            ++it;
        }
    CheckWithNetpbm(cases, "pcxtoppm", ".pcx");
    // ImageMagick 6 shows 1-bit PCX data as black for 1 and white for 0,
    // whatever the header palette says (Pillow and netpbm show 1 as white or
    // as palette entry 1).
    for (WriterCase& c : plain)
        if (c.params.BitsPerSample == 1) {
            // The 1-bit expectation is rebuilt from the reduced indices: a nonzero index shows
            // black and index 0 white.
            c.want.clear();
            for (uint8_t i : ReduceTo1Bit(c.src).indices) c.want.push_back(i ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
        }
    CheckWithImageMagick(plain, ".pcx");
}

TEST(PcxWriter, RunLengthModesDecodeInPillow) {
    // true because, per the note above, Pillow shows 1-bit data as black and white.
    std::vector<WriterCase> cases = AllModes(true);
    // Pillow always run-length decodes and has no 4-bit single-plane mode; it
    // also mixes up the planes of a 24-bit line whose padded length is a
    // multiple of the width (width 1).
    std::erase_if(cases, [](const WriterCase& c) {
        // Drops uncompressed files, 4-bit files and 24-bit files one pixel wide, all of which this
        // test expects Pillow not to read correctly.
        return c.params.PCX_Compression != ioPCX_RLE || c.params.BitsPerSample == 4 ||
               (c.params.SamplesPerPixel == 3 && c.src.width() == 1);
    });
    CheckWithPillow(cases, ".pcx");
}

TEST(PcxWriter, HeaderFields) {
    struct Case {
        int bits, samples;
        int bitsPerPlane, planes, paletteInfo;
        int width;
        uint16_t bytesPerLine;
        size_t trailer;
    };
    // Each source is three rows high, so the body is planes × bytesPerLine × 3 bytes; bytesPerLine
    // is the plane line rounded up to even, e.g. 17 one-bit pixels need 3 bytes and are padded to
    // 4.
    const Case cases[] = {
        {1, 1, 1, 1, 1, 17, 4, 0},   // 3 bytes -> 4
        {4, 1, 4, 1, 1, 5, 4, 0},    // 3 bytes -> 4
        {8, 1, 8, 1, 1, 7, 8, 769},  // 7 -> 8
        {8, 3, 8, 3, 0, 6, 6, 0},
    };
    for (const Case& c : cases) {
        Bitmap bmp = MakePicture(c.width, 3, 2, 9);
        TIOParamsVals params;
        params.BitsPerSample = c.bits;
        params.SamplesPerPixel = c.samples;
        params.DpiX = 300;
        params.DpiY = 200;
        params.PCX_Compression = ioPCX_UNCOMPRESSED;
        MemorySink sink;
        WritePcxStream(sink, bmp, params, nullptr);
        const std::vector<uint8_t>& b = sink.bytes;
        // Total size first: 128-byte header, three rows, and for 8-bit a trailer of one marker
        // byte plus 256 × 3 palette bytes, 769 in all.
        ASSERT_EQ(b.size(), 128u + size_t(c.planes) * c.bytesPerLine * 3 + c.trailer) << c.bits;
        EXPECT_EQ(b[0], 10);
        EXPECT_EQ(b[1], 5);
        EXPECT_EQ(b[2], 0);
        EXPECT_EQ(b[3], c.bitsPerPlane);
        EXPECT_EQ(le16(b, 4), 0);
        EXPECT_EQ(le16(b, 6), 0);
        // Bytes 8 and 10 hold the last column and row, so a 17-wide, 3-high picture stores 16 and
        // 2.
        EXPECT_EQ(le16(b, 8), c.width - 1);
        EXPECT_EQ(le16(b, 10), 2);
        EXPECT_EQ(le16(b, 12), 300);
        EXPECT_EQ(le16(b, 14), 200);
        EXPECT_EQ(b[65], c.planes);
        EXPECT_EQ(le16(b, 66), c.bytesPerLine);
        // Palette info is 1 for the single-plane cases and 0 for the 24-bit case.
        EXPECT_EQ(le16(b, 68), c.paletteInfo);
        if (c.trailer) {
            // The trailer starts with marker 12 and then the palette; byte size − 768 is entry 0's
            // red and size − 765 is entry 1's red, three bytes later.
            EXPECT_EQ(b[b.size() - 769], 12);
            // These checks read params.ColorMap after writing, so the writer is expected to store
            // the palette it used there.
            ASSERT_GE(params.ColorMap.size(), 2u);
            EXPECT_EQ(b[b.size() - 768], params.ColorMap[0].r);
            EXPECT_EQ(b[b.size() - 765], params.ColorMap[1].r);
        }
        // The header palette starts at offset 16 with three bytes per entry, so offsets 19 and 21
        // are entry 1's red and blue.
        if (c.bits <= 4) {
            // Header palette: the reduced colours as red, green, blue.
            EXPECT_EQ(b[16 + 3], params.ColorMap[1].r);
            EXPECT_EQ(b[16 + 5], params.ColorMap[1].b);
        }
    }
}

TEST(PcxWriter, RunLengthCodings) {
    struct Case {
        const char* name;
        std::vector<uint8_t> values;
        std::vector<uint8_t> coded;
    };
    // Bytes below 0xC0 stand alone; a run is a count byte 0xC0 + n followed by the value, so six
    // 0xC5 become 0xC6 0xC5, and 64 bytes split into 0xFF (63) plus a lone 0x11. A lone value of
    // 0xC0 or more takes count 0xC1, and width 5 pads the line to 6 with 0x00.
    const Case cases[] = {
        {"six 0xC5 are one run", std::vector<uint8_t>(6, 0xC5), {0xC6, 0xC5}},
        {"five 0xC5 and the pad byte", std::vector<uint8_t>(5, 0xC5), {0xC5, 0xC5, 0x00}},
        {"a lone 0x7F is itself", {0x10, 0x7F, 0x20, 0x30}, {0x10, 0x7F, 0x20, 0x30}},
        {"a lone 0xC0 is escaped", {0xC0, 0x01}, {0xC1, 0xC0, 0x01}},
        {"a pair below 0xC0 is a run", {0x05, 0x05}, {0xC2, 0x05}},
        {"runs stop at 63", std::vector<uint8_t>(64, 0x11), {0xFF, 0x11, 0x11}},
    };
    for (const Case& c : cases) EXPECT_EQ(codedPlaneLine(c.values), c.coded) << c.name;
}

TEST(PcxWriter, ShortWriteSkipsTheRestAndThePalette) {
    const Bitmap bmp = MakePicture(40, 50, 0, 3);
    TIOParamsVals params;
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 1;
    params.PCX_Compression = ioPCX_UNCOMPRESSED;
    // The sink accepts the header, five 40-byte uncompressed rows and 10 more bytes, so the sixth
    // row's write fails part way and the palette trailer cannot be written after it.
    LimitedSink sink(128 + 40 * 5 + 10);
    int last = -1;
    WritePcxStream(sink, bmp, params, [&](int p) { last = p; });
    EXPECT_TRUE(sink.failed());
    // With 50 rows, five written rows are 10 percent; the bound keeps progress from running on far
    // past the failing row or reaching 100.
    EXPECT_LE(last, 14);
}
