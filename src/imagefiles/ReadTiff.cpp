// TIFF through libtiff (every codec the library was built with). The first
// image of the file is read. Bilevel images (1 bit, 1 sample, WhiteIsZero or
// BlackIsZero) stay 1-bit; everything else goes through libtiff's RGBA
// interface, with alpha composited on white.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "FrameReaders.h"
#include "ReaderUtil.h"

namespace tovrin::readers {

namespace {

// libtiff refuses any single allocation above this; corrupt strip or tile sizes
// then fail cleanly instead of reserving gigabytes.
constexpr tmsize_t kMaxSingleAlloc = tmsize_t(1) << 30;

struct TiffSource {
    const uint8_t* data;
    size_t size;
    uint64_t pos = 0;
    std::string error;
};

tmsize_t OnRead(thandle_t h, void* buf, tmsize_t n) {
    auto* s = static_cast<TiffSource*>(h);
    if (n <= 0 || s->pos >= s->size) return 0;
    const size_t k = std::min<uint64_t>(uint64_t(n), s->size - s->pos);
    std::memcpy(buf, s->data + s->pos, k);
    s->pos += k;
    return tmsize_t(k);
}

tmsize_t OnWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t OnSeek(thandle_t h, toff_t off, int whence) {
    auto* s = static_cast<TiffSource*>(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR) base = s->pos;
    else if (whence == SEEK_END) base = s->size;
    const uint64_t target = base + off;
    if (target < base && off < (uint64_t(1) << 63)) return toff_t(-1);  // overflow
    s->pos = target;
    return target;
}

int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t h) { return static_cast<TiffSource*>(h)->size; }

int OnMap(thandle_t h, void** base, toff_t* size) {
    auto* s = static_cast<TiffSource*>(h);
    *base = const_cast<uint8_t*>(s->data);
    *size = s->size;
    return 1;
}

void OnUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* s = static_cast<TiffSource*>(user);
    if (s->error.empty()) {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        s->error = module && *module ? std::string(module) + ": " + buf : buf;
    }
    return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// Opens the TIFF held in `src`, with libtiff's messages collected into it.
std::unique_ptr<TIFF, TiffCloser> OpenTiff(TiffSource& src, const ReadContext& ctx) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
    if (!opts) ctx.fail("cannot initialise libtiff");
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), OnError, &src);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), OnWarning, &src);
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts.get(), kMaxSingleAlloc);
    TIFF* tif = TIFFClientOpenExt(ctx.fileName.c_str(), "r", &src, OnRead, OnWrite, OnSeek, OnClose,
                                  OnSize, OnMap, OnUnmap, opts.get());
    return std::unique_ptr<TIFF, TiffCloser>(tif);
}

}  // namespace

int32_t CountTiffImages(const uint8_t* data, size_t size, ReadContext& ctx, int32_t limit) {
    TiffSource src{data, size, 0, {}};
    std::unique_ptr<TIFF, TiffCloser> tif = OpenTiff(src, ctx);
    if (!tif) ctx.fail(src.error.empty() ? std::string("not a readable TIFF file") : src.error);
    // libtiff walks the chain of directory offsets with its own loop detection
    // and directory cap; a chain that breaks off counts the directories before it.
    const tdir_t n = TIFFNumberOfDirectories(tif.get());
    return int32_t(std::clamp<uint64_t>(n, 1, uint64_t(std::max(limit, 1))));
}

