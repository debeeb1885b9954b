#pragma once
// Even-odd scanline fill of closed figures with a solid or line-pattern brush.
//
// A pixel is inside when its centre is. Pixel (x, y) has its centre at device
// point (x, y), the point an outline through (x, y) lights, so an area reaches
// exactly up to the outline drawn along its boundary. Points lying on an edge use
// the usual top-left rule: a pixel centre on a left or top edge is inside, one on
// a right or bottom edge is outside, so two areas sharing an edge never paint the
// same pixel twice.

#include <vector>

#include "Bitmap.h"
#include "Canvas.h"
#include "RasterCanvas.h"

namespace tovrin::render {

// True when the brush paints pixel (x, y): the pattern brushes are 8 × 8 cells
// aligned to the bitmap origin with one-pixel lines; solid paints every pixel,
// clear none.
bool BrushCovers(BrushStyle style, int64_t x, int64_t y);

// Fills the figures (each closed from its last point back to its first) with the
// brush by the alternate rule, clipped to the 24-bit bitmap and to rows
// [rowTop, rowBottom). Between pattern lines the bitmap keeps its pixels.
void ScanFill(Bitmap& bitmap, const std::vector<PathFigure>& figures, const Brush& brush, int64_t rowTop = 0,
              int64_t rowBottom = INT64_MAX);

}  // namespace tovrin::render
