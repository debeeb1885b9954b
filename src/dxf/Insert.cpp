#include "Insert.h"

#include <cmath>

#include "Block.h"
#include "ParserSupport.h"

namespace tovrin::dxf {

void ParseInsert(DxfReader& r) {
    Insert rec;
    detail::PendingText blockName;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c == "2") blockName.Set(r.GroupValue);
        else if (c == "10") rec.x = r.Float();
        else if (c == "20") rec.y = r.Float();
        else if (c == "41") rec.scaleX = r.Float();
        else if (c == "42") rec.scaleY = r.Float();
        else if (c == "50") rec.rotation = r.Float();
        else if (c == "70") rec.columns = r.Int();
        else if (c == "71") rec.rows = r.Int();
        else if (c == "44") rec.columnSpacing = r.Float();
        else if (c == "45") rec.rowSpacing = r.Float();
        else if (c == "0") break;
    }
    r.StepBack();
    rec.rotation = float(double(rec.rotation) * kPi / 180);
    rec.blockName = blockName.Or(r, r.kEmpty);
    const Insert& added = r.drawing.InsertList.Append(std::move(rec));

    RecordList<Block>& blocks = r.drawing.BlockList;
    if (!FindBlock(blocks, added.blockName.view())) return;
    const Block& b = *blocks.current;
    // A block whose entities gave no box (only single vertices, say) has nothing
    // to place; its corners would be the unset sentinels.
    if (b.minX > b.maxX || b.minY > b.maxY) return;
    const float corners[4][2] = {{b.maxX, b.maxY}, {b.minX, b.minY}, {b.maxX, b.minY}, {b.minX, b.maxY}};
    for (const auto& corner : corners) {
        const float sx = float(double(added.scaleX) * corner[0]);
        const float sy = float(double(added.scaleY) * corner[1]);
        const float px = float(double(RotatePoint(sx, sy, added.rotation, 'x')) + added.x);
        const float py = float(double(RotatePoint(sx, sy, added.rotation, 'y')) + added.y);
        if (std::isfinite(px) && std::isfinite(py)) box.Widen(px, py);
    }
}

bool FindInsert(RecordList<Insert>& inserts, std::string_view blockName) {
    Insert* p = inserts.current;
    if (!p) return false;
    while (p->blockName.view() != blockName && p->next) p = p->next;
    inserts.current = p;
    return p->blockName.view() == blockName;
}

}  // namespace tovrin::dxf
