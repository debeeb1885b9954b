#include "DeviceGeometry.h"

#include <algorithm>
#include <cmath>

namespace tovrin::vector {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Halving stops here: 2^40 pieces are finer than any curve whose points stay
// inside the clamped device range.
constexpr int kMaxDepth = 40;
// Curves needing more equal steps than this are halved instead.
constexpr int kMaxUniformSteps = 4096;

double SquaredDistanceToSegment(PathPoint p, PathPoint a, PathPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t =
        len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

bool Inside(const DeviceBox& keep, double minX, double minY, double maxX, double maxY) {
    return minX >= keep.minX && minY >= keep.minY && maxX <= keep.maxX && maxY <= keep.maxY;
}

void Halve(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, double flatness,
           const DeviceBox& keep, int depth, std::vector<PathPoint>& out) {
    const double minX = std::min({p0.x, p1.x, p2.x, p3.x}),
                 maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const double minY = std::min({p0.y, p1.y, p2.y, p3.y}),
                 maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    // The curve stays inside its control polygon: a piece whose polygon misses
    // the box is replaced by its chord, which misses it too.
    if (Outside(keep, minX, minY, maxX, maxY) || depth >= kMaxDepth ||
        std::max(SquaredDistanceToSegment(p1, p0, p3), SquaredDistanceToSegment(p2, p0, p3)) <=
            flatness * flatness) {
        out.push_back(p3);
        return;
    }
    auto mid = [](PathPoint a, PathPoint b) {
        return PathPoint{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
    };
    const PathPoint p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
    const PathPoint p012 = mid(p01, p12), p123 = mid(p12, p23);
    const PathPoint m = mid(p012, p123);
    Halve(p0, p01, p012, m, flatness, keep, depth + 1, out);
    Halve(m, p123, p23, p3, flatness, keep, depth + 1, out);
}

void EllipseArc(double cx, double cy, double rx, double ry, double t0, double t1, double flatness,
                const DeviceBox& keep, int depth, std::vector<PathPoint>& out) {
    const PathPoint a{cx + rx * std::cos(t0), cy - ry * std::sin(t0)};
    const PathPoint b{cx + rx * std::cos(t1), cy - ry * std::sin(t1)};
    // The arc strays from its chord by at most the larger radius times the
    // sagitta of the unit circle's arc.
    const double sag = std::max(rx, ry) * (1 - std::cos((t1 - t0) * 0.5));
    if (sag <= flatness || depth >= kMaxDepth ||
        Outside(keep, std::min(a.x, b.x) - sag, std::min(a.y, b.y) - sag, std::max(a.x, b.x) + sag,
                std::max(a.y, b.y) + sag)) {
        out.push_back(b);
        return;
    }
    const double tm = (t0 + t1) * 0.5;
    EllipseArc(cx, cy, rx, ry, t0, tm, flatness, keep, depth + 1, out);
    EllipseArc(cx, cy, rx, ry, tm, t1, flatness, keep, depth + 1, out);
}

}  // namespace

bool Outside(const DeviceBox& keep, double minX, double minY, double maxX, double maxY) {
    return maxX < keep.minX || maxY < keep.minY || minX > keep.maxX || minY > keep.maxY;
}

void FlattenCubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, double flatness,
                  const DeviceBox& keep, std::vector<PathPoint>& out) {
    const double minX = std::min({p0.x, p1.x, p2.x, p3.x}),
                 maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    const double minY = std::min({p0.y, p1.y, p2.y, p3.y}),
                 maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    if (Inside(keep, minX, minY, maxX, maxY)) {
        // n equal steps: with B'' at most 6·dd, the chords stray at most
        // 6·dd / (8·n²) <= flatness.
        const double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
        const double bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
        const double dd = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
        const int n = std::max(1, int(std::ceil(std::sqrt(0.75 * dd / flatness))));
        if (n <= kMaxUniformSteps) {
            for (int i = 1; i < n; ++i) {
                const double t = double(i) / n, u = 1 - t;
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                out.push_back(PathPoint{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                                        b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
            }
            out.push_back(p3);
            return;
        }
    }
    Halve(p0, p1, p2, p3, flatness, keep, 0, out);
}

void FlattenEllipse(double cx, double cy, double rx, double ry, double flatness,
                    const DeviceBox& keep, std::vector<PathPoint>& out) {
    const double r = std::max(rx, ry);
    if (Inside(keep, cx - rx, cy - ry, cx + rx, cy + ry)) {
        // Equal angle steps, each chord's sagitta within the tolerance.
        const double step = r > flatness ? 2 * std::acos(1 - flatness / r) : kPi / 2;
        const int n = std::max(4, int(std::ceil(2 * kPi / step)));
        if (n <= kMaxUniformSteps) {
            for (int i = 1; i < n; ++i) {
                const double t = 2 * kPi * i / n;
                out.push_back(PathPoint{cx + rx * std::cos(t), cy - ry * std::sin(t)});
            }
            out.push_back(PathPoint{cx + rx, cy});
            return;
        }
    }
    for (int k = 0; k < 4; ++k)
        EllipseArc(cx, cy, rx, ry, k * kPi / 2, (k + 1) * kPi / 2, flatness, keep, 0, out);
    out.back() = PathPoint{cx + rx, cy};  // closes exactly
}

std::optional<std::pair<PathPoint, PathPoint>> ClipSegment(PathPoint a, PathPoint b,
                                                           const DeviceBox& keep) {
    // Liang-Barsky: the parameter range [t0, t1] of a + t·(b - a) inside the box.
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t0 = 0, t1 = 1;
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, a.x - keep.minX) || !edge(dx, keep.maxX - a.x) || !edge(-dy, a.y - keep.minY) ||
        !edge(dy, keep.maxY - a.y))
        return std::nullopt;
    const PathPoint p = t0 > 0 ? PathPoint{a.x + t0 * dx, a.y + t0 * dy} : a;
    const PathPoint q = t1 < 1 ? PathPoint{a.x + t1 * dx, a.y + t1 * dy} : b;
    return std::make_pair(p, q);
}

render::PathFigure ClipFigure(const render::PathFigure& figure, const DeviceBox& keep) {
    render::PathFigure in = figure, out;
    // One pass per side of the box: keep what lies on its inner side, adding the
    // crossing points of edges that pass through it.
    auto pass = [&](auto inside, auto cross) {
        out.clear();
        const size_t n = in.size();
        for (size_t i = 0; i < n; ++i) {
            const PathPoint cur = in[i], prev = in[(i + n - 1) % n];
            const bool curIn = inside(cur), prevIn = inside(prev);
            if (curIn != prevIn) out.push_back(cross(prev, cur));
            if (curIn) out.push_back(cur);
        }
        std::swap(in, out);
    };
    auto atX = [](PathPoint a, PathPoint b, double x) {
        return PathPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
    };
    auto atY = [](PathPoint a, PathPoint b, double y) {
        return PathPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
    };
    pass([&](PathPoint p) { return p.x >= keep.minX; },
         [&](PathPoint a, PathPoint b) { return atX(a, b, keep.minX); });
    pass([&](PathPoint p) { return p.x <= keep.maxX; },
         [&](PathPoint a, PathPoint b) { return atX(a, b, keep.maxX); });
    pass([&](PathPoint p) { return p.y >= keep.minY; },
         [&](PathPoint a, PathPoint b) { return atY(a, b, keep.minY); });
    pass([&](PathPoint p) { return p.y <= keep.maxY; },
         [&](PathPoint a, PathPoint b) { return atY(a, b, keep.maxY); });
    return in;
}

}  // namespace tovrin::vector
