// Netpbm any-maps: P1/P4 bitmaps (1 = black), P2/P5 greymaps, P3/P6 pixmaps;
// plain (ASCII) or raw, maxval 1..65535 (raw samples of two bytes, big-endian,
// above 255). Only the first image of a file is read.

#include <charconv>
#include <cstring>

#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

class PnmTokens {
public:
    PnmTokens(ByteReader& r, const ReadContext& ctx) : r_(r), ctx_(ctx) {}

    // Skips whitespace and comments ('#' to the end of the line).
    void skipSpace() {
        while (!r_.atEnd()) {
            const uint8_t c = r_.data()[r_.pos()];
            if (c == '#') {
                while (!r_.atEnd() && r_.data()[r_.pos()] != '\n' && r_.data()[r_.pos()] != '\r') r_.skip(1);
            } else if (IsSpace(c)) {
                r_.skip(1);
            } else {
                return;
            }
        }
    }
    uint32_t number(const char* what) {
        skipSpace();
        const char* first = reinterpret_cast<const char*>(r_.data() + r_.pos());
        const char* last = reinterpret_cast<const char*>(r_.data() + r_.size());
        uint32_t v = 0;
        const auto [end, ec] = std::from_chars(first, last, v);
        if (ec != std::errc() || end == first) {
            if (r_.atEnd()) r_.truncated();
            ctx_.fail(std::string("invalid ") + what + " at offset " + std::to_string(r_.pos()));
        }
        r_.skip(size_t(end - first));
        return v;
    }
    // P1 digits need not be separated.
    bool bit() {
        skipSpace();
        const uint8_t c = r_.u8();
        if (c != '0' && c != '1') ctx_.fail("invalid bit at offset " + std::to_string(r_.pos() - 1));
        return c == '1';
    }

private:
    ByteReader& r_;
    const ReadContext& ctx_;
};

}  // namespace

Bitmap ReadPnm(const uint8_t* data, size_t size, ReadContext& ctx) {
    ByteReader r(data, size, ctx);
    const uint8_t* magic = r.take(2);
    if (magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') ctx.fail("not a portable any-map");
    const int kind = magic[1] - '0';
    const bool plain = kind <= 3;
    const bool bitmap = kind == 1 || kind == 4;
    const int samples = (kind == 3 || kind == 6) ? 3 : 1;

    PnmTokens tok(r, ctx);
    const uint32_t width = tok.number("width");
    const uint32_t height = tok.number("height");
    const uint32_t maxval = bitmap ? 1 : tok.number("maximum value");
    if (maxval == 0 || maxval > 65535) ctx.fail("invalid maximum value " + std::to_string(maxval));
    ctx.checkSize(width, height);
    if (!plain) {
        // Exactly one whitespace character separates the header from raw samples.
        const uint8_t sep = r.u8();
        if (!IsSpace(sep)) ctx.fail("missing whitespace after the header");
    }

    const size_t sampleBytes = maxval > 255 ? 2 : 1;
    const size_t pixels = size_t(width) * height;
    // Refuse files too short for their size before allocating: a raw row has
    // fixed length, a plain sample takes at least one character.
    const size_t needed = kind == 4 ? (size_t(width) + 7) / 8 * height
                        : plain     ? (bitmap ? pixels : pixels * samples)
                                    : pixels * samples * sampleBytes;
    if (r.remaining() < needed) ctx.fail("pixel data shorter than the image size needs");

    ctx.colorMap.clear();
    ctx.bitsPerSample = bitmap ? 1 : (maxval > 255 ? 16 : 8);
    ctx.samplesPerPixel = samples;

    const int w = int(width), h = int(height);
    Bitmap bmp = ctx.makeBitmap(w, h, bitmap ? PixelFormat::Mono1 : PixelFormat::Bgr24);
    auto scale = [maxval](uint32_t v) -> uint8_t {
        if (v >= maxval) return 255;
        return uint8_t((uint64_t(v) * 255 + maxval / 2) / maxval);
    };
    auto sample = [&]() -> uint8_t {
        if (plain) return scale(tok.number("sample"));
        if (sampleBytes == 2) return scale(r.be16());
        return scale(r.u8());
    };
    uint8_t lut[256];
    for (unsigned v = 0; v < 256; ++v) lut[v] = scale(v);
    for (int y = 0; y < h; ++y) {
        uint8_t* d = bmp.row(y);
        if (kind == 4) {
            // 1 is black in the file; the bitmap's set bits show white.
            const size_t n = (size_t(w) + 7) / 8;
            const uint8_t* s = r.take(n);
            for (size_t i = 0; i < n; ++i) d[i] = uint8_t(~s[i]);
            if (w & 7) d[n - 1] &= uint8_t(0xFF00 >> (w & 7));
        } else if (kind == 1) {
            for (int x = 0; x < w; ++x)
                if (!tok.bit()) d[x >> 3] |= uint8_t(0x80 >> (x & 7));
        } else if (!plain && sampleBytes == 1) {
            const uint8_t* s = r.take(size_t(w) * samples);
            for (int x = 0; x < w; ++x) {
                uint8_t* p = d + 3 * size_t(x);
                if (samples == 1) {
                    p[0] = p[1] = p[2] = lut[s[x]];
                } else {
                    p[2] = lut[s[3 * x]];
                    p[1] = lut[s[3 * x + 1]];
                    p[0] = lut[s[3 * x + 2]];
                }
            }
        } else {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = d + 3 * size_t(x);
                if (samples == 1) {
                    p[0] = p[1] = p[2] = sample();
                } else {
                    p[2] = sample();
                    p[1] = sample();
                    p[0] = sample();
                }
            }
        }
        ctx.rows(y + 1, h);
    }
    return bmp;
}

}  // namespace tovrin::readers
