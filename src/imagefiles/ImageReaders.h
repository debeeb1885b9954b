#pragma once
// Raster readers for viewing: the format is found from the content first,
// then from the extension.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Bitmap.h"
#include "IOParams.h"
#include "ImageIO.h"

namespace tovrin {

// Reads a raster file. Returns a 24-bit bitmap (1-bit for bilevel files) and sets
// params' Width, Height, DpiX, DpiY (0 when the file states no resolution),
// FileType and FileName, and BitsPerSample, SamplesPerPixel and ColorMap as the
// file stores its pixels (the palette for indexed files, else empty). Throws
// ImageIOError naming the file on any failure, leaving params unchanged; never
// crashes on corrupt input.
Bitmap ReadImageFile(const std::string& path, TIOParamsVals& params, const ProgressFn& progress);

// The same on a file's bytes already in memory; `name` gives the extension and
// names the file in messages. The parameter set is changed only on success.
Bitmap ReadImageMemory(const uint8_t* data, size_t size, const std::string& name,
                       TIOParamsVals& params, const ProgressFn& progress);

}  // namespace tovrin
