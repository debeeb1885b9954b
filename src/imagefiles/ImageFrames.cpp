#include "ImageFrames.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "FrameReaders.h"
#include "ImageIOError.h"
#include "ImageReaders.h"
#include "ReaderUtil.h"

namespace tovrin {

namespace {

using readers::ReadContext;

enum class MultiKind { Single, Tiff, Gif };

// The same signatures the reader dispatch trusts first, so a file counts its
// images in the format it is read in.
MultiKind KindOf(const uint8_t* d, size_t n) {
    auto starts = [&](const char* sig, size_t len) {
        return n >= len && std::memcmp(d, sig, len) == 0;
    };
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return MultiKind::Tiff;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return MultiKind::Gif;
    return MultiKind::Single;
}

// As large as the largest uncompressed picture the bitmap limits allow, plus headers.
constexpr uint64_t kMaxFileBytes = uint64_t(Bitmap::kMaxPixels) * 4 + (uint64_t(1) << 20);

void StoreParams(TIOParamsVals& params, const ReadContext& ctx, const Bitmap& bmp) {
    params.FileName = ctx.fileName;
    params.FileType = ctx.fileType;
    params.Width = bmp.width();
    params.Height = bmp.height();
    params.DpiX = ctx.dpiX;
    params.DpiY = ctx.dpiY;
    params.BitsPerSample = ctx.bitsPerSample;
    params.SamplesPerPixel = ctx.samplesPerPixel;
    params.ColorMap = ctx.colorMap;
}

ReadContext MakeContext(const std::string& name, const ProgressFn* progress, int32_t type) {
    ReadContext ctx;
    ctx.fileName = name;
    ctx.progress = progress;
    ctx.fileType = type;
    return ctx;
}

// Runs a reader step, turning allocation failures into the component's error.
template <typename Fn> auto Guarded(const ReadContext& ctx, Fn&& fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (const std::bad_alloc&) {
        ctx.fail("out of memory");
    } catch (const BitmapError& e) {
        ctx.fail(e.what());
    }
}

[[noreturn]] void NoSuchImage(const ReadContext& ctx, int32_t index) {
    ctx.fail("the file holds no image " + std::to_string(int64_t(index) + 1));
}

}  // namespace

std::vector<uint8_t> ReadImageFileBytes(const std::string& path) {
    struct Closer {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw CannotOpenFile(path);
    std::unique_ptr<FILE, Closer> f(std::fopen(path.c_str(), "rb"));
    if (!f) throw CannotOpenFile(path);
    if (std::fseek(f.get(), 0, SEEK_END) != 0) throw CannotOpenFile(path);
    const long len = std::ftell(f.get());
    if (len < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) throw CannotOpenFile(path);
    if (uint64_t(len) > kMaxFileBytes)
        throw ImageIOError("Cannot read file " + path + ": file too large");
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(len));
    } catch (const std::bad_alloc&) {
        throw ImageIOError("Cannot read file " + path + ": out of memory");
    }
    if (len > 0 && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
        throw ImageIOError("Cannot read file " + path + ": read error");
    return bytes;
}

int32_t CountImageFramesMemory(const uint8_t* data, size_t size, const std::string& name) {
    const MultiKind kind = KindOf(data, size);
    if (kind == MultiKind::Single) return 1;
    ReadContext ctx = MakeContext(name, nullptr, kind == MultiKind::Tiff ? ftTIFF : ftGIF);
    try {
        return Guarded(ctx, [&] {
            return kind == MultiKind::Tiff
                       ? readers::CountTiffImages(data, size, ctx, kMaxImageFrames)
                       : readers::CountGifImages(data, size, ctx, kMaxImageFrames);
        });
    } catch (const ImageIOError&) {
        return 1;  // reading the file reports what is wrong with it
    }
}

int32_t CountImageFrames(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadImageFileBytes(path);
    return CountImageFramesMemory(bytes.data(), bytes.size(), path);
}

Bitmap ReadImageFrameMemory(const uint8_t* data, size_t size, const std::string& name,
                            int32_t index, TIOParamsVals& params, const ProgressFn& progress) {
    const MultiKind kind = KindOf(data, size);
    ReadContext ctx = MakeContext(name, &progress, kind == MultiKind::Gif ? ftGIF : ftTIFF);
    if (index < 0 || index >= kMaxImageFrames) NoSuchImage(ctx, index);
    if (kind == MultiKind::Single) {
        if (index != 0) NoSuchImage(ctx, index);
        return ReadImageMemory(data, size, name, params, progress);
    }
    ctx.report(0);
    Bitmap bmp;
    if (kind == MultiKind::Tiff) {
        ctx.frameIndex = index;
        bmp = Guarded(ctx, [&] { return readers::ReadTiff(data, size, ctx); });
    } else {
        ReadContext found;
        const int32_t n = Guarded(ctx, [&] {
            return readers::DecodeGifFrames(
                data, size, ctx, index, index + 1,
                [&](int32_t, const Bitmap& frame, const ReadContext& c) {
                    bmp = frame;
                    found = c;
                    return false;
                });
        });
        if (n == 0) NoSuchImage(ctx, index);
        ctx.colorMap = std::move(found.colorMap);
        ctx.bitsPerSample = found.bitsPerSample;
        ctx.samplesPerPixel = found.samplesPerPixel;
    }
    ctx.report(100);
    StoreParams(params, ctx, bmp);
    return bmp;
}

Bitmap ReadImageFrame(const std::string& path, int32_t index, TIOParamsVals& params,
                      const ProgressFn& progress) {
    const std::vector<uint8_t> bytes = ReadImageFileBytes(path);
    return ReadImageFrameMemory(bytes.data(), bytes.size(), path, index, params, progress);
}

int32_t ReadImageFramesMemory(const uint8_t* data, size_t size, const std::string& name,
                              int32_t maxFrames, const FrameFn& onFrame) {
    const int32_t limit = std::min(maxFrames, kMaxImageFrames);
    if (limit <= 0) return 0;
    const MultiKind kind = KindOf(data, size);
    if (kind == MultiKind::Single) {
        TIOParamsVals params;
        Bitmap bmp = ReadImageMemory(data, size, name, params, {});
        onFrame(0, bmp, params);
        return 1;
    }
    ReadContext ctx = MakeContext(name, nullptr, kind == MultiKind::Gif ? ftGIF : ftTIFF);
    int32_t delivered = 0;
    try {
        if (kind == MultiKind::Tiff) {
            const int32_t count =
                Guarded(ctx, [&] { return readers::CountTiffImages(data, size, ctx, limit); });
            for (int32_t k = 0; k < count; ++k) {
                ReadContext page = MakeContext(name, nullptr, ftTIFF);
                page.frameIndex = k;
                Bitmap bmp = Guarded(page, [&] { return readers::ReadTiff(data, size, page); });
                TIOParamsVals params;
                StoreParams(params, page, bmp);
                ++delivered;
                if (!onFrame(k, bmp, params)) break;
            }
        } else {
            Guarded(ctx, [&] {
                return readers::DecodeGifFrames(
                    data, size, ctx, 0, limit,
                    [&](int32_t k, const Bitmap& frame, const ReadContext& c) {
                        Bitmap copy = frame;
                        TIOParamsVals params;
                        StoreParams(params, c, copy);
                        ++delivered;
                        return onFrame(k, copy, params);
                    });
            });
            if (delivered == 0) ctx.fail("the file holds no image");
        }
    } catch (const ImageIOError&) {
        if (delivered == 0) throw;
    }
    return delivered;
}

int32_t ReadImageFrames(const std::string& path, int32_t maxFrames, const FrameFn& onFrame) {
    const std::vector<uint8_t> bytes = ReadImageFileBytes(path);
    return ReadImageFramesMemory(bytes.data(), bytes.size(), path, maxFrames, onFrame);
}

}  // namespace tovrin
