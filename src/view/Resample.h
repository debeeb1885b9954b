#pragma once
// The display resampler: a separable two-pass filter with six kernels.

#include <cstddef>
#include <cstdint>

#include "Bitmap.h"

namespace tovrin {

// Resampling filters for display, in the order the filter numbers use.
enum TResampleFilter : int {
    rfNone,
    rfTriangle,
    rfHermite,
    rfBell,
    rfBSpline,
    rfLanczos3,
    rfMitchell,
};

namespace view {

// A kernel of the distance between a destination sample and a source pixel
// centre, and its support radius (the kernel is 0 beyond it).
struct ResampleKernel {
    double (*weight)(double x) = nullptr;
    double support = 0.0;
};

// The kernel of a filter; rfNone (or an unknown number) has none (weight is null).
ResampleKernel KernelFor(TResampleFilter filter);

double TriangleKernel(double x);
double HermiteKernel(double x);
double BellKernel(double x);
double BSplineKernel(double x);
double Lanczos3Kernel(double x);
double MitchellKernel(double x);

// Writable 24-bit BGR pixels (the destination of the resampler).
struct BgrSpan {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;
};

// Resamples the rectangle (sx, sy, sw, sh) of src (24-bit, or 1-bit expanded
// through its two-colour palette) to the whole of dst with the filter's kernel.
// Horizontal pass into a work picture of dst width and source height, then the
// vertical pass. Each destination sample's weights are normalised to sum to 1,
// so a flat colour stays exactly flat at every scale. Source indexes outside the
// rectangle are reflected at its edges.
// Each channel sum is clamped to 0..255 and rounded to nearest, ties to even.
// Nothing is written when the rectangle is empty or 1 by 1, when dst is empty,
// or for rfNone. The rectangle must lie inside src.
void Resample(const Bitmap& src, int sx, int sy, int sw, int sh, BgrSpan dst,
              TResampleFilter filter);

// The whole of src into dst (24-bit; its size is the destination size).
void Resample(const Bitmap& src, Bitmap& dst, TResampleFilter filter);

}  // namespace view
}  // namespace tovrin
