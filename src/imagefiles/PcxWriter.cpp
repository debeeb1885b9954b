// ZSoft PaintBrush (PCX) writer: 1, 4 and 8 bits in one plane, 24 bits in
// three planes, with the PCX run-length coding.

#include <algorithm>
#include <vector>

#include "ColorReduce.h"
#include "Writers.h"

namespace tovrin {

namespace {

constexpr int kMaxRun = 63;            // a count byte is 0xC0 + 1..63
constexpr uint8_t kVgaPaletteMark = 12;  // precedes the 256-colour palette at the end

// One plane line: runs as (0xC0 + count, value); a lone byte below 0xC0 as
// itself, a lone byte from 0xC0 up behind the count byte 0xC1. An odd line
// gets a 0 byte so that it fills the even bytes per line.
void RleLine(std::vector<uint8_t>& o, const uint8_t* d, size_t n) {
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < kMaxRun && d[i + run] == d[i]) ++run;
        if (run >= 2 || d[i] >= 0xC0) o.push_back(uint8_t(0xC0 + run));
        o.push_back(d[i]);
        i += run;
    }
    if (n % 2) o.push_back(0);
}

uint16_t clampWord(int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, 65535)); }

}  // namespace

void WritePcxStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress) {
    if (bmp.format() == PixelFormat::None) return;
    const int width = bmp.width();
    const int height = bmp.height();

    const int product = params.BitsPerSample * params.SamplesPerPixel;
    const int depth = product <= 1 ? 1 : product <= 4 ? 4 : product <= 8 ? 8 : 24;
    const bool rle = params.PCX_Compression == ioPCX_RLE;

    ReducedImage reduced;
    Bitmap wide;
    if (depth == 1)
        reduced = ReduceTo1Bit(bmp);
    else if (depth <= 8)
        reduced = ReduceColors(bmp, 1 << depth);
    else if (bmp.format() == PixelFormat::Mono1)
        wide = bmp.toBgr24();
    const Bitmap& src24 = wide.empty() ? bmp : wide;
    if (depth <= 8) {
        reduced.palette.resize(size_t(1) << depth, Rgb{0, 0, 0});
        params.ColorMap = reduced.palette;
    }

    size_t dataBytes = depth == 1 ? (size_t(width) + 7) / 8 : depth == 4 ? (size_t(width) + 1) / 2 : size_t(width);
    const size_t bytesPerLine = dataBytes + dataBytes % 2;
    const int planes = depth == 24 ? 3 : 1;

    uint8_t header[128] = {};
    header[0] = 10;  // ZSoft
    header[1] = uint8_t(params.PCX_Version);
    header[2] = rle ? 1 : 0;
    header[3] = uint8_t(depth == 24 ? 8 : depth);
    auto word = [&](int at, uint16_t v) {
        header[at] = uint8_t(v);
        header[at + 1] = uint8_t(v >> 8);
    };
    word(8, uint16_t(width - 1));
    word(10, uint16_t(height - 1));
    word(12, clampWord(params.DpiX));
    word(14, clampWord(params.DpiY));
    if (depth <= 4)
        for (size_t i = 0; i < reduced.palette.size() && i < 16; ++i) {
            header[16 + 3 * i] = reduced.palette[i].r;
            header[17 + 3 * i] = reduced.palette[i].g;
            header[18 + 3 * i] = reduced.palette[i].b;
        }
    header[65] = uint8_t(planes);
    word(66, uint16_t(bytesPerLine));
    word(68, depth == 24 ? 0 : 1);
    out.write(header, sizeof header);

    std::vector<uint8_t> plane(bytesPerLine);
    std::vector<uint8_t> coded;
    coded.reserve(bytesPerLine * 2 + 2);
    int lastPercent = -1;
    for (int y = 0; y < height; ++y) {
        if (out.failed()) return;
        for (int p = 0; p < planes; ++p) {
            std::fill(plane.begin(), plane.end(), 0);
            if (depth == 24) {
                // Planes red, green, blue from the blue-green-red pixels.
                const uint8_t* row = src24.row(y) + (2 - p);
                for (int x = 0; x < width; ++x) plane[size_t(x)] = row[size_t(x) * 3];
            } else {
                const uint8_t* idx = reduced.indices.data() + size_t(y) * size_t(width);
                for (int x = 0; x < width; ++x) {
                    if (depth == 8)
                        plane[size_t(x)] = idx[x];
                    else if (depth == 4)
                        plane[size_t(x) / 2] |= uint8_t(idx[x] << (x & 1 ? 0 : 4));
                    else if (idx[x])
                        plane[size_t(x) / 8] |= uint8_t(0x80 >> (x & 7));
                }
            }
            if (rle) {
                coded.clear();
                RleLine(coded, plane.data(), dataBytes);
                out.write(coded.data(), coded.size());
            } else {
                out.write(plane.data(), plane.size());
            }
        }
        const int percent = int(int64_t(y + 1) * 100 / height);
        if (progress && percent != lastPercent) progress(lastPercent = percent);
    }
    if (out.failed()) return;

    if (depth == 8) {
        out.put8(kVgaPaletteMark);
        for (const Rgb& c : reduced.palette) {
            out.put8(c.r);
            out.put8(c.g);
            out.put8(c.b);
        }
    }
}

}  // namespace tovrin
