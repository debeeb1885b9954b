#pragma once
// The lines of the five classic hatch brushes inside an area, as line segments a
// vector surface can stroke. The lines are those the raster surface lights: one
// pixel wide, eight pixels apart, aligned to the device origin (ScanFill.h), so
// both surfaces show the same pattern in the same place.

#include <functional>
#include <vector>

#include "Canvas.h"
#include "DeviceGeometry.h"
#include "RasterCanvas.h"

namespace tovrin::vector {

// Calls segment(x0, y0, x1, y1) for every piece of the brush's lines inside the
// figures and inside `box` (each closed from its last point back to its first; inside by the
// alternate rule), in device coordinates where pixel (x, y) has its centre at
// (x, y). Clear and solid brushes have no lines. Memory stays proportional to
// the figures' edges however many lines cross them.
void ForEachPatternSegment(const std::vector<render::PathFigure>& figures, render::BrushStyle style,
                           const DeviceBox& box,
                           const std::function<void(double, double, double, double)>& segment);

}  // namespace tovrin::vector
