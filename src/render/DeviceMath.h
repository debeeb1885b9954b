#pragma once
// Rounding and clamping of device coordinates.

#include <cmath>
#include <cstdint>

#include "Canvas.h"

namespace tovrin::render {

// Device coordinates are clamped to ±2^40 pixels: far beyond any bitmap, yet
// small enough that the line clipper's products fit in 128 bits.
inline constexpr int64_t kMaxDeviceCoord = int64_t(1) << 40;

// v + 0.5·sign(v), truncated toward zero (halves round away from zero); clamped
// to ±kMaxDeviceCoord, and 0 for NaN.
inline int64_t RoundHalfAway(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(kMaxDeviceCoord)) return kMaxDeviceCoord;
    if (v <= -double(kMaxDeviceCoord)) return -kMaxDeviceCoord;
    double r = v > 0 ? v + 0.5 : (v < 0 ? v - 0.5 : 0.0);
    return int64_t(std::trunc(r));
}

inline int64_t RoundDevice(double v) { return RoundHalfAway(v); }

inline int64_t ClampCoord(int64_t v) {
    return v > kMaxDeviceCoord ? kMaxDeviceCoord : (v < -kMaxDeviceCoord ? -kMaxDeviceCoord : v);
}
inline DevicePoint ClampDevice(DevicePoint p) { return {ClampCoord(p.x), ClampCoord(p.y)}; }

}  // namespace tovrin::render
