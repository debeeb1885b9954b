#include "Lwpoly.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ParserSupport.h"

namespace tovrin::dxf {

void ParseLwpoly(DxfReader& r) {
    Lwpoly rec;
    detail::PendingText layer, linetype;
    DynamicArray<MyPoint> vertices;
    int index = -1;
    int closed = 0;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c == "90") vertices.SetLength(r.VertexAllowance(r.Int()));
        else if (c == "70") closed = r.Int();
        else if (c == "10") {
            const float x = r.Coord(r.BlockBaseX);
            MyPoint& p = vertices[++index];
            p.x = x;
            p.bulge = 0;
        } else if (c == "20") {
            const float y = r.Coord(r.BlockBaseY);
            MyPoint& p = vertices[index];
            p.y = y;
            p.bulge = 0;
        } else if (c == "42") {
            const float b = r.Float();
            vertices[index].bulge = b;
        } else if (c == "62") rec.color = r.Int();
        else if (c == "8") layer.Set(r.GroupValue);
        else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "43") rec.width = r.Float();
        else if (c == "0") break;
    }
    r.StepBack();
    detail::SetCommonFields(r, rec, layer, linetype);
    detail::AppendWithVertices(r.drawing.LwpolyList, std::move(rec), vertices, closed, box);
}

void CloseVertexLoop(DynamicArray<MyPoint>& vertices, int closed) {
    if (closed != 1) return;
    const int n = vertices.count();
    vertices.SetLength(n + 1);
    if (n == 0) return;  // the one vertex of an empty figure stays at 0, 0
    const MyPoint first = vertices[0];
    vertices[n] = MyPoint{first.x, first.y, 0};
}

void WidenBoxByVertices(DrawingExtents& box, const DynamicArray<MyPoint>& vertices) {
    const int last = vertices.lastIndex();
    for (int i = 0; i < last; ++i) {
        const MyPoint& a = vertices[i];
        const MyPoint& b2 = vertices[i + 1];
        double x1 = a.x, y1 = a.y, x2 = b2.x, y2 = b2.y;
        const double b = a.bulge;
        box.Widen(a.x, a.y);
        box.Widen(b2.x, b2.y);
        if (std::fabs(b) <= 0.0001) continue;
        const double g = (1 / b - b) * 0.5;
        const double cx = (x1 + x2 - (y2 - y1) * g) * 0.5;
        const double cy = (y1 + y2 + (x2 - x1) * g) * 0.5;
        double radius = (std::hypot(x1 - cx, y1 - cy) + std::hypot(x2 - cx, y2 - cy)) * 0.5;
        if (std::fabs(x1 - cx) > radius) radius = std::fabs(x1 - cx);
        if (std::fabs(x2 - cx) > radius) radius = std::fabs(x2 - cx);
        if (radius == 0) radius = double(0.00001f);
        if (b < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        auto angle = [&](double px, double py) {
            const double c = std::clamp((px - cx) / radius, -1.0, 1.0);
            double t = std::acos(c);
            if (std::fabs(py - cy) >= 0.0001 && py - cy < 0) t = -t;
            if (t < 0) t += kTwoPi;
            return t;
        };
        const double a1 = angle(x1, y1);
        double a2 = angle(x2, y2);
        if (a2 < a1) a2 += kTwoPi;
        detail::WidenByAxisPoints(box, cx, cy, radius, a1, a2);
    }
}

}  // namespace tovrin::dxf
