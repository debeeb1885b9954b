// GIF89a writer: one image with a global colour table, a graphic control
// extension and the image data from the installed encoder.

#include <algorithm>
#include <string>
#include <vector>

#include "ColorReduce.h"
#include "GifCoder.h"
#include "Writers.h"

namespace tovrin {

namespace {

int nearestBlackOrWhite(Rgb c) {
    const int toBlack = c.r * c.r + c.g * c.g + c.b * c.b;
    const int dr = 255 - c.r, dg = 255 - c.g, db = 255 - c.b;
    const int toWhite = dr * dr + dg * dg + db * db;
    return toWhite < toBlack ? 1 : 0;
}

}  // namespace

void WriteGifStream(ByteSink& out, const Bitmap& bmp, TIOParamsVals& params, const ProgressFn& progress) {
    auto report = [&](int percent) {
        if (progress) progress(percent);
    };
    report(0);
    if (bmp.format() == PixelFormat::None) return;

    const int width = bmp.width();
    const int height = bmp.height();
    std::vector<uint8_t> pixels;
    std::vector<Rgb> table;
    int bits;
    int background;
    int transparent;
    // GIF tables hold 2 to 256 colours.
    if (params.BitsPerSample <= 1) {
        bits = 1;
        // A fixed black-and-white table: the darker of two colours shows black.
        table = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
        if (bmp.format() == PixelFormat::Mono1) {
            pixels.resize(size_t(width) * size_t(height));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = bmp.bit(x, y) ? 1 : 0;
        } else {
            pixels = ReduceTo1Bit(bmp).indices;
        }
        background = nearestBlackOrWhite(params.GIF_Background);
        transparent = nearestBlackOrWhite(params.GIF_TranspColor);
    } else {
        bits = std::min<int>(params.BitsPerSample, 8);
        ReducedImage reduced = bmp.format() == PixelFormat::Mono1 ? ReduceColors(bmp.toBgr24(), 1 << bits)
                                                                  : ReduceColors(bmp, 1 << bits);
        table = reduced.palette;
        background = reduced.nearest(params.GIF_Background);
        transparent = reduced.nearest(params.GIF_TranspColor);
        pixels = std::move(reduced.indices);
    }
    table.resize(size_t(1) << bits, Rgb{0, 0, 0});
    params.ColorMap = table;

    const uint16_t left = uint16_t(params.GIF_XPos);
    const uint16_t top = uint16_t(params.GIF_YPos);

    // Header and logical screen descriptor. The screen covers the image, also
    // when the image is placed away from the origin.
    std::string version = params.GIF_Version.substr(0, 6);
    if (version.size() < 6) version = "GIF89a";
    out.putString(version);
    out.putLE16(uint16_t(std::min(65535, std::max(width, left + width))));
    out.putLE16(uint16_t(std::min(65535, std::max(height, top + height))));
    out.put8(uint8_t(0x80 | (bits - 1) << 4 | (bits - 1)));
    out.put8(uint8_t(background));
    out.put8(0);
    for (const Rgb& c : table) {
        out.put8(c.r);
        out.put8(c.g);
        out.put8(c.b);
    }
    report(30);
    if (out.failed()) return;

    // Graphic control extension: disposal "restore to background", optional
    // transparent index, delay in hundredths of a second.
    out.put8(0x21);
    out.put8(0xF9);
    out.put8(4);
    out.put8(uint8_t(0x08 | (params.GIF_Transparent ? 1 : 0)));
    out.putLE16(uint16_t(params.GIF_DelayTime));
    out.put8(uint8_t(transparent));
    out.put8(0);

    // Image descriptor, no local colour table.
    out.put8(0x2C);
    out.putLE16(left);
    out.putLE16(top);
    out.putLE16(uint16_t(width));
    out.putLE16(uint16_t(height));
    out.put8(params.GIF_Interlaced ? 0x40 : 0x00);
    report(70);
    if (out.failed()) return;

    const GifEncoderFn encoder = DefGIF_LZWCOMPFUNC.load();
    if (!encoder) {
        // Without an encoder the stream cannot be completed: fail the sink so
        // that no truncated file replaces anything.
        out.setFailed();
        return;
    }
    encoder(out, height, width, bits, pixels.data(), params.GIF_Interlaced);
    if (out.failed()) return;

    out.put8(0x3B);
    report(100);
}

}  // namespace tovrin
