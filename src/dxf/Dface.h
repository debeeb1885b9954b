#pragma once
// 3DFACE entities (only x and y of the corners are kept).

#include "DxfString.h"

namespace tovrin::dxf {

class DxfReader;

struct Dface {
    float x1 = 0, y1 = 0;  // 10, 20
    float x2 = 0, y2 = 0;  // 11, 21
    float x3 = 0, y3 = 0;  // 12, 22
    float x4 = 0, y4 = 0;  // 13, 23
    int edgeFlags = 0;     // 70, invisible edges
    int color = 0;         // 62
    DxfString layer;       // 8
    DxfString linetype;    // 6
    DxfString ownerBlock;
    Dface* next = nullptr;
    Dface* prev = nullptr;
};

void ParseDface(DxfReader& reader);

}  // namespace tovrin::dxf
