#include <gtest/gtest.h>

#include "PaletteWriterTestSupport.h"
#include "Writers.h"

using namespace tovrin;
using namespace tovrin::testsupport;

namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 | uint32_t(b.at(at + 2)) << 16 |
           uint32_t(b.at(at + 3)) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }

// The BMP page's "Colors" choices.
struct Choice {
    const char* name;
    int bits, samples, depth;
};
// "65536" (5 x 3) and both "16M" entries write the same 24-bit file; the
// header test covers "65536".
const Choice kChoices[] = {{"B/W", 1, 1, 1}, {"16", 4, 1, 4}, {"256", 8, 1, 8}, {"16M", 8, 3, 24}};

const char* versionName(TIOBMPVersion v) {
    switch (v) {
    case ioBMP_BM: return "BM";
    case ioBMP_BM3: return "BM3";
    case ioBMP_BMOS2V1: return "OS2V1";
    default: return "OS2V2";
    }
}

std::vector<uint8_t> write(const Bitmap& bmp, TIOParamsVals& params) {
    MemorySink sink;
    BMPWriteStream(sink, bmp, params, nullptr);
    EXPECT_FALSE(sink.failed());
    return sink.bytes;
}

// A one-row grey picture whose palette indices are the ranks of the grey
// levels (reduced palettes are ordered darkest first).
Bitmap greyRow(const std::vector<int>& levels) {
    Bitmap bmp(int(levels.size()), 1, PixelFormat::Bgr24);
    for (size_t x = 0; x < levels.size(); ++x) {
        const uint8_t g = uint8_t(levels[x] * 10);
        bmp.setPixel(int(x), 0, Rgb{g, g, g});
    }
    return bmp;
}

}  // namespace

// Every colour choice, header version and compression over the odd sizes,
// decoded by Pillow: exact for 24 bits and for pictures with no more colours
// than the palette, otherwise each pixel shows its palette entry.
TEST(BmpWriter, EveryModeDecodesInPillow) {
    std::vector<WriterCase> cases;
    uint32_t seed = 1;
    for (const Choice& ch : kChoices)
        for (TIOBMPVersion v : {ioBMP_BM3, ioBMP_BMOS2V1, ioBMP_BMOS2V2})  // BM writes what BM3 does
            for (TIOBMPCompression comp : {ioBMP_UNCOMPRESSED, ioBMP_RLE})
                for (const Size& s : kOddSizes) {
                    // Few colours (exact) and, for palettes, many colours (reduced).
                    const int few = ch.depth == 1 ? 2 : ch.depth == 4 ? 16 : ch.depth == 8 ? 200 : 0;
                    std::vector<int> palettes = {few};
                    if (ch.depth <= 8) palettes.push_back(0);
                    for (int colours : palettes) {
                        WriterCase c;
                        c.name = std::string(ch.name) + " " + versionName(v) + (comp == ioBMP_RLE ? " RLE " : " ") +
                                 std::to_string(s.w) + "x" + std::to_string(s.h) + " colours " +
                                 std::to_string(colours);
                        c.src = MakePicture(s.w, s.h, colours, seed++);
                        c.params.BitsPerSample = ch.bits;
                        c.params.SamplesPerPixel = ch.samples;
                        c.params.BMP_Version = v;
                        c.params.BMP_Compression = comp;
                        c.params.DpiX = c.params.DpiY = 96;
                        c.want = ExpectedColours(c.src, ch.depth, false);
                        cases.push_back(std::move(c));
                    }
                }
    WriteCases(cases, BMPWriteStream);
    for (const WriterCase& c : cases) {
        const int depth = le16(c.bytes, c.params.BMP_Version == ioBMP_BMOS2V1 ? 24 : 28);
        const int want = c.params.BitsPerSample == 1 ? 1 : c.params.BitsPerSample == 4 ? 4
                         : c.params.SamplesPerPixel == 1 ? 8 : 24;
        EXPECT_EQ(depth, want) << c.name;
        EXPECT_EQ(le32(c.bytes, 2), c.bytes.size()) << c.name;
        if (depth <= 8) {
            EXPECT_EQ(c.params.ColorMap.size(), size_t(1) << depth) << c.name;
        }
    }
    // Pillow 9 reads an odd-length RLE4 absolute run one pixel short, so RLE4
    // goes to netpbm instead.
    std::vector<WriterCase> rle4;
    for (auto it = cases.begin(); it != cases.end();)
        if (it->params.BMP_Version != ioBMP_BMOS2V1 && le32(it->bytes, 30) == 2) {
            rle4.push_back(std::move(*it));
            it = cases.erase(it);
        } else {
            ++it;
        }
    EXPECT_EQ(rle4.size(), 2 * kOddSizes.size() * 2);
    // netpbm (like ImageMagick 6) misreads the OS/2 2.x 64-byte header, which
    // Pillow reads for the other modes: give it the same file with the
    // equivalent 40-byte header.
    for (WriterCase& c : rle4)
        if (c.params.BMP_Version == ioBMP_BMOS2V2) {
            std::vector<uint8_t>& b = c.bytes;
            b.erase(b.begin() + 14 + 40, b.begin() + 14 + 64);
            const uint32_t size = uint32_t(b.size()), offset = le32(b, 10) - 24;
            for (int i = 0; i < 4; ++i) {
                b[2 + size_t(i)] = uint8_t(size >> (8 * i));
                b[10 + size_t(i)] = uint8_t(offset >> (8 * i));
            }
            b[14] = 40;
        }
    CheckWithPillow(cases, ".bmp");
    CheckWithNetpbm(rle4, "bmptopnm", ".bmp");
}

