#include "Bitmap.h"

#include <cstring>

namespace tovrin {

namespace {
int colourDistance(Rgb a, Rgb b) {
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}
}  // namespace

Bitmap::Bitmap(int width, int height, PixelFormat format) {
    if (width < 0 || height < 0)
        throw BitmapError("Invalid bitmap size " + std::to_string(width) + " x " +
                          std::to_string(height));
    if (width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels)
        throw BitmapError("Bitmap too large: " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels");
    if (format == PixelFormat::None && (width || height))
        throw BitmapError("Bitmap without a pixel format");
    width_ = width;
    height_ = height;
    format_ = format;
    const size_t rowBits = size_t(width) * (format == PixelFormat::Mono1 ? 1 : 24);
    stride_ = ((rowBits + 31) / 32) * 4;
    data_.assign(stride_ * size_t(height), 0);
}

int Bitmap::bitsPerPixel() const {
    switch (format_) {
    case PixelFormat::Mono1: return 1;
    case PixelFormat::Bgr24: return 24;
    default: return 0;
    }
}

Rgb Bitmap::pixel(int x, int y) const {
    if (format_ == PixelFormat::Mono1) return monoPalette[bit(x, y) ? 1 : 0];
    const uint8_t* p = row(y) + size_t(x) * 3;
    return Rgb{p[2], p[1], p[0]};
}

void Bitmap::setPixel(int x, int y, Rgb c) {
    if (format_ == PixelFormat::Mono1) {
        setBit(x, y, colourDistance(c, monoPalette[1]) < colourDistance(c, monoPalette[0]));
        return;
    }
    uint8_t* p = row(y) + size_t(x) * 3;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

void Bitmap::setBit(int x, int y, bool on) {
    uint8_t& byte = row(y)[x >> 3];
    const uint8_t mask = uint8_t(0x80 >> (x & 7));
    byte = on ? (byte | mask) : (byte & ~mask);
}

void Bitmap::fill(Rgb c) {
    if (empty()) return;
    if (format_ == PixelFormat::Mono1) {
        const bool on = colourDistance(c, monoPalette[1]) < colourDistance(c, monoPalette[0]);
        std::memset(data_.data(), on ? 0xFF : 0x00, data_.size());
        return;
    }
    uint8_t* r0 = row(0);
    for (int x = 0; x < width_; ++x) {
        r0[3 * x] = c.b;
        r0[3 * x + 1] = c.g;
        r0[3 * x + 2] = c.r;
    }
    for (int y = 1; y < height_; ++y) std::memcpy(row(y), r0, stride_);
}

Bitmap Bitmap::toBgr24() const {
    if (format_ != PixelFormat::Mono1) return *this;
    Bitmap out(width_, height_, PixelFormat::Bgr24);
    for (int y = 0; y < height_; ++y) {
        uint8_t* d = out.row(y);
        for (int x = 0; x < width_; ++x) {
            const Rgb c = monoPalette[bit(x, y) ? 1 : 0];
            d[3 * x] = c.b;
            d[3 * x + 1] = c.g;
            d[3 * x + 2] = c.r;
        }
    }
    return out;
}

bool Bitmap::operator==(const Bitmap& o) const {
    if (width_ != o.width_ || height_ != o.height_ || format_ != o.format_) return false;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (pixel(x, y) != o.pixel(x, y)) return false;
    return true;
}

}  // namespace tovrin
