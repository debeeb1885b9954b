#pragma once
// Encoding the picture with one page's values to see what the file would be:
// the real writer runs into memory (no file is made), the bytes are counted,
// and where the written picture differs from the original it is decoded again.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "Bitmap.h"
#include "IOParams.h"
#include "IOPreviews.h"

namespace tovrin::previews {

struct TPreviewOutcome {
    // The writer's output size in bytes.
    uint64_t compressedBytes = 0;
    // True when the written picture is the original itself (a full-colour
    // lossless file); `result` is then left empty and the original is shown.
    bool resultIsOriginal = false;
    // The picture as the file holds it: JPEG decoded, palette and black-and-white
    // files with their reduced colours.
    Bitmap result;
    // Set when the writer or the decoder failed; the other fields are then unset.
    std::string error;
};

// Answers whether the job has been superseded; checked while the writer runs
// (through the byte sink, so the libraries stop at their next write) and
// between the steps. May be empty.
using CancelFn = std::function<bool()>;

// Runs the writer of `page` on `original` with `values` (a copy: writers record
// the palette they built in the set). Returns nothing useful when `cancelled`
// answers true before the end; the caller drops such outcomes.
TPreviewOutcome EncodePreview(const Bitmap& original, TPreviewParams page, TIOParamsVals values,
                              const CancelFn& cancelled = {},
                              const std::function<void(int percent)>& progress = {});

}  // namespace tovrin::previews