TEST(BmpWriter, DefaultSetWrites24BitInfoHeader) {
    TIOParamsVals params;  // BM3, uncompressed, 8 x 3
    params.DpiX = params.DpiY = 96;
    Bitmap bmp(1, 3, PixelFormat::Bgr24);
    bmp.fill(Rgb{1, 2, 3});
    const std::vector<uint8_t> b = write(bmp, params);
    ASSERT_EQ(b.size(), 14u + 40u + 3u * 4u);  // a 1-pixel 24-bit row takes 4 bytes
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 10), 54u);           // pixel offset
    EXPECT_EQ(le32(b, 14), 40u);           // info header size
    EXPECT_EQ(le32(b, 18), 1u);            // width
    EXPECT_EQ(le32(b, 22), 3u);            // height, positive: bottom-up
    EXPECT_EQ(le16(b, 26), 1);             // planes
    EXPECT_EQ(le16(b, 28), 24);            // bits
    EXPECT_EQ(le32(b, 30), 0u);            // compression
    EXPECT_EQ(le32(b, 34), 12u);           // image size
    EXPECT_EQ(le32(b, 38), 3780u);         // 96 dpi
    EXPECT_EQ(le32(b, 42), 3780u);
    EXPECT_EQ(le32(b, 46), 0u);            // colours used
    EXPECT_EQ(le32(b, 50), 16777216u);     // important colours
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 58), (std::vector<uint8_t>{3, 2, 1, 0}));
    // "65536" (5 bits x 3) and the BM version write the very same file.
    TIOParamsVals other = params;
    other.BitsPerSample = 5;
    other.BMP_Version = ioBMP_BM;
    EXPECT_EQ(write(bmp, other), b);
}

TEST(BmpWriter, HeaderVersionsAndResolution) {
    struct Case {
        TIOBMPVersion version;
        int dpi;
        uint32_t headerSize;
        uint32_t ppm;
    };
    // 254 dpi is exactly 10000 px/m; 72 dpi is 2834.6 -> 2835; 1 dpi 39.37 -> 39.
    const Case cases[] = {{ioBMP_BM, 72, 40, 2835}, {ioBMP_BMOS2V2, 254, 64, 10000}, {ioBMP_BM3, 1, 40, 39}};
    for (const Case& c : cases) {
        TIOParamsVals params;
        params.BMP_Version = c.version;
        params.DpiX = params.DpiY = c.dpi;
        params.BitsPerSample = 8;
        params.SamplesPerPixel = 1;
        const Bitmap bmp = MakePicture(5, 2, 3, 7);
        const std::vector<uint8_t> b = write(bmp, params);
        EXPECT_EQ(le32(b, 14), c.headerSize);
        EXPECT_EQ(le32(b, 38), c.ppm);
        EXPECT_EQ(le32(b, 10), 14 + c.headerSize + 256 * 4);  // 4-byte palette entries
        for (uint32_t i = 54; i < 14 + c.headerSize; ++i) ASSERT_EQ(b[i], 0) << "OS/2 2.x tail byte " << i;
    }
    // OS/2 1.x: 12-byte core header, word sizes, 3-byte palette entries, never RLE.
    TIOParamsVals params;
    params.BMP_Version = ioBMP_BMOS2V1;
    params.BMP_Compression = ioBMP_RLE;
    params.BitsPerSample = 4;
    params.SamplesPerPixel = 1;
    const std::vector<uint8_t> b = write(MakePicture(9, 2, 3, 8), params);
    EXPECT_EQ(le32(b, 14), 12u);
    EXPECT_EQ(le16(b, 18), 9);
    EXPECT_EQ(le16(b, 20), 2);
    EXPECT_EQ(le16(b, 24), 4);
    EXPECT_EQ(le32(b, 10), 14u + 12u + 16u * 3u);
    EXPECT_EQ(b.size(), 14u + 12u + 48u + 2u * 8u);  // 9 pixels of 4 bits: 5 bytes, padded to 8
}

