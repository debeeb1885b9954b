#include "PainterCanvas.h"

#include <QColor>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "DeviceGeometry.h"
#include "DeviceMath.h"
#include "PatternLines.h"

namespace tovrin::vector {

namespace {

using render::DevicePoint;
using render::PenStyle;

// The one-pixel pens' patterns in pixels, on and off alternating, starting with
// on: the raster surface's patterns, so dashes fall on the same pixels.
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
    case PenStyle::Dash:
        return &kDash;
    case PenStyle::Dot:
        return &kDot;
    case PenStyle::DashDot:
        return &kDashDot;
    case PenStyle::DashDotDot:
        return &kDashDotDot;
    default:
        return nullptr;
    }
}

int WrapPhase(int64_t v, int len) {
    return int(v % len);
}

QColor ToQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

PathPoint ToPath(DevicePoint p) {
    return {double(p.x), double(p.y)};
}

// Whether two pens' strokes look alike once drawn: dashes are drawn as pieces
// of solid line, so one-pixel pens of any style in one colour share a path.
bool SameStroke(const render::Pen& a, const render::Pen& b) {
    return a.color == b.color && std::max(a.width, 1) == std::max(b.width, 1);
}

// A lit pixel alone is drawn as a run this long (pixels) along its line: a
// square, where a run of no length would have no direction for its square ends.
constexpr double kDotLength = 1.0 / 64;

}  // namespace

TPainterCanvas::TPainterCanvas(QPainter& painter, int width, int height)
    : painter_(painter), width_(std::max(0, width)), height_(std::max(0, height)) {
    painter_.save();
    base_ = painter_.worldTransform();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setBrush(Qt::NoBrush);
}

TPainterCanvas::~TPainterCanvas() {
    flush();
    painter_.restore();
}

bool TPainterCanvas::rowsMayShow(double top, double bottom) const {
    const double reach = pen_.width * 0.5 + 2.0;
    return !(bottom < -reach || top > height_ - 1 + reach);
}

void TPainterCanvas::useCentres(double extraShift) {
    painter_.setWorldTransform(QTransform::fromTranslate(0.5 + extraShift, 0.5 + extraShift) *
                               base_);
}

void TPainterCanvas::useEdges() {
    painter_.setWorldTransform(base_);
}

void TPainterCanvas::flush() {
    open_ = false;
    if (strokes_.isEmpty()) return;
    const bool thinPen = strokesPen_.width <= 1;
    const int w = thinPen ? 1 : strokesPen_.width;
    QPen pen(ToQColor(strokesPen_.color), w, Qt::SolidLine, thinPen ? Qt::SquareCap : Qt::RoundCap,
             thinPen ? Qt::MiterJoin : Qt::RoundJoin);
    // An even width covers whole pixels on the raster surface when its centre
    // line is moved up and left by half a pixel.
    useCentres(!thinPen && w % 2 == 0 ? -0.5 : 0.0);
    painter_.strokePath(strokes_, pen);
    strokes_.clear();
}

void TPainterCanvas::setPen(const render::Pen& pen) {
    if (!strokes_.isEmpty() && !SameStroke(pen, strokesPen_)) flush();
    pen_ = pen;
    dashPhase_ = 0;
    open_ = false;
}

void TPainterCanvas::setFont(const render::LogFont& font) {
    font_ = font;
    if (font_.faceName.size() > render::LogFont::kMaxFaceName)
        font_.faceName.resize(render::LogFont::kMaxFaceName);
}

void TPainterCanvas::moveTo(DevicePoint p) {
    pos_ = render::ClampDevice(p);
    dashPhase_ = 0;
    open_ = false;
    if (recording_) path_.push_back(render::PathFigure{ToPath(pos_)});
}

void TPainterCanvas::lineTo(DevicePoint p) {
    p = render::ClampDevice(p);
    if (recording_) {
        if (path_.empty()) path_.push_back(render::PathFigure{ToPath(pos_)});
        path_.back().push_back(ToPath(p));
    } else if (thin()) {
        thinSegment(pos_, p);
    } else {
        wideSegment(pos_, p);
    }
    pos_ = p;
}

