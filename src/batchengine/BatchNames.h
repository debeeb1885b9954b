#pragma once
// The batch output formats and the output names of files converted into one
// folder; the batch window and the converter's -d mode share them.

#include <optional>
#include <string>
#include <vector>

#include "BatchJob.h"

namespace tovrin::batchengine {

struct OutputFormat {
    const char* caption;
    const char* extension;  // with its dot
};

// The twelve output formats, by batch index (0 JPEG ... 11 PBM).
const std::vector<OutputFormat>& OutputFormats();

// A format index "0".."11", or an extension with or without its dot ("png",
// ".PNG"), to the format index; nothing when it names no format.
std::optional<int> ParseFormat(const std::string& text);

// Output names for files converted into one folder: each file name up to its
// first "." (empty when it has none), then "_k" when k earlier files share that
// base (exact, case-sensitive), then the extension. a.dxf, a.tif, b.dxf give
// a.jpg, a_1.jpg, b.jpg. `fileNames` are names without their folders.
std::vector<std::string> BatchOutputNames(const std::vector<std::string>& fileNames,
                                          const std::string& extension);

// One job per input, in the same order: the output is named by BatchOutputNames
// from the inputs' file names (so the same name in two folders gives a and a_1)
// and placed in `folder` ("" puts it in the current folder). Throws
// std::out_of_range for a format index outside OutputFormats().
std::vector<BatchJob> MakeBatchJobs(const std::vector<std::string>& inputs,
                                    const std::string& folder, int formatIndex);

}  // namespace tovrin::batchengine
