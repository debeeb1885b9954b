#include "Mapping.h"

#include <cmath>

#include "DrawingExtents.h"

namespace tovrin::render {

namespace {

double CosDeg(double d) { return std::cos(ToRadians(d)); }
double SinDeg(double d) { return std::sin(ToRadians(d)); }

void Append(BezierPath& path, float u, float v) {
    if (path.last + 1 >= int(path.points.size())) return;  // never more than four pieces
    path.points[size_t(++path.last)] = {u, v};
}

}  // namespace

DevicePoint MapPoint(const PaintFrame& f, double x, double y) {
    return {RoundHalfAway((x - f.WindowMinX) * f.ScaleX), RoundHalfAway((f.WindowMaxY - y) * f.ScaleY)};
}

DevicePoint MapInsertPoint(const PaintFrame& f, const dxf::Insert& ins, double x, double y) {
    const float sx = float(x * ins.scaleX), sy = float(y * ins.scaleY);
    const dxf::RotatedPoint rp = dxf::RotatePointXY(sx, sy, ins.rotation);
    const double rx = rp.x, ry = rp.y;
    return {RoundHalfAway((double(ins.x) - f.WindowMinX + rx) * f.ScaleX),
            RoundHalfAway((double(f.WindowMaxY) - ins.y - ry) * f.ScaleY)};
}

void AppendArcPiece(BezierPath& path, double s, double e, float cu, float cv, float r, bool reverse) {
    const double d = e - s;
    const float p0u = float(cu + r * CosDeg(s)), p0v = float(cv - r * SinDeg(s));
    const float p3u = float(cu + r * CosDeg(e)), p3v = float(cv - r * SinDeg(e));
    const double k = d == 90 ? 0.5522847498303 : 3.94332e-06 * d * d - 4.52854e-05 * d + 0.52442;
    const double h = k * d * r / 90;
    const float c1u = float(p0u + h * CosDeg(s + 90)), c1v = float(p0v - h * SinDeg(s + 90));
    const float c2u = float(p3u + h * CosDeg(e - 90)), c2v = float(p3v - h * SinDeg(e - 90));
    if (!reverse) {
        Append(path, c1u, c1v);
        Append(path, c2u, c2v);
        Append(path, p3u, p3v);
    } else {
        Append(path, c2u, c2v);
        Append(path, c1u, c1v);
        Append(path, p0u, p0v);
    }
}

BezierPath BuildArcPath(char mode, double a, double b, double c, double d, double e) {
    BezierPath path;
    double cu, cv, r, a1, a2;
    bool reverse = false;
    if (mode == 'b') {
        double ua = a, va = b, ub = c, vb = d;
        const double bulge = e;
        const double o = (1 / bulge - bulge) * 0.5;
        cu = ((ua + ub) - (va - vb) * o) * 0.5;
        cv = ((va + vb) - (ub - ua) * o) * 0.5;
        r = (std::hypot(ub - cu, vb - cv) + std::hypot(ua - cu, va - cv)) * 0.5;
        if (std::fabs(ua - cu) > r) r = std::fabs(ua - cu);
        if (std::fabs(ub - cu) > r) r = std::fabs(ub - cu);
        if (r == 0) r = 0.00001;
        if (bulge < 0) {
            std::swap(ua, ub);
            std::swap(va, vb);
            reverse = true;
        }
        a1 = ToDegrees(std::acos((ua - cu) / r));
        if (va > cv) a1 = -a1;
        if (a1 < 0) a1 += 360;
        a2 = ToDegrees(std::acos((ub - cu) / r));
        if (vb > cv) a2 = -a2;
        if (a2 < 0) a2 += 360;
    } else {
        cu = a;
        cv = b;
        r = c;
        a1 = d;
        a2 = e;
    }
    if (!std::isfinite(cu) || !std::isfinite(cv) || !std::isfinite(r) || !std::isfinite(a1) ||
        !std::isfinite(a2))
        return path;

    if (a1 >= a2) a2 += 360;
    double span = a2 - a1;
    // Twelve points hold one turn; an arc of several turns draws the same pixels.
    if (span > 360) {
        a2 = a1 + 360;
        span = 360;
    }
    const float fcu = float(cu), fcv = float(cv), fr = float(r);
    if (!reverse) {
        double cur = a1;
        while (span > 90) {
            AppendArcPiece(path, cur, cur + 90, fcu, fcv, fr, false);
            span -= 90;
            cur += 90;
        }
        AppendArcPiece(path, cur, a2, fcu, fcv, fr, false);
    } else {
        double cur = a2;
        while (span > 90) {
            AppendArcPiece(path, cur - 90, cur, fcu, fcv, fr, true);
            span -= 90;
            cur -= 90;
        }
        AppendArcPiece(path, a1, cur, fcu, fcv, fr, true);
    }
    return path;
}

DevicePath PathToPixels(const PaintFrame& f, const BezierPath& path) {
    DevicePath out;
    out.last = path.last;
    for (int i = 0; i <= path.last; ++i) {
        const BezierPoint& p = path.points[size_t(i)];
        out.points[size_t(i)] = {RoundHalfAway(double(p.u) * f.ScaleX), RoundHalfAway(double(p.v) * f.ScaleY)};
    }
    return out;
}

DevicePath InsertPathToPixels(const PaintFrame& f, const BezierPath& path, const dxf::Insert& ins) {
    DevicePath out;
    out.last = path.last;
    const float offU = float(double(ins.x) - f.WindowMinX);
    const float offV = float(double(f.WindowMaxY) - ins.y);
    for (int i = 0; i <= path.last; ++i) {
        const BezierPoint& p = path.points[size_t(i)];
        const float su = float(double(p.u) * ins.scaleX), sv = float(double(p.v) * ins.scaleY);
        const dxf::RotatedPoint rp = dxf::RotatePointXY(su, sv, -ins.rotation);
        const double ru = rp.x, rv = rp.y;
        out.points[size_t(i)] = {RoundHalfAway((double(offU) + ru) * f.ScaleX),
                                 RoundHalfAway((double(offV) + rv) * f.ScaleY)};
    }
    return out;
}

}  // namespace tovrin::render
