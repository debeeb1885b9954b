#pragma once
// The drawing window and the world-to-pixel scale every painter reads.

#include <cstdint>

#include "DeviceMath.h"

namespace tovrin::render {

// The rectangle of world coordinates that is painted; single precision like
// every stored quantity of the drawing.
struct DrawingWindow {
    float WindowMinX = 0, WindowMinY = 0;
    float WindowMaxX = 0, WindowMaxY = 0;
    bool operator==(const DrawingWindow&) const = default;
};

struct ViewTransform {
    float ScaleX = 1;       // pixels per world unit along x
    float ScaleY = 1;       // pixels per world unit along y
    float AspectRatio = 1;  // window width / window height
    int32_t ViewWidth = 0;  // size of the image view, as last taken
    int32_t ViewHeight = 0;
};

// What the mapping functions read: the window's left and top edges and the scale.
struct PaintFrame {
    float WindowMinX = 0;
    float WindowMaxY = 0;
    float ScaleX = 1;
    float ScaleY = 1;

    static PaintFrame From(const DrawingWindow& w, const ViewTransform& v) {
        return {w.WindowMinX, w.WindowMaxY, v.ScaleX, v.ScaleY};
    }
};

}  // namespace tovrin::render
