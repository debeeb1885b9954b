// GIF through giflib: the first image of the file, placed on its logical
// screen. Transparent pixels (Graphic Control Extension) and the part of the
// screen the image does not cover are shown white.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

struct GifSource {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
};

int OnRead(GifFileType* gif, GifByteType* out, int n) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    if (n < 0) return 0;
    const size_t k = std::min(size_t(n), src->size - src->pos);
    std::memcpy(out, src->data + src->pos, k);
    src->pos += k;
    return int(k);
}

struct GifHolder {
    GifFileType* gif = nullptr;
    ~GifHolder() {
        int err = 0;
        if (gif) DGifCloseFile(gif, &err);
    }
};

std::string GifMessage(int code) {
    const char* s = GifErrorString(code);
    return s ? s : "GIF decoding error " + std::to_string(code);
}

}  // namespace

Bitmap ReadGif(const uint8_t* data, size_t size, ReadContext& ctx) {
    GifSource src{data, size, 0};
    GifHolder h;
    int err = 0;
    h.gif = DGifOpen(&src, OnRead, &err);
    if (!h.gif) ctx.fail(GifMessage(err));
    GifFileType* gif = h.gif;
    auto check = [&](int rc) {
        if (rc == GIF_ERROR) ctx.fail(GifMessage(gif->Error));
    };

    int transparent = -1;
    for (;;) {
        GifRecordType record;
        check(DGifGetRecordType(gif, &record));
        if (record == TERMINATE_RECORD_TYPE) ctx.fail("the file holds no image");
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            check(DGifGetExtension(gif, &code, &ext));
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                transparent = (ext[1] & 1) ? ext[4] : -1;
            while (ext) check(DGifGetExtensionNext(gif, &ext));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;

        check(DGifGetImageDesc(gif));
        const GifImageDesc& d = gif->Image;
        const ColorMapObject* cmap = d.ColorMap ? d.ColorMap : gif->SColorMap;
        int64_t left = d.Left, top = d.Top;
        const int64_t iw = d.Width, ih = d.Height;
        ctx.checkSize(iw, ih);
        // The screen is widened when the image reaches beyond it; a screen too
        // large to show gives way to the image alone.
        int64_t sw = std::max<int64_t>(gif->SWidth, left + iw);
        int64_t sh = std::max<int64_t>(gif->SHeight, top + ih);
        if (sw > Bitmap::kMaxSide || sh > Bitmap::kMaxSide || sw * sh > Bitmap::kMaxPixels) {
            sw = iw, sh = ih;
            left = top = 0;
        }
        Bitmap bmp = ctx.makeBitmap(sw, sh, PixelFormat::Bgr24);
        bmp.fill(Rgb{255, 255, 255});

        ctx.colorMap.clear();
        if (cmap)
            for (int i = 0; i < cmap->ColorCount; ++i)
                ctx.colorMap.push_back(Rgb{cmap->Colors[i].Red, cmap->Colors[i].Green, cmap->Colors[i].Blue});
        ctx.bitsPerSample = cmap ? cmap->BitsPerPixel : 8;
        ctx.samplesPerPixel = 1;

        // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
        // every 4th from 2, every 2nd from 1.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        std::vector<GifPixelType> line(static_cast<size_t>(iw));
        int done = 0;
        for (int pass = 0; pass < (d.Interlace ? 4 : 1); ++pass) {
            const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
            for (int64_t y = start; y < ih; y += step) {
                check(DGifGetLine(gif, line.data(), int(iw)));
                uint8_t* out = bmp.row(int(top + y)) + 3 * size_t(left);
                for (int64_t x = 0; x < iw; ++x) {
                    const int v = line[size_t(x)];
                    if (v == transparent) continue;
                    Rgb c{uint8_t(v), uint8_t(v), uint8_t(v)};  // no colour map: grey levels
                    if (cmap) {
                        const GifColorType* e = v < cmap->ColorCount ? &cmap->Colors[v] : nullptr;
                        c = e ? Rgb{e->Red, e->Green, e->Blue} : Rgb{0, 0, 0};
                    }
                    out[3 * x] = c.b, out[3 * x + 1] = c.g, out[3 * x + 2] = c.r;
                }
                ctx.rows(++done, ih);
            }
        }
        return bmp;
    }
}

}  // namespace tovrin::readers
