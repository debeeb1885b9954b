// Windows icons and cursors: ICONDIR (reserved 0, type 1 icon / 2 cursor, count)
// followed by 16-byte entries pointing at a DIB (with its AND mask) or a PNG
// stream. The largest image is shown, the deepest one among equals.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

struct Candidate {
    size_t offset = 0, length = 0;
    int64_t area = 0;
    int depth = 0;
    bool png = false;
};

}  // namespace

Bitmap ReadIco(const uint8_t* data, size_t size, ReadContext& ctx) {
    ByteReader r(data, size, ctx);
    const uint16_t reserved = r.le16(), type = r.le16(), count = r.le16();
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) ctx.fail("not an icon or cursor file");

    // The directory's sizes and depths are often wrong (and for cursors the depth
    // field holds the hot spot), so each image's own header is looked at.
    Candidate best;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        r.seek(6 + size_t(i) * 16);
        r.skip(8);
        const uint32_t length = r.le32(), offset = r.le32();
        if (offset >= size || length < 16) continue;
        Candidate c;
        c.offset = offset;
        c.length = std::min<size_t>(length, size - offset);
        const uint8_t* p = data + offset;
        if (c.length >= 26 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) {
            auto be32 = [&](size_t o) {
                return int64_t((uint32_t(p[o]) << 24) | (uint32_t(p[o + 1]) << 16) |
                               (uint32_t(p[o + 2]) << 8) | p[o + 3]);
            };
            c.png = true;
            c.area = be32(16) * be32(20);
            c.depth = p[24] * 4;  // bit depth; colour type is not worth decoding here
        } else if (c.length >= 16) {
            const uint32_t hdr = uint32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24));
            if (hdr == 40 || hdr == 108 || hdr == 124) {
                auto le32 = [&](size_t o) {
                    return int32_t(uint32_t(p[o]) | (uint32_t(p[o + 1]) << 8) | (uint32_t(p[o + 2]) << 16) |
                                   (uint32_t(p[o + 3]) << 24));
                };
                c.area = int64_t(std::abs(int64_t(le32(4)))) * (std::abs(int64_t(le32(8))) / 2);
                c.depth = p[14] | (p[15] << 8);
            } else if (hdr == 12) {
                c.area = int64_t(p[4] | (p[5] << 8)) * ((p[6] | (p[7] << 8)) / 2);
                c.depth = p[10] | (p[11] << 8);
            } else {
                continue;
            }
        }
        if (!found || c.area > best.area || (c.area == best.area && c.depth > best.depth)) {
            best = c;
            found = true;
        }
    }
    if (!found) ctx.fail("no readable image in the icon directory");

    const int32_t fileType = type == 1 ? ftICO : ftCUR;
    Bitmap bmp = best.png ? ReadPng(data + best.offset, best.length, ctx)
                          : DecodeDib(data + best.offset, best.length, 0, true, ctx);
    ctx.fileType = fileType;
    ctx.dpiX = ctx.dpiY = 0;
    return bmp;
}

}  // namespace tovrin::readers
