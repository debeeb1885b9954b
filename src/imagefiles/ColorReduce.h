#pragma once
// Colour reduction shared by every palette writer.

#include <cstdint>
#include <vector>

#include "Bitmap.h"

namespace tovrin {

// A bitmap reduced to a palette: one index byte per pixel, rows top first.
struct ReducedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<uint8_t> indices;  // width * height

    uint8_t at(int x, int y) const { return indices[size_t(y) * size_t(width) + size_t(x)]; }
    // Index of the palette entry nearest to c (squared RGB distance; the lowest
    // index among equally near entries), the same rule the pixels were mapped by.
    // 0 for an empty palette.
    int nearest(Rgb c) const;
};

// Reduces a bitmap (24-bit or 1-bit) to at most maxColors colours (2..256, a
// value outside is clamped): median cut below 128 colours, NeuQuant from 128 up;
// every pixel mapped to its nearest entry. An image that has no more than
// maxColors distinct colours keeps exactly its colours. The palette then holds
// exactly those colours and no more. The palette may be smaller than maxColors
// (writers with fixed-size tables pad it); its entries are distinct and ordered
// darkest first by the grey value (21*r + 71*g + 7*b) / 100, equal greys by
// red, then green, then blue.
ReducedImage ReduceColors(const Bitmap& bmp, int maxColors);

// Reduction to 1 bit: exact for an image with exactly two colours (index 0 the
// darker, palette darker first), otherwise the 8x8 Bayer dither to black (0) and
// white (1): bit 1 where ((21*r + 71*g + 7*b) / 100) / 4 exceeds the matrix
// element at row x mod 8, column y mod 8. A 1-bit bitmap is taken as it is with
// its two colours (index = bit). The palette always has two entries.
ReducedImage ReduceTo1Bit(const Bitmap& bmp);

// The brightness that the 1-bit dither compares with the 8x8 Bayer matrix: the
// grey (21 r + 71 g + 7 b) div 100, which runs 0..252, scaled to 0..64 with
// rounding. A pixel becomes white when its level exceeds the matrix element, so
// white (64) is never dotted and black (0) never lit.
inline int DitherLevel(int r, int g, int b) {
    const int grey = (21 * r + 71 * g + 7 * b) / 100;
    return (grey * 64 + 126) / 252;
}

}  // namespace tovrin
