#include <cmath>

#include "DrawingExtents.h"

namespace tovrin::dxf {

float RotatePoint(float x, float y, float angle, char axis) {
    const float r = float(std::sqrt(double(x) * x + double(y) * y));
    float theta = 0;
    if (r != 0) {
        const double c = std::fmax(-1.0, std::fmin(1.0, double(x) / r));
        const double a = std::acos(c);
        theta = float(y < 0 ? -a : a);
    }
    const float turned = float(double(theta) + angle);
    return axis == 'x' ? float(std::cos(double(turned)) * r) : float(std::sin(double(turned)) * r);
}

}  // namespace tovrin::dxf
