// Windows and OS/2 bitmap writer: 1, 4, 8 and 24 bits, optional RLE4/RLE8.

#include <cmath>
#include <vector>

#include "ColorReduce.h"
#include "Writers.h"

namespace tovrin {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;   // BITMAPCOREHEADER (OS/2 1.x)
constexpr uint32_t kInfoHeaderSize = 40;   // BITMAPINFOHEADER
constexpr uint32_t kOs2v2HeaderSize = 64;  // OS/2 2.x: the info fields plus 24 bytes
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;

// Dots per inch to pixels per metre, rounded to nearest with ties to even.
int32_t PixelsPerMetre(int32_t dpi) {
    const double v = double(dpi) / 2.54 * 100.0;
    const double f = std::floor(v);
    const double frac = v - f;
    double r = f;
    if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1.0;
    return int32_t(r);
}

uint8_t nibbles(uint8_t v) { return uint8_t(v << 4 | v); }

void putLiteral(std::vector<uint8_t>& o, const uint8_t* px, int count, int bits) {
    if (count == 1) {
        o.push_back(1);
        o.push_back(bits == 4 ? nibbles(px[0]) : px[0]);
    } else if (count == 2) {
        if (bits == 4) {
            o.push_back(2);
            o.push_back(uint8_t(px[0] << 4 | px[1]));
        } else {
            o.insert(o.end(), {1, px[0], 1, px[1]});
        }
    } else {
        // Absolute mode: (0, count), the pixels, padded to an even byte count.
        o.push_back(0);
        o.push_back(uint8_t(count));
        size_t bytes;
        if (bits == 4) {
            bytes = size_t(count + 1) / 2;
            for (int i = 0; i < count; i += 2)
                o.push_back(uint8_t(px[i] << 4 | (i + 1 < count ? px[i + 1] : 0)));
        } else {
            bytes = size_t(count);
            o.insert(o.end(), px, px + count);
        }
        if (bytes % 2) o.push_back(0);
    }
}

// One row of palette indices in RLE8/RLE4, ending with the end-of-line mark.
void RleRow(std::vector<uint8_t>& o, const uint8_t* px, int width, int bits) {
    int x = 0;
    while (x < width) {
        int run = 1;
        while (x + run < width && run < 255 && px[x + run] == px[x]) ++run;
        if (run >= 2) {
            o.push_back(uint8_t(run));
            o.push_back(bits == 4 ? nibbles(px[x]) : px[x]);
            x += run;
            continue;
        }
        const int start = x;
        while (x < width && x - start < 255 && !(x + 1 < width && px[x + 1] == px[x])) ++x;
        putLiteral(o, px + start, x - start, bits);
    }
    o.push_back(0);
    o.push_back(0);
}

}  // namespace

void BMPWriteStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress) {
    if (bmp.format() == PixelFormat::None) return;
    const int width = bmp.width();
    const int height = bmp.height();

    int bits;
    if (params.BitsPerSample == 1)
        bits = 1;
    else if (params.BitsPerSample == 4)
        bits = 4;
    else
        bits = params.SamplesPerPixel == 1 ? 8 : 24;

    const bool core = params.BMP_Version == ioBMP_BMOS2V1;
    const bool rle = params.BMP_Compression == ioBMP_RLE && !core && (bits == 4 || bits == 8);
    const uint32_t compression = rle ? (bits == 8 ? kBiRle8 : kBiRle4) : 0;
    const uint32_t infoSize =
        core ? kCoreHeaderSize : params.BMP_Version == ioBMP_BMOS2V2 ? kOs2v2HeaderSize : kInfoHeaderSize;

    ReducedImage reduced;
    Bitmap wide;
    if (bits == 1) {
        reduced = ReduceTo1Bit(bmp);
    } else if (bits <= 8) {
        reduced = ReduceColors(bmp, 1 << bits);
    } else if (bmp.format() == PixelFormat::Mono1) {
        wide = bmp.toBgr24();
    }
    const Bitmap& src24 = wide.empty() ? bmp : wide;
    if (bits <= 8) {
        reduced.palette.resize(size_t(1) << bits, Rgb{0, 0, 0});
        params.ColorMap = reduced.palette;
    }

    // File header: sizes and the pixel offset are filled in at the end.
    out.putString("BM");
    out.putLE32(0);
    out.putLE16(0);
    out.putLE16(0);
    out.putLE32(0);

    const uint32_t colours = bits <= 8 ? 1u << bits : 0;
    if (core) {
        out.putLE32(kCoreHeaderSize);
        out.putLE16(uint16_t(width));
        out.putLE16(uint16_t(height));
        out.putLE16(1);
        out.putLE16(uint16_t(bits));
    } else {
        out.putLE32(infoSize);
        out.putLE32(uint32_t(width));
        out.putLE32(uint32_t(height));  // positive: rows bottom-up
        out.putLE16(1);
        out.putLE16(uint16_t(bits));
        out.putLE32(compression);
        out.putLE32(0);  // image size, filled in at the end
        out.putLE32(uint32_t(PixelsPerMetre(params.DpiX)));
        out.putLE32(uint32_t(PixelsPerMetre(params.DpiY)));
        out.putLE32(colours);
        out.putLE32(bits <= 8 ? colours : 1u << 24);
        for (uint32_t i = kInfoHeaderSize; i < infoSize; ++i) out.put8(0);
    }
    for (const Rgb& c : reduced.palette) {
        out.put8(c.b);
        out.put8(c.g);
        out.put8(c.r);
        if (!core) out.put8(0);
    }
    const uint64_t pixelOffset = out.position();

    const size_t rowBytes = ((size_t(width) * size_t(bits) + 31) / 32) * 4;
    std::vector<uint8_t> line;
    line.reserve(rle ? size_t(width) * 2 + 4 : rowBytes);
    int lastPercent = -1;
    for (int i = 0; i < height; ++i) {
        if (out.failed()) return;
        const int y = height - 1 - i;
        line.clear();
        if (rle) {
            RleRow(line, reduced.indices.data() + size_t(y) * size_t(width), width, bits);
        } else if (bits == 24) {
            const uint8_t* row = src24.row(y);
            line.assign(row, row + size_t(width) * 3);
            line.resize(rowBytes, 0);
        } else {
            line.assign(rowBytes, 0);
            const uint8_t* idx = reduced.indices.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                if (bits == 8)
                    line[size_t(x)] = idx[x];
                else if (bits == 4)
                    line[size_t(x) / 2] |= uint8_t(idx[x] << (x & 1 ? 0 : 4));
                else if (idx[x])
                    line[size_t(x) / 8] |= uint8_t(0x80 >> (x & 7));
            }
        }
        out.write(line.data(), line.size());
        const int percent = int(int64_t(i + 1) * 100 / height);
        if (progress && percent != lastPercent) progress(lastPercent = percent);
    }
    if (rle) {
        out.put8(0);  // end of bitmap
        out.put8(1);
    }
    if (out.failed()) return;

    const uint64_t end = out.position();
    out.patchLE32(2, uint32_t(end));
    out.patchLE32(10, uint32_t(pixelOffset));
    if (core) {
        out.patchLE16(kFileHeaderSize + 10, uint16_t(bits));
    } else {
        out.patchLE16(kFileHeaderSize + 14, uint16_t(bits));
        out.patchLE32(kFileHeaderSize + 20, uint32_t(end - pixelOffset));
    }
}

}  // namespace tovrin
