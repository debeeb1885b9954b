// PNG writer through libpng. libpng reports errors by longjmp to the jump
// buffer of its write struct; the one function that calls libpng sets it and
// holds no C++ objects, and everything it needs is prepared beforehand.

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

#include "ColorReduce.h"
#include "ImageIOError.h"
#include "Writers.h"

namespace tovrin {

namespace {

struct PngState {
    ByteSink* out;
    char message[256];
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp msg) {
    auto* st = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(st->message, sizeof st->message, "%s", msg);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void WriteData(png_structp png, png_bytep data, size_t size) {
    auto* st = static_cast<PngState*>(png_get_io_ptr(png));
    st->out->write(data, size);
    if (st->out->failed()) png_error(png, "write error");
}

void FlushData(png_structp) {}

enum class PngKind { Grey1, Palette, Rgb };

// Everything the libpng calls need, in plain form.
struct Job {
    PngKind kind;
    int width, height;
    const uint8_t* pixels;  // first row
    size_t stride;          // bytes from one row to the next
    const png_color* palette;
    int paletteSize;
    int backgroundIndex;    // palette images
    Rgb background;         // RGB images
    const TIOParamsVals* params;
    const ProgressFn* progress;
};

// Pixels per metre from dots per inch, rounded to nearest with ties to even.
png_uint_32 PixelsPerMetre(int32_t dpi) { return png_uint_32(std::nearbyint(double(dpi) * 100.0 / 2.54)); }

int FilterFlag(TIOPNGFilter f) {
    switch (f) {
    case ioPNG_FILTER_SUB: return PNG_FILTER_SUB;
    case ioPNG_FILTER_PAETH: return PNG_FILTER_PAETH;
    default: return PNG_FILTER_NONE;
    }
}

// Returns false with the state's message set when libpng failed.
bool Encode(png_structp png, png_infop info, const Job& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    const TIOParamsVals& p = *job.params;
    const int colorType = job.kind == PngKind::Grey1     ? PNG_COLOR_TYPE_GRAY
                          : job.kind == PngKind::Palette ? PNG_COLOR_TYPE_PALETTE
                                                         : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(job.width), png_uint_32(job.height), job.kind == PngKind::Grey1 ? 1 : 8,
                 colorType, p.PNG_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.kind == PngKind::Palette) {
        png_set_PLTE(png, info, job.palette, job.paletteSize);
        png_color_16 bg{};
        bg.index = png_byte(job.backgroundIndex);
        png_set_bKGD(png, info, &bg);
    } else if (job.kind == PngKind::Rgb) {
        png_color_16 bg{};
        bg.red = job.background.r;
        bg.green = job.background.g;
        bg.blue = job.background.b;
        png_set_bKGD(png, info, &bg);
    }
    // A resolution of 0 means none is known; pHYs cannot say that, so leave it out.
    if (p.DpiX > 0 && p.DpiY > 0)
        png_set_pHYs(png, info, PixelsPerMetre(p.DpiX), PixelsPerMetre(p.DpiY), PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterFlag(p.PNG_Filter));
    png_set_compression_level(png, std::clamp(p.PNG_Compression, 0, 9));
    png_write_info(png, info);
    if (job.kind == PngKind::Rgb) png_set_bgr(png);  // the bitmap's rows are blue, green, red

    const int passes = png_set_interlace_handling(png);
    PercentProgress prog(*job.progress, int64_t(passes) * job.height);
    prog.step(0);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < job.height; ++y) {
            png_write_row(png, job.pixels + size_t(y) * job.stride);
            prog.step(int64_t(pass) * job.height + y + 1);
        }
    png_write_end(png, info);
    return true;
}

}  // namespace

void WritePngStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress) {
    const int w = bmp.width(), h = bmp.height();
    Job job{};
    job.width = w;
    job.height = h;
    job.params = &params;
    job.progress = &progress;

    // Pixel rows in the form libpng takes them, prepared before libpng runs.
    std::vector<uint8_t> pixels;
    std::vector<png_color> palette;
    Bitmap wide;
    if (params.BitsPerSample == 1) {
        // 1-bit grey: 0 black, 1 white. The reduction puts the darker colour at
        // index 0, except that a 1-bit bitmap keeps its bits; flip those when its
        // set bit shows the darker colour.
        job.kind = PngKind::Grey1;
        const ReducedImage mono = ReduceTo1Bit(bmp);
        const auto grey = [](Rgb c) { return 21 * c.r + 71 * c.g + 7 * c.b; };
        const uint8_t whiteIndex =
            bmp.format() == PixelFormat::Mono1 && grey(bmp.monoPalette[1]) < grey(bmp.monoPalette[0]) ? 0 : 1;
        job.stride = (size_t(w) + 7) / 8;
        pixels.assign(job.stride * size_t(h), 0);
        for (int y = 0; y < h; ++y) {
            uint8_t* d = pixels.data() + size_t(y) * job.stride;
            for (int x = 0; x < w; ++x)
                if (mono.at(x, y) == whiteIndex) d[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
        job.pixels = pixels.data();
    } else if (params.SamplesPerPixel == 1) {
        // Palette: the background first, then the reduced colours, so every
        // pixel's index is its reduced colour's index plus 1.
        job.kind = PngKind::Palette;
        const int bits = params.BitsPerSample;
        const int colours = bits >= 8 ? 255 : std::max(2, 1 << std::max(bits, 1));
        ReducedImage reduced = ReduceColors(bmp, colours);
        if (reduced.palette.empty() || reduced.palette.size() > 255)
            throw ImageIOError("PNG: colour reduction gave " + std::to_string(reduced.palette.size()) + " colours");
        palette.push_back(png_color{params.PNG_Background.r, params.PNG_Background.g, params.PNG_Background.b});
        for (Rgb c : reduced.palette) palette.push_back(png_color{c.r, c.g, c.b});
        for (uint8_t& i : reduced.indices) ++i;
        pixels = std::move(reduced.indices);
        job.pixels = pixels.data();
        job.stride = size_t(w);
        job.palette = palette.data();
        job.paletteSize = int(palette.size());
        job.backgroundIndex = reduced.nearest(params.PNG_Background) + 1;
        // Palette writers leave the palette they wrote in the set.
        params.ColorMap.clear();
        params.ColorMap.push_back(params.PNG_Background);
        params.ColorMap.insert(params.ColorMap.end(), reduced.palette.begin(), reduced.palette.end());
    } else {
        job.kind = PngKind::Rgb;
        const Bitmap* src = &bmp;
        if (bmp.format() == PixelFormat::Mono1) {
            wide = bmp.toBgr24();
            src = &wide;
        }
        job.pixels = src->data();
        job.stride = src->stride();
        job.background = params.PNG_Background;
    }

    PngState state{&out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    if (!png) throw ImageIOError("PNG: cannot start the encoder");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw ImageIOError("PNG: cannot start the encoder");
    }
    png_set_write_fn(png, &state, WriteData, FlushData);
    const bool ok = Encode(png, info, job);
    png_destroy_write_struct(&png, &info);
    if (!ok && !out.failed()) throw ImageIOError(std::string("PNG: ") + state.message);
}

}  // namespace tovrin
