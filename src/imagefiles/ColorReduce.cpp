#include "ColorReduce.h"

#include <stdexcept>

namespace tovrin {

// Placeholders until the quantizers are built.
int ReducedImage::nearest(Rgb) const { throw std::logic_error("ReducedImage::nearest: not available yet"); }
ReducedImage ReduceColors(const Bitmap&, int) { throw std::logic_error("ReduceColors: not available yet"); }
ReducedImage ReduceTo1Bit(const Bitmap&) { throw std::logic_error("ReduceTo1Bit: not available yet"); }

}  // namespace tovrin
