#pragma once
// The images of a multi-image file: the pages of a TIFF and the frames of an
// animated GIF. Every other format holds one image.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "IOParams.h"
#include "ImageIO.h"

namespace tovrin {

// The most images a file is taken to hold. A few bytes can declare another
// GIF image or TIFF directory, so a hostile file could otherwise claim millions;
// counting and reading stop here.
constexpr int32_t kMaxImageFrames = 10000;

// Number of images in the file, 1..kMaxImageFrames: TIFF directories, GIF
// images, 1 for every other format. A file that is not a readable TIFF or GIF
// counts 1 (reading it is what reports the problem); a missing file throws
// ImageIOError.
int32_t CountImageFrames(const std::string& path);
int32_t CountImageFramesMemory(const uint8_t* data, size_t size, const std::string& name);

// Reads image `index` (0 is the first, what ReadImageFile returns). GIF frames
// are composed as an animation shows them. Fills params like ReadImageFile.
// Throws ImageIOError naming the file when the image does not exist or cannot be
// read; params are then unchanged.
Bitmap ReadImageFrame(const std::string& path, int32_t index, TIOParamsVals& params,
                      const ProgressFn& progress = {});
Bitmap ReadImageFrameMemory(const uint8_t* data, size_t size, const std::string& name,
                            int32_t index, TIOParamsVals& params, const ProgressFn& progress = {});

// Called with each image in order; `frame` may be moved from. Return false to stop.
using FrameFn = std::function<bool(int32_t index, Bitmap& frame, const TIOParamsVals& params)>;

// Reads the first `maxFrames` images (at most kMaxImageFrames) in one pass,
// handing each to onFrame. Returns how many were handed out. A failure on the
// first image throws ImageIOError; a failure on a later one ends the pass
// quietly, so a damaged animation still shows the frames before the damage.
int32_t ReadImageFrames(const std::string& path, int32_t maxFrames, const FrameFn& onFrame);
int32_t ReadImageFramesMemory(const uint8_t* data, size_t size, const std::string& name,
                              int32_t maxFrames, const FrameFn& onFrame);

// A file's bytes, with the same guards as the readers (regular files only,
// nothing larger than any picture the bitmap limits allow). Throws ImageIOError.
std::vector<uint8_t> ReadImageFileBytes(const std::string& path);

}  // namespace tovrin