TEST(BmpWriter, RunLengthRowsAsDocumented) {
    struct Case {
        const char* name;
        int bits;
        std::vector<int> levels;
        std::vector<uint8_t> row;  // coded row including the end-of-line mark
    };
    const Case cases[] = {
        {"8-bit run, literal, run", 8, {0, 0, 0, 1, 2, 3, 4, 4},
         {3, 0, 0, 3, 1, 2, 3, 0, 2, 4, 0, 0}},
        {"8-bit even literal", 8, {0, 1, 2, 3}, {0, 4, 0, 1, 2, 3, 0, 0}},
        {"8-bit one and two", 8, {0, 1, 1, 2, 3}, {1, 0, 2, 1, 1, 2, 1, 3, 0, 0}},
        {"4-bit run holds the index twice", 4, {1, 1, 1, 0}, {3, 0x11, 1, 0x00, 0, 0}},
        {"4-bit pair", 4, {0, 1, 2, 2}, {2, 0x01, 2, 0x22, 0, 0}},
        {"4-bit odd literal", 4, {0, 1, 2, 3, 4}, {0, 5, 0x01, 0x23, 0x40, 0, 0, 0}},
        {"4-bit literal of 4", 4, {0, 1, 2, 3, 3}, {0, 3, 0x01, 0x20, 2, 0x33, 0, 0}},
    };
    for (const Case& c : cases) {
        TIOParamsVals params;
        params.BitsPerSample = c.bits;
        params.SamplesPerPixel = 1;
        params.BMP_Compression = ioBMP_RLE;
        const std::vector<uint8_t> b = write(greyRow(c.levels), params);
        const uint32_t offset = le32(b, 10);
        std::vector<uint8_t> want = c.row;
        want.insert(want.end(), {0, 1});  // end of bitmap
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + offset, b.end()), want) << c.name;
        EXPECT_EQ(le32(b, 34), want.size()) << c.name;
        EXPECT_EQ(le32(b, 30), c.bits == 8 ? 1u : 2u) << c.name;
    }
}

TEST(BmpWriter, LongRunsSplitAt255) {
    TIOParamsVals params;
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 1;
    params.BMP_Compression = ioBMP_RLE;
    const std::vector<uint8_t> b = write(greyRow(std::vector<int>(256 + 255 + 3, 0)), params);
    const std::vector<uint8_t> want = {255, 0, 255, 0, 4, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + le32(b, 10), b.end()), want);
}

TEST(BmpWriter, BlackAndWhiteDrawingConvertsExactly) {
    Bitmap bmp(10, 3, PixelFormat::Bgr24);
    bmp.fill(Rgb{255, 255, 255});
    for (int x = 0; x < 10; x += 3) bmp.setPixel(x, 1, Rgb{0, 0, 0});
    TIOParamsVals params;
    params.BitsPerSample = 1;
    params.SamplesPerPixel = 1;
    const std::vector<uint8_t> b = write(bmp, params);
    // Palette black then white; the middle row (second stored row) has bits
    // 0 at x = 0, 3, 6, 9.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 62),
              (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 0}));
    const size_t row1 = 62 + 4;
    EXPECT_EQ(b[row1], 0b01101101);
    EXPECT_EQ(b[row1 + 1], 0b10000000);
    EXPECT_EQ(b[62], 0xFF);
}

// A full disk stops the writer before the next row and leaves the header unpatched.
TEST(BmpWriter, ShortWriteStopsBeforeTheNextRow) {
    TIOParamsVals params;
    const Bitmap bmp = MakePicture(40, 50, 0, 3);
    LimitedSink sink(54 + 120 * 5 + 10);
    int last = -1;
    BMPWriteStream(sink, bmp, params, [&](int p) { last = p; });
    EXPECT_TRUE(sink.failed());
    EXPECT_LE(last, 14);  // six rows were tried at most
    EXPECT_EQ(le32(sink.bytes, 2), 0u);
}

// Saving by name reaches these writers for every extension of their formats.
TEST(ImageIOSave, RoutesBmpPcxAndTgaExtensions) {
    ScratchDir dir;
    Bitmap bmp = MakePicture(9, 5, 0, 77);
    TImageIO io;
    io.AttachBitmap(&bmp);
    struct Case {
        const char* ext;
        char kind;  // 'B' BMP, 'P' PCX, 'T' TGA
    };
    const Case cases[] = {{".bmp", 'B'}, {".DIB", 'B'}, {".rle", 'B'},  {".pcx", 'P'}, {".tga", 'T'}, {".targa", 'T'},
                          {".vda", 'T'}, {".icb", 'T'}, {".VST", 'T'}, {".win", 'T'}};
    for (const Case& c : cases) {
        const std::string name = dir.file(std::string("plan") + c.ext);
        io.SaveToFile(name);
        EXPECT_FALSE(io.Aborting) << c.ext;
        const std::vector<uint8_t> b = ReadBytes(name);
        ASSERT_GT(b.size(), 26u) << c.ext;
        const std::string start(b.begin(), b.begin() + 2), footer(b.end() - 18, b.end() - 1);
        switch (c.kind) {
        case 'B': EXPECT_EQ(start, "BM") << c.ext; break;
        case 'P': EXPECT_EQ(b[0], 10) << c.ext; break;
        default: EXPECT_EQ(footer, "TRUEVISION-XFILE.") << c.ext; break;
        }
    }
}
