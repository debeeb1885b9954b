#pragma once
// The multi-image side of the TIFF and GIF readers: counting the images of a
// file and decoding a later one. Internal to the image files component.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "Bitmap.h"
#include "ReaderUtil.h"

namespace tovrin::readers {

// Number of directories in a TIFF, 1..limit. Throws (through ctx) when the file
// does not open as a TIFF.
int32_t CountTiffImages(const uint8_t* data, size_t size, ReadContext& ctx, int32_t limit);

// Number of images in a GIF, 1..limit, found without decoding their pixels. An
// image whose data breaks off still counts; what follows it does not. Throws
// (through ctx) when the file does not open or holds no image.
int32_t CountGifImages(const uint8_t* data, size_t size, ReadContext& ctx, int32_t limit);

// Called with each composed GIF frame; return false to stop.
using GifFrameFn = std::function<bool(int32_t index, const Bitmap& frame, const ReadContext& ctx)>;

// Plays the GIF's images in order on its logical screen, as a viewer shows the
// animation: transparent pixels keep what lies below, and each image's disposal
// method (restore to background, restore to previous) is applied before the
// next one. Frames before `first` are composed but not handed out; nothing past
// image `limit` - 1 is read. Returns the number of frames handed out; throws
// (through ctx) on a decoding error.
int32_t DecodeGifFrames(const uint8_t* data, size_t size, ReadContext& ctx, int32_t first,
                        int32_t limit, const GifFrameFn& onFrame);

}  // namespace tovrin::readers
