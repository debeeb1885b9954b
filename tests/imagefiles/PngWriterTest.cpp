/*
 * Tests the PNG writer by encoding pictures into memory and reading the bytes back with libpng,
 * which must decode each file exactly and report the expected colour type, bit depth, interlacing,
 * palette, bKGD and pHYs chunks. DecodeWithLibpng sets up a read struct whose error handler
 * long-jumps back into DecodeInto, so a malformed file fails the case instead of ending the run.
 * RowFilters inflates the IDAT data by hand with zlib to read each row's filter byte. Further
 * tests cover short writes and progress across interlace passes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>

#include <png.h>
#include <zlib.h>

#include "ColorReduce.h"
#include "ImageIOError.h"
#include "TestImages.h"
#include "Writers.h"

using namespace tovrin;
using namespace tovrin::testimages;

namespace {

// What libpng itself reads back from our bytes.
struct PngRead {
    bool ok = false;
    std::string error;
    // colorType and interlace start at −1, so they stay −1 when decoding fails before
    // png_read_info finishes.
    int w = 0, h = 0, bitDepth = 0, colorType = -1, interlace = -1;
    std::vector<Rgb> palette;
    bool hasBackground = false;
    png_color_16 background{};
    bool hasPhys = false;
    png_uint_32 physX = 0, physY = 0;
    int physUnit = -1;
    std::vector<uint8_t> rgb;  // decoded and expanded to 8-bit RGB
};

struct MemReader {
    // Points at the caller's bytes, which must outlive the read.
    const std::vector<uint8_t>* bytes;
    // Offset of the next byte to hand to libpng; it advances by each request.
    size_t pos = 0;
};

// Runs the whole libpng read and returns false if libpng raised an error. The image buffer and row
// pointers belong to the caller, so no local of this frame is changed between setjmp and the long
// jump back.
bool DecodeInto(png_structp png, png_infop info, MemReader& src, PngRead& r, std::vector<uint8_t>& image,
                std::vector<png_bytep>& rows) {
    // The error handler long-jumps here with value 1, making setjmp return nonzero and the
    // function return false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &src, [](png_structp p, png_bytep out, size_t n) {
        auto* m = static_cast<MemReader*>(png_get_io_ptr(p));
        // A request past the end raises a libpng error instead of copying beyond the buffer.
        if (m->pos + n > m->bytes->size()) png_error(p, "read past the end");
        std::memcpy(out, m->bytes->data() + m->pos, n);
        m->pos += n;
    });
    png_read_info(png, info);
    r.w = int(png_get_image_width(png, info));
    r.h = int(png_get_image_height(png, info));
    r.bitDepth = png_get_bit_depth(png, info);
    r.colorType = png_get_color_type(png, info);
    r.interlace = png_get_interlace_type(png, info);
    png_colorp pal = nullptr;
    int n = 0;
    // Header facts are copied before any transform is set, so they describe the file as written,
    // not the expanded output.
    if (png_get_PLTE(png, info, &pal, &n))
        for (int i = 0; i < n; ++i) r.palette.push_back(Rgb{pal[i].red, pal[i].green, pal[i].blue});
    png_color_16p bg = nullptr;
    if (png_get_bKGD(png, info, &bg)) {
        r.hasBackground = true;
        r.background = *bg;
    }
    r.hasPhys = png_get_pHYs(png, info, &r.physX, &r.physY, &r.physUnit) != 0;
    // Expand everything to 8-bit RGB.
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    // Needed for Adam7 files so png_read_image returns the full de-interlaced image in one call.
    png_set_interlace_handling(png);
    // Applies the transforms, making each output row three bytes per pixel as the buffer below
    // assumes.
    png_read_update_info(png, info);
    image.resize(size_t(r.w) * r.h * 3);
    rows.resize(size_t(r.h));
    // Each row pointer indexes into the one contiguous buffer, w × 3 bytes apart.
    for (int y = 0; y < r.h; ++y) rows[size_t(y)] = image.data() + size_t(y) * r.w * 3;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

// The error callback is a captureless lambda converted to a function pointer, so it passes the
// message out through this global.
std::string gError;

PngRead DecodeWithLibpng(const std::vector<uint8_t>& bytes) {
    PngRead r;
    // Errors record the message and long-jump; warnings are ignored.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                             [](png_structp p, png_const_charp m) { gError = m; png_longjmp(p, 1); },
                                             [](png_structp, png_const_charp) {});
    png_infop info = png_create_info_struct(png);
    MemReader src{&bytes};
    std::vector<uint8_t> image;
    std::vector<png_bytep> rows;
    // Whatever was decoded is kept even on failure, so r.rgb may be partial when ok is false.
    r.ok = DecodeInto(png, info, src, r, image, rows);
    if (!r.ok) r.error = gError;
    r.rgb = std::move(image);
    png_destroy_read_struct(&png, &info, nullptr);
    return r;
}

// Takes p by reference because the writer fills p.ColorMap with the palette it wrote, which
// callers then inspect.
std::vector<uint8_t> Encode(const Bitmap& b, TIOParamsVals& p) {
    MemorySink s;
    WritePngStream(s, b, p, {});
    EXPECT_FALSE(s.failed());
    return s.bytes;
}

// The filter type byte of every row of a non-interlaced image, from its IDAT data.
std::vector<int> RowFilters(const std::vector<uint8_t>& png, size_t rowBytes, int height) {
    std::vector<uint8_t> z;
    // Skips the 8-byte signature and walks chunks of 4-byte length, 4-byte type, data and 4-byte
    // CRC, hence 12 + len each, concatenating all IDAT data into one zlib stream.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t len = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) z.insert(z.end(), &png[at + 8], &png[at + 8] + len);
        at += 12 + len;
    }
    // A non-interlaced image inflates to height rows of one filter byte plus rowBytes, e.g. 1 +
    // 120 bytes per row for a 40-wide RGB picture.
    std::vector<uint8_t> raw((rowBytes + 1) * size_t(height));
    uLongf rawSize = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &rawSize, z.data(), z.size()), Z_OK);
    std::vector<int> filters;
    for (int y = 0; y < height; ++y) filters.push_back(raw[size_t(y) * (rowBytes + 1)]);
    return filters;
}

}  // namespace

// Every mode on every odd size, read back by libpng and compared exactly.
TEST(PngWriter, ModesRoundTripExactly) {
    struct Mode {
        const char* name;
        int bits, samples;
        bool interlaced;
        int colours;  // of the source pattern; 0 for a 1-bit source
        int colorType, bitDepth;
    } modes[] = {
        {"RGB", 8, 3, false, 200, PNG_COLOR_TYPE_RGB, 8},
        {"RGB Adam7", 8, 3, true, 200, PNG_COLOR_TYPE_RGB, 8},
        {"RGB from 1-bit", 8, 3, false, 0, PNG_COLOR_TYPE_RGB, 8},
        {"palette 256", 8, 1, true, 60, PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 16", 4, 1, false, 16, PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 4", 2, 1, false, 3, PNG_COLOR_TYPE_PALETTE, 8},
        {"1-bit grey from 1-bit", 1, 1, true, 0, PNG_COLOR_TYPE_GRAY, 1},
        {"1-bit grey from black and white", 1, 3, false, 2, PNG_COLOR_TYPE_GRAY, 1},
    };
    for (const Mode& m : modes)
        for (Size s : kOddSizes) {
            const std::string name = std::string(m.name) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
            Bitmap b = m.colours ? Pattern(s.w, s.h, m.colours) : Mono(s.w, s.h);
            // The black-and-white mode feeds a 24-bit copy of a black-and-white picture, so the
            // writer must find just two colours in it.
            if (m.bits == 1 && m.colours) b = Mono(s.w, s.h).toBgr24();
            TIOParamsVals p;
            p.BitsPerSample = m.bits;
            p.SamplesPerPixel = m.samples;
            p.PNG_Interlaced = m.interlaced;
            // Set for every mode; palette modes must write it as entry 0, checked below.
            p.PNG_Background = Rgb{1, 2, 3};
            const PngRead r = DecodeWithLibpng(Encode(b, p));
            ASSERT_TRUE(r.ok) << name << ": " << r.error;
            EXPECT_EQ(r.w, s.w) << name;
            EXPECT_EQ(r.h, s.h) << name;
            EXPECT_EQ(r.colorType, m.colorType) << name;
            EXPECT_EQ(r.bitDepth, m.bitDepth) << name;
            EXPECT_EQ(r.interlace, m.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE) << name;
            // Exact match after libpng expands every mode to 8-bit RGB.
            EXPECT_TRUE(r.rgb == RgbBytes(b)) << name;
            if (m.colorType == PNG_COLOR_TYPE_PALETTE) {
                ASSERT_FALSE(r.palette.empty());
                EXPECT_EQ(r.palette[0], (Rgb{1, 2, 3})) << name << ": background first";
                // Encode left the written palette in p.ColorMap, so this compares it with the PLTE
                // chunk libpng read.
                EXPECT_EQ(p.ColorMap, r.palette) << name << ": the set describes the palette written";
            }
        }
}

TEST(PngWriter, PaletteIndicesFollowTheBackgroundEntry) {
    // Four colours, one of them the background: the palette is the background,
    // then the four reduced colours; bKGD names the background's reduced colour.
    Bitmap b = Pattern(11, 13, 4);
    // The background is the top-left pixel, so it is also one of the reduced colours, yet it still
    // gets its own entry 0.
    const Rgb bg = b.pixel(0, 0);
    TIOParamsVals p;
    p.BitsPerSample = 8;
    p.SamplesPerPixel = 1;
    p.PNG_Background = bg;
    const PngRead r = DecodeWithLibpng(Encode(b, p));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.palette.size(), 5u);
    EXPECT_EQ(r.palette[0], bg);
    // Reducing to at most 255 colours leaves room for the background entry; entries 1 to 4 must
    // equal this reduction.
    const ReducedImage reduced = ReduceColors(b, 255);
    EXPECT_EQ(std::vector<Rgb>(r.palette.begin() + 1, r.palette.end()), reduced.palette);
    ASSERT_TRUE(r.hasBackground);
    // bKGD points at the matching reduced colour shifted by one for the background entry, so never
    // at entry 0.
    EXPECT_EQ(r.background.index, reduced.nearest(bg) + 1);
    EXPECT_NE(r.background.index, 0);
}

TEST(PngWriter, BackgroundResolutionFilterAndLevel) {
    const Bitmap b = Pattern(40, 20, 200);
    struct Dpi {
        int dpi;
        png_uint_32 perMetre;
    } dpis[] = {{72, 2835}, {96, 3780}, {127, 5000}, {300, 11811}, {600, 23622}};
    for (const Dpi& d : dpis) {
        TIOParamsVals p;
        p.DpiX = d.dpi;
        // Y uses twice the X resolution so a swap of the two pHYs values would be caught.
        p.DpiY = 2 * d.dpi;
        p.PNG_Background = Rgb{200, 100, 50};
        const PngRead r = DecodeWithLibpng(Encode(b, p));
        ASSERT_TRUE(r.hasPhys) << d.dpi;
        EXPECT_EQ(r.physUnit, PNG_RESOLUTION_METER);
        EXPECT_EQ(r.physX, d.perMetre) << d.dpi;
        EXPECT_EQ(r.physY, png_uint_32(std::nearbyint(2.0 * d.dpi * 100 / 2.54))) << d.dpi;
        ASSERT_TRUE(r.hasBackground);
        EXPECT_EQ(r.background.red, 200);
        EXPECT_EQ(r.background.green, 100);
        EXPECT_EQ(r.background.blue, 50);
    }
    TIOParamsVals none;
    // A default parameter set has no resolution, so no pHYs chunk must be written.
    EXPECT_FALSE(DecodeWithLibpng(Encode(b, none)).hasPhys) << "no resolution, no pHYs";

    const struct {
        TIOPNGFilter filter;
        int type;
    } filters[] = {{ioPNG_FILTER_NONE, 0}, {ioPNG_FILTER_SUB, 1}, {ioPNG_FILTER_PAETH, 4}};
    for (const auto& f : filters) {
        TIOParamsVals p;
        p.PNG_Filter = f.filter;
        // Rows are taken as width × 3 bytes, the RGB layout, and the file as non-interlaced, as
        // RowFilters requires.
        const std::vector<int> rows = RowFilters(Encode(b, p), size_t(b.width()) * 3, b.height());
        // Row 0 is not checked; every later row must carry the requested filter type.
        for (size_t y = 1; y < rows.size(); ++y) EXPECT_EQ(rows[y], f.type) << "filter " << int(f.filter) << " row " << y;
    }

    const Bitmap flat = Pattern(200, 100, 3);
    TIOParamsVals stored, packed;
    stored.PNG_Compression = 0;
    packed.PNG_Compression = 9;
    // Level 0 must give a file more than twice the size of level 9 on this three-colour picture.
    EXPECT_GT(Encode(flat, stored).size(), 2 * Encode(flat, packed).size());
}

TEST(PngWriter, ShortWritesStopTheEncoderCleanly) {
    // Each limit cuts the stream at a different point, starting from the very first byte; the
    // writer must not throw and the sink must record the failure.
    for (size_t limit : {0u, 10u, 40u, 200u}) {
        FullDiskSink full(limit);
        TIOParamsVals p;
        EXPECT_NO_THROW(WritePngStream(full, Pattern(64, 64, 200), p, {})) << limit;
        EXPECT_TRUE(full.failed()) << limit;
    }
}

TEST(PngWriter, ProgressCoversEveryInterlacePass) {
    std::vector<int> seen;
    TIOParamsVals p;
    p.PNG_Interlaced = true;
    MemorySink s;
    // An interlaced picture is written in the seven Adam7 passes; progress must start at 0, end at
    // 100 and never go back across them.
    WritePngStream(s, Pattern(16, 30, 5), p, [&](int pct) { seen.push_back(pct); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}
