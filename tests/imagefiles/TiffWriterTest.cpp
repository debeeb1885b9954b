#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "ByteSink.h"
#include "ImageIO.h"
#include "PackBits.h"
#include "TiffTestUtil.h"
#include "Writers.h"

using namespace tovrin;
namespace fs = std::filesystem;

namespace {

uint16_t LE16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

struct DirEntry {
    uint16_t tag, type;
    uint32_t count, value;
};

// The first directory, parsed byte by byte (independent of libtiff).
struct Directory {
    uint32_t offset = 0;
    std::vector<DirEntry> entries;

    explicit Directory(const std::vector<uint8_t>& b) {
        offset = LE32(b, 4);
        const uint16_t n = LE16(b, offset);
        for (uint16_t i = 0; i < n; ++i) {
            const size_t at = offset + 2 + 12u * i;
            entries.push_back({LE16(b, at), LE16(b, at + 2), LE32(b, at + 4), LE32(b, at + 8)});
        }
    }
    const DirEntry* find(uint16_t tag) const {
        for (const DirEntry& e : entries)
            if (e.tag == tag) return &e;
        return nullptr;
    }
    uint32_t value(uint16_t tag) const {
        const DirEntry* e = find(tag);
        return e ? e->value : 0xDEADBEEF;
    }
};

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
    const auto runs = [&](int y, int maxRun) {
        int x = 0;
        bool on = rng() & 1;
        while (x < width) {
            const int len = 1 + int(rng() % unsigned(maxRun));
            for (int i = 0; i < len && x < width; ++i, ++x) bmp.setBit(x, y, on);
            on = !on;
        }
    };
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
    for (int x = 0; x < width; ++x) bmp.setBit(x, 8, bmp.bit(std::max(x - 2, 0), 7));
    for (int x = 0; x < width; ++x) bmp.setBit(x, 9, bmp.bit(std::min(x + 3, width - 1), 8));
    runs(10, 8);
    for (int x = 0; x < width; ++x) bmp.setBit(x, 11, x == width - 1);
    runs(12, 70);
    for (int x = 0; x < width; ++x) bmp.setBit(x, 13, true);
    // Garbage in the padding bits must not leak into the file.
    for (int y = 0; y < height; ++y)
        for (size_t i = size_t(width + 7) / 8; i < bmp.stride(); ++i) bmp.row(y)[i] = 0xA5;
    if (width & 7)
        for (int y = 0; y < height; ++y) bmp.row(y)[width / 8] |= uint8_t(0xFF >> (width & 7));
    return bmp;
}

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

const int kWidths[] = {1, 7, 13, 33, 1729, 2600};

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
    static TIFFCIELabToRGB cielab = [] {
        TIFFCIELabToRGB c{};
        TIFFDisplay display{};
        float white[3] = {95.047f, 100.0f, 108.883f};
        TIFFCIELabToRGBInit(&c, &display, white);
        return c;
    }();
    float X, Y, Z;
    TIFFCIELabToXYZ(&cielab, lab[0], int8_t(lab[1]), int8_t(lab[2]), &X, &Y, &Z);
    X /= 100, Y /= 100, Z /= 100;
    return {3.2404542 * X - 1.5371385 * Y - 0.4985314 * Z, -0.9692660 * X + 1.8760108 * Y + 0.0415560 * Z,
            0.0556434 * X - 0.2040259 * Y + 1.0572252 * Z};
}

std::string Where(const char* what, int width, int c) {
    return std::string(what) + " width " + std::to_string(width) + " set compression " + std::to_string(c);
}

}  // namespace

// Every set compression on 1-bit images decodes with libtiff to the source bits.
TEST(TiffWriter, BilevelRoundTripEveryCompression) {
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
            const Bitmap bmp = MakeBilevel(width, unsigned(width) * 31 + c.set);
            TIOParamsVals p = BilevelParams(c.set);
            const auto bytes = Write(bmp, p);
            const auto d = tifftest::Read(bytes);
            ASSERT_TRUE(d.ok);
            EXPECT_TRUE(tifftest::Messages().empty()) << tifftest::Messages().front();
            EXPECT_EQ(d.compression, c.compression);
            EXPECT_EQ(d.photometric, c.photometric);
            EXPECT_EQ(d.bits, 1);
            EXPECT_EQ(d.samples, 1);
            ASSERT_EQ(d.rows.size(), size_t(bmp.height()));
            for (int y = 0; y < bmp.height(); ++y) {
                for (int x = 0; x < width; ++x) {
                    const bool stored = (d.rows[size_t(y)][size_t(x) / 8] >> (7 - x % 8)) & 1;
                    const bool white = c.photometric == 0 ? !stored : stored;
                    ASSERT_EQ(white, bmp.bit(x, y)) << "pixel " << x << ", " << y;
                }
            }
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
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(((row[size_t(x) / 8] >> (7 - x % 8)) & 1) == 0, x < y) << "pixel " << x << ", " << y;
        }
    }
}

