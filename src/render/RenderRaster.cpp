// The picture of a raster file, stretched onto the rendered bitmap.
#include "RenderDrawing.h"

namespace tovrin::render {

// Nearest-neighbour stretch: target pixel (x, y) takes the source pixel whose
// area holds the target pixel's centre.
void StretchSourceImage(const Bitmap& source, Bitmap& target) {
    if (target.empty()) return;
    if (source.empty()) {
        target.fill(Rgb{255, 255, 255});
        return;
    }
    const Bitmap src = source.toBgr24();
    const int64_t sw = src.width(), sh = src.height(), tw = target.width(), th = target.height();
    for (int64_t y = 0; y < th; ++y) {
        const int64_t sy = std::min(sh - 1, (2 * y + 1) * sh / (2 * th));
        const uint8_t* in = src.row(int(sy));
        uint8_t* out = target.row(int(y));
        for (int64_t x = 0; x < tw; ++x) {
            const int64_t sx = std::min(sw - 1, (2 * x + 1) * sw / (2 * tw));
            out[x * 3] = in[sx * 3];
            out[x * 3 + 1] = in[sx * 3 + 1];
            out[x * 3 + 2] = in[sx * 3 + 2];
        }
    }
}

}  // namespace tovrin::render
