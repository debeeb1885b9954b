#pragma once
// Drawing the view's off-screen buffer from the bitmap: the nearest-pixel path
// with 14-bit fixed-point steps and the filtered path through the resampler.

#include <cstddef>
#include <cstdint>

#include "Bitmap.h"
#include "ImageViewModel.h"
#include "Resample.h"

namespace tovrin::view {

// The off-screen buffer: 32-bit pixels 0xFFRRGGBB, the format the screen copy
// takes without conversion.
struct ArgbSpan {
    uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;  // bytes

    uint32_t* row(int y) const {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(bits) + y * stride);
    }
};

inline uint32_t ToArgb(Rgb c) {
    return 0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

// Fixed-point steps of the nearest-pixel path: 14 fraction bits.
constexpr int kStepShift = 14;
constexpr int kStepOne = 1 << kStepShift;

// Fills the buffer with `colour` except the rectangle (x, y, w, h).
void FillOutside(ArgbSpan dst, int x, int y, int w, int h, uint32_t colour);

// Stretches the visible source rectangle (SX0, SY0, SWs, SHs) to DW by DH at
// (ox, oy) by nearest pixel, clipped to the buffer. Source column of destination
// column x: SX0 + (xstep * x) div 16384 with xstep = Trunc(SWs / DW * 16384); rows
// likewise, and a destination row whose source row repeats is copied from the
// row above. 1-bit bitmaps are expanded through their two colours.
void PaintNearest(const Bitmap& src, const PaintCoef& c, int ox, int oy, ArgbSpan dst);

enum class PaintKind {
    Background,  // nothing of the picture drawn
    Nearest,
    Smoothed,
};

struct PaintRequest {
    TResampleFilter filter = rfNone;
    int filterDelay = 0;  // the view's filter delay counter
    uint32_t background = 0xFFFFFFFF;
};

// Draws the whole buffer (client size) for the model's current state: the
// picture's visible part at (OX, OY) and the background around it.
PaintKind PaintView(const Bitmap& src, const ImageViewModel& model, const PaintRequest& req,
                    ArgbSpan dst);

}  // namespace tovrin::view
