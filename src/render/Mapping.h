#pragma once
// World-to-pixel mapping and the Bezier arc builder.
//
// Arcs are built as cubic Bezier pieces of at most 90 degrees in the "down
// plane": an unscaled plane with u to the right and v downwards, where a
// top-level point (x, y) sits at (x - WindowMinX, WindowMaxY - y) and a
// block-local point at (x, -y). Angles there are degrees counter-clockwise as
// seen on the screen.

#include <array>

#include "Canvas.h"
#include "Insert.h"
#include "ViewTransform.h"

namespace tovrin::render {

// Degree/radian factor used by every conversion of the drawing.
inline constexpr double kDrawingPi = 3.1415926536;
inline double ToDegrees(double radians) { return radians * 180.0 / kDrawingPi; }
inline double ToRadians(double degrees) { return degrees * kDrawingPi / 180.0; }

struct BezierPoint {
    float u = 0;
    float v = 0;
};

// At most four pieces of three points; continues from the canvas position.
struct BezierPath {
    std::array<BezierPoint, 12> points{};
    int last = -1;  // index of the last filled point, -1 when empty
};

struct DevicePath {
    std::array<DevicePoint, 12> points{};
    int last = -1;
    int count() const { return last + 1; }
};

DevicePoint MapPoint(const PaintFrame& f, double x, double y);
// A block-local point placed by an insert: scaled, rotated counter-clockwise by
// the insert's rotation about the block origin, moved to the insertion point.
DevicePoint MapInsertPoint(const PaintFrame& f, const dxf::Insert& insert, double x, double y);

// Mode 'b': first point (a, b), second point (c, d), bulge e; the path runs from
// the first point to the second, counter-clockwise for a positive bulge and
// clockwise for a negative one. Mode 'r': centre (a, b), radius c, start angle d,
// end angle e in degrees, counter-clockwise. A span of more than one turn is
// reduced to one turn; non-finite input gives an empty path.
BezierPath BuildArcPath(char mode, double a, double b, double c, double d, double e);
// Appends one piece from angle s to angle e (degrees) of the circle (cu, cv, r).
void AppendArcPiece(BezierPath& path, double s, double e, float cu, float cv, float r, bool reverse);

DevicePath PathToPixels(const PaintFrame& f, const BezierPath& path);
DevicePath InsertPathToPixels(const PaintFrame& f, const BezierPath& path, const dxf::Insert& insert);

}  // namespace tovrin::render
