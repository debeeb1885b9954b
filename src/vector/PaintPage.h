#pragma once
// A drawing on a page: the page-fitting scale, and the painting of a DXF drawing
// (every list, through the vector surface) or of a raster picture onto a page
// of given size in device pixels. Used for printing and for PDF and SVG files.

#include <QImage>
#include <QPainter>
#include <QSize>

#include "Bitmap.h"
#include "Drawing.h"
#include "ProgramSettings.h"
#include "ViewTransform.h"

namespace tovrin::vector {

// The scale that fits the window onto the page along its tighter side:
// uy := window height / page height and ux := window width / page width, each
// stored as a single-precision float; 1 / uy when uy > ux, else 1 / ux, stored as
// a float. 0 when the page or the window has no size.
float PageScale(const render::DrawingWindow& window, int pageWidthPx, int pageHeightPx);

// The window's top-left corner on the page's top-left corner, at PageScale.
render::PaintFrame PageFrame(const render::DrawingWindow& window, int pageWidthPx,
                             int pageHeightPx);

// A picture stretched by `scale`: each side truncated toward zero.
QSize StretchedSize(int width, int height, float scale);

// Paints the drawing on a page of pageWidthPx × pageHeightPx device pixels (the
// painter's coordinates): a DXF drawing (not drawing.IsRaster) through every
// paint list at PageFrame, a raster picture's SourceImage at (0, 0) stretched to
// StretchedSize at PageScale. No background is painted. Nothing else changes:
// the caller's render state (its scale, picture and window) is only read.
void PaintPage(QPainter& painter, int pageWidthPx, int pageHeightPx, const dxf::Drawing& drawing,
               const ProgramSettings& settings, const render::DrawingWindow& window);

// The same with the frame and the picture's target size given: a DXF drawing
// through every paint list at `frame`, a raster picture stretched to
// pictureSize at (0, 0).
void PaintFramedPage(QPainter& painter, int pageWidthPx, int pageHeightPx,
                     const dxf::Drawing& drawing, const ProgramSettings& settings,
                     const render::PaintFrame& frame, QSize pictureSize);

// A QImage over the bitmap's pixels (no copy; valid while the bitmap is):
// 24-bit as BGR888, 1-bit as a two-colour mono image. Null for an empty bitmap.
QImage ImageOfBitmap(const Bitmap& bitmap);

}  // namespace tovrin::vector
