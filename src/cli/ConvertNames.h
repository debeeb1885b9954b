#pragma once
// Output formats of the converter and the batch output names.

#include <optional>
#include <string>
#include <vector>

namespace tovrin::cli {

struct OutputFormat {
    const char* caption;
    const char* extension;  // with its dot
};

// The output formats, by batch index: the twelve raster formats, then PDF (12)
// and SVG (13).
const std::vector<OutputFormat>& OutputFormats();
inline constexpr int kRasterFormatCount = 12;

// A format index "0".."13", or an extension with or without its dot ("png",
// ".PNG", "pdf"), to the format index; nothing when it names no format.
std::optional<int> ParseFormat(const std::string& text);

// Output names for files converted into one folder: each file name up to its
// first "." (empty when it has none), then "_k" when k earlier files share that
// base (case-sensitive), then the extension. a.dxf, a.tif, b.dxf give a.jpg,
// a_1.jpg, b.jpg.
std::vector<std::string> BatchOutputNames(const std::vector<std::string>& fileNames, const std::string& extension);

}  // namespace tovrin::cli
