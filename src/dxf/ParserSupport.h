#pragma once
// Helpers shared by the entity parsers (internal to the reader).

#include <string_view>

#include "DxfReader.h"

namespace tovrin::dxf::detail {

// A string group that may or may not have been met; values are interned once the
// entity is complete, so a repeated group costs no copy.
struct PendingText {
    std::string_view value;
    bool seen = false;
    void Set(std::string_view v) {
        value = v;
        seen = true;
    }
    DxfString Or(DxfReader& r, const DxfString& fallback) const {
        return seen ? r.Intern(value) : fallback;
    }
};

// Widens the current box by the points of the circle (cx, cy, radius) at every
// quarter turn Q = k * 90 degrees, k >= 1, with from < Q < to (both strict).
void WidenByAxisPoints(DrawingExtents& box, double cx, double cy, double radius, double from,
                       double to);

}  // namespace tovrin::dxf::detail
