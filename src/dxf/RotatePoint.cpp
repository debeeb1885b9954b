#include <cmath>

#include "DrawingExtents.h"

namespace tovrin::dxf {

namespace {

struct Polar {
    float r;
    float turned;  // the point's own angle plus the rotation
};

Polar ToPolar(float x, float y, float angle) {
    const float r = float(std::sqrt(double(x) * x + double(y) * y));
    float theta = 0;
    if (r != 0) {
        const double c = std::fmax(-1.0, std::fmin(1.0, double(x) / r));
        const double a = std::acos(c);
        theta = float(y < 0 ? -a : a);
    }
    return {r, float(double(theta) + angle)};
}

}  // namespace

float RotatePoint(float x, float y, float angle, char axis) {
    const Polar p = ToPolar(x, y, angle);
    return axis == 'x' ? float(std::cos(double(p.turned)) * p.r) : float(std::sin(double(p.turned)) * p.r);
}

RotatedPoint RotatePointXY(float x, float y, float angle) {
    const Polar p = ToPolar(x, y, angle);
    return {float(std::cos(double(p.turned)) * p.r), float(std::sin(double(p.turned)) * p.r)};
}

}  // namespace tovrin::dxf
