// Truevision TGA 2.0 writer: true colour, colour-mapped or grey, optional
// run-length packets, with the extension area and the TGA 2.0 footer.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ColorReduce.h"
#include "Writers.h"

namespace tovrin {

namespace {

constexpr size_t kExtensionSize = 495;
constexpr int kMaxPacket = 128;
constexpr size_t kMaxImageId = 254;  // the ID length byte also counts the closing 0

constexpr uint8_t kTypeColourMapped = 1;
constexpr uint8_t kTypeTrueColour = 2;
constexpr uint8_t kTypeGrey = 3;
constexpr uint8_t kTypeRle = 8;

struct Stamp {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
};

// Days since 30 December 1899 (the fraction is the time of day) to a calendar
// date and time, as the Delphi TDateTime convention counts them.
Stamp DecodeDate(double days) {
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) days = 0;
    double whole = std::trunc(days);
    int64_t ms = std::llround(std::fabs(days - whole) * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        whole += days < 0 ? -1 : 1;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    int64_t z = int64_t(whole) - 25569 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    Stamp s;
    s.day = int(doy - (153 * mp + 2) / 5 + 1);
    s.month = int(mp < 10 ? mp + 3 : mp - 9);
    s.year = int(yoe + era * 400 + (s.month <= 2 ? 1 : 0));
    s.hour = int(ms / 3600000);
    s.minute = int(ms / 60000 % 60);
    s.second = int(ms / 1000 % 60);
    return s;
}

uint16_t ratioNumerator(double v) {
    const double n = std::trunc(v * 10000.0);
    if (!(n > 0)) return 0;
    return uint16_t(std::min(n, 65535.0));
}

// Packets of at most 128 pixels of pixelBytes bytes each: a run of two or
// more equal pixels as 0x80 + (count - 1) and one pixel, anything else as raw
// packets, count - 1 and the pixels.
void RlePackets(std::vector<uint8_t>& o, const uint8_t* px, int count, int pixelBytes) {
    auto same = [&](int a, int b) { return std::memcmp(px + a * pixelBytes, px + b * pixelBytes, size_t(pixelBytes)) == 0; };
    int x = 0;
    while (x < count) {
        int run = 1;
        while (x + run < count && run < kMaxPacket && same(x + run, x)) ++run;
        if (run >= 2) {
            o.push_back(uint8_t(0x80 + run - 1));
            o.insert(o.end(), px + x * pixelBytes, px + (x + 1) * pixelBytes);
            x += run;
            continue;
        }
        const int start = x;
        while (x < count && x - start < kMaxPacket && !(x + 1 < count && same(x + 1, x))) ++x;
        o.push_back(uint8_t(x - start - 1));
        o.insert(o.end(), px + start * pixelBytes, px + x * pixelBytes);
    }
}

void putField(uint8_t* area, size_t at, size_t size, const std::string& text) {
    // Fixed-size, 0-terminated ASCII fields.
    std::memcpy(area + at, text.data(), std::min(text.size(), size - 1));
}

void putWord(uint8_t* area, size_t at, int v) {
    area[at] = uint8_t(v);
    area[at + 1] = uint8_t(v >> 8);
}

}  // namespace

void WriteTGAStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress) {
    if (bmp.format() != PixelFormat::Bgr24 && bmp.format() != PixelFormat::Mono1) return;
    const int width = bmp.width();
    const int height = bmp.height();

    int depth;
    if (params.SamplesPerPixel != 1)
        depth = 24;
    else
        depth = params.BitsPerSample <= 1 ? 1 : params.BitsPerSample <= 4 ? 4 : 8;
    if (depth == 1 || depth == 4) params.TGA_Compressed = false;
    const bool rle = params.TGA_Compressed;
    const bool grey = depth == 1 || (depth == 8 && params.TGA_GrayLevel);
    // A colour map goes with colour-mapped images only: decoders apply a map
    // found in a grey file to its grey values.
    const bool mapped = (depth == 4 || depth == 8) && !grey;
    const bool reduce = depth == 4 || depth == 8;

    ReducedImage reduced;
    Bitmap wide;
    if (depth == 1)
        reduced = ReduceTo1Bit(bmp);
    else if (reduce)
        reduced = ReduceColors(bmp, 1 << depth);
    else if (bmp.format() == PixelFormat::Mono1)
        wide = bmp.toBgr24();
    const Bitmap& src24 = wide.empty() ? bmp : wide;
    if (reduce) {
        reduced.palette.resize(size_t(1) << depth, Rgb{0, 0, 0});
        params.ColorMap = reduced.palette;
    }

    const std::string id = params.TGA_Descriptor.substr(0, kMaxImageId);
    uint8_t type = grey ? kTypeGrey : mapped ? kTypeColourMapped : kTypeTrueColour;
    if (rle) type |= kTypeRle;

    out.put8(uint8_t(id.size() + 1));
    out.put8(mapped ? 1 : 0);
    out.put8(type);
    out.putLE16(0);                                   // first colour map entry
    out.putLE16(mapped ? uint16_t(1u << depth) : 0);  // colour map length
    out.put8(mapped ? 24 : 0);                        // colour map entry size
    out.putLE16(uint16_t(params.Unnamed57[0]));       // x origin
    out.putLE16(uint16_t(params.Unnamed57[1]));       // y origin
    out.putLE16(uint16_t(width));
    out.putLE16(uint16_t(height));
    out.put8(uint8_t(depth));
    out.put8(0x20);  // top-left origin: rows from the top
    out.putString(id);
    out.put8(0);
    if (mapped)
        for (const Rgb& c : reduced.palette) {
            out.put8(c.b);
            out.put8(c.g);
            out.put8(c.r);
        }

    // Grey values of the palette entries, for 8-bit grey output.
    uint8_t greyOf[256] = {};
    if (depth == 8 && grey)
        for (size_t i = 0; i < reduced.palette.size(); ++i) {
            const Rgb& c = reduced.palette[i];
            greyOf[i] = uint8_t((21 * c.r + 71 * c.g + 7 * c.b) / 100);
        }

    const int pixelBytes = depth == 24 ? 3 : 1;
    const size_t rawBytes = depth == 24 ? size_t(width) * 3
                            : depth == 8 ? size_t(width)
                            : depth == 4 ? (size_t(width) + 1) / 2
                                         : (size_t(width) + 7) / 8;
    std::vector<uint8_t> line(rawBytes);
    std::vector<uint8_t> coded;
    int lastPercent = -1;
    for (int y = 0; y < height; ++y) {
        if (depth == 24) {
            std::memcpy(line.data(), src24.row(y), rawBytes);
        } else {
            std::fill(line.begin(), line.end(), 0);
            const uint8_t* idx = reduced.indices.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                if (depth == 8)
                    line[size_t(x)] = grey ? greyOf[idx[x]] : idx[x];
                else if (depth == 4)
                    line[size_t(x) / 2] |= uint8_t(idx[x] << (x & 1 ? 0 : 4));
                else if (idx[x])
                    line[size_t(x) / 8] |= uint8_t(0x80 >> (x & 7));
            }
        }
        if (rle) {
            coded.clear();
            RlePackets(coded, line.data(), width, pixelBytes);
            out.write(coded.data(), coded.size());
        } else {
            out.write(line.data(), line.size());
        }
        const int percent = int(int64_t(y + 1) * 100 / height);
        if (progress && percent != lastPercent) progress(lastPercent = percent);
    }

    // TGA 2.0 extension area (field offsets from its start).
    const uint64_t extensionOffset = out.position();
    uint8_t ext[kExtensionSize] = {};
    putWord(ext, 0, int(kExtensionSize));
    putField(ext, 2, 41, params.TGA_Author);
    const Stamp s = DecodeDate(params.TGA_Date);
    putWord(ext, 367, s.month);
    putWord(ext, 369, s.day);
    putWord(ext, 371, s.year);
    putWord(ext, 373, s.hour);
    putWord(ext, 375, s.minute);
    putWord(ext, 377, s.second);
    putField(ext, 379, 41, params.TGA_ImageName);
    ext[470] = 0;
    ext[471] = params.TGA_Background.r;
    ext[472] = params.TGA_Background.g;
    ext[473] = params.TGA_Background.b;
    putWord(ext, 474, ratioNumerator(params.TGA_AspectRatio));
    putWord(ext, 476, 10000);
    putWord(ext, 478, ratioNumerator(params.TGA_Gamma));
    putWord(ext, 480, 10000);
    out.write(ext, sizeof ext);

    out.putLE32(uint32_t(extensionOffset));
    out.putLE32(0);  // developer directory
    static const char kSignature[18] = "TRUEVISION-XFILE.";
    out.write(kSignature, sizeof kSignature);  // with its closing 0
}

}  // namespace tovrin