Bitmap ReadTiff(const uint8_t* data, size_t size, ReadContext& ctx) {
    TiffSource src{data, size, 0, {}};
    auto failWith = [&](const char* fallback) {
        ctx.fail(src.error.empty() ? std::string(fallback) : src.error);
    };
    std::unique_ptr<TIFF, TiffCloser> tif = OpenTiff(src, ctx);
    if (!tif) failWith("not a readable TIFF file");
    TIFF* t = tif.get();
    if (ctx.frameIndex > 0 && !TIFFSetDirectory(t, tdir_t(ctx.frameIndex)))
        failWith(("the file holds no image " + std::to_string(ctx.frameIndex + 1)).c_str());

    uint32_t w = 0, h = 0;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h))
        failWith("image size missing");
    ctx.checkSize(w, h);
    uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    const bool havePhotometric = TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    float xres = 0, yres = 0;
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(t, TIFFTAG_YRESOLUTION, &yres) &&
        unit != RESUNIT_NONE) {
        const double f = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        auto dpi = [f](float v) { return v > 0 && v * f < 1e6 ? int32_t(v * f + 0.5) : 0; };
        ctx.dpiX = dpi(xres);
        ctx.dpiY = dpi(yres);
    }
    ctx.bitsPerSample = bps;
    ctx.samplesPerPixel = spp;
    ctx.colorMap.clear();
    uint16_t *cr = nullptr, *cg = nullptr, *cb = nullptr;
    if (photometric == PHOTOMETRIC_PALETTE && bps <= 8 && TIFFGetField(t, TIFFTAG_COLORMAP, &cr, &cg, &cb))
        for (uint32_t i = 0; i < (1u << bps); ++i)
            ctx.colorMap.push_back(Rgb{uint8_t(cr[i] >> 8), uint8_t(cg[i] >> 8), uint8_t(cb[i] >> 8)});

    // Without a photometric tag a 1-bit image is read as WhiteIsZero (the
    // TIFF 6.0 default for bilevel files).
    const bool bilevelPhotometric = !havePhotometric || photometric == PHOTOMETRIC_MINISWHITE ||
                                    photometric == PHOTOMETRIC_MINISBLACK;
    if (bps == 1 && spp == 1 && bilevelPhotometric) {
        Bitmap bmp = ctx.makeBitmap(w, h, PixelFormat::Mono1);
        const size_t rowBytes = (size_t(w) + 7) / 8;
        if (TIFFIsTiled(t)) {
            uint32_t tw = 0, th = 0;
            TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
            TIFFGetField(t, TIFFTAG_TILELENGTH, &th);
            const tmsize_t tileSize = TIFFTileSize(t);
            // Tile widths are multiples of 16, so tiles start on whole bytes.
            if (tw == 0 || th == 0 || tw % 8 || tileSize <= 0 || uint64_t(tileSize) < (uint64_t(tw) / 8) * th)
                failWith("invalid tile layout");
            std::vector<uint8_t> tile(static_cast<size_t>(tileSize));
            const size_t tileRow = tw / 8;
            for (uint32_t ty = 0; ty < h; ty += th) {
                for (uint32_t tx = 0; tx < w; tx += tw) {
                    if (TIFFReadTile(t, tile.data(), tx, ty, 0, 0) < 0) failWith("cannot decode tile");
                    const size_t n = std::min(tileRow, rowBytes - tx / 8);
                    for (uint32_t r = 0; r < th && ty + r < h; ++r)
                        std::memcpy(bmp.row(int(ty + r)) + tx / 8, tile.data() + r * tileRow, n);
                }
                ctx.rows(std::min<uint64_t>(uint64_t(ty) + th, h), h);
            }
        } else {
            const tmsize_t lineSize = TIFFScanlineSize(t);
            if (lineSize <= 0 || size_t(lineSize) < rowBytes) failWith("invalid scan line size");
            std::vector<uint8_t> line(static_cast<size_t>(lineSize));
            for (uint32_t y = 0; y < h; ++y) {
                if (TIFFReadScanline(t, line.data(), y, 0) < 0) failWith("cannot decode scan line");
                std::memcpy(bmp.row(int(y)), line.data(), rowBytes);
                ctx.rows(y + 1, h);
            }
        }
        // The bitmap's set bits show white.
        const bool invert = photometric != PHOTOMETRIC_MINISBLACK;
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* d = bmp.row(int(y));
            if (invert)
                for (size_t i = 0; i < rowBytes; ++i) d[i] = uint8_t(~d[i]);
            if (w & 7) d[rowBytes - 1] &= uint8_t(0xFF00 >> (w & 7));
        }
        return bmp;
    }

    char message[1024] = "";
    if (!TIFFRGBAImageOK(t, message)) ctx.fail(message[0] ? message : "unsupported TIFF layout");
    std::vector<uint32_t> raster(size_t(w) * h);
    ctx.report(10);
    if (!TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 1))
        failWith("cannot decode image");
    ctx.report(90);
    Bitmap bmp = ctx.makeBitmap(w, h, PixelFormat::Bgr24);
    // The RGBA interface returns associated (premultiplied) alpha, so the white
    // background adds (255 - alpha) to each channel.
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* d = bmp.row(int(y));
        const uint32_t* s = raster.data() + size_t(y) * w;
        for (uint32_t x = 0; x < w; ++x) {
            const unsigned back = 255 - TIFFGetA(s[x]);
            auto over = [back](unsigned c) { return uint8_t(std::min(255u, c + back)); };
            d[3 * x] = over(TIFFGetB(s[x]));
            d[3 * x + 1] = over(TIFFGetG(s[x]));
            d[3 * x + 2] = over(TIFFGetR(s[x]));
        }
    }
    return bmp;
}

}  // namespace tovrin::readers
