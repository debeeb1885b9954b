#pragma once
// LAYER table entries.

#include <string_view>

#include "DxfString.h"
#include "RecordList.h"

namespace tovrin::dxf {

class DxfReader;

struct Layer {
    DxfString name;         // 2
    int flags = 0;          // 70
    int color = 7;          // 62; negative: layer switched off
    DxfString linetype;     // 6
    float lineweight = -3;  // 370
    Layer* next = nullptr;
    Layer* prev = nullptr;

    static std::string_view IndexKey(const Layer& l) { return l.name.view(); }
};

// Reads one table entry right after its ("0", "LAYER") pair; appends to LayerList.
void ParseLayer(DxfReader& reader);

// True when a layer named `name` (exact, case-sensitive) exists. `current` is left
// on the first layer of that name, or on the last layer when there is none.
bool FindLayer(RecordList<Layer>& layers, std::string_view name);

}  // namespace tovrin::dxf
