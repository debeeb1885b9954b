#pragma once
// The canvas that draws into a 24-bit bitmap: Bresenham lines, cosmetic dash
// patterns, round wide pens, flattened curves, and clipping to the bitmap.

#include <climits>
#include <vector>

#include "Canvas.h"

namespace tovrin::render {

// A point of a recorded path, in device pixels.
struct PathPoint {
    double x = 0;
    double y = 0;
};
using PathFigure = std::vector<PathPoint>;

class RasterCanvas final : public Canvas {
public:
    // The bitmap must be 24-bit (Bgr24); it must outlive the canvas.
    explicit RasterCanvas(Bitmap& bitmap);

    // Curves are flattened until no chord strays further than this from the curve.
    static constexpr double kFlatness = 0.25;
    // Subdivision depth cap: 2^40 pieces would already be finer than any curve
    // whose points stay inside the 64-bit coordinate range we clamp to.
    static constexpr int kMaxCurveDepth = 40;
    // Curves on the bitmap needing more steps than this are subdivided instead.
    static constexpr int kMaxUniformSteps = 4096;

    int width() const override { return bitmap_.width(); }
    int height() const override { return bitmap_.height(); }

    // Limits every pixel written to rows [top, bottom) (clamped to the bitmap);
    // everything else, from curve flattening to the dash phase, still works on the
    // whole bitmap. Canvases painting the same calls into disjoint bands of one
    // bitmap, one band each, thus give exactly the pixels of a single canvas.
    void setBand(int top, int bottom);
    bool rowsMayShow(double top, double bottom) const override;
    int bandTop() const { return bandTop_; }
    int bandBottom() const { return bandBottom_; }

    void setPen(const Pen& pen) override;
    const Pen& pen() const override { return pen_; }
    void setBrush(const Brush& brush) override { brush_ = brush; }
    const Brush& brush() const override { return brush_; }

    void moveTo(DevicePoint p) override;
    void lineTo(DevicePoint p) override;
    DevicePoint currentPosition() const override { return pos_; }
    void polyBezierTo(const DevicePoint* points, int count) override;
    void ellipse(int64_t left, int64_t top, int64_t right, int64_t bottom) override;
    void fillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, Rgb color) override;

    void beginPath() override;
    void endPath() override;
    void fillPath() override;

    void setFont(const LogFont& font) override;
    void setTextColor(Rgb color) override { textColor_ = color; }
    void setTextAlign(unsigned flags) override { textAlign_ = flags; }
    void textOut(DevicePoint p, std::string_view text) override;

    const LogFont& font() const { return font_; }
    Rgb textColor() const { return textColor_; }
    unsigned textAlign() const { return textAlign_; }
    // The path recorded since beginPath (figures in order; each starts at its
    // first point). Empty after fillPath.
    const std::vector<PathFigure>& recordedPath() const { return path_; }
    bool pathOpen() const { return recording_; }

private:
    // Strokes a polyline given by its points with the current pen; the first point
    // is where drawing starts. `continueDash` keeps the pattern phase.
    void strokeThin(DevicePoint a, DevicePoint b);
    void strokeWide(PathPoint a, PathPoint b);
    void strokeTo(PathPoint from, PathPoint to);
    // Flattens one cubic, calling emit for every chord end point after p0.
    template <class Emit>
    void flattenCubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, int depth, Emit& emit) const;
    template <class Emit>
    void flattenEllipseArc(double cx, double cy, double rx, double ry, double t0, double t1, int depth,
                           Emit& emit) const;
    template <class Emit>
    void flattenEllipse(double cx, double cy, double rx, double ry, Emit& emit) const;
    // True when a box (device pixels, inclusive) misses the bitmap by more than the
    // pen reaches.
    bool boxOutside(double minX, double minY, double maxX, double maxY) const;
    void plotSpan(int64_t y, int64_t x0, int64_t x1, Rgb c);
    // The band's rows within the bitmap: [firstRow(), endRow()).
    int firstRow() const { return bandTop_; }
    int endRow() const { return bandBottom_ < height() ? bandBottom_ : height(); }
    // Fills figures with the brush; RasterCanvasFill.cpp.
    void fillFigures(const std::vector<PathFigure>& figures);

    Bitmap& bitmap_;
    // The rows pixels may be written to: [bandTop_, bandBottom_).
    int bandTop_ = 0;
    int bandBottom_ = INT_MAX;
    Pen pen_;
    Brush brush_;
    LogFont font_;
    Rgb textColor_{0, 0, 0};
    unsigned textAlign_ = 0;
    DevicePoint pos_;
    // Position in the dash pattern, in pixels; runs on from one connected segment
    // to the next and restarts at every move.
    int dashPhase_ = 0;
    bool recording_ = false;
    std::vector<PathFigure> path_;
    // Uniform ellipse flattening, remembered per canvas: the step count for each
    // doubled radius below kEllipseCacheRadii (0: not yet known), and the turn of
    // one step for each step count.
    static constexpr int kEllipseCacheRadii = 1 << 14;
    struct StepTurn {
        double cos = 1;
        double sin = 0;
        bool known = false;
    };
    mutable std::vector<int> stepsByTwiceRadius_;
    mutable std::vector<StepTurn> turnBySteps_;
};

}  // namespace tovrin::render
