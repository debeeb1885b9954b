#pragma once
// PackBits run-length coding (TIFF compression 32773).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovrin {

// Appends the PackBits coding of `size` bytes to `out`: a run of 4 to 128 equal
// bytes becomes the control byte 1 - n and the byte; other bytes form literal
// stretches of at most 128, the control byte n - 1 followed by the bytes. Runs
// of 2 or 3 equal bytes stay inside literal stretches.
void PackBitsEncode(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

}  // namespace tovrin
