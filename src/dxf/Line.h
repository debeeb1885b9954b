#pragma once
// LINE entities.

#include "DxfString.h"

namespace tovrin::dxf {

class DxfReader;

struct Line {
    float x1 = 0, y1 = 0;  // 10, 20
    float x2 = 0, y2 = 0;  // 11, 21
    int color = 0;          // 62
    DxfString layer;        // 8
    DxfString linetype;     // 6
    DxfString ownerBlock;   // block holding the entity, or "NOBLOCK"
    Line* next = nullptr;
    Line* prev = nullptr;
};

// Reads one LINE right after its ("0", "LINE") pair; appends to LineList.
void ParseLine(DxfReader& reader);

}  // namespace tovrin::dxf
