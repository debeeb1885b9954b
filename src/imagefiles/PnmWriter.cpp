// Portable any-map writer: P4 (bilevel), P5 (grey) or P6 (colour), chosen from
// the bitmap and the parameter set rather than from the file's extension.

#include <algorithm>
#include <string>
#include <vector>

#include "ColorReduce.h"
#include "Writers.h"

namespace tovrin {

namespace {

// Grey level used by every writer that turns colour into grey.
inline uint8_t GreyOf(uint8_t r, uint8_t g, uint8_t b) {
    return uint8_t((21 * r + 71 * g + 7 * b) / 100);
}

void WriteHeader(ByteSink& out, const char* magic, int width, int height, bool maxval,
                 const std::vector<std::string>& comments) {
    out.putString(magic);
    out.put8(' ');
    for (std::string line : comments) {
        // A line break inside a comment would end it and spill text into the header.
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        out.putString("\n# ");
        out.putString(line);
        out.put8('\n');
    }
    out.putString(std::to_string(width) + ' ' + std::to_string(height));
    if (maxval) out.putString(" 255");
    out.put8('\n');
}

}  // namespace

void WritePnmStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress) {
    const int w = bmp.width(), h = bmp.height();
    PercentProgress prog(progress, h);
    prog.step(0);
    const size_t packedBytes = (size_t(w) + 7) / 8;
    std::vector<uint8_t> line;

    if (bmp.format() == PixelFormat::Mono1) {
        // PBM: 1 is black. The bitmap's set bits show monoPalette[1], so invert
        // them when that is the lighter colour (the usual white).
        const Rgb p0 = bmp.monoPalette[0], p1 = bmp.monoPalette[1];
        const bool invert = GreyOf(p1.r, p1.g, p1.b) >= GreyOf(p0.r, p0.g, p0.b);
        WriteHeader(out, "P4", w, h, false, params.Comments);
        line.resize(packedBytes);
        const int tailBits = w & 7;
        const uint8_t tailMask = tailBits ? uint8_t(0xFF << (8 - tailBits)) : 0xFF;
        for (int y = 0; y < h && !out.failed(); ++y) {
            const uint8_t* src = bmp.row(y);
            for (size_t i = 0; i < packedBytes; ++i) line[i] = invert ? uint8_t(~src[i]) : src[i];
            if (packedBytes) line[packedBytes - 1] &= tailMask;  // padding bits stay 0
            out.write(line.data(), line.size());
            prog.step(y + 1);
        }
        return;
    }

    if (params.BitsPerSample == 1 && params.SamplesPerPixel == 1) {
        // A 24-bit picture asked for as bilevel: reduce it to 1 bit first, as the
        // other writers do, and write packed bits; index 0 is the darker colour.
        const ReducedImage mono = ReduceTo1Bit(bmp);
        WriteHeader(out, "P4", w, h, false, params.Comments);
        line.resize(packedBytes);
        for (int y = 0; y < h && !out.failed(); ++y) {
            std::fill(line.begin(), line.end(), 0);
            for (int x = 0; x < w; ++x)
                if (mono.at(x, y) == 0) line[size_t(x) >> 3] |= uint8_t(0x80 >> (x & 7));
            out.write(line.data(), line.size());
            prog.step(y + 1);
        }
        return;
    }

    const bool grey = params.BitsPerSample == 8 && params.SamplesPerPixel == 1;
    WriteHeader(out, grey ? "P5" : "P6", w, h, true, params.Comments);
    line.resize(size_t(w) * (grey ? 1 : 3));
    for (int y = 0; y < h && !out.failed(); ++y) {
        const uint8_t* src = bmp.row(y);
        uint8_t* d = line.data();
        if (grey) {
            for (int x = 0; x < w; ++x, src += 3) *d++ = GreyOf(src[2], src[1], src[0]);
        } else {
            for (int x = 0; x < w; ++x, src += 3) {
                *d++ = src[2];
                *d++ = src[1];
                *d++ = src[0];
            }
        }
        out.write(line.data(), line.size());
        prog.step(y + 1);
    }
}

}  // namespace tovrin
