#pragma once
// What the open dialog tells about a picture file: its size, frames,
// resolution, colours, file and memory sizes and format, as five lines of text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "IOParams.h"
#include "ImageIO.h"

namespace tovrin {

struct ImageInfo {
    int32_t width = 0, height = 0;  // of the first image
    int32_t frames = 1;
    int32_t dpiX = 0, dpiY = 0;  // 0 when the file states none
    // As the file stores its pixels (a 48-bit PNG: 16 x 3), not as it is shown.
    int32_t bitsPerSample = 8, samplesPerPixel = 3;
    // How the picture is held once read: 1 for bilevel pictures, else 24.
    int32_t memoryBitsPerPixel = 24;
    int32_t fileType = ftNone;
    uint64_t fileBytes = 0;
};

// The read-out of a picture just read: params as the reader filled them.
ImageInfo MakeImageInfo(const TIOParamsVals& params, const Bitmap& picture, int32_t frames,
                        uint64_t fileBytes);

// Reads the file's first image and counts its images. Nothing when the file is a
// DXF drawing (".dxf" in any case), missing, or cannot be read as a picture.
// With `picture`, the image read is handed over (empty when nothing is returned).
std::optional<ImageInfo> ReadImageInfo(const std::string& path, Bitmap* picture = nullptr,
                                       const ProgressFn& progress = {});

// The five lines: "640 x 480 pixel" (", 3 frames" added as " , 3 frames"),
// "96 x 96 dpi", "16777216 Colors (24 bit)", "File: 12 Kb   Mem: 900 Kb" and
// the format's name.
std::vector<std::string> ImageInfoLines(const ImageInfo& info);

// 2^(colour samples x bits) in decimal, or "2^N" past 32 bits; an alpha or
// fourth sample adds no colours, so four 8-bit samples give "16777216".
std::string ColorCountText(int32_t bitsPerSample, int32_t samplesPerPixel);
// "N bytes" up to 1023 bytes, above that "N Kb" with N = bytes div 1024.
std::string ByteSizeText(uint64_t bytes);
// Rows of `bitsPerPixel` (1 or 24) padded to 4 bytes, times height and frames.
uint64_t UncompressedBytes(int64_t width, int64_t height, int32_t bitsPerPixel, int64_t frames);

}  // namespace tovrin
