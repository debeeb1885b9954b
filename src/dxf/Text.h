#pragma once
// TEXT entities.

#include "DxfString.h"

namespace tovrin::dxf {

class DxfReader;

struct Text1 {
    DxfString layer;          // 8
    int color = 0;            // 62
    float x = 0, y = 0;       // 10, 20: first alignment (insertion) point
    float height = 0;         // 40
    DxfString text;           // 1
    float rotation = 0;       // 50, degrees
    float widthFactor = 1;    // 41
    float oblique = 0;        // 51, degrees
    DxfString style;          // 7
    int generation = 0;       // 71
    int hAlign = 0;           // 72
    int vAlign = 0;           // 73
    float alignX = 0, alignY = 0;  // 11, 21: second alignment point
    DxfString linetype;       // 6
    DxfString ownerBlock;
    Text1* next = nullptr;
    Text1* prev = nullptr;
};

void ParseText(DxfReader& reader);

}  // namespace tovrin::dxf
