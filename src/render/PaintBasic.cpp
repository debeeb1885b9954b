// Lines, circles, arcs and 3D faces.
#include <cmath>

#include "Mapping.h"
#include "Palette.h"
#include "Painters.h"

namespace tovrin::render {

namespace {

// Whether the device rows lo..hi (either order) may show on the canvas; true for
// values that are not finite, whose drawing is left to the canvas's clamping.
bool MayShow(const Canvas& canvas, double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return true;
    return lo <= hi ? canvas.rowsMayShow(lo, hi) : canvas.rowsMayShow(hi, lo);
}

void DrawLine(Canvas& canvas, DevicePoint p1, DevicePoint p2) {
    canvas.moveTo(p1);
    canvas.lineTo(p2);
    // The line leaves out its end pixel; a one-pixel step from it sets it.
    canvas.lineTo({p2.x + 1, p2.y + 1});
}

void DrawFace(Canvas& canvas, const DevicePoint (&p)[4]) {
    canvas.moveTo(p[0]);
    canvas.lineTo(p[1]);
    canvas.lineTo(p[2]);
    canvas.lineTo(p[3]);
    canvas.lineTo(p[0]);
}

void DrawPath(Canvas& canvas, DevicePoint start, const DevicePath& path) {
    canvas.moveTo(start);
    canvas.lineTo(start);
    canvas.polyBezierTo(path.points.data(), path.count());
}

}  // namespace

void PaintLine(Canvas& canvas, const PaintContext& ctx, const dxf::Line& r) {
    SetupRecordPen(ctx, r.color, r.layer, r.linetype, canvas);
    const PaintFrame& f = ctx.frame;
    if (IsTopLevel(r.ownerBlock)) {
        DrawLine(canvas, MapPoint(f, r.x1, r.y1), MapPoint(f, r.x2, r.y2));
        return;
    }
    ForEachReference(ctx, r.ownerBlock.view(), [&](const dxf::Insert& ins) {
        DrawLine(canvas, MapInsertPoint(f, ins, r.x1, r.y1), MapInsertPoint(f, ins, r.x2, r.y2));
    });
}

void PaintCircle(Canvas& canvas, const PaintContext& ctx, const dxf::Circle& r) {
    SetupRecordPen(ctx, r.color, r.layer, r.linetype, canvas);
    Brush brush = canvas.brush();
    brush.style = BrushStyle::Clear;
    canvas.setBrush(brush);
    const PaintFrame& f = ctx.frame;
    if (IsTopLevel(r.ownerBlock)) {
        const double x = double(r.x) - f.WindowMinX, y = double(f.WindowMaxY) - r.y;
        const int64_t top = RoundHalfAway((y - r.radius) * f.ScaleY), bottom = RoundHalfAway((y + r.radius) * f.ScaleY);
        if (MayShow(canvas, double(top), double(bottom)))
            canvas.ellipse(RoundHalfAway((x - r.radius) * f.ScaleX), top, RoundHalfAway((x + r.radius) * f.ScaleX),
                           bottom);
        return;
    }
    ForEachReference(ctx, r.ownerBlock.view(), [&](const dxf::Insert& ins) {
        const float sx = float(double(r.x) * ins.scaleX), sy = float(double(r.y) * ins.scaleY);
        const dxf::RotatedPoint rp = dxf::RotatePointXY(sx, sy, ins.rotation);
        const double rx = rp.x, ry = rp.y;
        const double radX = double(r.radius) * ins.scaleX, radY = double(r.radius) * ins.scaleY;
        const int64_t left = RoundHalfAway((rx - radX + ins.x - f.WindowMinX) * f.ScaleX);
        const int64_t right = RoundHalfAway((rx + radX + ins.x - f.WindowMinX) * f.ScaleX);
        const int64_t top = RoundHalfAway((double(f.WindowMaxY) - ins.y - (ry + radY)) * f.ScaleY);
        const int64_t bottom = RoundHalfAway((double(f.WindowMaxY) - ins.y - (ry - radY)) * f.ScaleY);
        if (MayShow(canvas, double(top), double(bottom))) canvas.ellipse(left, top, right, bottom);
    });
}

void PaintArc(Canvas& canvas, const PaintContext& ctx, const dxf::Arc1& r) {
    SetupRecordPen(ctx, r.color, r.layer, r.linetype, canvas);
    const PaintFrame& f = ctx.frame;
    const double a1 = ToDegrees(r.startAngle), a2 = ToDegrees(r.endAngle);
    const double cs = std::cos(double(r.startAngle)), sn = std::sin(double(r.startAngle));
    if (IsTopLevel(r.ownerBlock)) {
        // The arc's Bezier pieces keep their control points within a twentieth of
        // the radius of the circle; half a radius more is ample.
        const double cy = (double(f.WindowMaxY) - r.y) * f.ScaleY;
        const double reach = 1.5 * std::fabs(double(r.radius)) * f.ScaleY + 2;
        if (!MayShow(canvas, cy - reach, cy + reach)) return;
        const DevicePoint s{RoundHalfAway((cs * r.radius + r.x - f.WindowMinX) * f.ScaleX),
                            RoundHalfAway((double(f.WindowMaxY) - r.y - sn * r.radius) * f.ScaleY)};
        const BezierPath path = BuildArcPath('r', double(r.x) - f.WindowMinX, double(f.WindowMaxY) - r.y,
                                             r.radius, a1, a2);
        DrawPath(canvas, s, PathToPixels(f, path));
        return;
    }
    const BezierPath path = BuildArcPath('r', r.x, -double(r.y), r.radius, a1, a2);
    ForEachReference(ctx, r.ownerBlock.view(), [&](const dxf::Insert& ins) {
        const DevicePoint s = MapInsertPoint(f, ins, r.x + r.radius * cs, r.y + r.radius * sn);
        DrawPath(canvas, s, InsertPathToPixels(f, path, ins));
    });
}

void PaintDface(Canvas& canvas, const PaintContext& ctx, const dxf::Dface& r) {
    SetupRecordPen(ctx, r.color, r.layer, r.linetype, canvas);
    const PaintFrame& f = ctx.frame;
    if (IsTopLevel(r.ownerBlock)) {
        const DevicePoint p[4] = {MapPoint(f, r.x1, r.y1), MapPoint(f, r.x2, r.y2), MapPoint(f, r.x3, r.y3),
                                  MapPoint(f, r.x4, r.y4)};
        DrawFace(canvas, p);
        return;
    }
    ForEachReference(ctx, r.ownerBlock.view(), [&](const dxf::Insert& ins) {
        const DevicePoint p[4] = {MapInsertPoint(f, ins, r.x1, r.y1), MapInsertPoint(f, ins, r.x2, r.y2),
                                  MapInsertPoint(f, ins, r.x3, r.y3), MapInsertPoint(f, ins, r.x4, r.y4)};
        DrawFace(canvas, p);
    });
}

// Each record is asked for one step ahead: a large drawing's records do not stay
// in the caches, and painting one takes longer than fetching the next.
void PaintLines(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Line& r : ctx.drawing.LineList) {
        __builtin_prefetch(r.next);
        PaintLine(canvas, ctx, r);
    }
}

void PaintCircles(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Circle& r : ctx.drawing.CircleList) {
        __builtin_prefetch(r.next);
        PaintCircle(canvas, ctx, r);
    }
}

void PaintArcs(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Arc1& r : ctx.drawing.ArcList) {
        __builtin_prefetch(r.next);
        PaintArc(canvas, ctx, r);
    }
}

void PaintDfaces(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Dface& r : ctx.drawing.DfaceList) {
        __builtin_prefetch(r.next);
        PaintDface(canvas, ctx, r);
    }
}

}  // namespace tovrin::render
