#pragma once
// HATCH entities: properties and the first boundary path.

#include "DxfString.h"
#include "MyPoint.h"

namespace tovrin::dxf {

class DxfReader;

struct Hatch {
    int color = 0;                    // 62
    DxfString layer;                  // 8
    DxfString linetype;               // 6
    DxfString pattern;                // 2
    float patternAngle = 0;           // 53 of the last pattern line, degrees
    DynamicArray<MyPoint> vertices;   // points of the first boundary path
    DxfString ownerBlock;
    Hatch* next = nullptr;
    Hatch* prev = nullptr;
};

void ParseHatch(DxfReader& reader);

}  // namespace tovrin::dxf
