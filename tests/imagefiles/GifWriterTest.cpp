/*
 * Tests the GIF run-length coder and the GIF file writer against two readers written or chosen
 * independently of them. ReadCodes walks the LZW code stream the way a decoder sizes its codes and
 * rejects codes past the table, and giflib decodes whole files from memory through readMemory.
 * Coder tests call GIFNONLZWCompress directly and wrap its output in a minimal GIF with a grey
 * table through WrapImageData, so no colour reduction is involved. Writer tests go through
 * WriteGifStream with TIOParamsVals and compare header bytes and decoded colours. The GifWriter
 * fixture installs the encoder before each test, since one test removes it and puts it back.
 */
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "GifCoder.h"
#include "ImageIO.h"
#include "PaletteWriterTestSupport.h"
#include "Writers.h"

using namespace tovrin;
using namespace tovrin::testsupport;

namespace {

// ---- giflib as the independent decoder -------------------------------------

struct MemoryInput {
    // Not owned: the vector must outlive the giflib handle that reads from it.
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// giflib's read callback: copies at most len bytes from the current position and returns how many,
// so reads near the end return fewer bytes and finally 0.
int readMemory(GifFileType* gif, GifByteType* buf, int len) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    const size_t n = std::min(size_t(len), in->bytes->size() - in->pos);
    std::memcpy(buf, in->bytes->data() + in->pos, n);
    in->pos += n;
    return int(n);
}

struct GifCloser {
    // Lets unique_ptr close the handle; the close error code is discarded.
    void operator()(GifFileType* g) const {
        int err = 0;
        DGifCloseFile(g, &err);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

struct GifImage {
    std::string error;
    int width = 0, height = 0;
    std::vector<uint8_t> indices;  // rows from the top
    std::vector<Rgb> colours;      // global colour table
    std::vector<Rgb> rgb;          // indices through the table
};

GifImage DecodeGif(const std::vector<uint8_t>& bytes) {
    GifImage out;
    MemoryInput in{&bytes};
    int err = 0;
    // From here on the handle is closed by GifCloser on every return, early ones included.
    GifPtr gif(DGifOpen(&in, readMemory, &err));
    if (!gif) {
        out.error = std::string("DGifOpen: ") + GifErrorString(err);
        return out;
    }
    // DGifSlurp reads every record, so a fault anywhere in the file shows up here.
    if (DGifSlurp(gif.get()) != GIF_OK) {
        out.error = std::string("DGifSlurp: ") + GifErrorString(gif->Error);
        return out;
    }
    // Only single-frame files are accepted; any other count becomes the error text.
    if (gif->ImageCount != 1) {
        out.error = "image count " + std::to_string(gif->ImageCount);
        return out;
    }
    const SavedImage& img = gif->SavedImages[0];
    out.width = img.ImageDesc.Width;
    out.height = img.ImageDesc.Height;
    out.indices.assign(img.RasterBits, img.RasterBits + size_t(out.width) * size_t(out.height));
    if (gif->SColorMap)
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            out.colours.push_back(Rgb{c.Red, c.Green, c.Blue});
        }
    // Indices at or past the global table's size map to colour 1,2,3 rather than reading outside
    // the table.
    for (uint8_t i : out.indices) out.rgb.push_back(i < out.colours.size() ? out.colours[i] : Rgb{1, 2, 3});
    return out;
}

// A minimal GIF around the image data of the installed coder, so the coder can
// be checked without colour reduction.
std::vector<uint8_t> WrapImageData(int width, int height, int bits, const std::vector<uint8_t>& pixels,
                                   bool interlaced) {
    MemorySink s;
    s.putString("GIF89a");
    s.putLE16(uint16_t(width));
    s.putLE16(uint16_t(height));
    // Packed screen byte: global table flag, colour resolution and table size all taken from bits;
    // for 8 bits this is 0x80 | 0x70 | 0x07 = 0xF7, a table of 256 entries.
    s.put8(uint8_t(0x80 | (bits - 1) << 4 | (bits - 1)));
    // Background colour index and pixel aspect ratio, both 0.
    s.put8(0);
    s.put8(0);
    // Grey table with entry i equal to i,i,i, so decoded colours reveal the indices.
    for (int i = 0; i < (1 << bits); ++i) {
        s.put8(uint8_t(i));
        s.put8(uint8_t(i));
        s.put8(uint8_t(i));
    }
    // Image descriptor at 0,0 with no local table. No graphic control extension precedes it, so
    // the image data starts 13 + 3 * 2^bits + 10 bytes in, the offset the run tests use.
    s.put8(0x2C);
    s.putLE16(0);
    s.putLE16(0);
    s.putLE16(uint16_t(width));
    s.putLE16(uint16_t(height));
    s.put8(interlaced ? 0x40 : 0);
    // The coder takes height before width and writes the code size byte, the sub-blocks and their
    // terminator; 0x3B then ends the file.
    GIFNONLZWCompress(s, height, width, bits, pixels.data(), interlaced);
    s.put8(0x3B);
    return s.bytes;
}

// ---- reading the code stream the way a decoder sizes its codes --------------

struct CodeStream {
    std::string error;
    int codeSize = 0;
    // codes and widths run in parallel: widths[i] is the bit width codes[i] was read with.
    std::vector<int> codes;
    std::vector<int> widths;
    // Length of every data sub-block in order, without the zero terminator.
    std::vector<size_t> blockSizes;
};

// Reads the codes of an image data part (from its code size byte): widths grow
// when the table's next free entry reaches 2^width, a clear code restarts.
// Flags codes that refer past the table.
CodeStream ReadCodes(const uint8_t* p, size_t size) {
    CodeStream cs;
    if (size < 1) {
        cs.error = "empty";
        return cs;
    }
    // The first byte is the minimum code size; the sub-blocks after it are joined before any code
    // is read, since codes cross block boundaries.
    cs.codeSize = p[0];
    std::vector<uint8_t> data;
    size_t pos = 1;
    while (true) {
        if (pos >= size) {
            cs.error = "no block terminator";
            return cs;
        }
        const size_t n = p[pos++];
        if (n == 0) break;
        cs.blockSizes.push_back(n);
        if (pos + n > size) {
            cs.error = "block past the end";
            return cs;
        }
        data.insert(data.end(), p + pos, p + pos + n);
        pos += n;
    }
    // For code size 8: clear 256, end 257, first width 9 and first free table entry 258.
    const int clear = 1 << cs.codeSize, end = clear + 1;
    int width = cs.codeSize + 1, next = clear + 2;
    // After a clear the first code only outputs a pixel and adds no entry, so it must be a literal
    // below clear.
    bool first = true;
    size_t bit = 0;
    while (true) {
        if (bit + size_t(width) > data.size() * 8) {
            cs.error = "ran out of data before the end code";
            return cs;
        }
        int code = 0;
        // Codes are packed least significant bit first.
        for (int i = 0; i < width; ++i, ++bit)
            if (data[bit / 8] >> (bit % 8) & 1) code |= 1 << i;
        cs.codes.push_back(code);
        cs.widths.push_back(width);
        if (code == clear) {
            width = cs.codeSize + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        if (code == end) break;
        // Later codes may equal next: that is the entry this very code defines, the previous
        // string plus its own first pixel.
        if (first ? code >= clear : code > next) {
            cs.error = "code " + std::to_string(code) + " past the table (next " + std::to_string(next) + ")";
            return cs;
        }
        // Each code after the first adds one entry, and the width grows when the next free entry
        // reaches 2^width: with code size 8 the 256th code after a clear is the first read at
        // width 10. At 4096 entries the table is full and neither grows.
        if (!first && next < 4096) {
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        }
        first = false;
    }
    // Up to 7 padding bits may follow the end code; a whole spare byte counts as an error.
    if ((data.size() * 8 - bit) >= 8) cs.error = "bytes left after the end code";
    return cs;
}

// The image data part of a whole GIF file written by WriteGifStream.
size_t ImageDataOffset(const std::vector<uint8_t>& gif) {
    // The low three bits of the packed screen byte give the table size 2^bits. Files from
    // WriteGifStream add an 8-byte graphic control extension before the 10-byte descriptor: for 8
    // bits the data starts at 13 + 768 + 8 + 10 = 799.
    const int bits = (gif.at(10) & 7) + 1;
    return 13 + 3 * (size_t(1) << bits) + 8 + 10;
}

// Pixels made of runs of random length over `colours` values.
std::vector<uint8_t> RunPixels(size_t count, int colours, uint32_t seed, int maxRun) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> px;
    px.reserve(count);
    while (px.size() < count) {
        // Mostly short runs, some long ones, often the same value again after
        // another one (so table runs get reused).
        const uint32_t kind = rng() % 10;
        // Half the runs are 1 to 4 long, four in ten up to 40, and one in ten up to maxRun.
        const int len = kind < 5 ? 1 + int(rng() % 4) : kind < 9 ? 1 + int(rng() % 40) : 1 + int(rng() % maxRun);
        // A third of the runs are forced to 0 and the rest may be 0 too, so a value often returns
        // after others.
        const uint8_t v = uint8_t(rng() % 3 == 0 ? 0 : rng() % uint32_t(colours));
        // The last run is cut so the result holds exactly count pixels.
        px.insert(px.end(), std::min(size_t(len), count - px.size()), v);
    }
    return px;
}

TIOParamsVals GifParams(int bits) {
    TIOParamsVals p;
    p.BitsPerSample = bits;
    p.SamplesPerPixel = 1;
    return p;
}

// No progress callback; a failed sink is reported, but the bytes written so far are still
// returned.
std::vector<uint8_t> WriteGif(const Bitmap& bmp, TIOParamsVals& params) {
    MemorySink sink;
    WriteGifStream(sink, bmp, params, nullptr);
    EXPECT_FALSE(sink.failed());
    return sink.bytes;
}

class GifWriter : public ::testing::Test {
protected:
    // Reinstalled before each test because GifIsWrittenOnlyOnceTheEncoderIsInstalled takes the
    // global encoder out.
    void SetUp() override { TImageIO::InstallGifEncoder(); }
};

}  // namespace

// ---- the run-length coder --------------------------------------------------

TEST(GifRunCoder, CostCountsGrowingRuns) {
    MemorySink sink;
    GifRunCoder coder(sink, 8);
    const int64_t maxCodes = coder.maxCodes();  // 4093 - 256
    EXPECT_EQ(maxCodes, 3837);
    // Cost(x) counts the codes that send x equal pixels as runs 1, 2, 3, and so on: 7 pixels need
    // 1 + 2 + 3 + 1, four codes, and 10000 need 141 because 140 runs cover only 9870. A full table
    // of 3837 growing runs covers s pixels, so one pixel more starts another table.
    const int64_t s = maxCodes * (maxCodes + 1) / 2;
    struct Case {
        int64_t x, cost;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {6, 3}, {7, 4}, {10000, 141},
                          {s, maxCodes}, {s + 1, maxCodes + 1}, {2 * s + 3, 2 * maxCodes + 2}};
    for (const Case& c : cases) EXPECT_EQ(coder.Cost(c.x), c.cost) << c.x;
}

TEST(GifRunCoder, OneColourImageSendsGrowingRuns) {
    const std::vector<uint8_t> px(100 * 100, 7);
    MemorySink sink;
    GIFNONLZWCompress(sink, 100, 100, 8, px.data(), false);
    const CodeStream cs = ReadCodes(sink.bytes.data(), sink.bytes.size());
    ASSERT_EQ(cs.error, "");
    // clear, the pixel, runs of 2, 3, ... as 258, 259, ..., one code for the
    // remainder, end.
    std::vector<int> want = {256, 7};
    // Runs 2 to 140 bring the total from 1 to 9870 pixels; the remaining 130 go as one code, 258 +
    // 128 = 386.
    int sent = 1, run = 2;
    while (sent + run <= 10000) {
        want.push_back(258 + run - 2);
        sent += run++;
    }
    want.push_back(258 + (10000 - sent) - 2);
    want.push_back(257);
    EXPECT_EQ(cs.codes, want);
    EXPECT_EQ(cs.codeSize, 8);

    // giflib must read the same stream back to the original pixels.
    const GifImage img = DecodeGif(WrapImageData(100, 100, 8, px, false));
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.indices, px);
}

