// The images of a GIF after the first: counting them and playing the animation
// frame by frame through giflib, streaming (never the whole file's rasters at once).

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "FrameReaders.h"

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

// Closes the decoder on every path out. giflib keeps a small record per image
// read (and a copy of its local colour map) until the file is closed, which the
// callers' image limit keeps bounded.
class GifFile {
public:
    GifFile(GifSource& src, ReadContext& ctx) : ctx_(ctx) {
        int err = 0;
        gif_ = DGifOpen(&src, OnRead, &err);
        if (!gif_) ctx.fail(Message(err));
    }
    ~GifFile() {
        int err = 0;
        DGifCloseFile(gif_, &err);
    }
    GifFile(const GifFile&) = delete;
    GifFile& operator=(const GifFile&) = delete;

    GifFileType* operator->() const { return gif_; }
    GifFileType* get() const { return gif_; }
    void check(int rc) const {
        if (rc == GIF_ERROR) ctx_.fail(Message(gif_->Error));
    }
    static std::string Message(int code) {
        const char* s = GifErrorString(code);
        return s ? s : "GIF decoding error " + std::to_string(code);
    }

private:
    GifFileType* gif_ = nullptr;
    ReadContext& ctx_;
};

// Graphic Control Extension: the disposal method and the transparent index of
// the image that follows it (GIF89a, section 23).
struct GraphicControl {
    int disposal = 0;
    int transparent = -1;
};

enum Disposal { kKeep = 1, kToBackground = 2, kToPrevious = 3 };

struct Rect {
    int64_t left = 0, top = 0, width = 0, height = 0;
};

const Rgb kWhite{255, 255, 255};

void FillRect(Bitmap& bmp, const Rect& r) {
    const int64_t x0 = std::max<int64_t>(r.left, 0),
                  x1 = std::min<int64_t>(r.left + r.width, bmp.width());
    const int64_t y0 = std::max<int64_t>(r.top, 0),
                  y1 = std::min<int64_t>(r.top + r.height, bmp.height());
    for (int64_t y = y0; y < y1; ++y)
        if (x1 > x0) std::memset(bmp.row(int(y)) + 3 * x0, 0xFF, size_t(x1 - x0) * 3);
}

}  // namespace

int32_t CountGifImages(const uint8_t* data, size_t size, ReadContext& ctx, int32_t limit) {
    GifSource src{data, size, 0};
    GifFile gif(src, ctx);
    int32_t count = 0;
    // Only the record structure is walked; the compressed pixel blocks are skipped.
    while (count < limit) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) break;
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) break;
            bool ok = true;
            while (ext && ok) ok = DGifGetExtensionNext(gif.get(), &ext) != GIF_ERROR;
            if (!ok) break;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) break;
        ++count;
        int codeSize = 0;
        GifByteType* block = nullptr;
        bool ok = DGifGetCode(gif.get(), &codeSize, &block) != GIF_ERROR;
        while (block && ok) ok = DGifGetCodeNext(gif.get(), &block) != GIF_ERROR;
        if (!ok) break;
    }
    if (count == 0) ctx.fail("the file holds no image");
    return count;
}

