#include "Block.h"

#include "Arc.h"
#include "Circle.h"
#include "Dface.h"
#include "Hatch.h"
#include "Line.h"
#include "Lwpoly.h"
#include "ParserSupport.h"
#include "Polyline.h"
#include "Text.h"

namespace tovrin::dxf {

namespace {

using Parser = void (*)(DxfReader&);

// The entities a block definition hands on. INSERT is not among them: a nested
// block reference is passed over.
Parser BlockEntityParser(std::string_view name) {
    if (name == "LINE") return ParseLine;
    if (name == "CIRCLE") return ParseCircle;
    if (name == "ARC") return ParseArc;
    if (name == "TEXT") return ParseText;
    if (name == "LWPOLYLINE") return ParseLwpoly;
    if (name == "POLYLINE") return ParsePolyline;
    if (name == "HATCH") return ParseHatch;
    if (name == "3DFACE") return ParseDface;
    return nullptr;
}

}  // namespace

void ParseBlock(DxfReader& r) {
    const std::string_view blockContext = r.context();
    const int32_t blockLine = r.contextLine();
    r.CurrentBlockName = r.kNoBlock;
    detail::PendingText layer;
    float minX = kUnsetMin, minY = kUnsetMin, maxX = kUnsetMax, maxY = kUnsetMax;
    r.BlockBaseX = 0;
    r.BlockBaseY = 0;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    bool header = true;
    bool entityRead = false;
    for (;;) {
        r.ReadPair();
        if (header) {
            const std::string_view c = r.GroupCode;
            if (c == "2") r.CurrentBlockName = r.Text();
            else if (c == "8") layer.Set(r.GroupValue);
            else if (c == "10") r.BlockBaseX = r.Float();
            else if (c == "20") r.BlockBaseY = r.Float();
        }
        if (r.GroupCode == "0") {
            header = false;
            if (Parser parse = BlockEntityParser(r.GroupValue)) {
                r.Enter(r.GroupValue);
                parse(r);
                r.SetContext(blockContext, blockLine);
                if (box.CurrentMinX < minX) minX = box.CurrentMinX;
                if (box.CurrentMaxX > maxX) maxX = box.CurrentMaxX;
                if (box.CurrentMinY < minY) minY = box.CurrentMinY;
                if (box.CurrentMaxY > maxY) maxY = box.CurrentMaxY;
                entityRead = true;
            }
        }
        if (r.GroupCode == "0" && r.GroupValue == "ENDBLK") break;
    }
    if (entityRead) {
        Block rec;
        rec.name = r.CurrentBlockName;
        rec.layer = layer.Or(r, r.kLayerZero);
        rec.minX = minX;
        rec.minY = minY;
        rec.maxX = maxX;
        rec.maxY = maxY;
        r.drawing.BlockList.Append(std::move(rec));
    }
    r.CurrentBlockName = r.kNoBlock;
    r.BlockBaseX = 0;
    r.BlockBaseY = 0;
}

bool FindBlock(RecordList<Block>& blocks, std::string_view name) {
    if (blocks.empty()) return false;
    if (Block* found = blocks.FindFirst(name)) {
        blocks.current = found;
        return true;
    }
    blocks.current = blocks.last();
    return false;
}

}  // namespace tovrin::dxf