TEST(GifRunCoder, AlternatingPixelsClearBeforeTheCodesWiden) {
    struct Case {
        int bits, codeSize, threshold;
    };
    // Clear threshold: ClearCode - 2, or 9 for 3-bit initial codes.
    const Case cases[] = {{8, 8, 254}, {4, 4, 14}, {3, 3, 6}, {2, 2, 9}, {1, 2, 9}};
    // Alternating pixels make every run one pixel long, so each pixel is a literal and the coder
    // clears before the width would grow. With code size 8 the next free entry starts at 258 and
    // the 254th literal leaves it at 511, still in 9 bits. With code size 2 the width reaches 4
    // after three literals, and nine leave the entry at 14, below 16.
    for (const Case& c : cases) {
        std::vector<uint8_t> px(37 * 29);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 2);
        MemorySink sink;
        GIFNONLZWCompress(sink, 29, 37, c.bits, px.data(), false);
        const CodeStream cs = ReadCodes(sink.bytes.data(), sink.bytes.size());
        ASSERT_EQ(cs.error, "") << c.bits;
        // A 1-bit image still uses code size 2, the smallest GIF allows.
        EXPECT_EQ(cs.codeSize, c.codeSize);
        const int clear = 1 << c.codeSize;
        // Starting at -1 skips the check for the opening clear, which has no codes before it.
        int sinceClear = -1;
        size_t pixels = 0;
        for (size_t i = 0; i < cs.codes.size(); ++i) {
            const int code = cs.codes[i];
            if (code == clear) {
                if (sinceClear >= 0) {
                    EXPECT_EQ(sinceClear, c.threshold) << c.bits << " at code " << i;
                }
                sinceClear = 0;
            } else if (code != clear + 1) {
                EXPECT_LT(code, clear) << "every pixel as its own code";
                ++sinceClear;
                ++pixels;
            }
            // Because the clear always comes first, widths stay at the first width, or one step
            // above it for code size 2.
            EXPECT_LE(cs.widths[i], c.codeSize + (c.codeSize == 2 ? 2 : 1));
        }
        EXPECT_EQ(pixels, px.size());
        const int gifBits = std::max(c.bits, 1);
        const GifImage img = DecodeGif(WrapImageData(37, 29, gifBits, px, false));
        ASSERT_EQ(img.error, "") << c.bits;
        EXPECT_EQ(img.indices, px) << c.bits;
    }
}

