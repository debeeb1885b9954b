#pragma once
// CIRCLE entities.

#include "DxfString.h"

namespace tovrin::dxf {

class DxfReader;

struct Circle {
    float x = 0, y = 0;   // 10, 20
    float radius = 0;     // 40
    int color = 0;        // 62
    DxfString layer;      // 8
    DxfString linetype;   // 6
    DxfString ownerBlock;
    Circle* next = nullptr;
    Circle* prev = nullptr;
};

void ParseCircle(DxfReader& reader);

}  // namespace tovrin::dxf
