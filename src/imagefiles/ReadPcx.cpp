// ZSoft PCX: 128-byte header, scan lines of planes x bytes-per-line bytes, RLE
// (two top bits set = run count) or raw, and the 256-colour palette trailer
// (0x0C + 768 bytes) of 8-bit files.

#include <algorithm>
#include <cstring>

#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kTrailerSize = 769;

// Decodes the RLE stream into consecutive scan lines; a run may carry over from
// one line to the next.
class PcxRle {
public:
    explicit PcxRle(ByteReader& r) : r_(r) {}
    void line(uint8_t* out, size_t n) {
        size_t i = 0;
        while (i < n) {
            if (count_ == 0) {
                const uint8_t b = r_.u8();
                if ((b & 0xC0) == 0xC0) {
                    count_ = b & 0x3F;
                    value_ = r_.u8();
                    if (count_ == 0) continue;
                } else {
                    count_ = 1;
                    value_ = b;
                }
            }
            const size_t k = std::min(n - i, count_);
            std::memset(out + i, value_, k);
            i += k;
            count_ -= k;
        }
    }

private:
    ByteReader& r_;
    size_t count_ = 0;
    uint8_t value_ = 0;
};

}  // namespace

Bitmap ReadPcx(const uint8_t* data, size_t size, ReadContext& ctx) {
    ByteReader r(data, size, ctx);
    r.need(kHeaderSize);
    const uint8_t* h = data;
    if (h[0] != 0x0A) ctx.fail("not a PCX file");
    const uint8_t version = h[1], encoding = h[2], bits = h[3];
    auto le16 = [&](size_t o) { return int(h[o] | (h[o + 1] << 8)); };
    const int xmin = le16(4), ymin = le16(6), xmax = le16(8), ymax = le16(10);
    const int planes = h[65];
    const size_t bytesPerLine = size_t(le16(66));
    if (encoding > 1) ctx.fail("unknown PCX encoding " + std::to_string(encoding));
    if (xmax < xmin || ymax < ymin) ctx.fail("invalid PCX window");
    const int64_t width = int64_t(xmax) - xmin + 1, height = int64_t(ymax) - ymin + 1;
    ctx.checkSize(width, height);
    const int w = int(width), hgt = int(height);

    enum Kind { Mono, Planar, Packed, Grey8, Indexed8, Rgb24 } kind;
    if (bits == 1 && planes == 1) kind = Mono;
    else if (bits == 1 && planes >= 2 && planes <= 4) kind = Planar;
    else if ((bits == 2 || bits == 4) && planes == 1) kind = Packed;
    else if (bits == 8 && planes == 1) kind = Indexed8;
    else if (bits == 8 && (planes == 3 || planes == 4)) kind = Rgb24;  // a 4th plane is alpha
    else
        ctx.fail("unsupported PCX layout: " + std::to_string(bits) + " bits, " +
                 std::to_string(planes) + " planes");
    if (bytesPerLine * 8 < size_t(w) * bits) ctx.fail("PCX bytes per line too small");

    // 16-colour palette in the header; 8-bit files carry 256 colours at the end.
    std::vector<Rgb> palette(16);
    for (int i = 0; i < 16; ++i) palette[i] = Rgb{h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]};
    size_t dataEnd = size;
    if (kind == Indexed8) {
        if (version >= 5 && size >= kHeaderSize + kTrailerSize && data[size - kTrailerSize] == 0x0C) {
            const uint8_t* p = data + size - 768;
            palette.resize(256);
            for (int i = 0; i < 256; ++i) palette[i] = Rgb{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
            dataEnd = size - kTrailerSize;
        } else {
            kind = Grey8;  // no trailer: grey levels
        }
    }

    const size_t lineBytes = bytesPerLine * size_t(planes);
    const size_t total = lineBytes * size_t(hgt);
    const size_t avail = dataEnd - kHeaderSize;
    // One RLE pair yields at most 63 bytes; refuse files far too short for their
    // size before allocating.
    if (encoding == 0 ? avail < total : avail < total / 32) ctx.fail("PCX data too short for its size");

    ctx.dpiX = le16(12);
    ctx.dpiY = le16(14);
    ctx.colorMap.clear();
    switch (kind) {
    case Mono: ctx.bitsPerSample = 1, ctx.samplesPerPixel = 1; break;
    case Planar: ctx.bitsPerSample = planes, ctx.samplesPerPixel = 1; break;
    case Packed: ctx.bitsPerSample = bits, ctx.samplesPerPixel = 1; break;
    case Grey8: ctx.bitsPerSample = 8, ctx.samplesPerPixel = 1; break;
    case Indexed8: ctx.bitsPerSample = 8, ctx.samplesPerPixel = 1; break;
    case Rgb24: ctx.bitsPerSample = 8, ctx.samplesPerPixel = 3; break;
    }
    if (kind == Planar || kind == Packed || kind == Indexed8) {
        ctx.colorMap = palette;
        ctx.colorMap.resize(size_t(1) << ctx.bitsPerSample);
    }

    Bitmap bmp = ctx.makeBitmap(w, hgt, kind == Mono ? PixelFormat::Mono1 : PixelFormat::Bgr24);
    ByteReader body(data, dataEnd, ctx);
    body.seek(kHeaderSize);
    PcxRle rle(body);
    std::vector<uint8_t> line(lineBytes);
    for (int y = 0; y < hgt; ++y) {
        if (encoding) rle.line(line.data(), lineBytes);
        else std::memcpy(line.data(), body.take(lineBytes), lineBytes);
        uint8_t* d = bmp.row(y);
        const uint8_t* s = line.data();
        switch (kind) {
        case Mono: {  // 1 = white, as the default mono palette
            const size_t n = (size_t(w) + 7) / 8;
            std::memcpy(d, s, n);
            if (w & 7) d[n - 1] &= uint8_t(0xFF00 >> (w & 7));
            break;
        }
        case Planar:
            for (int x = 0; x < w; ++x) {
                unsigned v = 0;
                for (int p = 0; p < planes; ++p)
                    v |= unsigned((s[p * bytesPerLine + (x >> 3)] >> (7 - (x & 7))) & 1) << p;
                const Rgb c = palette[v];
                d[3 * x] = c.b, d[3 * x + 1] = c.g, d[3 * x + 2] = c.r;
            }
            break;
        case Packed:
            for (int x = 0; x < w; ++x) {
                const size_t bit = size_t(x) * bits;
                const unsigned v = (s[bit >> 3] >> (8 - bits - (bit & 7))) & ((1u << bits) - 1);
                const Rgb c = palette[v];
                d[3 * x] = c.b, d[3 * x + 1] = c.g, d[3 * x + 2] = c.r;
            }
            break;
        case Grey8:
            for (int x = 0; x < w; ++x) d[3 * x] = d[3 * x + 1] = d[3 * x + 2] = s[x];
            break;
        case Indexed8:
            for (int x = 0; x < w; ++x) {
                const Rgb c = palette[s[x]];
                d[3 * x] = c.b, d[3 * x + 1] = c.g, d[3 * x + 2] = c.r;
            }
            break;
        case Rgb24:
            for (int x = 0; x < w; ++x) {
                d[3 * x + 2] = s[x];
                d[3 * x + 1] = s[bytesPerLine + x];
                d[3 * x] = s[2 * bytesPerLine + x];
            }
            break;
        }
        ctx.rows(y + 1, hgt);
    }
    return bmp;
}

}  // namespace tovrin::readers