// Which codes the coder picks for a run after the table holds runs of another
// pixel (clear and restart, or single codes) and of the same pixel (reuse the
// table's longest run, or clear when growing runs are cheaper).
TEST(GifRunCoder, RunsAfterATableChooseTheirCodes) {
    auto seq = [](int from, int to) {
        std::vector<int> v;
        for (int c = from; c <= to; ++c) v.push_back(c);
        return v;
    };
    auto cat = [](std::vector<std::vector<int>> parts) {
        std::vector<int> v;
        for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<uint8_t, int>> runs;  // value, length
        std::vector<int> codes;
    };
    // In the first case the table holds only runs of 1 (258 is 1,1), so pixel 2 goes as two
    // literals. In the second, 1000 pixels of 2 clear the table, send 2, then runs 2 to 44 as
    // codes 258 to 300 for 990 pixels, and the last 10 as 266. In the fourth, runs 2 to 13 cover
    // 91 of 100 pixels and the last 9 go as 265.
    const Case cases[] = {
        {"other pixel, short run: single codes", {{1, 3}, {2, 2}}, {256, 1, 258, 2, 2, 257}},
        {"other pixel, long run: clear and grow", {{1, 3}, {2, 1000}},
         cat({{256, 1, 258, 256, 2}, seq(258, 300), {266, 257}})},
        {"same pixel: the table's run of 2 three times and one pixel", {{1, 3}, {2, 1}, {1, 7}},
         {256, 1, 258, 2, 258, 258, 258, 1, 257}},
        {"same pixel, long run: clear and grow", {{1, 3}, {2, 1}, {1, 100}},
         cat({{256, 1, 258, 2, 256, 1}, seq(258, 269), {265, 257}})},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px;
        for (auto [v, n] : c.runs) px.insert(px.end(), size_t(n), v);
        MemorySink sink;
        // All pixels go in a single row: height 1, width the pixel count.
        GIFNONLZWCompress(sink, 1, int(px.size()), 8, px.data(), false);
        const CodeStream cs = ReadCodes(sink.bytes.data(), sink.bytes.size());
        ASSERT_EQ(cs.error, "") << c.name;
        EXPECT_EQ(cs.codes, c.codes) << c.name;
        const GifImage img = DecodeGif(WrapImageData(int(px.size()), 1, 8, px, false));
        ASSERT_EQ(img.error, "") << c.name;
        EXPECT_EQ(img.indices, px) << c.name;
    }
}

