#pragma once
// Rounding helpers for the view's arithmetic. Every conversion from double to
// int saturates, so absurd zooms or bitmap sizes give clamped values instead of
// undefined behaviour.

#include <climits>
#include <cmath>

namespace tovrin::view {

inline int SaturateToInt(double v) {
    if (!(v == v)) return 0;  // NaN
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

// Nearest integer, ties to the even one (the default floating-point rounding mode).
inline int RoundEven(double v) { return SaturateToInt(std::nearbyint(v)); }

// Drops the fraction (toward zero).
inline int Trunc(double v) { return SaturateToInt(std::trunc(v)); }

// Integer division of the view's arithmetic, truncating toward zero (also for a
// negative dividend); 0 for a zero divisor.
inline int Div(int a, int b) { return b == 0 ? 0 : a / b; }

}  // namespace tovrin::view
