// PNG through libpng. 1-bit greyscale without transparency stays 1-bit;
// everything else becomes 8-bit RGB, with any alpha (alpha channel or tRNS)
// composited on white. No gamma correction is applied.

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

struct PngState {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    char message[200] = "";
};

void OnError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(st->message, sizeof st->message, "%s", msg ? msg : "libpng error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, png_size_t n) {
    auto* st = static_cast<PngState*>(png_get_io_ptr(png));
    if (n > st->size - st->pos) png_error(png, "unexpected end of data");
    std::memcpy(out, st->data + st->pos, n);
    st->pos += n;
}

struct PngHolder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngHolder() { png_destroy_read_struct(&png, &info, nullptr); }
};

// The libpng calls; a libpng error longjmps back here and returns false. The
// objects that outlive it belong to the caller, so nothing with a destructor
// is skipped by the jump.
bool DecodePng(PngHolder& h, PngState& st, ReadContext& ctx, Bitmap& bmp, std::vector<uint8_t>& rgba) {
    if (setjmp(png_jmpbuf(h.png))) return false;

    png_set_read_fn(h.png, &st, OnRead);
    png_set_user_limits(h.png, Bitmap::kMaxSide, Bitmap::kMaxSide);
    png_read_info(h.png, h.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(h.png, h.info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    ctx.checkSize(width, height);

    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(h.png, h.info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        ctx.dpiX = DpiFromPixelsPerMetre(resX);
        ctx.dpiY = DpiFromPixelsPerMetre(resY);
    }
    ctx.bitsPerSample = depth;
    ctx.samplesPerPixel = png_get_channels(h.png, h.info);
    ctx.colorMap.clear();
    png_colorp plte = nullptr;
    int plteCount = 0;
    if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(h.png, h.info, &plte, &plteCount))
        for (int i = 0; i < plteCount; ++i)
            ctx.colorMap.push_back(Rgb{plte[i].red, plte[i].green, plte[i].blue});

    const int passes = png_set_interlace_handling(h.png);
    const bool mono = colourType == PNG_COLOR_TYPE_GRAY && depth == 1 &&
                      !png_get_valid(h.png, h.info, PNG_INFO_tRNS);
    if (mono) {
        // 0 is black, as in the bitmap's default mono palette. Interlaced
        // passes are combined into the bitmap's rows by libpng.
        png_read_update_info(h.png, h.info);
        bmp = ctx.makeBitmap(width, height, PixelFormat::Mono1);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(h.png, bmp.row(int(y)), nullptr);
                ctx.rows(int64_t(pass) * height + y + 1, int64_t(passes) * height);
            }
        const int w = int(width);
        if (w & 7)
            for (int y = 0; y < int(height); ++y) bmp.row(y)[(w - 1) / 8] &= uint8_t(0xFF00 >> (w & 7));
    } else if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(h.png, h.info, PNG_INFO_tRNS)) {
        // Opaque: libpng delivers blue, green, red rows straight into the bitmap.
        png_set_expand(h.png);  // palette to RGB, low grey depths to 8
        png_set_scale_16(h.png);
        png_set_gray_to_rgb(h.png);
        png_set_bgr(h.png);
        png_read_update_info(h.png, h.info);
        if (png_get_rowbytes(h.png, h.info) != size_t(width) * 3) png_error(h.png, "unexpected row format");
        bmp = ctx.makeBitmap(width, height, PixelFormat::Bgr24);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(h.png, bmp.row(int(y)), nullptr);
                ctx.rows(int64_t(pass) * height + y + 1, int64_t(passes) * height);
            }
    } else {
        png_set_expand(h.png);  // palette to RGB, low grey depths to 8, tRNS to alpha
        png_set_scale_16(h.png);
        png_set_gray_to_rgb(h.png);
        png_set_add_alpha(h.png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(h.png, h.info);
        if (png_get_rowbytes(h.png, h.info) != size_t(width) * 4) png_error(h.png, "unexpected row format");
        bmp = ctx.makeBitmap(width, height, PixelFormat::Bgr24);
        // An interlaced image needs all its rows at once; others go row by row.
        const size_t rowBytes = size_t(width) * 4;
        rgba.resize(passes > 1 ? rowBytes * height : rowBytes);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y) {
                uint8_t* src = rgba.data() + (passes > 1 ? rowBytes * y : 0);
                png_read_row(h.png, src, nullptr);
                if (pass == passes - 1) {
                    uint8_t* d = bmp.row(int(y));
                    for (png_uint_32 x = 0; x < width; ++x) {
                        const uint8_t* p = src + 4 * x;
                        const unsigned a = p[3];
                        auto over = [a](unsigned c) {
                            return uint8_t((c * a + 255 * (255 - a) + 127) / 255);
                        };
                        d[3 * x] = over(p[2]);
                        d[3 * x + 1] = over(p[1]);
                        d[3 * x + 2] = over(p[0]);
                    }
                }
                ctx.rows(int64_t(pass) * height + y + 1, int64_t(passes) * height);
            }
    }
    return true;
}

}  // namespace

Bitmap ReadPng(const uint8_t* data, size_t size, ReadContext& ctx) {
    PngState st{data, size, 0, ""};
    PngHolder h;
    h.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &st, OnError, OnWarning);
    if (!h.png) ctx.fail("cannot initialise libpng");
    h.info = png_create_info_struct(h.png);
    if (!h.info) ctx.fail("cannot initialise libpng");
    Bitmap bmp;
    std::vector<uint8_t> rgba;
    // Rows after the image (up to IEND) are not needed, so a file cut short
    // after its pixels still shows.
    if (!DecodePng(h, st, ctx, bmp, rgba)) ctx.fail(st.message);
    return bmp;
}

}  // namespace tovrin::readers