void TPainterCanvas::addRun(QPointF p, QPointF q, QPointF dir, bool continues) {
    if (strokes_.isEmpty()) strokesPen_ = pen_;
    if (continues && !strokes_.isEmpty()) {
        // The open end is the last lit pixel of a line ending at p; moving it on
        // to p stays on that line.
        strokes_.setElementPositionAt(strokes_.elementCount() - 1, p.x(), p.y());
        if (q != p) strokes_.lineTo(q);
    } else {
        strokes_.moveTo(p);
        strokes_.lineTo(q != p ? q : p + dir * kDotLength);
    }
    if (strokes_.elementCount() >= kMaxPathElements) flush();
}

void TPainterCanvas::thinSegment(DevicePoint a, DevicePoint b) {
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    if (n == 0) return;
    const DashPattern* pattern = PatternFor(pen_.style);
    const int phase = pattern ? WrapPhase(dashPhase_, pattern->length) : dashPhase_;
    if (pattern) dashPhase_ = WrapPhase(phase + n, pattern->length);

    // Pixel k (0 <= k < n) of the line sits at a + k·(b - a) / n; only those
    // within a pixel or two of the surface are drawn.
    double lo = 0, hi = double(n - 1);
    auto limit = [&](double start, double delta, double min, double max) {
        if (delta == 0) {
            if (start < min || start > max) hi = -1;
            return;
        }
        double k0 = (min - start) * double(n) / delta, k1 = (max - start) * double(n) / delta;
        if (k0 > k1) std::swap(k0, k1);
        lo = std::max(lo, std::ceil(k0));
        hi = std::min(hi, std::floor(k1));
    };
    limit(double(a.x), double(dx), -2.0, width_ + 1.0);
    limit(double(a.y), double(dy), -2.0, height_ + 1.0);
    const bool continues = open_ && openAt_ == a;
    open_ = false;
    if (lo > hi) return;
    const int64_t first = int64_t(lo), last = int64_t(hi);
    const QPointF dir(double(dx) / double(n), double(dy) / double(n));
    auto at = [&](int64_t k) {
        return QPointF(double(a.x) + double(dx) * double(k) / double(n),
                       double(a.y) + double(dy) * double(k) / double(n));
    };
    bool ended = false;  // the last run ends at pixel n - 1
    if (!pattern) {
        addRun(at(first), at(last), dir, continues && first == 0);
        ended = last == n - 1;
    } else {
        int slot = WrapPhase(phase + first, pattern->length);
        for (int64_t k = first; k <= last;) {
            if (!pattern->on[slot]) {
                ++k;
                if (++slot == pattern->length) slot = 0;
                continue;
            }
            const int64_t start = k;
            while (k <= last && pattern->on[slot]) {
                ++k;
                if (++slot == pattern->length) slot = 0;
            }
            addRun(at(start), at(k - 1), dir, continues && start == 0);
            ended = k - 1 == n - 1;
        }
    }
    if (ended && !strokes_.isEmpty()) {
        open_ = true;
        openAt_ = b;
    }
}

void TPainterCanvas::wideSegment(DevicePoint a, DevicePoint b) {
    const bool continues = open_ && openAt_ == a;
    open_ = false;
    if (a == b) return;
    const double reach = pen_.width * 0.5 + 2;
    const DeviceBox keep{-reach, -reach, width_ - 1 + reach, height_ - 1 + reach};
    const auto part = ClipSegment(ToPath(a), ToPath(b), keep);
    if (!part) return;
    const PathPoint p = part->first, q = part->second;
    if (strokes_.isEmpty()) strokesPen_ = pen_;
    if (!(continues && p.x == a.x && p.y == a.y && !strokes_.isEmpty())) strokes_.moveTo(p.x, p.y);
    strokes_.lineTo(q.x, q.y);
    if (strokes_.elementCount() >= kMaxPathElements) {
        flush();
        return;
    }
    // Cut short at the box, the line ends beyond the surface: nothing there to join.
    if (q.x == b.x && q.y == b.y) {
        open_ = true;
        openAt_ = b;
    }
}