// 24-bit images in every photometric choice and in the compressions that apply.
TEST(TiffWriter, ColourRoundTrip) {
    const TIOTIFFCompression compressions[] = {ioTIFF_UNCOMPRESSED, ioTIFF_PACKBITS, ioTIFF_LZW, ioTIFF_G4FAX};
    const TIOTIFFPhotometInterpret photometrics[] = {ioTIFF_RGB, ioTIFF_WHITEISZERO, ioTIFF_CMYK, ioTIFF_CIELAB};
    for (const auto c : compressions) {
        for (const auto ph : photometrics) {
            for (const int width : kWidths) {
                SCOPED_TRACE(Where("colour", width, c) + " photometric " + std::to_string(ph));
                const Bitmap bmp = MakeColour(width, unsigned(width) + c * 7 + ph);
                TIOParamsVals p;
                p.TIFF_Compression = c;
                p.TIFF_PhotometInterpret = ph;
                const auto d = tifftest::Read(Write(bmp, p), true);
                ASSERT_TRUE(d.ok);
                EXPECT_TRUE(tifftest::Messages().empty()) << tifftest::Messages().front();
                EXPECT_EQ(d.compression, c == ioTIFF_PACKBITS ? 32773 : 1);
                EXPECT_EQ(d.bits, 8);
                for (int y = 0; y < bmp.height(); ++y) {
                    for (int x = 0; x < width; ++x) {
                        const Rgb s = bmp.pixel(x, y);
                        const uint8_t* v = d.rows[size_t(y)].data() + size_t(x) * d.samples;
                        const uint32_t rgba = d.rgba[size_t(y) * width + x];
                        const int rr = int(TIFFGetR(rgba)), rg = int(TIFFGetG(rgba)), rb = int(TIFFGetB(rgba));
                        if (ph == ioTIFF_CMYK) {
                            ASSERT_EQ(d.photometric, 5);
                            ASSERT_EQ(d.samples, 4);
                            const int m = std::max({s.r, s.g, s.b}), mm = m ? m : 1;
                            ASSERT_EQ(v[0], 255 - s.r * 255 / mm);
                            ASSERT_EQ(v[1], 255 - s.g * 255 / mm);
                            ASSERT_EQ(v[2], 255 - s.b * 255 / mm);
                            ASSERT_EQ(v[3], 255 - m);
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
                            if (s == Rgb{255, 255, 255} || s == Rgb{0, 0, 0}) {
                                ASSERT_EQ(rr, s.r);
                                ASSERT_EQ(rg, s.g);
                                ASSERT_EQ(rb, s.b);
                            }
                        } else {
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
    Bitmap bmp(int(std::size(cases)), 1, PixelFormat::Bgr24);
    for (size_t i = 0; i < std::size(cases); ++i) bmp.setPixel(int(i), 0, cases[i].rgb);
    TIOParamsVals p;
    p.TIFF_PhotometInterpret = ioTIFF_CIELAB;
    const auto bytes = Write(bmp, p);
    const auto d = tifftest::Read(bytes);
    ASSERT_TRUE(d.ok);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint8_t* v = d.rows[0].data() + 3 * i;
        EXPECT_EQ(v[0], cases[i].L) << i;
        EXPECT_EQ(int8_t(v[1]), cases[i].a) << i;
        EXPECT_EQ(int8_t(v[2]), cases[i].b) << i;
    }
    const DirEntry* white = Directory(bytes).find(318);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->count, 2u);
    EXPECT_EQ(LE32(bytes, white->value), 3127u);
    EXPECT_EQ(LE32(bytes, white->value + 4), 10000u);
    EXPECT_EQ(LE32(bytes, white->value + 8), 3290u);
}
