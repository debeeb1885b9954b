#pragma once
// Heckbert's median cut quantizer.

#include <cstdint>
#include <vector>

#include "Bitmap.h"

namespace tovrin::colorreduce {

// A group of pixels given by their count and colour sums: one exact colour, or
// one cell of a colour histogram.
struct ColorBin {
    uint64_t sumR = 0, sumG = 0, sumB = 0;
    uint64_t count = 0;
};

// Splits the colour space of the bins into at most maxColors boxes and returns
// the pixel-weighted mean colour of each box. Empty bins are ignored.
std::vector<Rgb> MedianCut(std::vector<ColorBin> bins, int maxColors);

// The non-empty cells of a histogram with 5 bits per channel (Heckbert's
// choice): fine enough for a palette of fewer than 128 colours, and the 32K
// cells stay in cache while a large bitmap is counted.
std::vector<ColorBin> Histogram15(const Bitmap& bgr24);

}  // namespace tovrin::colorreduce
