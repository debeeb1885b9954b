// Windows and OS/2 bitmaps (BITMAPFILEHEADER + BITMAPCOREHEADER / BITMAPINFOHEADER
// and its V4/V5 extensions / OS/2 2.x BITMAPINFOHEADER2), and the DIB part of icons.

#include <algorithm>
#include <bit>
#include <cstring>

#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

// biCompression values.
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4,
                   kBiPng = 5, kBiAlphaBitfields = 6;

// One channel of a BI_BITFIELDS pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        const uint32_t v = m >> shift;
        // Only the contiguous low part counts; a mask with holes is malformed.
        const int bits = std::countr_one(v);
        max = bits >= 32 ? 0xFFFFFFFFu : ((uint32_t(1) << bits) - 1);
    }
    uint8_t operator()(uint32_t px, uint8_t absent = 0) const {
        if (!mask) return absent;
        const uint32_t v = std::min<uint32_t>((px & mask) >> shift, max);
        if (max == 255) return uint8_t(v);
        return uint8_t((uint64_t(v) * 255 + max / 2) / max);
    }
};

bool IsWindowsHeader(uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

Bitmap DecodeDib(const uint8_t* data, size_t size, size_t pixelOffset, bool icon,
                 ReadContext& ctx) {
    ByteReader r(data, size, ctx);
    const uint32_t hdrSize = r.le32();
    if (hdrSize != 12 && (hdrSize < 16 || (hdrSize > 64 && !IsWindowsHeader(hdrSize))))
        ctx.fail("unsupported BMP header size " + std::to_string(hdrSize));
    r.need(hdrSize - 4);

    int64_t width, height;
    int bpp;
    uint32_t compression = kBiRgb, sizeImage = 0, clrUsed = 0;
    int32_t xppm = 0, yppm = 0;
    size_t paletteEntry = 4;
    uint32_t masks[4] = {0, 0, 0, 0};
    bool haveMasks = false;
    const bool os2v2 = hdrSize != 12 && !IsWindowsHeader(hdrSize);
    if (hdrSize == 12) {  // OS/2 1.x: 16-bit unsigned sizes, 3-byte palette entries
        width = r.le16();
        height = r.le16();
        r.le16();  // planes
        bpp = r.le16();
        paletteEntry = 3;
    } else {
        width = r.sle32();
        height = r.sle32();
        r.le16();  // planes
        bpp = r.le16();
        // OS/2 2.x headers may stop after any field; the missing ones are zero.
        auto field = [&](uint32_t endOffset) { return hdrSize >= endOffset ? r.le32() : 0u; };
        compression = field(20);
        sizeImage = field(24);
        xppm = int32_t(field(28));
        yppm = int32_t(field(32));
        clrUsed = field(36);
        if (hdrSize >= 52) {
            r.seek(40);
            for (int i = 0; i < (hdrSize >= 56 ? 4 : 3); ++i) masks[i] = r.le32();
            haveMasks = true;
        }
    }
    r.seek(hdrSize);
    if (os2v2 && compression >= 3)  // OS/2: 3 is Huffman 1D, 4 is RLE24
        ctx.fail("unsupported OS/2 bitmap compression " + std::to_string(compression));
    if (hdrSize == 40 && (compression == kBiBitfields || compression == kBiAlphaBitfields)) {
        for (int i = 0; i < (compression == kBiAlphaBitfields ? 4 : 3); ++i) masks[i] = r.le32();
        haveMasks = true;
    }

    // Masks count only with BI_BITFIELDS; V4/V5 headers of BI_RGB files often
    // hold zeros there.
    if (compression != kBiBitfields && compression != kBiAlphaBitfields) haveMasks = false;

    bool topDown = false;
    if (height < 0) {
        topDown = true;
        height = -height;
    }
    if (icon) height /= 2;  // the icon height counts the XOR image and the AND mask

    switch (compression) {
    case kBiRgb:
        if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            ctx.fail("unsupported bit depth " + std::to_string(bpp));
        break;
    case kBiRle8:
        if (bpp != 8) ctx.fail("RLE8 needs 8 bits per pixel");
        break;
    case kBiRle4:
        if (bpp != 4) ctx.fail("RLE4 needs 4 bits per pixel");
        break;
    case kBiBitfields:
    case kBiAlphaBitfields:
        if (bpp != 16 && bpp != 32) ctx.fail("bit fields need 16 or 32 bits per pixel");
        break;
    case kBiJpeg:
    case kBiPng:
        break;
    default: ctx.fail("unsupported compression " + std::to_string(compression));
    }

    // Palette: for indexed pixels 2^bpp entries unless biClrUsed says fewer.
    std::vector<Rgb> palette;
    if (bpp <= 8 && compression != kBiJpeg && compression != kBiPng) {
        const uint32_t full = uint32_t(1) << bpp;
        uint32_t count = clrUsed && clrUsed < full ? clrUsed : full;
        // Some writers leave biClrUsed at 0 yet store a shorter palette; the
        // file header's pixel offset then says where it ends.
        if (pixelOffset > r.pos() && (pixelOffset - r.pos()) / paletteEntry < count)
            count = uint32_t((pixelOffset - r.pos()) / paletteEntry);
        palette.resize(count);
        for (Rgb& c : palette) {
            const uint8_t* p = r.take(paletteEntry);
            c = Rgb{p[2], p[1], p[0]};
        }
    } else if (clrUsed && clrUsed <= 256 && hdrSize != 12) {
        r.skip(std::min<size_t>(size_t(clrUsed) * paletteEntry, r.remaining()));
    }
    // A pixel offset inside the headers or the palette is wrong; the pixels then
    // follow the palette.
    if (pixelOffset < r.pos() || pixelOffset >= size) pixelOffset = r.pos();

    ctx.dpiX = DpiFromPixelsPerMetre(xppm);
    ctx.dpiY = DpiFromPixelsPerMetre(yppm);

    if (compression == kBiJpeg || compression == kBiPng) {
        const size_t avail = size - pixelOffset;
        const size_t len = sizeImage && sizeImage <= avail ? sizeImage : avail;
        const int32_t dpiX = ctx.dpiX, dpiY = ctx.dpiY;
        Bitmap inner = compression == kBiJpeg ? ReadJpeg(data + pixelOffset, len, ctx)
                                              : ReadPng(data + pixelOffset, len, ctx);
        ctx.dpiX = dpiX;
        ctx.dpiY = dpiY;
        return inner;
    }

    ctx.checkSize(width, height);
    const int w = int(width), h = int(height);
    const Rgb black{0, 0, 0};
    auto colour = [&](uint32_t index) { return index < palette.size() ? palette[index] : black; };

    const bool mono = bpp == 1 && !icon;
    Bitmap bmp = ctx.makeBitmap(w, h, mono ? PixelFormat::Mono1 : PixelFormat::Bgr24);
    if (mono) {
        bmp.monoPalette[0] = colour(0);
        bmp.monoPalette[1] = colour(1);
    }
    if (bpp <= 8) {
        ctx.bitsPerSample = bpp;
        ctx.samplesPerPixel = 1;
        ctx.colorMap = palette;
    } else {
        ctx.bitsPerSample = bpp == 16 ? 5 : 8;
        ctx.samplesPerPixel = 3;
        ctx.colorMap.clear();
    }
    auto put = [&](int x, int y, Rgb c) {
        uint8_t* p = bmp.row(y) + size_t(x) * 3;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    };

    std::vector<uint8_t> alpha;  // 32-bit icons only
    const size_t rowBytes = (size_t(w) * bpp + 31) / 32 * 4;

    if (compression == kBiRle8 || compression == kBiRle4) {
        // Run-length pixels: (count, index) runs and the escapes 0 0 end of line,
        // 0 1 end of bitmap, 0 2 dx dy delta, 0 n absolute run padded to a word.
        // Pixels a delta or an early end skips keep index 0.
        std::vector<uint8_t> idx(size_t(w) * h, 0);
        ByteReader rle(data, size, ctx);
        rle.seek(pixelOffset);
        int64_t x = 0, y = 0;
        const bool four = compression == kBiRle4;
        auto set = [&](uint8_t v) {
            if (x < w && y < h) idx[size_t(y) * w + size_t(x)] = v;
            ++x;
        };
        while (y < h) {
            const uint8_t n = rle.u8(), c = rle.u8();
            if (n > 0) {
                for (int i = 0; i < n; ++i) set(four ? ((i & 1) ? c & 15 : c >> 4) : c);
                continue;
            }
            if (c == 0) {
                x = 0;
                ++y;
                ctx.rows(y, h, 0, 90);
            } else if (c == 1) {
                break;
            } else if (c == 2) {
                x += rle.u8();
                y += rle.u8();
            } else {
                const size_t bytes = four ? (size_t(c) + 1) / 2 : c;
                const uint8_t* p = rle.take(bytes);
                for (int i = 0; i < c; ++i) set(four ? ((i & 1) ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i]);
                if (bytes & 1) rle.skip(1);
            }
        }
        for (int fy = 0; fy < h; ++fy) {
            const int oy = topDown ? fy : h - 1 - fy;
            const uint8_t* s = idx.data() + size_t(fy) * w;
            for (int xx = 0; xx < w; ++xx) put(xx, oy, colour(s[xx]));
        }
    } else {
        // Uncompressed rows padded to 4 bytes; the last row's padding may be missing.
        const size_t lastRow = (size_t(w) * bpp + 7) / 8;
        if (size - pixelOffset < rowBytes * size_t(h - 1) + lastRow)
            ctx.fail("pixel data shorter than " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels need");
        Channel cr, cg, cb, ca;
        if (bpp == 16) {
            cr = Channel(haveMasks ? masks[0] : 0x7C00);
            cg = Channel(haveMasks ? masks[1] : 0x03E0);
            cb = Channel(haveMasks ? masks[2] : 0x001F);
            ca = Channel(haveMasks ? masks[3] : 0);
        } else if (bpp == 32) {
            cr = Channel(haveMasks ? masks[0] : 0x00FF0000);
            cg = Channel(haveMasks ? masks[1] : 0x0000FF00);
            cb = Channel(haveMasks ? masks[2] : 0x000000FF);
            ca = Channel(haveMasks ? masks[3] : 0xFF000000);
            if (icon) alpha.assign(size_t(w) * h, 255);
        }
        for (int fy = 0; fy < h; ++fy) {
            const int y = topDown ? fy : h - 1 - fy;
            const uint8_t* s = data + pixelOffset + size_t(fy) * rowBytes;
            if (mono) {
                uint8_t* d = bmp.row(y);
                std::memcpy(d, s, lastRow);
                if (w & 7) d[lastRow - 1] &= uint8_t(0xFF00 >> (w & 7));
            } else if (bpp <= 8) {
                const uint32_t mask = (1u << bpp) - 1;
                for (int x = 0; x < w; ++x) {
                    const size_t bit = size_t(x) * bpp;
                    const uint32_t v = (s[bit >> 3] >> (8 - bpp - (bit & 7))) & mask;
                    put(x, y, colour(v));
                }
            } else if (bpp == 24) {
                uint8_t* d = bmp.row(y);
                std::memcpy(d, s, size_t(w) * 3);
            } else {
                for (int x = 0; x < w; ++x) {
                    const uint32_t px = bpp == 16 ? uint32_t(s[2 * x] | (s[2 * x + 1] << 8))
                                                  : uint32_t(s[4 * x]) | (uint32_t(s[4 * x + 1]) << 8) |
                                                        (uint32_t(s[4 * x + 2]) << 16) |
                                                        (uint32_t(s[4 * x + 3]) << 24);
                    put(x, y, Rgb{cr(px), cg(px), cb(px)});
                    if (!alpha.empty()) alpha[size_t(y) * w + x] = ca(px, 255);
                }
            }
            ctx.rows(fy + 1, h, 0, 90);
        }
    }

    if (mono && bmp.monoPalette[0] == Rgb{255, 255, 255} && bmp.monoPalette[1] == Rgb{0, 0, 0}) {
        // White-on-black palettes are turned round, so every black-and-white
        // result has set bits for white.
        const size_t n = (size_t(w) + 7) / 8;
        for (int y = 0; y < h; ++y) {
            uint8_t* d = bmp.row(y);
            for (size_t i = 0; i < n; ++i) d[i] = uint8_t(~d[i]);
            if (w & 7) d[n - 1] &= uint8_t(0xFF00 >> (w & 7));
        }
        bmp.monoPalette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    }

    if (icon) {
        // Transparency: a 32-bit icon with any alpha uses it; otherwise the AND
        // mask (1 = transparent) follows the pixels, bottom-up, rows of 4 bytes.
        // Transparent pixels are shown on white.
        const bool useAlpha = std::any_of(alpha.begin(), alpha.end(), [](uint8_t a) { return a != 0; });
        if (useAlpha) {
            for (int y = 0; y < h; ++y) {
                uint8_t* d = bmp.row(y);
                for (int x = 0; x < w; ++x) {
                    const unsigned a = alpha[size_t(y) * w + x];
                    for (int k = 0; k < 3; ++k)
                        d[3 * x + k] = uint8_t((d[3 * x + k] * a + 255 * (255 - a) + 127) / 255);
                }
            }
            ctx.samplesPerPixel = 4;
        } else {
            const size_t maskRow = (size_t(w) + 31) / 32 * 4;
            const size_t maskStart = pixelOffset + rowBytes * size_t(h);
            if (maskStart <= size && size - maskStart >= maskRow * size_t(h)) {
                for (int fy = 0; fy < h; ++fy) {
                    const int y = h - 1 - fy;
                    const uint8_t* m = data + maskStart + size_t(fy) * maskRow;
                    uint8_t* d = bmp.row(y);
                    for (int x = 0; x < w; ++x)
                        if ((m[x >> 3] >> (7 - (x & 7))) & 1) std::memset(d + 3 * x, 255, 3);
                }
            }
        }
    }
    return bmp;
}

Bitmap ReadBmp(const uint8_t* data, size_t size, ReadContext& ctx) {
    ByteReader r(data, size, ctx);
    const uint8_t* magic = r.take(2);
    if (magic[0] != 'B' || magic[1] != 'M') ctx.fail("not a BMP file");
    r.skip(8);  // file size, reserved
    const uint32_t offBits = r.le32();
    r.need(4);
    const size_t pixelOffset = offBits >= 14 ? offBits - 14 : 0;
    return DecodeDib(data + 14, size - 14, pixelOffset, false, ctx);
}

}  // namespace tovrin::readers
