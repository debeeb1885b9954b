#pragma once
// INSERT entities (block references).

#include <string_view>

#include "DxfString.h"
#include "RecordList.h"

namespace tovrin::dxf {

class DxfReader;

struct Insert {
    DxfString blockName;          // 2
    float x = 0, y = 0;           // 10, 20, drawing coordinates
    float scaleX = 1, scaleY = 1; // 41, 42
    float rotation = 0;           // 50, radians
    int columns = 1, rows = 1;    // 70, 71
    float columnSpacing = 0;      // 44
    float rowSpacing = 0;         // 45
    Insert* next = nullptr;
    Insert* prev = nullptr;
};

void ParseInsert(DxfReader& reader);

// Moves `current` forward from where it stands (no rewind) to the next INSERT of
// `blockName`; returns whether `current` names it. Callers: Rewind, then while
// FindInsert is true use `current`, stop when it has no next, else step to next.
bool FindInsert(RecordList<Insert>& inserts, std::string_view blockName);

}  // namespace tovrin::dxf
