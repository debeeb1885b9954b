#include "RasterCanvas.h"

#include <algorithm>
#include <cmath>

#include "DeviceMath.h"

namespace tovrin::render {

namespace {

using i128 = __int128;

i128 FloorDiv(i128 a, i128 b) {  // b > 0
    i128 q = a / b;
    if ((a % b) != 0 && a < 0) --q;
    return q;
}

i128 CeilDiv(i128 a, i128 b) {  // b > 0
    i128 q = a / b;
    if ((a % b) != 0 && a > 0) ++q;
    return q;
}

// Cosmetic pen patterns in pixels, on and off alternating, starting with on.
struct DashPattern {
    int length = 0;
    bool on[24] = {};
};

constexpr DashPattern MakePattern(std::initializer_list<int> runs) {
    DashPattern p;
    bool draw = true;
    for (int run : runs) {
        for (int i = 0; i < run; ++i) p.on[p.length++] = draw;
        draw = !draw;
    }
    return p;
}

constexpr DashPattern kDash = MakePattern({18, 6});
constexpr DashPattern kDot = MakePattern({3, 3});
constexpr DashPattern kDashDot = MakePattern({9, 6, 3, 6});
constexpr DashPattern kDashDotDot = MakePattern({9, 3, 3, 3, 3, 3});

const DashPattern* PatternFor(PenStyle style) {
    switch (style) {
        case PenStyle::Dash: return &kDash;
        case PenStyle::Dot: return &kDot;
        case PenStyle::DashDot: return &kDashDot;
        case PenStyle::DashDotDot: return &kDashDotDot;
        default: return nullptr;
    }
}

// v mod len for v >= 0; a chord is mostly shorter than the pattern, so a
// subtraction usually replaces the division.
inline int64_t WrapPhase(int64_t v, int len) {
    if (v < len) return v;
    v -= len;
    return v < len ? v : v % len;
}

// Bresenham's walk over `count` pixels from byte offset `off`, one pixel per major
// step, a minor step whenever the error term passes twoMajor.
template <bool Dashed>
void WalkLine(uint8_t* base, ptrdiff_t off, int64_t count, ptrdiff_t majorStep, ptrdiff_t minorStep, int64_t rem,
              int64_t twoMajor, int64_t twoMinor, Rgb c, const DashPattern* pattern, int slot) {
    const int len = Dashed ? pattern->length : 0;
    for (int64_t k = 0; k < count; ++k) {
        if (!Dashed || pattern->on[slot]) {
            base[off] = c.b;
            base[off + 1] = c.g;
            base[off + 2] = c.r;
        }
        if (Dashed && ++slot == len) slot = 0;
        off += majorStep;
        rem += twoMinor;
        if (rem >= twoMajor) {
            rem -= twoMajor;
            off += minorStep;
        }
    }
}

PathPoint ToPath(DevicePoint p) { return {double(p.x), double(p.y)}; }

// The square of the distance from p to the segment a-b.
double SquaredDistanceToSegment(PathPoint p, PathPoint a, PathPoint b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

// sqrt(d2) <= limit, with the square root taken only where the squares are too
// close to decide: sqrt is correctly rounded, so below limit² it cannot exceed
// the limit, and a relative 1e-9 above it stays far more than one rounding above.
bool WithinDistance(double d2, double limit) {
    const double l2 = limit * limit;
    if (d2 <= l2) return true;
    if (d2 > l2 * (1 + 1e-9)) return false;
    return std::sqrt(d2) <= limit;
}

// Bresenham's line, end pixel left out. Pixel i (0 <= i < n) of a line whose
// major axis advances n pixels sits at minor offset floor((2·i·dMinor + dMajor) /
// (2·dMajor)); that closed form lets the clipped part start at any i, so a line
// reaching far outside the bitmap costs only its visible pixels. Only lines with
// an end outside the bitmap come here, out of line, so that the common short line
// wholly inside stays cheap to call. The pixels drawn are those on columns
// [0, width) and rows [rowTop, rowBottom).
[[gnu::noinline]] void StrokeClipped(Bitmap& bitmap, Rgb color, DevicePoint a, int64_t dx, int64_t dy,
                                     int64_t n, const DashPattern* pattern, int phase, int64_t rowTop,
                                     int64_t rowBottom) {
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int64_t w = bitmap.width();
    const int64_t major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
    const int64_t dMajor = n, dMinor = xMajor ? ady : adx;
    const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
    // Inclusive bounds of the visible rectangle along both axes.
    const int64_t majorFirst = xMajor ? 0 : rowTop, majorLast = xMajor ? w - 1 : rowBottom - 1;
    const int64_t minorFirst = xMajor ? rowTop : 0, minorLast = xMajor ? rowBottom - 1 : w - 1;

    i128 lo = 0, hi = n - 1;
    if (sMajor > 0) {
        lo = std::max<i128>(lo, i128(majorFirst) - major0);
        hi = std::min<i128>(hi, i128(majorLast) - major0);
    } else {
        lo = std::max<i128>(lo, i128(major0) - majorLast);
        hi = std::min<i128>(hi, i128(major0) - majorFirst);
    }
    const i128 mLo = sMinor > 0 ? i128(minorFirst) - minor0 : i128(minor0) - minorLast;
    const i128 mHi = sMinor > 0 ? i128(minorLast) - minor0 : i128(minor0) - minorFirst;
    if (dMinor == 0) {
        if (mLo > 0 || mHi < 0) return;
    } else {
        lo = std::max<i128>(lo, CeilDiv(2 * i128(dMajor) * mLo - dMajor, 2 * i128(dMinor)));
        hi = std::min<i128>(hi, FloorDiv(2 * i128(dMajor) * (mHi + 1) - dMajor - 1, 2 * i128(dMinor)));
    }
    if (lo > hi) return;

    int64_t m = 0, rem = dMajor;
    if (lo > 0) {
        const i128 num = 2 * lo * dMinor + dMajor;
        m = int64_t(num / (2 * i128(dMajor)));
        rem = int64_t(num % (2 * i128(dMajor)));
    }
    const int64_t twoMajor = 2 * dMajor, twoMinor = 2 * dMinor;
    const Rgb c = color;
    const int64_t first = int64_t(lo), count = int64_t(hi - lo) + 1;
    {
        const int64_t maj = major0 + sMajor * first, mi = minor0 + sMinor * m;
        const int64_t x = xMajor ? maj : mi, y = xMajor ? mi : maj;
        const ptrdiff_t stride = ptrdiff_t(bitmap.stride());
        const ptrdiff_t stepX = 3, stepY = stride;
        const ptrdiff_t majorStep = (xMajor ? stepX : stepY) * sMajor;
        const ptrdiff_t minorStep = (xMajor ? stepY : stepX) * sMinor;
        // An offset, not a pointer: after the last pixel it may point outside the rows.
        uint8_t* const base = bitmap.data();
        ptrdiff_t off = ptrdiff_t(y) * stride + ptrdiff_t(x) * 3;
        if (!pattern) WalkLine<false>(base, off, count, majorStep, minorStep, rem, twoMajor, twoMinor, c, nullptr, 0);
        else
            WalkLine<true>(base, off, count, majorStep, minorStep, rem, twoMajor, twoMinor, c, pattern,
                           int(WrapPhase(phase + first, pattern->length)));
    }
}

}  // namespace

RasterCanvas::RasterCanvas(Bitmap& bitmap) : bitmap_(bitmap) {
    if (bitmap.format() != PixelFormat::Bgr24 && !bitmap.empty())
        throw BitmapError("the raster canvas draws only into 24-bit bitmaps");
}

void RasterCanvas::setBand(int top, int bottom) {
    bandTop_ = std::max(0, top);
    bandBottom_ = std::max(bandTop_, bottom);
}

bool RasterCanvas::rowsMayShow(double top, double bottom) const {
    // Rounding to pixels and the widest pen's half reach beyond the figure.
    const double reach = pen_.width * 0.5 + 2.0;
    return !(bottom < firstRow() - reach || top > endRow() - 1 + reach);
}

void RasterCanvas::setPen(const Pen& pen) {
    pen_ = pen;
    dashPhase_ = 0;
}

void RasterCanvas::setFont(const LogFont& font) {
    font_ = font;
    if (font_.faceName.size() > LogFont::kMaxFaceName) font_.faceName.resize(LogFont::kMaxFaceName);
}

void RasterCanvas::moveTo(DevicePoint p) {
    pos_ = ClampDevice(p);
    dashPhase_ = 0;
    if (recording_) path_.push_back(PathFigure{ToPath(pos_)});
}

void RasterCanvas::lineTo(DevicePoint p) {
    p = ClampDevice(p);
    if (recording_) {
        if (path_.empty()) path_.push_back(PathFigure{ToPath(pos_)});
        path_.back().push_back(ToPath(p));
    } else if (pen_.width > 1) {
        strokeTo(ToPath(pos_), ToPath(p));
    } else {
        // Whole clamped coordinates come back unchanged from the rounding in strokeTo.
        strokeThin(pos_, p);
    }
    pos_ = p;
}

void RasterCanvas::polyBezierTo(const DevicePoint* points, int count) {
    if (!points || count < 3) return;
    if (recording_ && path_.empty()) path_.push_back(PathFigure{ToPath(pos_)});
    PathPoint prev = ToPath(pos_);
    // The rounded chord start, kept so that each chord end is rounded once.
    DevicePoint prevPixel = pos_;
    const bool thin = pen_.width <= 1;
    auto emit = [&](PathPoint q) {
        if (recording_) {
            path_.back().push_back(q);
        } else if (thin) {
            const DevicePoint qp{RoundDevice(q.x), RoundDevice(q.y)};
            strokeThin(prevPixel, qp);
            prevPixel = qp;
        } else {
            strokeTo(prev, q);
        }
        prev = q;
    };
    for (int i = 0; i + 2 < count; i += 3) {
        DevicePoint c1 = ClampDevice(points[i]), c2 = ClampDevice(points[i + 1]),
                    e = ClampDevice(points[i + 2]);
        flattenCubic(ToPath(pos_), ToPath(c1), ToPath(c2), ToPath(e), 0, emit);
        pos_ = e;
        prev = ToPath(e);
        prevPixel = e;
    }
}

template <class Emit>
void RasterCanvas::flattenCubic(PathPoint p0, PathPoint p1, PathPoint p2, PathPoint p3, int depth,
                                Emit& emit) const {
    double minX = std::min({p0.x, p1.x, p2.x, p3.x}), maxX = std::max({p0.x, p1.x, p2.x, p3.x});
    double minY = std::min({p0.y, p1.y, p2.y, p3.y}), maxY = std::max({p0.y, p1.y, p2.y, p3.y});
    // The curve stays inside its control polygon: a piece whose polygon misses the
    // bitmap is replaced by its chord, which misses it too.
    if (boxOutside(minX, minY, maxX, maxY) || depth >= kMaxCurveDepth ||
        WithinDistance(std::max(SquaredDistanceToSegment(p1, p0, p3), SquaredDistanceToSegment(p2, p0, p3)),
                       kFlatness)) {
        emit(p3);
        return;
    }
    // A curve wholly on the bitmap is cut into n equal steps: with B'' at most
    // 6·dd, the chords stray at most 6·dd / (8·n²) <= kFlatness.
    if (depth == 0 && minX >= 0 && minY >= 0 && maxX <= width() &&
        maxY <= height()) {
        const double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
        const double bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
        const double dd = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
        const int n = std::max(1, int(std::ceil(std::sqrt(0.75 * dd / kFlatness))));
        if (n <= kMaxUniformSteps) {
            for (int i = 1; i < n; ++i) {
                const double t = double(i) / n, u = 1 - t;
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                emit(PathPoint{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                               b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
            }
            emit(p3);
            return;
        }
    }
    auto mid = [](PathPoint a, PathPoint b) { return PathPoint{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; };
    PathPoint p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
    PathPoint p012 = mid(p01, p12), p123 = mid(p12, p23);
    PathPoint m = mid(p012, p123);
    flattenCubic(p0, p01, p012, m, depth + 1, emit);
    flattenCubic(m, p123, p23, p3, depth + 1, emit);
}

template <class Emit>
void RasterCanvas::flattenEllipseArc(double cx, double cy, double rx, double ry, double t0, double t1,
                                     int depth, Emit& emit) const {
    PathPoint a{cx + rx * std::cos(t0), cy - ry * std::sin(t0)};
    PathPoint b{cx + rx * std::cos(t1), cy - ry * std::sin(t1)};
    // The arc strays from its chord by at most the larger radius times the
    // sagitta of the unit circle's arc.
    double sag = std::max(rx, ry) * (1 - std::cos((t1 - t0) * 0.5));
    if (sag <= kFlatness || depth >= kMaxCurveDepth ||
        boxOutside(std::min(a.x, b.x) - sag, std::min(a.y, b.y) - sag, std::max(a.x, b.x) + sag,
                   std::max(a.y, b.y) + sag)) {
        emit(b);
        return;
    }
    double tm = (t0 + t1) * 0.5;
    flattenEllipseArc(cx, cy, rx, ry, t0, tm, depth + 1, emit);
    flattenEllipseArc(cx, cy, rx, ry, tm, t1, depth + 1, emit);
}

template <class Emit>
void RasterCanvas::flattenEllipse(double cx, double cy, double rx, double ry, Emit& emit) const {
    const double pi = 3.14159265358979323846;
    const double r = std::max(rx, ry);
    // Wholly on the bitmap: equal angle steps, each chord's sagitta within the
    // tolerance, the points turned on by one rotation per step.
    if (cx - rx >= 0 && cy - ry >= 0 && cx + rx <= width() && cy + ry <= height()) {
        auto stepsFor = [&] {
            const double step = r > kFlatness ? 2 * std::acos(1 - kFlatness / r) : pi / 2;
            return std::max(4, int(std::ceil(2 * pi / step)));
        };
        // Box corners are whole pixels, so radii are halves of whole numbers and
        // repeat from circle to circle; their step counts and turns are kept.
        int n;
        const double twiceR = 2 * r;
        if (twiceR >= 0 && twiceR < kEllipseCacheRadii && twiceR == std::floor(twiceR)) {
            if (stepsByTwiceRadius_.empty()) stepsByTwiceRadius_.assign(kEllipseCacheRadii, 0);
            int& cached = stepsByTwiceRadius_[size_t(twiceR)];
            if (cached == 0) cached = stepsFor();
            n = cached;
        } else {
            n = stepsFor();
        }
        if (n <= kMaxUniformSteps) {
            if (turnBySteps_.empty()) turnBySteps_.assign(kMaxUniformSteps + 1, StepTurn{});
            StepTurn& turn = turnBySteps_[size_t(n)];
            if (!turn.known) turn = {std::cos(2 * pi / n), std::sin(2 * pi / n), true};
            const double dc = turn.cos, ds = turn.sin;
            double c = 1, sn = 0;
            for (int i = 1; i <= n; ++i) {
                const double nc = c * dc - sn * ds;
                sn = sn * dc + c * ds;
                c = nc;
                emit(PathPoint{cx + rx * c, cy - ry * sn});
            }
            return;
        }
    }
    for (int k = 0; k < 4; ++k) flattenEllipseArc(cx, cy, rx, ry, k * pi / 2, (k + 1) * pi / 2, 0, emit);
}

void RasterCanvas::ellipse(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    DevicePoint lt = ClampDevice({left, top}), rb = ClampDevice({right, bottom});
    int64_t l = std::min(lt.x, rb.x), r = std::max(lt.x, rb.x);
    int64_t t = std::min(lt.y, rb.y), b = std::max(lt.y, rb.y);
    if (r <= l || b <= t) return;
    // The box's right and bottom edges lie outside the figure.
    const double cx = (double(l) + double(r) - 1) * 0.5, cy = (double(t) + double(b) - 1) * 0.5;
    const double rx = (double(r) - double(l) - 1) * 0.5, ry = (double(b) - double(t) - 1) * 0.5;

    const PathPoint start{cx + rx, cy};
    if (recording_ || brush_.style != BrushStyle::Clear) {
        PathFigure figure{start};
        auto collect = [&](PathPoint q) { figure.push_back(q); };
        flattenEllipse(cx, cy, rx, ry, collect);
        figure.back() = figure.front();  // closes exactly
        if (recording_) {
            path_.push_back(std::move(figure));
            return;
        }
        fillFigures({figure});
    }
    dashPhase_ = 0;
    PathPoint prev = start;
    DevicePoint prevPixel{RoundDevice(start.x), RoundDevice(start.y)};
    const bool thin = pen_.width <= 1;
    auto stroke = [&](PathPoint q) {
        if (thin) {
            const DevicePoint qp{RoundDevice(q.x), RoundDevice(q.y)};
            strokeThin(prevPixel, qp);
            prevPixel = qp;
        } else {
            strokeTo(prev, q);
        }
        prev = q;
    };
    flattenEllipse(cx, cy, rx, ry, stroke);
    // The outline ends exactly where it started.
    if (prev.x != start.x || prev.y != start.y) strokeTo(prev, start);
}

void RasterCanvas::fillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, Rgb color) {
    int64_t l = std::max<int64_t>(std::min(left, right), 0);
    int64_t r = std::min<int64_t>(std::max(left, right), width());
    int64_t t = std::max<int64_t>(std::min(top, bottom), firstRow());
    int64_t b = std::min<int64_t>(std::max(top, bottom), endRow());
    for (int64_t y = t; y < b; ++y) plotSpan(y, l, r - 1, color);
}

void RasterCanvas::beginPath() {
    recording_ = true;
    path_.clear();
}

void RasterCanvas::endPath() { recording_ = false; }

void RasterCanvas::fillPath() {
    recording_ = false;
    fillFigures(path_);
    path_.clear();
}

bool RasterCanvas::boxOutside(double minX, double minY, double maxX, double maxY) const {
    const double reach = std::max(1.0, pen_.width * 0.5 + 1.0);
    return maxX < -reach || maxY < -reach || minX > width() - 1 + reach || minY > height() - 1 + reach;
}

void RasterCanvas::plotSpan(int64_t y, int64_t x0, int64_t x1, Rgb c) {
    if (y < firstRow() || y >= endRow()) return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, width() - 1);
    uint8_t* p = bitmap_.row(int(y)) + x0 * 3;
    for (int64_t x = x0; x <= x1; ++x, p += 3) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
}

void RasterCanvas::strokeTo(PathPoint from, PathPoint to) {
    if (pen_.width > 1) {
        if (from.x != to.x || from.y != to.y) strokeWide(from, to);
    } else {
        strokeThin({RoundDevice(from.x), RoundDevice(from.y)}, {RoundDevice(to.x), RoundDevice(to.y)});
    }
}

void RasterCanvas::strokeThin(DevicePoint a, DevicePoint b) {
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int64_t n = std::max(adx, ady);
    if (n == 0) return;
    const DashPattern* pattern = PatternFor(pen_.style);
    const int phase = pattern ? WrapPhase(dashPhase_, pattern->length) : dashPhase_;
    if (pattern) dashPhase_ = int(WrapPhase(phase + n, pattern->length));
    if (bitmap_.empty()) return;

    const bool xMajor = adx >= ady;
    const int64_t w = width(), rowTop = firstRow(), rowBottom = endRow();
    if (a.x >= 0 && a.y >= rowTop && b.x >= 0 && b.y >= rowTop && a.x < w && b.x < w && a.y < rowBottom &&
        b.y < rowBottom) {
        // Both ends inside, and so every pixel between them: the common short
        // chord needs none of the clipping below.
        const ptrdiff_t stride = ptrdiff_t(bitmap_.stride());
        const ptrdiff_t majorStep = xMajor ? (dx < 0 ? -3 : 3) : (dy < 0 ? -stride : stride);
        const ptrdiff_t minorStep = xMajor ? (dy < 0 ? -stride : stride) : (dx < 0 ? -3 : 3);
        const ptrdiff_t off = ptrdiff_t(a.y) * stride + ptrdiff_t(a.x) * 3;
        const int64_t twoMinor = 2 * (xMajor ? ady : adx);
        if (!pattern)
            WalkLine<false>(bitmap_.data(), off, n, majorStep, minorStep, n, 2 * n, twoMinor, pen_.color, nullptr, 0);
        else
            WalkLine<true>(bitmap_.data(), off, n, majorStep, minorStep, n, 2 * n, twoMinor, pen_.color, pattern,
                           phase);
        return;
    }
    // Every pixel lies between the rows of the two ends.
    if ((a.y < rowTop && b.y < rowTop) || (a.y >= rowBottom && b.y >= rowBottom)) return;
    StrokeClipped(bitmap_, pen_.color, a, dx, dy, n, pattern, phase, rowTop, rowBottom);
}

// A wide pen covers every pixel centre within half the width of the segment:
// a rectangle with a half disc at each end, so consecutive segments meet in round
// joins. Even widths are shifted by half a pixel so that a horizontal or vertical
// line covers exactly `width` rows or columns.
void RasterCanvas::strokeWide(PathPoint a, PathPoint b) {
    const double r = pen_.width * 0.5;
    const double shift = pen_.width % 2 == 0 ? -0.5 : 0.0;
    a.x += shift;
    a.y += shift;
    b.x += shift;
    b.y += shift;
    const double minX = std::min(a.x, b.x) - r, maxX = std::max(a.x, b.x) + r;
    const double minY = std::min(a.y, b.y) - r, maxY = std::max(a.y, b.y) + r;
    if (maxX < 0 || maxY < 0 || minX > width() - 1 || minY > height() - 1) return;

    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double nx = -(b.y - a.y) / len * r, ny = (b.x - a.x) / len * r;
    const PathPoint corner[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny},
                                 {a.x - nx, a.y - ny}};
    // Each row's span is worked out from that row alone, so the rows outside the
    // band can be left out.
    const int64_t y0 = std::max<int64_t>(firstRow(), int64_t(std::ceil(minY)));
    const int64_t y1 = std::min<int64_t>(endRow() - 1, int64_t(std::floor(maxY)));
    for (int64_t y = y0; y <= y1; ++y) {
        const double fy = double(y);
        double lo = INFINITY, hi = -INFINITY;
        for (const PathPoint& c : {a, b}) {
            double d = fy - c.y, q = r * r - d * d;
            if (q >= 0) {
                double s = std::sqrt(q);
                lo = std::min(lo, c.x - s);
                hi = std::max(hi, c.x + s);
            }
        }
        for (int k = 0; k < 4; ++k) {
            const PathPoint& p = corner[k];
            const PathPoint& q = corner[(k + 1) % 4];
            if ((p.y <= fy && fy <= q.y) || (q.y <= fy && fy <= p.y)) {
                if (p.y == q.y) {
                    lo = std::min({lo, p.x, q.x});
                    hi = std::max({hi, p.x, q.x});
                } else {
                    double x = p.x + (fy - p.y) * (q.x - p.x) / (q.y - p.y);
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        }
        if (lo > hi) continue;
        double xl = std::max(std::ceil(lo), 0.0), xr = std::min(std::floor(hi), double(width() - 1));
        if (xl <= xr) plotSpan(y, int64_t(xl), int64_t(xr), pen_.color);
    }
}

}  // namespace tovrin::render
