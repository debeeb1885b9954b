#pragma once
// Text bytes of a drawing to code points. DXF files before AutoCAD 2007 carry
// text in the code page of the machine that wrote them, later ones in UTF-8; a
// string that is valid UTF-8 is taken as such, any other as Windows-1252.

#include <string>
#include <string_view>

namespace tovrin::render {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

std::u32string DecodeText(std::string_view bytes);

}  // namespace tovrin::render
