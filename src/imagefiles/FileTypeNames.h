#pragma once
// The format registry's names and extensions, by file type code.

#include <cstdint>
#include <string>

namespace tovrin {

// "Portable Network Graphics" for ftPNG and so on; "" for ftNone or an unknown code.
std::string FileTypeName(int32_t fileType);
// The extensions in capitals, separated by ";" ("TIF;TIFF"); "" when unknown.
std::string FileTypeExtensions(int32_t fileType);

}  // namespace tovrin
