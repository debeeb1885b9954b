#pragma once
// ARC entities.

#include "DxfString.h"

namespace tovrin::dxf {

class DxfReader;

struct Arc1 {
    float x = 0, y = 0;      // 10, 20
    float radius = 0;        // 40
    float startAngle = 0;    // 50, radians counter-clockwise from +x
    float endAngle = 0;      // 51, radians, never below startAngle
    int color = 0;           // 62
    DxfString layer;         // 8
    DxfString linetype;      // 6
    DxfString ownerBlock;
    Arc1* next = nullptr;
    Arc1* prev = nullptr;
};

void ParseArc(DxfReader& reader);

}  // namespace tovrin::dxf
