#include "ImageReaders.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "ImageIOError.h"
#include "ReaderUtil.h"

namespace tovrin {

namespace readers {

void ReadContext::fail(const std::string& what) const {
    throw ImageIOError("Cannot read file " + fileName + ": " + what);
}

void ReadContext::report(int percent) {
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    if (progress && *progress) (*progress)(percent);
}

void ReadContext::rows(int64_t done, int64_t total, int from, int to) {
    if (total <= 0) return;
    report(from + int((to - from) * done / total));
}

void ReadContext::checkSize(int64_t width, int64_t height) const {
    if (width <= 0 || height <= 0)
        fail("invalid image size " + std::to_string(width) + " x " + std::to_string(height));
    if (width > Bitmap::kMaxSide || height > Bitmap::kMaxSide ||
        width * height > Bitmap::kMaxPixels)
        fail("image too large (" + std::to_string(width) + " x " + std::to_string(height) +
             " pixels)");
}

Bitmap ReadContext::makeBitmap(int64_t width, int64_t height, PixelFormat format) const {
    checkSize(width, height);
    try {
        return Bitmap(int(width), int(height), format);
    } catch (const BitmapError& e) {
        fail(e.what());
    } catch (const std::bad_alloc&) {
        fail("out of memory");
    }
}

void ByteReader::truncated() const {
    ctx_.fail("unexpected end of data at offset " + std::to_string(pos_));
}

int32_t DpiFromPixelsPerMetre(double ppm) {
    if (!(ppm > 0) || ppm > 1e9) return 0;
    return int32_t(std::lround(ppm * 0.0254));
}

bool LooksLikeTga(const uint8_t* d, size_t n) {
    static const char kFooter[] = "TRUEVISION-XFILE.";
    if (n >= 26 + 18 && std::memcmp(d + n - 18, kFooter, 18) == 0) return true;
    if (n < 18) return false;
    const uint8_t cmapType = d[1], type = d[2], cmapBits = d[7], depth = d[16];
    const int width = d[12] | (d[13] << 8), height = d[14] | (d[15] << 8);
    if (cmapType > 1 || width == 0 || height == 0) return false;
    switch (type) {
    case 1: case 9:
        if (cmapType != 1 || (depth != 8 && depth != 16)) return false;
        break;
    case 2: case 10:
        if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
        break;
    case 3: case 11:
        if (depth != 8 && depth != 16) return false;
        break;
    default: return false;
    }
    if (cmapType == 1 && cmapBits != 15 && cmapBits != 16 && cmapBits != 24 && cmapBits != 32)
        return false;
    return true;
}

}  // namespace readers

namespace {

using namespace readers;

using ReaderFn = Bitmap (*)(const uint8_t*, size_t, ReadContext&);

// Formats with a signature no other supported format can start with.
ReaderFn ByStrongSignature(const uint8_t* d, size_t n, int32_t& type) {
    auto starts = [&](const char* sig, size_t len) { return n >= len && std::memcmp(d, sig, len) == 0; };
    if (starts("\x89PNG\r\n\x1a\n", 8)) return type = ftPNG, ReadPng;
    if (starts("\xff\xd8\xff", 3)) return type = ftJPEG, ReadJpeg;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return type = ftGIF, ReadGif;
    // Classic TIFF (42) and BigTIFF (43), either byte order.
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return type = ftTIFF, ReadTiff;
    if (starts("BM", 2) && n >= 18) return type = ftBMP, ReadBmp;
    if (n >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '6' &&
        (d[2] == ' ' || d[2] == '\t' || d[2] == '\r' || d[2] == '\n' || d[2] == '#'))
        return type = ftPXM, ReadPnm;
    return nullptr;
}

// Formats whose first bytes are only a weak hint.
ReaderFn ByWeakSignature(const uint8_t* d, size_t n, int32_t& type) {
    // PCX: manufacturer 10, a known version, encoding 0/1, a known bit depth.
    if (n >= 128 && d[0] == 0x0A && (d[1] <= 5 && d[1] != 1) && d[2] <= 1 &&
        (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8))
        return type = ftPCX, ReadPcx;
    // ICONDIR: reserved 0, type 1 (icon) or 2 (cursor), at least one entry.
    if (n >= 6 + 16 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0 &&
        (d[4] | d[5]) != 0)
        return type = d[2] == 1 ? ftICO : ftCUR, ReadIco;
    return nullptr;
}

ReaderFn ByExtension(const std::string& ext, int32_t& type) {
    struct Entry {
        const char* ext;
        int32_t type;
        ReaderFn fn;
    };
    static const Entry table[] = {
        {".tif", ftTIFF, ReadTiff}, {".tiff", ftTIFF, ReadTiff}, {".gif", ftGIF, ReadGif},
        {".jpg", ftJPEG, ReadJpeg}, {".jpeg", ftJPEG, ReadJpeg}, {".jpe", ftJPEG, ReadJpeg},
        {".pcx", ftPCX, ReadPcx},   {".bmp", ftBMP, ReadBmp},    {".dib", ftBMP, ReadBmp},
        {".rle", ftBMP, ReadBmp},   {".ico", ftICO, ReadIco},    {".cur", ftCUR, ReadIco},
        {".png", ftPNG, ReadPng},   {".tga", ftTGA, ReadTga},    {".targa", ftTGA, ReadTga},
        {".vda", ftTGA, ReadTga},   {".icb", ftTGA, ReadTga},    {".vst", ftTGA, ReadTga},
        {".pix", ftTGA, ReadTga},   {".pxm", ftPXM, ReadPnm},    {".ppm", ftPXM, ReadPnm},
        {".pgm", ftPXM, ReadPnm},   {".pbm", ftPXM, ReadPnm},
    };
    for (const Entry& e : table)
        if (ext == e.ext) return type = e.type, e.fn;
    return nullptr;
}

bool IsTgaExtension(const std::string& ext) {
    int32_t type = ftNone;
    ByExtension(ext, type);
    return type == ftTGA;
}

// Files are read whole; anything larger than the largest uncompressed picture the
// bitmap limits allow (plus headers) cannot be a picture we could show.
constexpr uint64_t kMaxFileBytes = uint64_t(Bitmap::kMaxPixels) * 4 + (uint64_t(1) << 20);

}  // namespace

Bitmap ReadImageMemory(const uint8_t* data, size_t size, const std::string& name,
                       TIOParamsVals& params, const ProgressFn& progress) {
    ReadContext ctx;
    ctx.fileName = name;
    ctx.progress = &progress;
    const std::string ext = LowerExtension(name);

    if (size == 0) ctx.fail("the file is empty");
    // The content decides; TGA has no signature, so its extensions come before
    // the weak hints, and a file that matches nothing may still be a TGA.
    int32_t type = ftNone;
    ReaderFn reader = ByStrongSignature(data, size, type);
    if (!reader && IsTgaExtension(ext)) reader = ByExtension(ext, type);
    if (!reader) reader = ByWeakSignature(data, size, type);
    if (!reader) reader = ByExtension(ext, type);
    if (!reader && LooksLikeTga(data, size)) type = ftTGA, reader = ReadTga;
    if (!reader) ctx.fail("unknown or unsupported file format");

    ctx.fileType = type;
    ctx.report(0);
    Bitmap bmp;
    try {
        bmp = reader(data, size, ctx);
    } catch (const std::bad_alloc&) {
        ctx.fail("out of memory");
    } catch (const BitmapError& e) {
        ctx.fail(e.what());
    }
    ctx.report(100);

    params.FileName = name;
    params.FileType = ctx.fileType;
    params.Width = bmp.width();
    params.Height = bmp.height();
    params.DpiX = ctx.dpiX;
    params.DpiY = ctx.dpiY;
    params.BitsPerSample = ctx.bitsPerSample;
    params.SamplesPerPixel = ctx.samplesPerPixel;
    params.ColorMap = std::move(ctx.colorMap);
    return bmp;
}

Bitmap ReadImageFile(const std::string& path, TIOParamsVals& params, const ProgressFn& progress) {
    struct Closer {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    // Only regular files: a folder or a pipe would fail late or block the read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw CannotOpenFile(path);
    std::unique_ptr<FILE, Closer> f(std::fopen(path.c_str(), "rb"));
    if (!f) throw CannotOpenFile(path);
    std::vector<uint8_t> bytes;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) throw CannotOpenFile(path);
    const long len = std::ftell(f.get());
    if (len < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) throw CannotOpenFile(path);
    if (uint64_t(len) > kMaxFileBytes)
        throw ImageIOError("Cannot read file " + path + ": file too large");
    try {
        bytes.resize(size_t(len));
    } catch (const std::bad_alloc&) {
        throw ImageIOError("Cannot read file " + path + ": out of memory");
    }
    if (len > 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        throw ImageIOError("Cannot read file " + path + ": read error");
    return ReadImageMemory(bytes.data(), bytes.size(), path, params, progress);
}

}  // namespace tovrin