void TPainterCanvas::polyBezierTo(const DevicePoint* points, int count) {
    if (!points || count < 3) return;
    if (recording_ && path_.empty()) path_.push_back(render::PathFigure{ToPath(pos_)});
    const double reach = pen_.width * 0.5 + 2;
    const DeviceBox keep{-reach, -reach, width_ - 1 + reach, height_ - 1 + reach};
    // Curves of a size a page description handles well are drawn as curves;
    // beyond that (a drawing zoomed far in) they are cut into chords like the
    // raster surface's, and the chords clipped.
    constexpr double kNativeLimit = double(1 << 24);
    std::vector<PathPoint> chords;
    for (int i = 0; i + 2 < count; i += 3) {
        const DevicePoint c1 = render::ClampDevice(points[i]),
                          c2 = render::ClampDevice(points[i + 1]),
                          e = render::ClampDevice(points[i + 2]);
        const PathPoint p0 = ToPath(pos_), p1 = ToPath(c1), p2 = ToPath(c2), p3 = ToPath(e);
        const double minX = std::min({p0.x, p1.x, p2.x, p3.x}),
                     maxX = std::max({p0.x, p1.x, p2.x, p3.x});
        const double minY = std::min({p0.y, p1.y, p2.y, p3.y}),
                     maxY = std::max({p0.y, p1.y, p2.y, p3.y});
        if (recording_) {
            FlattenCubic(p0, p1, p2, p3, kFlatness, keep, path_.back());
        } else if (Outside(keep, minX, minY, maxX, maxY)) {
            // Nothing of it shows; a dashed pen's pattern still runs on over it.
            if (thin() && PatternFor(pen_.style)) thinSegment(pos_, e);
            open_ = false;
        } else if (thin() && PatternFor(pen_.style)) {
            // Dashes are counted in pixels along the chords, as on the raster surface.
            chords.clear();
            FlattenCubic(p0, p1, p2, p3, kFlatness, keep, chords);
            DevicePoint prev = pos_;
            for (const PathPoint& q : chords) {
                const DevicePoint qp{render::RoundDevice(q.x), render::RoundDevice(q.y)};
                thinSegment(prev, qp);
                prev = qp;
            }
        } else if (std::max({-minX, -minY, maxX, maxY}) < kNativeLimit) {
            if (strokes_.isEmpty()) strokesPen_ = pen_;
            if (!(open_ && openAt_ == pos_ && !strokes_.isEmpty())) strokes_.moveTo(p0.x, p0.y);
            strokes_.cubicTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
            open_ = true;
            openAt_ = e;
            if (strokes_.elementCount() >= kMaxPathElements) flush();
        } else {
            chords.clear();
            FlattenCubic(p0, p1, p2, p3, kFlatness, keep, chords);
            DevicePoint prev = pos_;
            for (const PathPoint& q : chords) {
                const DevicePoint qp{render::RoundDevice(q.x), render::RoundDevice(q.y)};
                if (thin())
                    thinSegment(prev, qp);
                else
                    wideSegment(prev, qp);
                prev = qp;
            }
        }
        pos_ = e;
    }
}

