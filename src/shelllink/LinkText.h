#pragma once
// The two kinds of text a shell link holds, turned into UTF-8: code-page bytes
// (the system code page of the machine that wrote the link, unknown to us, read
// as Windows-1252, the Western default) and UTF-16LE. Both stop at the first NUL
// so that no decoded name carries one into a file-system call.

#include <cstdint>
#include <span>
#include <string>

namespace tovrin::shelllink {

std::string DecodeCodePage(std::span<const std::uint8_t> bytes);
// An odd last byte is ignored; an unpaired surrogate becomes U+FFFD.
std::string DecodeUtf16(std::span<const std::uint8_t> bytes);

}  // namespace tovrin::shelllink
