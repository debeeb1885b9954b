#pragma once
// The converter's output formats: the batch engine's twelve raster formats by
// their batch index, then PDF (12) and SVG (13), which the converter draws
// through the vector surface itself.

#include <optional>
#include <string>
#include <vector>

#include "BatchJob.h"

namespace tovrin::cli {

inline constexpr int kPdfFormat = 12;
inline constexpr int kSvgFormat = 13;
inline constexpr int kOutputFormatCount = 14;

// A format index "0".."13", or an extension with or without its dot ("png",
// ".PNG", "pdf"), to the format index; nothing when it names no format.
std::optional<int> ParseOutputFormat(const std::string& text);

// The extension of format `index` (0..13), with its dot.
std::string OutputExtension(int index);

// One job per input, in order, writing into `folder` with the batch output
// names (batchengine::BatchOutputNames) and the extension of format `index`.
std::vector<batchengine::BatchJob> FolderJobs(const std::vector<std::string>& inputs,
                                              const std::string& folder, int index);

}  // namespace tovrin::cli