// Seeded random run patterns through every code size, with and without
// interlacing, including runs long enough to fill whole tables; giflib must
// give back exactly the pixels, and every code must be one a decoder expects.
TEST(GifRunCoder, RandomRunsDecodeInGiflib) {
    struct Case {
        int w, h, bits, maxRun;
    };
    const Case cases[] = {
        {1, 1, 1, 3},       {1, 7, 2, 3},       {7, 1, 3, 10},       {8, 8, 4, 100},
        {11, 13, 5, 50},    {33, 17, 6, 500},   {33, 17, 7, 5000},   {200, 150, 8, 20},
        {300, 200, 8, 5000}, {300, 200, 1, 9000}, {640, 480, 2, 60000}, {640, 480, 8, 200000},
    };
    uint32_t seed = 11;
    for (const Case& c : cases)
        for (bool interlaced : {false, true}) {
            const std::vector<uint8_t> px = RunPixels(size_t(c.w) * size_t(c.h), 1 << c.bits, seed++, c.maxRun);
            const std::vector<uint8_t> gif = WrapImageData(c.w, c.h, c.bits, px, interlaced);
            // The wrapped file has no graphic control extension, so the data starts right after
            // the 10-byte descriptor.
            const size_t dataAt = 13 + 3 * (size_t(1) << c.bits) + 10;
            const CodeStream cs = ReadCodes(gif.data() + dataAt, gif.size() - dataAt);
            EXPECT_EQ(cs.error, "") << "seed " << seed - 1;
            // Every sub-block but the last must be full at 255 bytes.
            for (size_t i = 0; i + 1 < cs.blockSizes.size(); ++i) ASSERT_EQ(cs.blockSizes[i], 255u);
            const GifImage img = DecodeGif(gif);
            ASSERT_EQ(img.error, "") << "seed " << seed - 1;
            EXPECT_TRUE(img.indices == px) << c.w << "x" << c.h << " bits " << c.bits << " interlaced "
                                           << interlaced << " seed " << seed - 1;
        }
}

