#pragma once
// LWPOLYLINE entities, and the vertex helpers that polylines and hatches share.

#include "DxfString.h"
#include "MyPoint.h"

namespace tovrin::dxf {

class DxfReader;
struct DrawingExtents;

struct Lwpoly {
    int color = 0;                    // 62
    DxfString layer;                  // 8
    DxfString linetype;               // 6
    float width = 0;                  // 43, constant width
    DynamicArray<MyPoint> vertices;   // closed figures end with a copy of the first vertex
    DxfString ownerBlock;
    Lwpoly* next = nullptr;
    Lwpoly* prev = nullptr;
};

void ParseLwpoly(DxfReader& reader);

// Appends a copy of the first vertex (bulge 0) when `closed` is exactly 1.
void CloseVertexLoop(DynamicArray<MyPoint>& vertices, int closed);

// Widens the current entity box by every vertex and by the arc of every bulged
// segment.
void WidenBoxByVertices(DrawingExtents& box, const DynamicArray<MyPoint>& vertices);

}  // namespace tovrin::dxf