void TPainterCanvas::ellipse(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    const DevicePoint lt = render::ClampDevice({left, top}),
                      rb = render::ClampDevice({right, bottom});
    const int64_t l = std::min(lt.x, rb.x), r = std::max(lt.x, rb.x);
    const int64_t t = std::min(lt.y, rb.y), b = std::max(lt.y, rb.y);
    if (r <= l || b <= t) return;
    // The box's right and bottom edges lie outside the figure.
    const double cx = (double(l) + double(r) - 1) * 0.5, cy = (double(t) + double(b) - 1) * 0.5;
    const double rx = (double(r) - double(l) - 1) * 0.5, ry = (double(b) - double(t) - 1) * 0.5;
    const double reach = pen_.width * 0.5 + 2;
    const DeviceBox keep{-reach, -reach, width_ - 1 + reach, height_ - 1 + reach};
    auto outline = [&] {
        render::PathFigure figure{PathPoint{cx + rx, cy}};
        FlattenEllipse(cx, cy, rx, ry, kFlatness, keep, figure);
        return figure;
    };
    if (recording_) {
        path_.push_back(outline());
        return;
    }
    if (Outside(keep, cx - rx, cy - ry, cx + rx, cy + ry)) return;
    if (brush_.style != render::BrushStyle::Clear) fillFigures({outline()});

    dashPhase_ = 0;
    open_ = false;
    constexpr double kNativeLimit = double(1 << 24);
    const bool native = std::max({-(cx - rx), -(cy - ry), cx + rx, cy + ry}) < kNativeLimit;
    if (native && !(thin() && PatternFor(pen_.style))) {
        if (strokes_.isEmpty()) strokesPen_ = pen_;
        strokes_.addEllipse(QPointF(cx, cy), rx, ry);
        if (strokes_.elementCount() >= kMaxPathElements) flush();
        return;
    }
    const render::PathFigure figure = outline();
    DevicePoint prev{render::RoundDevice(figure.front().x), render::RoundDevice(figure.front().y)};
    for (size_t i = 1; i < figure.size(); ++i) {
        const DevicePoint q{render::RoundDevice(figure[i].x), render::RoundDevice(figure[i].y)};
        if (thin())
            thinSegment(prev, q);
        else
            wideSegment(prev, q);
        prev = q;
    }
    open_ = false;
}

void TPainterCanvas::fillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, Rgb color) {
    flush();
    const double l = double(std::clamp<int64_t>(std::min(left, right), 0, width_));
    const double r = double(std::clamp<int64_t>(std::max(left, right), 0, width_));
    const double t = double(std::clamp<int64_t>(std::min(top, bottom), 0, height_));
    const double b = double(std::clamp<int64_t>(std::max(top, bottom), 0, height_));
    if (r <= l || b <= t) return;
    useEdges();
    painter_.fillRect(QRectF(l, t, r - l, b - t), ToQColor(color));
}

void TPainterCanvas::beginPath() {
    recording_ = true;
    path_.clear();
}

void TPainterCanvas::endPath() {
    recording_ = false;
}

void TPainterCanvas::fillPath() {
    recording_ = false;
    fillFigures(path_);
    path_.clear();
}

void TPainterCanvas::fillFigures(const std::vector<render::PathFigure>& figures) {
    if (brush_.style == render::BrushStyle::Clear || figures.empty()) return;
    flush();
    if (brush_.style != render::BrushStyle::Solid) {
        fillPatternLines(figures);
        return;
    }
    const DeviceBox keep{-2.0, -2.0, width_ + 1.0, height_ + 1.0};
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    for (const render::PathFigure& figure : figures) {
        const render::PathFigure clipped = ClipFigure(figure, keep);
        if (clipped.size() < 3) continue;
        area.moveTo(clipped.front().x, clipped.front().y);
        for (size_t i = 1; i < clipped.size(); ++i) area.lineTo(clipped[i].x, clipped[i].y);
        area.closeSubpath();
    }
    useCentres();
    painter_.fillPath(area, ToQColor(brush_.color));
}

void TPainterCanvas::fillPatternLines(const std::vector<render::PathFigure>& figures) {
    QPainterPath lines;
    const QPen pen(ToQColor(brush_.color), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    useCentres();
    auto draw = [&] {
        if (lines.isEmpty()) return;
        painter_.strokePath(lines, pen);
        lines.clear();
    };
    // A pixel is lit when its centre lies inside; the lines reach half a pixel
    // beyond the surface so that its edge pixels are covered whole.
    const DeviceBox box{-1.0, -1.0, double(width_), double(height_)};
    ForEachPatternSegment(figures, brush_.style, box,
                          [&](double x0, double y0, double x1, double y1) {
                              lines.moveTo(x0, y0);
                              lines.lineTo(x1, y1);
                              if (lines.elementCount() >= kMaxPathElements) draw();
                          });
    draw();
}

}  // namespace tovrin::vector
