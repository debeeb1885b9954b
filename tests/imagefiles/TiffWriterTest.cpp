/*
 * Checks the TIFF writer by writing bitmaps into memory with WriteTiffStream and reading the bytes
 * back two ways: through libtiff with tifftest::Read, and byte by byte with Directory, which
 * parses the first directory without libtiff. MakeBilevel and MakeColour build pictures that
 * depend only on a seed, and BilevelParams selects 1-bit output. Where labels each loop iteration
 * for failure traces. Further tests cover the PackBits encoder on its own, a sink that fails
 * partway, an empty bitmap, and saving through TImageIO to files chosen by their extension.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "ByteSink.h"
#include "ImageIO.h"
#include "ImageIOError.h"
#include "PackBits.h"
#include "TiffTestUtil.h"
#include "Writers.h"

using namespace tovrin;
namespace fs = std::filesystem;

namespace {

// Little-endian readers, matching the II byte order that DefaultSetLayout expects; each offset
// plus the value's width must lie inside the vector.
uint16_t LE16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// One 12-byte directory entry: tag, field type, count, and the 4-byte value-or-offset field read
// as a whole.
struct DirEntry {
    uint16_t tag, type;
    uint32_t count, value;
};

// The first directory, parsed byte by byte (independent of libtiff).
struct Directory {
    uint32_t offset = 0;
    std::vector<DirEntry> entries;

    explicit Directory(const std::vector<uint8_t>& b) {
        // Header bytes 4 to 7 hold the first directory's offset; the directory itself starts with
        // a 16-bit entry count.
        offset = LE32(b, 4);
        const uint16_t n = LE16(b, offset);
        for (uint16_t i = 0; i < n; ++i) {
            // Entries follow the count at a 12-byte spacing, so entry 2 of a directory at 200
            // starts at 200 + 2 + 24 = 226.
            const size_t at = offset + 2 + 12u * i;
            entries.push_back({LE16(b, at), LE16(b, at + 2), LE32(b, at + 4), LE32(b, at + 8)});
        }
    }
    const DirEntry* find(uint16_t tag) const {
        for (const DirEntry& e : entries)
            if (e.tag == tag) return &e;
        return nullptr;
    }
    // Returns the raw value field, so a single SHORT such as compression 1 reads as 1, because the
    // little-endian short sits in the low bytes. An absent tag yields a fixed sentinel that no
    // test expects.
    uint32_t value(uint16_t tag) const {
        const DirEntry* e = find(tag);
        return e ? e->value : 0xDEADBEEF;
    }
};

// Writes with the given parameters into a MemorySink without progress reporting. A failed sink
// counts as a test failure, but its bytes are still returned.
std::vector<uint8_t> Write(const Bitmap& bmp, TIOParamsVals& params) {
    MemorySink sink;
    WriteTiffStream(sink, bmp, params, {});
    EXPECT_FALSE(sink.failed());
    return sink.bytes;
}

TIOParamsVals BilevelParams(TIOTIFFCompression c) {
    TIOParamsVals p;
    p.BitsPerSample = 1;
    p.SamplesPerPixel = 1;
    p.TIFF_Compression = c;
    // Setting the resolution makes the writer emit the resolution fields; one 1-bit sample
    // requests bilevel output.
    p.DpiX = p.DpiY = 96;
    return p;
}

// A 1-bit picture whose rows exercise the coders: all white, all black,
// alternating pixels in both phases, a black first pixel, random bits, long
// random runs and the same runs shifted a little (vertical modes).
Bitmap MakeBilevel(int width, unsigned seed) {
    std::mt19937 rng(seed);
    const int height = 14;
    Bitmap bmp(width, height, PixelFormat::Mono1);
    // Fills row y with alternating runs of 1 to maxRun pixels, starting with a random colour; the
    // last run is cut at the width.
    const auto runs = [&](int y, int maxRun) {
        int x = 0;
        bool on = rng() & 1;
        while (x < width) {
            const int len = 1 + int(rng() % unsigned(maxRun));
            for (int i = 0; i < len && x < width; ++i, ++x) bmp.setBit(x, y, on);
            on = !on;
        }
    };
    // A set bit is treated as white by the round-trip test. Row 0 is all white and row 1 all
    // black. Rows 2 and 3 alternate in opposite phases, row 4 has only its first pixel black, and
    // row 5 is random.
    for (int x = 0; x < width; ++x) {
        bmp.setBit(x, 0, true);
        bmp.setBit(x, 1, false);
        bmp.setBit(x, 2, x & 1);
        bmp.setBit(x, 3, !(x & 1));
        bmp.setBit(x, 4, x != 0);
        bmp.setBit(x, 5, rng() & 1);
    }
    runs(6, 3000);
    runs(7, 200);
    // Row 8 is row 7 moved right by two pixels and row 9 is row 8 moved left by three, clamped at
    // the edges, so each row closely resembles the one above it.
    for (int x = 0; x < width; ++x) bmp.setBit(x, 8, bmp.bit(std::max(x - 2, 0), 7));
    for (int x = 0; x < width; ++x) bmp.setBit(x, 9, bmp.bit(std::min(x + 3, width - 1), 8));
    runs(10, 8);
    // Row 11 has a single white pixel at its right end, and row 13 is all white again.
    for (int x = 0; x < width; ++x) bmp.setBit(x, 11, x == width - 1);
    runs(12, 70);
    for (int x = 0; x < width; ++x) bmp.setBit(x, 13, true);
    // Garbage in the padding bits must not leak into the file.
    for (int y = 0; y < height; ++y)
        for (size_t i = size_t(width + 7) / 8; i < bmp.stride(); ++i) bmp.row(y)[i] = 0xA5;
    // Also sets the unused bits of the last partial byte: for width 13, 13 & 7 = 5 and 0xFF >> 5 =
    // 0x07, the three low bits of byte 1.
    if (width & 7)
        for (int y = 0; y < height; ++y) bmp.row(y)[width / 8] |= uint8_t(0xFF >> (width & 7));
    return bmp;
}

// Five rows: random colours, white, black, 5-pixel stripes of two colours, and a ramp whose
// channels wrap modulo 256 on wide images (x * 7 already wraps at x = 37).
Bitmap MakeColour(int width, unsigned seed) {
    std::mt19937 rng(seed);
    const int height = 5;
    Bitmap bmp(width, height, PixelFormat::Bgr24);
    for (int x = 0; x < width; ++x) {
        bmp.setPixel(x, 0, Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
        bmp.setPixel(x, 1, Rgb{255, 255, 255});
        bmp.setPixel(x, 2, Rgb{0, 0, 0});
        bmp.setPixel(x, 3, (x / 5) & 1 ? Rgb{200, 30, 40} : Rgb{10, 120, 250});
        bmp.setPixel(x, 4, Rgb{uint8_t(x), uint8_t(255 - x), uint8_t(x * 7)});
    }
    return bmp;
}

// Widths run from a single pixel through sizes under one byte and non-multiples of 8, up to 2600,
// which is wider than one 2560 make-up code.
const int kWidths[] = {1, 7, 13, 33, 1729, 2600};

// sRGB decoding of an 8-bit value to linear light: 255 gives 1.0, while 10 lies on the linear
// segment and gives 10 / 255 / 12.92, about 0.0030.
double Linear(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

struct LinearRgb {
    double r, g, b;
};

// Stored L*a*b* bytes through libtiff's L*a*b* to XYZ step (D65 white), then the
// standard XYZ to linear sRGB matrix.
LinearRgb LabToLinearSrgb(const uint8_t* lab) {
    // Built once on first use; only TIFFCIELabToXYZ is called on it, and the display struct stays
    // zeroed.
    static TIFFCIELabToRGB cielab = [] {
        TIFFCIELabToRGB c{};
        TIFFDisplay display{};
        float white[3] = {95.047f, 100.0f, 108.883f};
        TIFFCIELabToRGBInit(&c, &display, white);
        return c;
    }();
    float X, Y, Z;
    // Bytes 1 and 2 are read as signed a* and b*, so a stored 0xB0 becomes -80.
    TIFFCIELabToXYZ(&cielab, lab[0], int8_t(lab[1]), int8_t(lab[2]), &X, &Y, &Z);
    // With the white point's Y at 100, dividing by 100 puts white at Y = 1, the scale that the
    // matrix and Linear both use.
    X /= 100, Y /= 100, Z /= 100;
    return {3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z, -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
            0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z};
}

// Label for SCOPED_TRACE; the compression is printed as its enumerator's number.
std::string Where(const char* what, int width, int c) {
    return std::string(what) + " width " + std::to_string(width) + " set compression " + std::to_string(c);
}

}  // namespace

// Every set compression on 1-bit images decodes with libtiff to the source bits.
TEST(TiffWriter, BilevelRoundTripEveryCompression) {
    // Each requested compression with the Compression and Photometric tag values expected in the
    // file. Fax codings write WhiteIsZero (0) and the rest BlackIsZero (1); LZW and both JPEG
    // choices come out uncompressed.
    struct Case {
        TIOTIFFCompression set;
        uint16_t compression, photometric;
    } const cases[] = {
        {ioTIFF_UNCOMPRESSED, 1, 1}, {ioTIFF_CCITT1D, 2, 0}, {ioTIFF_G3FAX1D, 3, 0},
        {ioTIFF_G3FAX2D, 3, 0},      {ioTIFF_G4FAX, 4, 0},   {ioTIFF_LZW, 1, 1},
        {ioTIFF_OLDJPEG, 1, 1},      {ioTIFF_JPEG, 1, 1},    {ioTIFF_PACKBITS, 32773, 1},
    };
    for (const Case& c : cases) {
        for (const int width : kWidths) {
            SCOPED_TRACE(Where("bilevel", width, c.set));
            // The seed mixes width and compression, so every iteration gets its own random rows,
            // yet the same ones on each run.
            const Bitmap bmp = MakeBilevel(width, unsigned(width) * 31 + c.set);
            TIOParamsVals p = BilevelParams(c.set);
            const auto bytes = Write(bmp, p);
            const auto d = tifftest::Read(bytes);
            ASSERT_TRUE(d.ok);
            // gtest evaluates the streamed message only when the check fails, so front() is
            // reached only when the list is not empty.
            EXPECT_TRUE(tifftest::Messages().empty()) << tifftest::Messages().front();
            EXPECT_EQ(d.compression, c.compression);
            EXPECT_EQ(d.photometric, c.photometric);
            EXPECT_EQ(d.bits, 1);
            EXPECT_EQ(d.samples, 1);
            ASSERT_EQ(d.rows.size(), size_t(bmp.height()));
            for (int y = 0; y < bmp.height(); ++y) {
                for (int x = 0; x < width; ++x) {
                    // Stored rows are MSB first: pixel x is bit 7 - x % 8 of byte x / 8, so x = 10
                    // is bit 5 of byte 1.
                    const bool stored = (d.rows[size_t(y)][size_t(x) / 8] >> (7 - x % 8)) & 1;
                    // Under WhiteIsZero a stored 0 is white, so the bit is inverted before
                    // comparing it with the source, where a set bit is white.
                    const bool white = c.photometric == 0 ? !stored : stored;
                    ASSERT_EQ(white, bmp.bit(x, y)) << "pixel " << x << ", " << y;
                }
            }
            // Tag 292 (T4Options) must appear only for G3, with value 1 for 2-D coding and 0 for
            // 1-D; other codings must not write it.
            if (c.set == ioTIFF_G3FAX1D || c.set == ioTIFF_G3FAX2D)
                EXPECT_EQ(Directory(bytes).value(292), c.set == ioTIFF_G3FAX2D ? 1u : 0u);
            else
                EXPECT_EQ(Directory(bytes).find(292), nullptr);
        }
    }
}

// Every run length from 0 to 2700 in both colours (make-up codes, the extended
// 1792..2560 codes and runs past 2560), in every fax coding.
TEST(TiffWriter, FaxCodingsCoverEveryRunLength) {
    // Row y holds a white run of y pixels and then a black run of 2700 - y. Across rows 0 to 2700
    // this covers every run length in both colours; row 0 is all black and row 2700 all white.
    const int width = 2700;
    Bitmap bmp(width, width + 1, PixelFormat::Mono1);
    for (int y = 0; y <= width; ++y)
        for (int x = 0; x < y; ++x) bmp.setBit(x, y, true);  // y white pixels, then black
    for (const auto c : {ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX}) {
        SCOPED_TRACE(Where("run lengths", width, c));
        TIOParamsVals p = BilevelParams(c);
        const auto d = tifftest::Read(Write(bmp, p));
        ASSERT_TRUE(d.ok);
        EXPECT_TRUE(tifftest::Messages().empty()) << tifftest::Messages().front();
        for (int y = 0; y <= width; ++y) {
            const auto& row = d.rows[size_t(y)];
            // All four fax files are WhiteIsZero, so a zero bit must appear exactly where x < y.
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(((row[size_t(x) / 8] >> (7 - x % 8)) & 1) == 0, x < y) << "pixel " << x << ", " << y;
        }
    }
}

// Runs of 5120 and more take two or more 2560 make-up codes.
TEST(TiffWriter, FaxCodingsOfVeryLongRuns) {
    const int width = 7000;
    // 5184 is 2 x 2560 + 64 and 5200 adds 16 more. The splits 0 and 7000 give a single full-width
    // run, and 6999 leaves a black run of one pixel.
    const int splits[] = {0, 5184, 5200, 6999, 7000};  // white pixels before the black rest
    Bitmap bmp(width, int(std::size(splits)), PixelFormat::Mono1);
    for (size_t y = 0; y < std::size(splits); ++y)
        for (int x = 0; x < splits[y]; ++x) bmp.setBit(x, int(y), true);
    for (const auto c : {ioTIFF_CCITT1D, ioTIFF_G3FAX1D, ioTIFF_G3FAX2D, ioTIFF_G4FAX}) {
        SCOPED_TRACE(Where("long runs", width, c));
        TIOParamsVals p = BilevelParams(c);
        const auto d = tifftest::Read(Write(bmp, p));
        ASSERT_TRUE(d.ok);
        EXPECT_TRUE(tifftest::Messages().empty()) << tifftest::Messages().front();
        for (size_t y = 0; y < std::size(splits); ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(((d.rows[y][size_t(x) / 8] >> (7 - x % 8)) & 1) == 0, x < splits[y]) << x << ", " << y;
    }
}

// 24-bit images in every photometric choice and in the compressions that apply.
TEST(TiffWriter, ColourRoundTrip) {
    // At 24 bits, G4 and LZW requests must both come out uncompressed; only PackBits changes the
    // compression tag.
    const TIOTIFFCompression compressions[] = {ioTIFF_UNCOMPRESSED, ioTIFF_PACKBITS, ioTIFF_LZW, ioTIFF_G4FAX};
    // A WhiteIsZero request at 24 bits is written as RGB, which the final branch below checks.
    const TIOTIFFPhotometInterpret photometrics[] = {ioTIFF_RGB, ioTIFF_WHITEISZERO, ioTIFF_CMYK, ioTIFF_CIELAB};
    for (const auto c : compressions) {
        for (const auto ph : photometrics) {
            for (const int width : kWidths) {
                SCOPED_TRACE(Where("colour", width, c) + " photometric " + std::to_string(ph));
                // The seed varies with width, compression and photometric choice, so each
                // combination gets its own random first row.
                const Bitmap bmp = MakeColour(width, unsigned(width) + c * 7 + ph);
                TIOParamsVals p;
                p.TIFF_Compression = c;
                p.TIFF_PhotometInterpret = ph;
                // true also requests libtiff's RGBA rendering, which is compared with the source
                // below.
                const auto d = tifftest::Read(Write(bmp, p), true);
                ASSERT_TRUE(d.ok);
                EXPECT_TRUE(tifftest::Messages().empty()) << tifftest::Messages().front();
                EXPECT_EQ(d.compression, c == ioTIFF_PACKBITS ? 32773 : 1);
                EXPECT_EQ(d.bits, 8);
                for (int y = 0; y < bmp.height(); ++y) {
                    for (int x = 0; x < width; ++x) {
                        const Rgb s = bmp.pixel(x, y);
                        // v points at pixel x's samples in the raw row; samples is 3 or 4, so for
                        // CMYK pixel 2 starts at byte 8.
                        const uint8_t* v = d.rows[size_t(y)].data() + size_t(x) * d.samples;
                        const uint32_t rgba = d.rgba[size_t(y) * width + x];
                        const int rr = int(TIFFGetR(rgba)), rg = int(TIFFGetG(rgba)), rb = int(TIFFGetB(rgba));
                        if (ph == ioTIFF_CMYK) {
                            ASSERT_EQ(d.photometric, 5);
                            ASSERT_EQ(d.samples, 4);
                            // mm avoids dividing by zero on black. For (200, 100, 0), m = 200,
                            // giving C = 255 - 255 = 0, M = 255 - 25500 / 200 = 128, Y = 255 and K
                            // = 55.
                            const int m = std::max({s.r, s.g, s.b}), mm = m ? m : 1;
                            ASSERT_EQ(v[0], 255 - s.r * 255 / mm);
                            ASSERT_EQ(v[1], 255 - s.g * 255 / mm);
                            ASSERT_EQ(v[2], 255 - s.b * 255 / mm);
                            ASSERT_EQ(v[3], 255 - m);
                            // The rendered RGB may differ from the source by up to 2 levels per
                            // channel.
                            ASSERT_NEAR(rr, s.r, 2);
                            ASSERT_NEAR(rg, s.g, 2);
                            ASSERT_NEAR(rb, s.b, 2);
                        } else if (ph == ioTIFF_CIELAB) {
                            ASSERT_EQ(d.photometric, 8);
                            ASSERT_EQ(d.samples, 3);
                            // 8-bit L*a*b* keeps colours to about 1.5 % in linear light.
                            const LinearRgb back = LabToLinearSrgb(v);
                            ASSERT_NEAR(back.r, Linear(s.r), 0.015) << x << "," << y;
                            ASSERT_NEAR(back.g, Linear(s.g), 0.015) << x << "," << y;
                            ASSERT_NEAR(back.b, Linear(s.b), 0.015) << x << "," << y;
                            // libtiff's own rendering uses a display model (pure 2.4 gamma,
                            // black at 1 % luminance) near sRGB but not equal to it: a
                            // loose bound, which still catches a swapped sign or white point.
                            ASSERT_NEAR(rr, s.r, 48) << x << "," << y;
                            ASSERT_NEAR(rg, s.g, 48) << x << "," << y;
                            ASSERT_NEAR(rb, s.b, 48) << x << "," << y;
                            // Pure white and pure black must still render exactly, despite the
                            // display model.
                            if (s == Rgb{255, 255, 255} || s == Rgb{0, 0, 0}) {
                                ASSERT_EQ(rr, s.r);
                                ASSERT_EQ(rg, s.g);
                                ASSERT_EQ(rb, s.b);
                            }
                        } else {
                            // RGB and WhiteIsZero requests both end up here: photometric 2, with
                            // the source bytes stored unchanged in R, G, B order.
                            ASSERT_EQ(d.photometric, 2);
                            ASSERT_EQ(d.samples, 3);
                            ASSERT_EQ((Rgb{v[0], v[1], v[2]}), s);
                            ASSERT_EQ((Rgb{uint8_t(rr), uint8_t(rg), uint8_t(rb)}), s);
                        }
                    }
                }
            }
        }
    }
}

// Published sRGB (D65) L*a*b* values, stored as L* x 255 / 100 and signed a*, b*;
// the white point tag tells readers the samples are relative to D65.
TEST(TiffWriter, CieLabReferenceColours) {
    struct Case {
        Rgb rgb;
        uint8_t L;
        int8_t a, b;
    } const cases[] = {
        {{255, 255, 255}, 255, 0, 0}, {{0, 0, 0}, 0, 0, 0},       {{128, 128, 128}, 137, 0, 0},
        {{255, 0, 0}, 136, 80, 67},   {{0, 255, 0}, 224, -86, 83}, {{0, 0, 255}, 82, 79, -108},
    };
    // One pixel per reference colour in a single row; with default parameters the row is stored
    // raw as L*, a*, b* triplets.
    Bitmap bmp(int(std::size(cases)), 1, PixelFormat::Bgr24);
    for (size_t i = 0; i < std::size(cases); ++i) bmp.setPixel(int(i), 0, cases[i].rgb);
    TIOParamsVals p;
    p.TIFF_PhotometInterpret = ioTIFF_CIELAB;
    const auto bytes = Write(bmp, p);
    const auto d = tifftest::Read(bytes);
    ASSERT_TRUE(d.ok);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint8_t* v = d.rows[0].data() + 3 * i;
        // L* is scaled to 0..255, so white's L* of 100 is stored as 255.
        EXPECT_EQ(v[0], cases[i].L) << i;
        EXPECT_EQ(int8_t(v[1]), cases[i].a) << i;
        EXPECT_EQ(int8_t(v[2]), cases[i].b) << i;
    }
    const Directory dir(bytes);
    // WhitePoint holds two RATIONALs stored out of line, 3127/10000 and 3290/10000, that is the
    // chromaticity 0.3127, 0.3290.
    const DirEntry* white = dir.find(318);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->count, 2u);
    EXPECT_EQ(LE32(bytes, white->value), 3127u);
    EXPECT_EQ(LE32(bytes, white->value + 4), 10000u);
    EXPECT_EQ(LE32(bytes, white->value + 8), 3290u);
}

// The default set: uncompressed 24-bit RGB, one strip, resolution in inches, in
// the file order header, bits per sample, strip, rationals, directory.
TEST(TiffWriter, DefaultSetLayout) {
    const Bitmap bmp = MakeColour(13, 1);
    TIOParamsVals p;
    p.DpiX = 96;
    p.DpiY = 72;
    const auto bytes = Write(bmp, p);
    // Little-endian header: II, then 42 as a 16-bit value.
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("II*\0", 4));
    const Directory dir(bytes);
    // The directory must start at an even offset.
    EXPECT_EQ(dir.offset % 2, 0u);
    for (size_t i = 1; i < dir.entries.size(); ++i) EXPECT_LT(dir.entries[i - 1].tag, dir.entries[i].tag);
    std::vector<uint16_t> tags;
    for (const DirEntry& e : dir.entries) tags.push_back(e.tag);
    // Exactly these tags, in ascending order, and no others.
    EXPECT_EQ(tags, (std::vector<uint16_t>{256, 257, 258, 259, 262, 273, 277, 278, 279, 282, 283, 286, 287, 296}));
    EXPECT_EQ(dir.value(256), 13u);
    EXPECT_EQ(dir.value(257), 5u);
    EXPECT_EQ(dir.value(259), 1u);
    EXPECT_EQ(dir.value(262), 2u);
    EXPECT_EQ(dir.value(277), 3u);
    EXPECT_EQ(dir.value(278), 5u);
    // A resolution unit of 2 means inches.
    EXPECT_EQ(dir.value(296), 2u);
    // Three SHORTs take 6 bytes, more than the 4-byte value field, so the entry holds an offset to
    // bytes 8 to 13.
    const DirEntry* bits = dir.find(258);
    ASSERT_EQ(bits->count, 3u);
    EXPECT_EQ(bits->value, 8u);  // right after the header
    EXPECT_EQ(LE16(bytes, 8), 8);
    EXPECT_EQ(LE16(bytes, 10), 8);
    EXPECT_EQ(LE16(bytes, 12), 8);
    EXPECT_EQ(dir.find(273)->count, 1u);
    // The strip starts at 14, right after the bits-per-sample array, and holds 13 x 5 x 3 = 195
    // bytes.
    EXPECT_EQ(dir.value(273), 14u);
    EXPECT_EQ(dir.value(279), 13u * 5 * 3);
    // stripEnd = 209 holds XResolution's 96/1 and YResolution follows it; the two position
    // rationals sit at +16 and +24, each 8 bytes long.
    const uint32_t stripEnd = 14 + 13 * 5 * 3;
    EXPECT_EQ(dir.value(282), stripEnd);
    EXPECT_EQ(LE32(bytes, stripEnd), 96u);
    EXPECT_EQ(LE32(bytes, stripEnd + 4), 1u);
    EXPECT_EQ(LE32(bytes, dir.value(283)), 72u);
    EXPECT_EQ(dir.value(286), stripEnd + 16);
    EXPECT_EQ(dir.value(287), stripEnd + 24);
    // After the entries comes the 4-byte next-directory offset, and the file must end right after
    // it.
    EXPECT_EQ(LE32(bytes, dir.offset + 2 + 12 * dir.entries.size()), 0u);  // no next directory
    EXPECT_EQ(bytes.size(), dir.offset + 2 + 12 * dir.entries.size() + 4);
}

// What the set asks for against what is written.
TEST(TiffWriter, CompressionAndPhotometricChoice) {
    // A white picture with a red row and a blue column: three colours, so 1-bit output has to
    // reduce them to two.
    Bitmap drawing(40, 30, PixelFormat::Bgr24);
    drawing.fill(Rgb{255, 255, 255});
    for (int x = 0; x < 40; ++x) drawing.setPixel(x, 10, Rgb{200, 0, 0});
    for (int y = 0; y < 30; ++y) drawing.setPixel(7, y, Rgb{0, 0, 255});
    // Each case asks for bits, samples, compression and photometric. Requests the writer cannot
    // honour fall back: LZW and JPEG come out uncompressed, fax coding is used only at 1 bit, and
    // 4-bit or 8-bit single-sample requests are written as 24-bit RGB.
    struct Case {
        const char* what;
        int bits, samples;
        TIOTIFFCompression compression;
        TIOTIFFPhotometInterpret photometric;
        // The Compression, Photometric and SamplesPerPixel values expected in the directory.
        uint32_t writtenCompression, writtenPhotometric, writtenSamples;
    } const cases[] = {
        {"LZW: no encoder, uncompressed", 8, 3, ioTIFF_LZW, ioTIFF_RGB, 1, 2, 3},
        {"G4 at 16M", 8, 3, ioTIFF_G4FAX, ioTIFF_RGB, 1, 2, 3},
        {"G4 at B/W", 1, 1, ioTIFF_G4FAX, ioTIFF_RGB, 4, 0, 1},
        {"G3 2-D at B/W, CMYK asked", 1, 1, ioTIFF_G3FAX2D, ioTIFF_CMYK, 3, 0, 1},
        {"MH at 256 colours", 8, 1, ioTIFF_CCITT1D, ioTIFF_RGB, 1, 2, 3},
        {"PackBits at B/W", 1, 1, ioTIFF_PACKBITS, ioTIFF_WHITEISZERO, 32773, 1, 1},
        {"JPEG", 8, 3, ioTIFF_JPEG, ioTIFF_RGB, 1, 2, 3},
        {"old JPEG, CMYK", 8, 3, ioTIFF_OLDJPEG, ioTIFF_CMYK, 1, 5, 4},
        {"16 colours, YCbCr asked", 4, 1, ioTIFF_PACKBITS, ioTIFF_YCBCR, 32773, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIOParamsVals p;
        p.BitsPerSample = c.bits;
        p.SamplesPerPixel = c.samples;
        p.TIFF_Compression = c.compression;
        p.TIFF_PhotometInterpret = c.photometric;
        const auto bytes = Write(drawing, p);
        const Directory dir(bytes);
        EXPECT_EQ(dir.value(259), c.writtenCompression);
        EXPECT_EQ(dir.value(262), c.writtenPhotometric);
        EXPECT_EQ(dir.value(277), c.writtenSamples);
        EXPECT_EQ(dir.find(317), nullptr);  // never a predictor
        const auto d = tifftest::Read(bytes, true);
        ASSERT_TRUE(d.ok);
        EXPECT_TRUE(tifftest::Messages().empty()) << tifftest::Messages().front();
        if (c.writtenSamples == 1) {
            // Three colours: dithered, so only the white background is checked.
            EXPECT_EQ(d.rgba[0] & 0xFFFFFF, 0xFFFFFFu);
        }
    }
}

// A near-white background with a dark blue line. At 1 bit, every pixel must map to pure white or
// pure black, exactly matching the drawing, in each listed compression.
TEST(TiffWriter, TwoColourDrawingAtBlackAndWhiteIsExact) {
    Bitmap drawing(37, 9, PixelFormat::Bgr24);
    drawing.fill(Rgb{250, 250, 250});
    for (int x = 3; x < 30; ++x) drawing.setPixel(x, 4, Rgb{0, 0, 80});
    for (const auto c : {ioTIFF_UNCOMPRESSED, ioTIFF_G4FAX, ioTIFF_PACKBITS}) {
        TIOParamsVals p = BilevelParams(c);
        const auto d = tifftest::Read(Write(drawing, p), true);
        ASSERT_TRUE(d.ok);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 37; ++x) {
                const bool dark = y == 4 && x >= 3 && x < 30;
                // Only the colour bits are compared; the mask drops the alpha byte at the top.
                ASSERT_EQ(d.rgba[size_t(y) * 37 + x] & 0xFFFFFF, dark ? 0u : 0xFFFFFFu) << x << "," << y;
            }
    }
}

// A 1-bit bitmap whose palette lists the lighter colour first keeps its look.
TEST(TiffWriter, BilevelBitmapWithLightColourFirst) {
    Bitmap bmp(10, 2, PixelFormat::Mono1);
    // The first palette entry is white, so in this bitmap a set bit means black.
    bmp.monoPalette = {Rgb{255, 255, 255}, Rgb{0, 0, 0}};
    bmp.setBit(2, 0, true);  // black
    for (const auto c : {ioTIFF_UNCOMPRESSED, ioTIFF_G4FAX}) {
        TIOParamsVals p = BilevelParams(c);
        const auto d = tifftest::Read(Write(bmp, p), true);
        ASSERT_TRUE(d.ok);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(d.rgba[size_t(y) * 10 + x] & 0xFFFFFF, bmp.bit(x, y) ? 0u : 0xFFFFFFu);
    }
    // At 24 bits the same bitmap is widened with its colours.
    TIOParamsVals p;
    // Default parameters give 24-bit RGB at 3 bytes per pixel. Byte 6 is the first sample of pixel
    // 2, the black one, and byte 0 is that of white pixel 0.
    const auto d = tifftest::Read(Write(bmp, p));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rows[0][6], 0);
    EXPECT_EQ(d.rows[0][0], 255);
}

// Up to 4 bytes (3 characters and the 0) live in the entry; longer texts are
// written out of line, the names before the strip, the page name after it.
TEST(TiffWriter, DocumentFields) {
    const Bitmap bmp = MakeColour(7, 3);
    TIOParamsVals p;
    p.TIFF_DocumentName = "abc";
    auto bytes = Write(bmp, p);
    const Directory small(bytes);
    // "abc" plus its terminator is 4 ASCII bytes, which fit in the value field with 'a' in the
    // lowest byte, hence 0x00636261.
    const DirEntry* name = small.find(269);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->type, 2);
    EXPECT_EQ(name->count, 4u);
    EXPECT_EQ(name->value, 0x00636261u);

    // From here on, each text needs 5 or more bytes and is therefore written out of line.
    p.TIFF_DocumentName = "Plan";
    p.TIFF_ImageDescription = "Ground floor";
    p.TIFF_PageName = "Sheet 2";
    p.TIFF_XPos = 3;
    p.TIFF_YPos = 5;
    p.TIFF_PageNumber = 2;
    p.TIFF_PageCount = 7;
    p.DpiX = p.DpiY = 300;
    bytes = Write(bmp, p);
    const Directory dir(bytes);
    const uint32_t strip = dir.value(273);
    name = dir.find(269);
    // The count includes the terminating zero.
    EXPECT_EQ(name->count, 5u);
    EXPECT_LT(name->value, strip);
    EXPECT_EQ(std::string(bytes.begin() + name->value, bytes.begin() + name->value + 5), std::string("Plan\0", 5));
    EXPECT_LT(dir.value(270), strip);
    EXPECT_GT(dir.value(285), strip);
    EXPECT_EQ(dir.find(297)->count, 2u);
    // PageNumber packs two SHORTs into the value field: the page, 2, in the low half and the
    // count, 7, in the high half.
    EXPECT_EQ(dir.value(297), 2u | 7u << 16);
    // 300 dpi is stored as the rational 30000/10000.
    EXPECT_EQ(LE32(bytes, dir.value(286)), 30000u);
    EXPECT_EQ(LE32(bytes, dir.value(286) + 4), 10000u);

    // And what a reader makes of them.
    tifftest::MemFile mem{&bytes};
    // Opened directly rather than through tifftest::Read, so the text, position and page fields
    // can be queried with libtiff's getters.
    TIFF* tif = TIFFClientOpen("m", "rm", &mem, tifftest::ReadProc, tifftest::WriteProc, tifftest::SeekProc,
                               tifftest::CloseProc, tifftest::SizeProc, tifftest::MapProc, tifftest::UnmapProc);
    ASSERT_NE(tif, nullptr);
    char* text = nullptr;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_DOCUMENTNAME, &text));
    EXPECT_STREQ(text, "Plan");
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_IMAGEDESCRIPTION, &text));
    EXPECT_STREQ(text, "Ground floor");
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_PAGENAME, &text));
    EXPECT_STREQ(text, "Sheet 2");
    float f = 0;
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_XPOSITION, &f));
    EXPECT_FLOAT_EQ(f, 3.0f);
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_YPOSITION, &f));
    EXPECT_FLOAT_EQ(f, 5.0f);
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_XRESOLUTION, &f));
    EXPECT_FLOAT_EQ(f, 300.0f);
    uint16_t page = 0, pages = 0;
    // PageNumber yields two values, so TIFFGetField takes two pointers.
    ASSERT_TRUE(TIFFGetField(tif, TIFFTAG_PAGENUMBER, &page, &pages));
    EXPECT_EQ(page, 2);
    EXPECT_EQ(pages, 7);
    TIFFClose(tif);
}

// Checks exact PackBits output. A header n from 0 to 127 copies n + 1 literal bytes, and a header
// from 0x81 to 0xFF, read as signed -127 to -1, repeats the next byte 1 - n times; for example,
// 0xFD is -3, meaning four repeats.
TEST(PackBits, Coding) {
    using Bytes = std::vector<uint8_t>;
    Bytes ramp(129);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i);
    // 129 distinct bytes exceed the 128-byte literal limit, so the encoding is one literal of 128
    // (header 0x7F) and then one of 1 (header 0x00).
    Bytes rampCoded{0x7F};
    for (size_t i = 0; i < 128; ++i) rampCoded.push_back(ramp[i]);
    rampCoded.push_back(0x00);
    rampCoded.push_back(128);
    // 130 equal bytes give a 128-byte run, and the 2 left over become a literal. Runs of 3 or
    // fewer stay literal, and empty input gives empty output.
    struct Case {
        const char* what;
        Bytes in, out;
    } const cases[] = {
        {"130 equal bytes", Bytes(130, 0x5A), {0x81, 0x5A, 0x01, 0x5A, 0x5A}},
        {"128 equal bytes", Bytes(128, 7), {0x81, 7}},
        {"run of 4", {1, 2, 2, 2, 2, 3}, {0x00, 1, 0xFD, 2, 0x00, 3}},
        {"run of 3 stays literal", {9, 9, 9}, {0x02, 9, 9, 9}},
        {"run of 2 inside a literal", {1, 4, 4, 5}, {0x03, 1, 4, 4, 5}},
        {"literal of 129", ramp, rampCoded},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        Bytes out;
        PackBitsEncode(c.in.data(), c.in.size(), out);
        EXPECT_EQ(out, c.out) << c.what;
    }
}

namespace {
// A sink that accepts `limit` bytes and then reports a short write.
class ShortSink : public ByteSink {
public:
    explicit ShortSink(size_t limit) : limit_(limit) {}
    std::vector<uint8_t> bytes;

protected:
    // A chunk that would pass the limit is refused whole, and none of it is stored; the test
    // expects that false return to leave the sink failed.
    bool doWrite(const void* data, size_t size) override {
        if (bytes.size() + size > limit_) return false;
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return true;
    }
    // A patch overwrites bytes already stored, so offset plus size must lie inside them.
    bool doPatch(uint64_t offset, const void* data, size_t size) override {
        std::memcpy(bytes.data() + offset, data, size);
        return true;
    }

private:
    size_t limit_;
};
}  // namespace

// A short write stops the writer before the next row; no directory follows.
TEST(TiffWriter, ShortWriteLeavesNoDirectory) {
    // 50 x 2 pixels at 3 bytes each is 300 bytes of image data, more than the 100-byte limit, so
    // the write fails partway.
    const Bitmap bmp = MakeColour(50, 2);
    for (const auto c : {ioTIFF_UNCOMPRESSED, ioTIFF_PACKBITS}) {
        ShortSink sink(100);
        TIOParamsVals p;
        p.TIFF_Compression = c;
        int lastPercent = -1;
        // Keeps the last progress value reported, which must stay below 100 because the write
        // stops early.
        WriteTiffStream(sink, bmp, p, [&](int percent) { lastPercent = percent; });
        EXPECT_TRUE(sink.failed());
        EXPECT_LT(lastPercent, 100);
        // Bytes 4 to 7 hold the first directory offset; a 0 there means the header was never
        // updated to point at a directory.
        EXPECT_EQ(LE32(sink.bytes, 4), 0u);
    }
}

TEST(TiffWriter, EmptyBitmapIsRefused) {
    MemorySink sink;
    TIOParamsVals p;
    // A default-constructed Bitmap is the empty case, and writing it must throw rather than
    // produce a file.
    EXPECT_THROW(WriteTiffStream(sink, Bitmap(), p, {}), ImageIOError);
}

TEST(TiffWriter, SaveToFileByExtension) {
    const fs::path dir = fs::temp_directory_path() / "tovrin_tiff_writer_test";
    fs::create_directories(dir);
    Bitmap bmp = MakeBilevel(33, 5);
    TImageIO io;
    io.AttachBitmap(&bmp);
    io.Params = BilevelParams(ioTIFF_G4FAX);
    std::vector<int> progress;
    io.OnProgress = [&](int p) { progress.push_back(p); };
    // Both extensions, in different letter case, must select the TIFF writer and give G4-coded
    // files.
    for (const char* name : {"plan.tif", "plan.TIFF"}) {
        const fs::path file = dir / name;
        io.SaveToFile(file.string());
        EXPECT_FALSE(io.Aborting);
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        const auto d = tifftest::Read(bytes);
        ASSERT_TRUE(d.ok) << name;
        EXPECT_EQ(d.compression, 4);
        EXPECT_EQ(d.width, 33u);
    }
    // progress gathers the values from both saves; the first must be 0 and the last 100.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // Removes the temporary directory together with both files.
    fs::remove_all(dir);
}
