#pragma once
// The picture type shared by the whole system: the renderer paints into it,
// the writers save it, the readers fill it and the view shows it.

#include <cstddef>
#include <cstdint>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovrin {

// A 24-bit colour.
struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

enum class PixelFormat : uint8_t {
    None,   // empty bitmap
    Mono1,  // 1 bit per pixel, most significant bit first; a set bit shows monoPalette[1]
    Bgr24,  // 3 bytes per pixel in the order blue, green, red
};

// Raised by anything that cannot allocate or address a bitmap.
class BitmapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Bitmap {
public:
    // Guards against hostile sizes from files: a side above kMaxSide or more
    // than kMaxPixels pixels in all is refused before anything is allocated.
    static constexpr int kMaxSide = 65535;
    static constexpr int64_t kMaxPixels = int64_t(1) << 30;

    Bitmap() = default;
    // A new bitmap, all bytes zero (black for 24 bits, monoPalette[0] for 1 bit).
    // Throws BitmapError for a negative or too large size.
    Bitmap(int width, int height, PixelFormat format);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    int bitsPerPixel() const;
    // Bytes from one row to the next: the row's bytes rounded up to a multiple of 4,
    // so the data can be wrapped by display code without a copy.
    size_t stride() const { return stride_; }

    uint8_t* row(int y) { return data_.data() + size_t(y) * stride_; }
    const uint8_t* row(int y) const { return data_.data() + size_t(y) * stride_; }
    uint8_t* data() { return data_.data(); }
    const uint8_t* data() const { return data_.data(); }
    size_t sizeBytes() const { return data_.size(); }

    // Pixel access for either format (slow path; hot loops use row()).
    Rgb pixel(int x, int y) const;
    // 24-bit: stores the colour. 1-bit: sets the bit when the colour is nearer to
    // monoPalette[1] than to monoPalette[0].
    void setPixel(int x, int y, Rgb c);
    bool bit(int x, int y) const { return (row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
    void setBit(int x, int y, bool on);

    // Fills every pixel (24-bit) or every bit nearest to c (1-bit).
    void fill(Rgb c);
    // A 24-bit copy (the bitmap itself when it already is 24-bit).
    Bitmap toBgr24() const;

    bool operator==(const Bitmap& o) const;

    // The two colours of a 1-bit bitmap; black and white unless a reader or a
    // reduction sets others.
    std::array<Rgb, 2> monoPalette{Rgb{0, 0, 0}, Rgb{255, 255, 255}};

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::None;
    size_t stride_ = 0;
    std::vector<uint8_t> data_;
};

}  // namespace tovrin
