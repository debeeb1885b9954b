// Truevision TGA: 18-byte header, image ID, optional colour map, pixels raw
// (types 1, 2, 3) or run-length packed (9, 10, 11). Descriptor bit 5 set means
// top-to-bottom rows, bit 4 right-to-left pixels. Alpha is not used.

#include <cstring>

#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

// 15/16-bit values: x RRRRR GGGGG BBBBB, little-endian.
Rgb From555(unsigned v) {
    auto s = [](unsigned c) { return uint8_t((c << 3) | (c >> 2)); };
    return Rgb{s((v >> 10) & 31), s((v >> 5) & 31), s(v & 31)};
}

// Uncompressed rows of 1-bit grey (1 = white) or 4-bit colour-map indexes, high
// nibble first, each row padded to whole bytes.
Bitmap ReadPackedRows(ByteReader& r, ReadContext& ctx, int width, int height, int depth,
                      uint8_t descriptor, const std::vector<Rgb>& palette, unsigned cmapFirst) {
    const size_t rowBytes = (size_t(width) * size_t(depth) + 7) / 8;
    if (r.remaining() / rowBytes < size_t(height)) ctx.fail("TGA data too short for its size");
    const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    ctx.colorMap.clear();
    ctx.samplesPerPixel = 1;
    ctx.bitsPerSample = depth;
    if (depth == 1) {
        Bitmap bmp = ctx.makeBitmap(width, height, PixelFormat::Mono1);
        for (int fy = 0; fy < height; ++fy) {
            const uint8_t* s = r.take(rowBytes);
            const int y = topDown ? fy : height - 1 - fy;
            for (int fx = 0; fx < width; ++fx)
                bmp.setBit(rightToLeft ? width - 1 - fx : fx, y, (s[fx >> 3] >> (7 - (fx & 7))) & 1);
            ctx.rows(fy + 1, height);
        }
        return bmp;
    }
    ctx.colorMap = palette;
    Bitmap bmp = ctx.makeBitmap(width, height, PixelFormat::Bgr24);
    for (int fy = 0; fy < height; ++fy) {
        const uint8_t* s = r.take(rowBytes);
        const int y = topDown ? fy : height - 1 - fy;
        for (int fx = 0; fx < width; ++fx) {
            const unsigned i = (s[fx >> 1] >> (fx & 1 ? 0 : 4)) & 15;
            const Rgb c = i >= cmapFirst && i - cmapFirst < palette.size() ? palette[i - cmapFirst] : Rgb{0, 0, 0};
            bmp.setPixel(rightToLeft ? width - 1 - fx : fx, y, c);
        }
        ctx.rows(fy + 1, height);
    }
    return bmp;
}

}  // namespace

Bitmap ReadTga(const uint8_t* data, size_t size, ReadContext& ctx) {
    ByteReader r(data, size, ctx);
    const uint8_t idLength = r.u8(), cmapType = r.u8(), type = r.u8();
    const uint16_t cmapFirst = r.le16(), cmapLength = r.le16();
    const uint8_t cmapBits = r.u8();
    r.skip(4);  // x and y origin
    const int width = r.le16(), height = r.le16();
    const uint8_t depth = r.u8(), descriptor = r.u8();
    r.skip(idLength);

    const bool rle = type >= 9;
    const int base = rle ? type - 8 : type;
    if (cmapType > 1 || (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11))
        ctx.fail("unsupported TGA image type " + std::to_string(type));
    // Packed rows (1-bit grey, 4-bit colour-mapped) are what our writer stores for
    // black-and-white and 16 colours, always uncompressed.
    const bool packed = !rle && ((base == 3 && depth == 1) || (base == 1 && depth == 4));
    if (!packed && ((base == 1 && (cmapType != 1 || (depth != 8 && depth != 16))) ||
                    (base == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32) ||
                    (base == 3 && depth != 8 && depth != 16)))
        ctx.fail("unsupported TGA pixel depth " + std::to_string(depth));
    if (packed && base == 1 && cmapType != 1) ctx.fail("TGA colour-mapped image without a colour map");

    std::vector<Rgb> palette;
    if (cmapType == 1) {
        if (cmapBits != 15 && cmapBits != 16 && cmapBits != 24 && cmapBits != 32)
            ctx.fail("unsupported TGA colour map entry size " + std::to_string(cmapBits));
        const size_t entry = (cmapBits + 7) / 8;
        palette.resize(cmapLength);
        for (Rgb& c : palette) {
            const uint8_t* p = r.take(entry);
            c = entry == 2 ? From555(unsigned(p[0] | (p[1] << 8))) : Rgb{p[2], p[1], p[0]};
        }
    }

    ctx.checkSize(width, height);
    if (packed) return ReadPackedRows(r, ctx, width, height, depth, descriptor, palette, cmapFirst);
    const size_t bpp = (depth + 7) / 8;
    const size_t pixels = size_t(width) * size_t(height);
    // A run packet of 1 + bpp bytes gives at most 128 pixels: refuse files far
    // too short for their size before allocating.
    if (rle ? r.remaining() * 64 < pixels : r.remaining() / bpp < pixels)
        ctx.fail("TGA data too short for its size");

    ctx.colorMap.clear();
    if (base == 1) {
        ctx.bitsPerSample = 8, ctx.samplesPerPixel = 1;
        ctx.colorMap = palette;
    } else if (base == 3) {
        ctx.bitsPerSample = 8, ctx.samplesPerPixel = 1;
    } else {
        ctx.bitsPerSample = depth <= 16 ? 5 : 8, ctx.samplesPerPixel = 3;
    }

    const Rgb black{0, 0, 0};
    auto decode = [&](const uint8_t* p) -> Rgb {
        switch (base) {
        case 1: {
            const unsigned i = bpp == 1 ? p[0] : unsigned(p[0] | (p[1] << 8));
            return i >= cmapFirst && i - cmapFirst < palette.size() ? palette[i - cmapFirst] : black;
        }
        case 3: return Rgb{p[0], p[0], p[0]};  // 16 bits: grey and alpha
        default:
            if (bpp == 2) return From555(unsigned(p[0] | (p[1] << 8)));
            return Rgb{p[2], p[1], p[0]};
        }
    };

    Bitmap bmp = ctx.makeBitmap(width, height, PixelFormat::Bgr24);
    const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    size_t packetLeft = 0;
    bool packetRun = false;
    Rgb runColour;
    for (int fy = 0; fy < height; ++fy) {
        uint8_t* d = bmp.row(topDown ? fy : height - 1 - fy);
        for (int fx = 0; fx < width; ++fx) {
            Rgb c;
            if (!rle) {
                c = decode(r.take(bpp));
            } else {
                // Packets may cross scan lines.
                if (packetLeft == 0) {
                    const uint8_t head = r.u8();
                    packetRun = head & 0x80;
                    packetLeft = (head & 0x7F) + 1u;
                    if (packetRun) runColour = decode(r.take(bpp));
                }
                c = packetRun ? runColour : decode(r.take(bpp));
                --packetLeft;
            }
            uint8_t* p = d + 3 * size_t(rightToLeft ? width - 1 - fx : fx);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
        ctx.rows(fy + 1, height);
    }
    return bmp;
}

}  // namespace tovrin::readers
