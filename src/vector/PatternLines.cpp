#include "PatternLines.h"

#include <algorithm>
#include <cmath>

namespace tovrin::vector {

namespace {

// The brush cells are 8 × 8 pixels.
constexpr double kSpacing = 8;

// A family of parallel lines n·p = 8k for whole k. n is (0, 1) for horizontal
// lines (rows y ≡ 0 mod 8), (1, 0) for vertical ones, (1, -1) for the lines
// falling to the right (x - y ≡ 0) and (1, 1) for those rising to the right
// (x + y ≡ 0). Along a line, s = d·p with d = n turned a quarter, and a point is
// p = (c·n + s·d) / |n|².
struct Family {
    double nx, ny;
};

// An edge seen from one family: the lines k it crosses, k from first to last,
// and where: s = s0 + (8k - c0)·slope.
struct Edge {
    int64_t first = 0;
    int64_t last = 0;
    double c0 = 0;
    double s0 = 0;
    double slope = 0;
};

void SweepFamily(const std::vector<render::PathFigure>& figures, Family f, const DeviceBox& box,
                 const std::function<void(double, double, double, double)>& segment) {
    const double dx = -f.ny, dy = f.nx;
    const double norm2 = f.nx * f.nx + f.ny * f.ny;
    auto c = [&](double x, double y) { return f.nx * x + f.ny * y; };
    auto s = [&](double x, double y) { return dx * x + dy * y; };
    // The lines and the stretch of each that can meet the box.
    double cMin = INFINITY, cMax = -INFINITY, sMin = INFINITY, sMax = -INFINITY;
    for (double x : {box.minX, box.maxX})
        for (double y : {box.minY, box.maxY}) {
            cMin = std::min(cMin, c(x, y));
            cMax = std::max(cMax, c(x, y));
            sMin = std::min(sMin, s(x, y));
            sMax = std::max(sMax, s(x, y));
        }
    const int64_t kBoxFirst = int64_t(std::ceil(cMin / kSpacing));
    const int64_t kBoxLast = int64_t(std::floor(cMax / kSpacing));
    if (kBoxFirst > kBoxLast) return;

    std::vector<Edge> edges;
    for (const render::PathFigure& fig : figures) {
        const size_t n = fig.size();
        for (size_t i = 0; i < n; ++i) {
            const render::PathPoint a = fig[i],
                                    b = fig[(i + 1) % n];  // the last edge closes the figure
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
                !std::isfinite(b.y))
                continue;
            double ca = c(a.x, a.y), cb = c(b.x, b.y), sa = s(a.x, a.y), sb = s(b.x, b.y);
            if (ca == cb) continue;  // parallel to the lines: crosses none
            if (ca > cb) {
                std::swap(ca, cb);
                std::swap(sa, sb);
            }
            // Lines with ca <= c < cb: a line through a vertex counts for one of
            // its two edges only, so the crossings along every line pair up.
            Edge e;
            e.first = std::max(int64_t(std::ceil(ca / kSpacing)), kBoxFirst);
            e.last = std::min(int64_t(std::ceil(cb / kSpacing)) - 1, kBoxLast);
            if (e.first > e.last) continue;
            e.c0 = ca;
            e.s0 = sa;
            e.slope = (sb - sa) / (cb - ca);
            edges.push_back(e);
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(),
              [](const Edge& p, const Edge& q) { return p.first < q.first; });

    std::vector<const Edge*> active;
    std::vector<double> crossings;
    size_t next = 0;
    for (int64_t k = edges.front().first; k <= kBoxLast; ++k) {
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [k](const Edge* e) { return e->last < k; }),
                     active.end());
        while (next < edges.size() && edges[next].first <= k) active.push_back(&edges[next++]);
        if (active.empty()) {
            if (next == edges.size()) break;
            k = edges[next].first - 1;  // skip the lines no edge crosses
            continue;
        }
        const double cLine = double(k) * kSpacing;
        crossings.clear();
        for (const Edge* e : active) crossings.push_back(e->s0 + (cLine - e->c0) * e->slope);
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Cut to the box's stretch of the line first (no point of a far
            // crossing is made), then to the box itself, which a diagonal line
            // near a corner leaves before that stretch ends.
            const double s0 = std::max(crossings[i], sMin), s1 = std::min(crossings[i + 1], sMax);
            if (s0 >= s1) continue;
            const auto part = ClipSegment(
                {(cLine * f.nx + s0 * dx) / norm2, (cLine * f.ny + s0 * dy) / norm2},
                {(cLine * f.nx + s1 * dx) / norm2, (cLine * f.ny + s1 * dy) / norm2}, box);
            if (part) segment(part->first.x, part->first.y, part->second.x, part->second.y);
        }
    }
}

}  // namespace

void ForEachPatternSegment(const std::vector<render::PathFigure>& figures, render::BrushStyle style,
                           const DeviceBox& box,
                           const std::function<void(double, double, double, double)>& segment) {
    using render::BrushStyle;
    switch (style) {
    case BrushStyle::Horizontal:
        SweepFamily(figures, {0, 1}, box, segment);
        break;
    case BrushStyle::Vertical:
        SweepFamily(figures, {1, 0}, box, segment);
        break;
    case BrushStyle::FDiagonal:
        SweepFamily(figures, {1, -1}, box, segment);
        break;
    case BrushStyle::BDiagonal:
        SweepFamily(figures, {1, 1}, box, segment);
        break;
    case BrushStyle::DiagCross:
        SweepFamily(figures, {1, -1}, box, segment);
        SweepFamily(figures, {1, 1}, box, segment);
        break;
    default:
        break;
    }
}

}  // namespace tovrin::vector