int32_t DecodeGifFrames(const uint8_t* data, size_t size, ReadContext& ctx, int32_t first,
                        int32_t limit, const GifFrameFn& onFrame) {
    GifSource src{data, size, 0};
    GifFile gif(src, ctx);

    Bitmap canvas, previous;
    // False when the logical screen is too large to show: each frame is then
    // its own image alone (as the first-image reader does).
    bool compose = true;
    Rect last;
    int lastDisposal = 0;
    GraphicControl control;
    int32_t index = 0, delivered = 0;

    while (index < limit) {
        GifRecordType record;
        gif.check(DGifGetRecordType(gif.get(), &record));
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            gif.check(DGifGetExtension(gif.get(), &code, &ext));
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                control.disposal = (ext[1] >> 2) & 7;
                control.transparent = (ext[1] & 1) ? ext[4] : -1;
            }
            while (ext) gif.check(DGifGetExtensionNext(gif.get(), &ext));
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;

        gif.check(DGifGetImageDesc(gif.get()));
        const GifImageDesc& d = gif->Image;
        const ColorMapObject* cmap = d.ColorMap ? d.ColorMap : gif->SColorMap;
        Rect r{d.Left, d.Top, d.Width, d.Height};
        ctx.checkSize(r.width, r.height);

        if (index == 0) {
            // The screen is widened to hold the first image, as the first-image
            // reader does, so frame 0 is exactly what that reader returns.
            const int64_t sw = std::max<int64_t>(gif->SWidth, r.left + r.width);
            const int64_t sh = std::max<int64_t>(gif->SHeight, r.top + r.height);
            compose =
                sw <= Bitmap::kMaxSide && sh <= Bitmap::kMaxSide && sw * sh <= Bitmap::kMaxPixels;
            canvas = compose ? ctx.makeBitmap(sw, sh, PixelFormat::Bgr24)
                             : ctx.makeBitmap(r.width, r.height, PixelFormat::Bgr24);
            canvas.fill(kWhite);
        } else if (!compose) {
            canvas = ctx.makeBitmap(r.width, r.height, PixelFormat::Bgr24);
            canvas.fill(kWhite);
        } else if (lastDisposal == kToBackground) {
            // Transparent background: the area goes back to the white paper.
            FillRect(canvas, last);
        } else if (lastDisposal == kToPrevious && !previous.empty()) {
            canvas = previous;
        }
        if (!compose) r.left = r.top = 0;
        if (compose && control.disposal == kToPrevious) previous = canvas;

        ctx.colorMap.clear();
        if (cmap)
            for (int i = 0; i < cmap->ColorCount; ++i)
                ctx.colorMap.push_back(
                    Rgb{cmap->Colors[i].Red, cmap->Colors[i].Green, cmap->Colors[i].Blue});
        ctx.bitsPerSample = cmap ? cmap->BitsPerPixel : 8;
        ctx.samplesPerPixel = 1;

        // Interlaced rows come in four passes: every 8th from 0, every 8th from 4,
        // every 4th from 2, every 2nd from 1.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        std::vector<GifPixelType> line(static_cast<size_t>(r.width));
        const int64_t visible = std::clamp<int64_t>(canvas.width() - r.left, 0, r.width);
        for (int pass = 0; pass < (d.Interlace ? 4 : 1); ++pass) {
            const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
            for (int64_t y = start; y < r.height; y += step) {
                gif.check(DGifGetLine(gif.get(), line.data(), int(r.width)));
                if (r.top + y >= canvas.height()) continue;
                uint8_t* out = canvas.row(int(r.top + y)) + 3 * size_t(r.left);
                for (int64_t x = 0; x < visible; ++x) {
                    const int v = line[size_t(x)];
                    if (v == control.transparent) continue;
                    Rgb c{uint8_t(v), uint8_t(v), uint8_t(v)};  // no colour map: grey levels
                    if (cmap) {
                        const GifColorType* e = v < cmap->ColorCount ? &cmap->Colors[v] : nullptr;
                        c = e ? Rgb{e->Red, e->Green, e->Blue} : Rgb{0, 0, 0};
                    }
                    out[3 * x] = c.b, out[3 * x + 1] = c.g, out[3 * x + 2] = c.r;
                }
            }
        }
        ctx.report(int(std::min<int64_t>(100, int64_t(index + 1) * 100 / (int64_t(first) + 1))));

        if (index >= first) {
            ++delivered;
            if (!onFrame(index, canvas, ctx)) break;
        }
        last = r;
        lastDisposal = control.disposal;
        control = GraphicControl{};
        ++index;
    }
    return delivered;
}

}  // namespace tovrin::readers
