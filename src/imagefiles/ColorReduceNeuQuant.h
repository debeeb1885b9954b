#pragma once
// Dekker's NeuQuant quantizer: a one-dimensional Kohonen self-organising map
// of colours trained on a sample of the image's pixels.
// (A. Dekker, "Kohonen neural networks for optimal colour quantization",
// Network: Computation in Neural Systems 5, 1994.)

#include <vector>

#include "Bitmap.h"

namespace tovrin::colorreduce {

// The pixel sampling factor for a picture of this many pixels: 1 up to 100000
// pixels, one more per further 100000, at most 30 (the coarsest setting of the
// published method).
int NeuQuantSampleFactor(long long pixels);

// Trains a network of netSize neurons (2..256) on a 24-bit bitmap and returns
// the neurons' colours. The network learns from pixels / sampleFactor samples
// (at least 100000, at most 1000000) taken at pseudo-random positions; a larger
// factor (1..30) also slows the decay of the learning rate, as the published
// method does.
std::vector<Rgb> NeuQuant(const Bitmap& bgr24, int netSize, int sampleFactor);

}  // namespace tovrin::colorreduce
