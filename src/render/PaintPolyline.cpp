// Light-weight polylines and polylines, and the vertex walk hatches share.
#include <algorithm>
#include <cmath>

#include "Mapping.h"
#include "Palette.h"
#include "Painters.h"

namespace tovrin::render {

namespace {

// |bulge| below this is a straight segment. 0.0001 has no exact float, so no
// stored bulge equals it.
constexpr double kStraightBulge = 0.0001;

// Whether a chain of vertices of the drawing itself may show on the canvas. A
// bulged segment's arc strays from its chord by at most its sagitta, |bulge| times
// half the chord, and its Bezier pieces' control points by less than that again.
bool MayShowVertices(const Canvas& canvas, const PaintFrame& f, const dxf::DynamicArray<dxf::MyPoint>& vertices) {
    const dxf::MyPoint* v = vertices.begin();
    const int n = vertices.count();
    const double scale = std::max(double(f.ScaleX), double(f.ScaleY));
    double lo = INFINITY, hi = -INFINITY, stray = 0;
    for (int i = 0; i < n; ++i) {
        const double y = (double(f.WindowMaxY) - v[i].y) * f.ScaleY;
        if (!std::isfinite(y)) return true;  // NaN and infinities go to the canvas
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        if (i + 1 < n && std::fabs(double(v[i].bulge)) >= kStraightBulge) {
            // |dx| + |dy| bounds the chord and costs no root.
            const double chord = std::fabs(double(v[i + 1].x) - v[i].x) + std::fabs(double(v[i + 1].y) - v[i].y);
            stray = std::max(stray, std::fabs(double(v[i].bulge)) * chord * scale);
        }
    }
    lo -= stray + 2;
    hi += stray + 2;
    if (!std::isfinite(lo) || !std::isfinite(hi)) return true;  // NaN and infinities go to the canvas
    return canvas.rowsMayShow(lo, hi);
}

}  // namespace

void TraceVertices(Canvas& canvas, const PaintContext& ctx, const dxf::DynamicArray<dxf::MyPoint>& vertices,
                   const dxf::Insert* insert) {
    const dxf::MyPoint* v = vertices.begin();
    const int n = vertices.count();
    if (n < 1) return;
    const PaintFrame& f = ctx.frame;
    auto map = [&](const dxf::MyPoint& p) {
        return insert ? MapInsertPoint(f, *insert, p.x, p.y) : MapPoint(f, p.x, p.y);
    };
    const DevicePoint first = map(v[0]);
    canvas.moveTo(first);
    canvas.lineTo(first);
    for (int i = 0; i + 1 < n; ++i) {
        const dxf::MyPoint& a = v[i];
        const dxf::MyPoint& b = v[i + 1];
        if (std::fabs(double(a.bulge)) < kStraightBulge) {
            canvas.lineTo(map(b));
            continue;
        }
        if (insert) {
            const BezierPath path = BuildArcPath('b', a.x, -double(a.y), b.x, -double(b.y), a.bulge);
            const DevicePath px = InsertPathToPixels(f, path, *insert);
            canvas.polyBezierTo(px.points.data(), px.count());
        } else {
            const float ua = float(double(a.x) - f.WindowMinX), va = float(double(f.WindowMaxY) - a.y);
            const float ub = float(double(b.x) - f.WindowMinX), vb = float(double(f.WindowMaxY) - b.y);
            const BezierPath path = BuildArcPath('b', ua, va, ub, vb, a.bulge);
            const DevicePath px = PathToPixels(f, path);
            canvas.polyBezierTo(px.points.data(), px.count());
        }
    }
}

void PaintPolyline(Canvas& canvas, const PaintContext& ctx, int color, const dxf::DxfString& layer,
                   const dxf::DxfString& linetype, float width,
                   const dxf::DynamicArray<dxf::MyPoint>& vertices, const dxf::DxfString& ownerBlock) {
    if (vertices.empty()) return;  // a POLYLINE without VERTEX entities has nothing to draw
    SetupRecordPen(ctx, color, layer, linetype, canvas);
    Pen pen = canvas.pen();
    // Pen widths beyond this only cost time: the pen would cover any bitmap.
    constexpr int64_t kMaxPenWidth = 1 << 16;
    int64_t w = RoundHalfAway(double(width) * ctx.frame.ScaleX);
    pen.width = int(w < 0 ? 0 : (w > kMaxPenWidth ? kMaxPenWidth : w));
    canvas.setPen(pen);
    if (IsTopLevel(ownerBlock)) {
        if (MayShowVertices(canvas, ctx.frame, vertices)) TraceVertices(canvas, ctx, vertices, nullptr);
        return;
    }
    ForEachReference(ctx, ownerBlock.view(),
                     [&](const dxf::Insert& ins) { TraceVertices(canvas, ctx, vertices, &ins); });
}

// Records and their vertex blocks are separate heap blocks, met one after another
// in list order: while one record is painted, the record after the next one and
// the next one's vertices are asked for, so that they are at hand in time.
template <class Record>
void PrefetchAhead(const Record& r) {
    if (const Record* next = r.next) {
        __builtin_prefetch(next->next);
        __builtin_prefetch(next->vertices.begin());
    }
}

void PaintLwpolys(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Lwpoly& r : ctx.drawing.LwpolyList) {
        PrefetchAhead(r);
        PaintPolyline(canvas, ctx, r.color, r.layer, r.linetype, r.width, r.vertices, r.ownerBlock);
    }
}

void PaintPolylines(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::MPolyline& r : ctx.drawing.PolylineList) {
        PrefetchAhead(r);
        PaintPolyline(canvas, ctx, r.color, r.layer, r.linetype, r.width, r.vertices, r.ownerBlock);
    }
}

}  // namespace tovrin::render