TEST(GifRunCoder, HugeUniformImageSpansSeveralTables) {
    // 7.8 million equal pixels: more than one table's worth of growing runs
    // (3837 codes cover 7.36 million pixels with 8-bit codes).
    const int w = 3000, h = 2600;
    const std::vector<uint8_t> px(size_t(w) * h, 3);
    for (int bits : {8}) {
        const std::vector<uint8_t> gif = WrapImageData(w, h, bits, px, false);
        const size_t dataAt = 13 + 3 * (size_t(1) << bits) + 10;
        const CodeStream cs = ReadCodes(gif.data() + dataAt, gif.size() - dataAt);
        ASSERT_EQ(cs.error, "");
        // The clear code is 1 << code size, and the code size is never below 2, so more than one
        // clear shows the coder started a second table.
        EXPECT_GT(std::count(cs.codes.begin(), cs.codes.end(), 1 << std::max(bits, 2)), 1);
        // Codes must never exceed the 12 bits GIF allows, even across several tables.
        EXPECT_LE(*std::max_element(cs.widths.begin(), cs.widths.end()), 12);
        const GifImage img = DecodeGif(gif);
        ASSERT_EQ(img.error, "");
        EXPECT_TRUE(img.indices == px);
    }
}

TEST(GifRunCoder, InterlacedPassOrder) {
    // Interlaced rows go in four passes: every eighth row from 0, every eighth from 4, every
    // fourth from 2, every second from 1; for 10 rows that gives 0, 8, then 4, then 2, 6, then 1,
    // 3, 5, 7, 9.
    EXPECT_EQ(GifRowOrder(10, true), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
    EXPECT_EQ(GifRowOrder(4, false), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(GifRowOrder(1, true), (std::vector<int>{0}));
    // The stream itself: rows of distinct values, read line by line in stream order.
    const int w = 3, h = 9;
    std::vector<uint8_t> px;
    // Each row holds its own number, so the first pixel of a line identifies the row.
    for (int y = 0; y < h; ++y) px.insert(px.end(), w, uint8_t(y));
    const std::vector<uint8_t> gif = WrapImageData(w, h, 4, px, true);
    MemoryInput in{&gif};
    int err = 0;
    GifPtr g(DGifOpen(&in, readMemory, &err));
    ASSERT_TRUE(g);
    GifRecordType type;
    ASSERT_EQ(DGifGetRecordType(g.get(), &type), GIF_OK);
    ASSERT_EQ(type, IMAGE_DESC_RECORD_TYPE);
    ASSERT_EQ(DGifGetImageDesc(g.get()), GIF_OK);
    EXPECT_TRUE(g->Image.Interlace);
    std::vector<int> order;
    std::vector<GifPixelType> line(w);
    // Lines come back in stream order here, so the values read show the pass order the coder
    // wrote.
    for (int i = 0; i < h; ++i) {
        ASSERT_EQ(DGifGetLine(g.get(), line.data(), w), GIF_OK);
        order.push_back(line[0]);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
}

// ---- the file writer ---------------------------------------------------------

TEST_F(GifWriter, HeaderAndExtensionBytes) {
    struct Case {
        int bits;
        uint8_t packed;
        size_t tableEntries;
        int codeSize;
    };
    // Packed byte: 0x80 sets the global table flag, bits 4 to 6 hold bits - 1 as colour resolution
    // and bits 0 to 2 the table size, so 2 bits give 0x80 | 0x10 | 0x01 = 0x91; one-bit images
    // still use code size 2.
    const Case cases[] = {{1, 0x80, 2, 2}, {2, 0x91, 4, 2}, {4, 0xB3, 16, 4}, {8, 0xF7, 256, 8}};
    Bitmap bmp(5, 3, PixelFormat::Bgr24);
    bmp.fill(Rgb{255, 255, 255});
    bmp.setPixel(1, 1, Rgb{0, 0, 0});
    for (const Case& c : cases) {
        TIOParamsVals params = GifParams(c.bits);
        const std::vector<uint8_t> b = WriteGif(bmp, params);
        EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
        EXPECT_EQ(b[6] | b[7] << 8, 5);
        EXPECT_EQ(b[8] | b[9] << 8, 3);
        EXPECT_EQ(b[10], c.packed) << c.bits;
        EXPECT_EQ(b[12], 0);  // aspect
        EXPECT_EQ(params.ColorMap.size(), c.tableEntries);
        // The graphic control extension follows the table: 0x21 0xF9, length 4, packed 0x08 for
        // disposal method 2, zero delay, transparent index 0 and the block terminator.
        const size_t gce = 13 + 3 * c.tableEntries;
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + long(gce), b.begin() + long(gce) + 8),
                  (std::vector<uint8_t>{0x21, 0xF9, 4, 0x08, 0, 0, 0, 0}))
            << "graphic control extension always present";
        // The descriptor's 0x2C is followed by four 16-bit fields, so its flags byte sits at gce +
        // 17 and the LZW code size right after.
        EXPECT_EQ(b[gce + 8], 0x2C);
        EXPECT_EQ(b[gce + 17], 0x00);  // not interlaced, no local table
        EXPECT_EQ(b[gce + 18], c.codeSize);
        EXPECT_EQ(b.back(), 0x3B);
    }
    // The B/W table is black then white.
    TIOParamsVals params = GifParams(1);
    const std::vector<uint8_t> b = WriteGif(bmp, params);
    // The first two table entries must be black 0,0,0, then white 255,255,255.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 13, b.begin() + 19), (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
}

TEST_F(GifWriter, OptionsReachTheFile) {
    Bitmap bmp(4, 2, PixelFormat::Bgr24);
    bmp.fill(Rgb{255, 0, 0});
    bmp.setPixel(0, 0, Rgb{0, 0, 250});
    bmp.setPixel(1, 0, Rgb{0, 250, 0});
    TIOParamsVals params = GifParams(2);
    params.GIF_Transparent = true;
    params.GIF_TranspColor = Rgb{0, 240, 0};
    params.GIF_Background = Rgb{250, 10, 10};
    params.GIF_DelayTime = 0x1234;
    params.GIF_Interlaced = true;
    // Only 5 survives in the 16-bit field.
    params.GIF_XPos = 0x10005;  // low 16 bits
    params.GIF_YPos = 2;
    params.GIF_Version = "GIF87a-ignored";
    const std::vector<uint8_t> b = WriteGif(bmp, params);
    const std::vector<Rgb>& table = params.ColorMap;
    ASSERT_EQ(table.size(), 4u);
    auto indexOf = [&](Rgb c) { return int(std::find(table.begin(), table.end(), c) - table.begin()); };
    // Only the first six characters of GIF_Version are written.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF87a");
    // Screen size is position plus image size: 5 + 4 = 9 wide and 2 + 2 = 4 high.
    EXPECT_EQ(b[6] | b[7] << 8, 9) << "the logical screen covers the placed image";
    EXPECT_EQ(b[8] | b[9] << 8, 4);
    // Background and transparent colours are written as table indices: 250,10,10 lands on the red
    // entry and 0,240,0 on green 0,250,0.
    EXPECT_EQ(b[11], indexOf(Rgb{255, 0, 0}));  // background: nearest table colour
    const size_t gce = 13 + 12;
    // 0x09 is disposal method 2 (0x08) plus the transparency flag (0x01).
    EXPECT_EQ(b[gce + 3], 0x09);
    EXPECT_EQ(b[gce + 4] | b[gce + 5] << 8, 0x1234);
    EXPECT_EQ(b[gce + 6], indexOf(Rgb{0, 250, 0}));
    const size_t desc = gce + 8;
    EXPECT_EQ(b[desc + 1] | b[desc + 2] << 8, 5);
    EXPECT_EQ(b[desc + 3] | b[desc + 4] << 8, 2);
    // desc + 9 is the descriptor's flags byte, where 0x40 marks interlacing.
    EXPECT_EQ(b[desc + 9], 0x40);
    const GifImage img = DecodeGif(b);
    ASSERT_EQ(img.error, "");
    // Three source colours fit the four-entry table, so decoding gives back every pixel exactly.
    EXPECT_EQ(img.rgb, SourceColours(bmp));
}

// Every "Colors" choice of the GIF page over the odd sizes, interlaced or not:
// giflib gives back the picture exactly when it has no more colours than the
// table, else each pixel's table entry.
TEST_F(GifWriter, EveryColourChoiceDecodesInGiflib) {
    uint32_t seed = 100;
    for (int bits = 1; bits <= 8; ++bits)
        for (const Size& s : kOddSizes)
            for (bool interlaced : {false, true})
                for (int colours : {bits == 1 ? 2 : std::min(1 << bits, 40), 0}) {
                    // Each size is tried with a colour count that fits the table (2 for one bit,
                    // else at most 40) and with count 0.
                    const Bitmap src = MakePicture(s.w, s.h, colours, seed++);
                    TIOParamsVals params = GifParams(bits);
                    params.GIF_Interlaced = interlaced;
                    const GifImage img = DecodeGif(WriteGif(src, params));
                    const std::string name = "bits " + std::to_string(bits) + " " + std::to_string(s.w) + "x" +
                                             std::to_string(s.h) + " colours " + std::to_string(colours);
                    ASSERT_EQ(img.error, "") << name;
                    // giflib must see a global table of exactly 2^bits entries, equal to the table
                    // the writer reports in ColorMap.
                    ASSERT_EQ(img.colours.size(), size_t(1) << bits) << name;
                    EXPECT_EQ(img.colours, params.ColorMap) << name;
                    // The B/W choice always writes black and white: exact only for
                    // black-and-white pictures, so compare indices there.
                    std::vector<Rgb> want = bits == 1 ? PaletteColours(ReduceTo1Bit(src), true)
                                                      : ExpectedColours(src, bits, false);
                    // Compare returns an empty string when size and colours match.
                    Decoded d{img.width, img.height, img.rgb, ""};
                    EXPECT_EQ(Compare(d, s.w, s.h, want), "") << name;
                }
}

TEST_F(GifWriter, OneBitBitmapIsUsedAsItIs) {
    Bitmap bmp(9, 4, PixelFormat::Mono1);
    // Pixels where x * y leaves 1 modulo 3 are set; each set bit must come back as index 1 and
    // each clear bit as index 0.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) bmp.setBit(x, y, (x * y) % 3 == 1);
    TIOParamsVals params = GifParams(1);
    const GifImage img = DecodeGif(WriteGif(bmp, params));
    ASSERT_EQ(img.error, "");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(img.indices[size_t(y) * 9 + x], bmp.bit(x, y) ? 1 : 0);
}

TEST_F(GifWriter, DrawingLikePictureDecodesInGiflib) {
    // White background, thin coloured lines, a filled area: what the renderer
    // produces, at a size that keeps the test quick.
    const int w = 400, h = 300;
    Bitmap bmp(w, h, PixelFormat::Bgr24);
    bmp.fill(Rgb{255, 255, 255});
    // A red line of slope 3/4 wrapping at the bottom, a blue diagonal and a green 120 x 80 block:
    // with the white, four colours, which the 8-bit table holds exactly.
    for (int x = 0; x < w; ++x) bmp.setPixel(x, (x * 3 / 4) % h, Rgb{255, 0, 0});
    for (int y = 0; y < h; ++y) bmp.setPixel(y % w, y, Rgb{0, 0, 255});
    for (int y = 100; y < 180; ++y)
        for (int x = 50; x < 170; ++x) bmp.setPixel(x, y, Rgb{0, 128, 0});
    TIOParamsVals params;  // defaults: 8 bits
    std::vector<int> progress;
    MemorySink sink;
    WriteGifStream(sink, bmp, params, [&](int p) { progress.push_back(p); });
    // Progress is reported at exactly these four stages.
    EXPECT_EQ(progress, (std::vector<int>{0, 30, 70, 100}));
    const GifImage img = DecodeGif(sink.bytes);
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.rgb, SourceColours(bmp));
    // The code stream is also checked with the decoder's width rules, past the 8-byte graphic
    // control extension.
    const CodeStream cs = ReadCodes(sink.bytes.data() + ImageDataOffset(sink.bytes),
                                    sink.bytes.size() - ImageDataOffset(sink.bytes));
    EXPECT_EQ(cs.error, "");
}

