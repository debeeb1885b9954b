#pragma once
// Shared plumbing of the raster readers: the read context (file name for
// messages, progress, the values a reader reports) and a bounds-checked byte
// reader. Internal to the image files component.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "IOParams.h"
#include "ImageIO.h"
#include "ImageIOError.h"

namespace tovrin::readers {

// What one read collects besides the bitmap; copied into the parameter set only
// when the whole read succeeded.
struct ReadContext {
    std::string fileName;
    const ProgressFn* progress = nullptr;

    // Which image of a multi-image file (TIFF directory) to read; 0 is the first.
    int32_t frameIndex = 0;

    int32_t fileType = ftNone;
    int32_t dpiX = 0, dpiY = 0;  // 0: the file states no resolution
    int32_t bitsPerSample = 8;
    int32_t samplesPerPixel = 3;
    std::vector<Rgb> colorMap;

    // Throws ImageIOError "Cannot read file <name>: <what>".
    [[noreturn]] void fail(const std::string& what) const;

    // Reports a percentage, only when it changed.
    void report(int percent);
    // Progress for row `done` of `total`, mapped into [from, to].
    void rows(int64_t done, int64_t total, int from = 0, int to = 100);

    // Checks the size against the bitmap limits (before anything is allocated)
    // and allocates; failures become ImageIOError naming the file.
    Bitmap makeBitmap(int64_t width, int64_t height, PixelFormat format) const;
    // The same check alone, for readers that need scratch memory first.
    void checkSize(int64_t width, int64_t height) const;

private:
    int lastPercent_ = -1;
};

// A bounds-checked reader over bytes in memory; every read checks what remains
// and fails with the offset.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size, const ReadContext& ctx)
        : data_(data), size_(size), ctx_(ctx) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }

    void need(size_t n) const {
        if (n > remaining()) truncated();
    }
    void seek(size_t p) {
        if (p > size_) truncated();
        pos_ = p;
    }
    void skip(size_t n) {
        need(n);
        pos_ += n;
    }
    const uint8_t* take(size_t n) {
        need(n);
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    uint8_t u8() {
        need(1);
        return data_[pos_++];
    }
    uint16_t le16() {
        const uint8_t* p = take(2);
        return uint16_t(p[0] | (p[1] << 8));
    }
    uint32_t le32() {
        const uint8_t* p = take(4);
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
               (uint32_t(p[3]) << 24);
    }
    int32_t sle32() { return int32_t(le32()); }
    uint16_t be16() {
        const uint8_t* p = take(2);
        return uint16_t((p[0] << 8) | p[1]);
    }
    uint32_t be32() {
        const uint8_t* p = take(4);
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
               uint32_t(p[3]);
    }

    [[noreturn]] void truncated() const;

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    const ReadContext& ctx_;
};

// Resolution in pixels per metre (BMP, PNG) to whole dots per inch.
int32_t DpiFromPixelsPerMetre(double ppm);

// Every reader takes the whole file in memory and fills the context.
Bitmap ReadBmp(const uint8_t* data, size_t size, ReadContext& ctx);
Bitmap ReadPcx(const uint8_t* data, size_t size, ReadContext& ctx);
Bitmap ReadTga(const uint8_t* data, size_t size, ReadContext& ctx);
Bitmap ReadPnm(const uint8_t* data, size_t size, ReadContext& ctx);
Bitmap ReadIco(const uint8_t* data, size_t size, ReadContext& ctx);
Bitmap ReadTiff(const uint8_t* data, size_t size, ReadContext& ctx);
Bitmap ReadJpeg(const uint8_t* data, size_t size, ReadContext& ctx);
Bitmap ReadPng(const uint8_t* data, size_t size, ReadContext& ctx);
Bitmap ReadGif(const uint8_t* data, size_t size, ReadContext& ctx);

// Decodes a device-independent bitmap that starts at its info header (the BMP
// reader after the file header, and icon entries). For icons the height counts
// the AND mask too, the mask is applied and the result is always 24-bit.
// pixelOffset: where the pixels start, 0 to take them right after the palette.
Bitmap DecodeDib(const uint8_t* data, size_t size, size_t pixelOffset, bool icon,
                 ReadContext& ctx);

// Recognisers on the first bytes of a file.
bool LooksLikeTga(const uint8_t* data, size_t size);

}  // namespace tovrin::readers
