#include "ImageInfo.h"

#include <algorithm>

#include "FileTypeNames.h"
#include "ImageFrames.h"
#include "ImageIOError.h"
#include "ImageReaders.h"

namespace tovrin {

ImageInfo MakeImageInfo(const TIOParamsVals& params, const Bitmap& picture, int32_t frames,
                        uint64_t fileBytes) {
    ImageInfo info;
    info.width = params.Width;
    info.height = params.Height;
    info.frames = std::max(frames, 1);
    info.dpiX = params.DpiX;
    info.dpiY = params.DpiY;
    info.bitsPerSample = params.BitsPerSample;
    info.samplesPerPixel = params.SamplesPerPixel;
    info.memoryBitsPerPixel = picture.format() == PixelFormat::Mono1 ? 1 : 24;
    info.fileType = params.FileType;
    info.fileBytes = fileBytes;
    return info;
}

std::optional<ImageInfo> ReadImageInfo(const std::string& path, Bitmap* picture,
                                       const ProgressFn& progress) {
    if (picture) *picture = Bitmap();
    // A drawing is never a picture, even when its bytes happen to look like one.
    if (LowerExtension(path) == ".dxf") return std::nullopt;
    try {
        const std::vector<uint8_t> bytes = ReadImageFileBytes(path);
        TIOParamsVals params;
        Bitmap bmp = ReadImageMemory(bytes.data(), bytes.size(), path, params, progress);
        const int32_t frames = CountImageFramesMemory(bytes.data(), bytes.size(), path);
        ImageInfo info = MakeImageInfo(params, bmp, frames, bytes.size());
        if (picture) *picture = std::move(bmp);
        return info;
    } catch (const ImageIOError&) {
        return std::nullopt;
    }
}

std::string ColorCountText(int32_t bitsPerSample, int32_t samplesPerPixel) {
    const int64_t colourSamples = samplesPerPixel >= 3 ? 3 : samplesPerPixel > 0 ? 1 : 0;
    const int64_t exponent = std::max<int64_t>(bitsPerSample, 0) * colourSamples;
    if (exponent > 32) return "2^" + std::to_string(exponent);
    return std::to_string(uint64_t(1) << exponent);
}

std::string ByteSizeText(uint64_t bytes) {
    if (bytes > 1023) return std::to_string(bytes / 1024) + " Kb";
    return std::to_string(bytes) + " bytes";
}

uint64_t UncompressedBytes(int64_t width, int64_t height, int32_t bitsPerPixel, int64_t frames) {
    if (width <= 0 || height <= 0 || frames <= 0) return 0;
    const uint64_t row = (uint64_t(bitsPerPixel) * uint64_t(width) + 31) / 32 * 4;
    return row * uint64_t(height) * uint64_t(frames);
}

std::vector<std::string> ImageInfoLines(const ImageInfo& info) {
    std::string size = std::to_string(info.width) + " x " + std::to_string(info.height) + " pixel";
    if (info.frames > 1) size += " , " + std::to_string(info.frames) + " frames";
    const int64_t bitsPerPixel = int64_t(info.bitsPerSample) * info.samplesPerPixel;
    const uint64_t memory =
        UncompressedBytes(info.width, info.height, info.memoryBitsPerPixel, info.frames);
    return {
        size,
        std::to_string(info.dpiX) + " x " + std::to_string(info.dpiY) + " dpi",
        ColorCountText(info.bitsPerSample, info.samplesPerPixel) + " Colors (" +
            std::to_string(bitsPerPixel) + " bit)",
        "File: " + ByteSizeText(info.fileBytes) + "   Mem: " + ByteSizeText(memory),
        FileTypeName(info.fileType),
    };
}

}  // namespace tovrin