TEST_F(GifWriter, GifIsWrittenOnlyOnceTheEncoderIsInstalled) {
    // A directory per process id keeps parallel runs apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tovrin_gif_slot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string name = (dir / "plan.GIF").string();
    Bitmap bmp(6, 4, PixelFormat::Bgr24);
    bmp.fill(Rgb{10, 20, 30});
    TImageIO io;
    io.AttachBitmap(&bmp);

    // Takes the global encoder out atomically, keeping it to restore below.
    const GifEncoderFn installed = DefGIF_LZWCOMPFUNC.exchange(nullptr);
    EXPECT_FALSE(TImageIO::GifEncoderInstalled());
    io.SaveToFile(name);
    // Without an encoder the save aborts and leaves no file behind.
    EXPECT_TRUE(io.Aborting);
    EXPECT_FALSE(std::filesystem::exists(name));
    // Called directly, the writer stops after the image descriptor and fails the sink.
    MemorySink sink;
    TIOParamsVals params;
    WriteGifStream(sink, bmp, params, nullptr);
    EXPECT_TRUE(sink.failed());

    // Restores the taken encoder first, so the global slot is set again for the later save and
    // tests.
    DefGIF_LZWCOMPFUNC = installed;
    TImageIO::InstallGifEncoder();
    EXPECT_TRUE(TImageIO::GifEncoderInstalled());
    io.SaveToFile(name);
    EXPECT_FALSE(io.Aborting);
    const GifImage img = DecodeGif(ReadBytes(name));
    ASSERT_EQ(img.error, "");
    EXPECT_EQ(img.rgb, SourceColours(bmp));
    std::filesystem::remove_all(dir);
}

TEST_F(GifWriter, ShortWriteStopsAtTheNextStage) {
    const Bitmap bmp = MakePicture(50, 40, 0, 5);
    TIOParamsVals params;
    std::vector<int> progress;
    // 100 bytes covers the 13-byte header but not the 768-byte table of the default 8-bit output.
    LimitedSink sink(100);  // fails inside the colour table
    WriteGifStream(sink, bmp, params, [&](int p) { progress.push_back(p); });
    EXPECT_TRUE(sink.failed());
    // Progress stops at 30: no stage after the failed write is reported.
    EXPECT_EQ(progress, (std::vector<int>{0, 30}));
}
