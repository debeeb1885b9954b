#pragma once
// Block definitions (BLOCK ... ENDBLK).

#include <string_view>

#include "DxfString.h"
#include "RecordList.h"

namespace tovrin::dxf {

class DxfReader;

struct Block {
    DxfString name;                // 2
    DxfString layer;               // 8
    float minX = 0, minY = 0;      // box of the block's entities, relative to
    float maxX = 0, maxY = 0;      // the block's base point
    Block* next = nullptr;
    Block* prev = nullptr;

    static std::string_view IndexKey(const Block& b) { return b.name.view(); }
};

// Reads one whole block definition, its entities included, right after its
// ("0", "BLOCK") pair; returns with ("0", "ENDBLK") as the current pair.
void ParseBlock(DxfReader& reader);

// True when a block named `name` exists; `current` is left on the first block of
// that name, or on the last block when there is none.
bool FindBlock(RecordList<Block>& blocks, std::string_view name);

}  // namespace tovrin::dxf
