#pragma once
// Device-space geometry for the vector surface: curves cut into chords the way
// the raster surface cuts them, and clipping of lines and areas to a box around
// the page, so that no coordinate far beyond the page (a drawing zoomed far in)
// reaches a page description.

#include <optional>
#include <utility>
#include <vector>

#include "RasterCanvas.h"

namespace tovrin::vector {

using render::PathPoint;

// A box of device coordinates: the page with a margin, beyond which nothing
// drawn can show.
struct DeviceBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// True when the box [minX, maxX] × [minY, maxY] lies wholly outside `keep`.
bool Outside(const DeviceBox& keep, double minX, double minY, double maxX, double maxY);

// Appends the chord ends of the cubic p0..p3 (p0 itself not) to `out`: chords
// no further than `flatness` from the curve, equal steps for a curve wholly
// inside `keep`, halving otherwise, and single chords for pieces outside `keep`.
void FlattenCubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, double flatness,
                  const DeviceBox& keep, std::vector<PathPoint>& out);

// Appends the chord ends of the ellipse of centre (cx, cy) and radii rx, ry,
// starting after its rightmost point and turning counter-clockwise on screen
// (upwards first), ending back at the rightmost point.
void FlattenEllipse(double cx, double cy, double rx, double ry, double flatness,
                    const DeviceBox& keep, std::vector<PathPoint>& out);

// The part of the segment a-b inside `keep`, or nothing.
std::optional<std::pair<PathPoint, PathPoint>> ClipSegment(PathPoint a, PathPoint b,
                                                           const DeviceBox& keep);

// The figure cut to `keep` (Sutherland-Hodgman). Cutting each figure of an area
// to the same convex box keeps, for every point inside the box, the number of
// boundary crossings' parity, so the alternate rule fills the same points there.
render::PathFigure ClipFigure(const render::PathFigure& figure, const DeviceBox& keep);

}  // namespace tovrin::vector
