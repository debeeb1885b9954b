#pragma once
// POLYLINE entities with their VERTEX entities up to SEQEND.

#include "DxfString.h"
#include "MyPoint.h"

namespace tovrin::dxf {

class DxfReader;

struct MPolyline {
    int color = 0;                    // 62 (the last one of the sequence)
    DxfString layer;                  // 8 (the last one of the sequence)
    DxfString linetype;               // 6 (the last one of the sequence)
    float width = 0;                  // 40, the last width read
    DynamicArray<MyPoint> vertices;   // one per VERTEX; closed figures repeat the first
    DxfString ownerBlock;
    MPolyline* next = nullptr;
    MPolyline* prev = nullptr;
};

void ParsePolyline(DxfReader& reader);

}  // namespace tovrin::dxf
