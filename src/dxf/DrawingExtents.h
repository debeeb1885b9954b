#pragma once
// The boxes the reader collects, in world units. A min field at the largest
// finite float or a max field at its negative is unset.

#include <limits>

namespace tovrin::dxf {

inline constexpr float kUnsetMin = std::numeric_limits<float>::max();    // 7F7FFFFF
inline constexpr float kUnsetMax = -std::numeric_limits<float>::max();

// Degree/radian factor and full turn used by every conversion of the reader.
inline constexpr double kPi = 3.1415926536;
inline constexpr double kTwoPi = 6.2831853072;
inline constexpr double kQuarterTurn = 1.5707963268;

inline bool IsUnsetMin(float v) { return v == kUnsetMin; }
inline bool IsUnsetMax(float v) { return v == kUnsetMax; }

struct DrawingExtents {
    // $EXTMIN / $EXTMAX of the file header.
    float HeaderMinX = kUnsetMin, HeaderMinY = kUnsetMin;
    float HeaderMaxX = kUnsetMax, HeaderMaxY = kUnsetMax;
    // Box of the entity being read.
    float CurrentMinX = kUnsetMin, CurrentMinY = kUnsetMin;
    float CurrentMaxX = kUnsetMax, CurrentMaxY = kUnsetMax;
    // Union of the boxes of the drawing's own (top-level) entities.
    float EntityMinX = kUnsetMin, EntityMinY = kUnsetMin;
    float EntityMaxX = kUnsetMax, EntityMaxY = kUnsetMax;

    void ResetAll() { *this = DrawingExtents{}; }
    void EmptyCurrent() {
        CurrentMinX = CurrentMinY = kUnsetMin;
        CurrentMaxX = CurrentMaxY = kUnsetMax;
    }
    // Widens the current box by one point; ties keep the stored value.
    void WidenX(float x) {
        if (x < CurrentMinX) CurrentMinX = x;
        if (x > CurrentMaxX) CurrentMaxX = x;
    }
    void WidenY(float y) {
        if (y < CurrentMinY) CurrentMinY = y;
        if (y > CurrentMaxY) CurrentMaxY = y;
    }
    void Widen(float x, float y) {
        WidenX(x);
        WidenY(y);
    }
    // Merges the current box into the entity extents; an unset box changes nothing.
    void MergeCurrentIntoEntity() {
        if (CurrentMaxX > EntityMaxX) EntityMaxX = CurrentMaxX;
        if (CurrentMinX < EntityMinX) EntityMinX = CurrentMinX;
        if (CurrentMaxY > EntityMaxY) EntityMaxY = CurrentMaxY;
        if (CurrentMinY < EntityMinY) EntityMinY = CurrentMinY;
    }
};

// The x ('x') or y ('y') of the point (x, y) rotated counter-clockwise about the
// origin by `angle` radians, computed through polar coordinates in single
// precision. Callers ask for both axes with the same inputs.
float RotatePoint(float x, float y, float angle, char axis);

// Both axes of RotatePoint at once, bit for bit the same as the two single-axis
// calls, for half the cost.
struct RotatedPoint {
    float x = 0;
    float y = 0;
};
RotatedPoint RotatePointXY(float x, float y, float angle);

}  // namespace tovrin::dxf
