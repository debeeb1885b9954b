#include "Text.h"

#include <algorithm>

#include "ParserSupport.h"

namespace tovrin::dxf {

void ParseText(DxfReader& r) {
    Text1 rec;
    detail::PendingText layer, linetype, text, style;
    bool seen11 = false, seen21 = false, readAny = false;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    // Bounded by the end of the file as well as by the next "0" pair.
    while (r.Cursor < r.LineCount - 3) {
        r.ReadPair();
        readAny = true;
        const std::string_view c = r.GroupCode;
        if (c == "8") layer.Set(r.GroupValue);
        else if (c == "62") rec.color = r.Int();
        else if (c == "10") rec.x = r.Coord(r.BlockBaseX);
        else if (c == "20") rec.y = r.Coord(r.BlockBaseY);
        else if (c == "40") rec.height = r.Float();
        else if (c == "1") text.Set(r.GroupValue);
        else if (c == "50") rec.rotation = r.Float();
        else if (c == "41") rec.widthFactor = r.Float();
        else if (c == "51") rec.oblique = r.Float();
        else if (c == "7") style.Set(r.GroupValue);
        else if (c == "71") rec.generation = r.Int();
        else if (c == "72") rec.hAlign = r.Int();
        else if (c == "73") rec.vAlign = r.Int();
        else if (c == "11") {
            rec.alignX = r.Coord(r.BlockBaseX);
            seen11 = true;
        } else if (c == "21") {
            rec.alignY = r.Coord(r.BlockBaseY);
            seen21 = true;
        } else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "0") break;
    }
    // A TEXT pair within the last lines of the file leaves nothing to read:
    // stepping back would hand the same pair to the caller again, for ever. The
    // cursor stays past it and the empty TEXT is not stored.
    if (!readAny) {
        r.GroupCode = {};
        r.GroupValue = {};
        return;
    }
    r.StepBack();
    if (!seen11) rec.alignX = rec.x;
    if (!seen21) rec.alignY = rec.y;
    box.CurrentMinX = std::min(rec.x, rec.alignX);
    box.CurrentMaxX = std::max(rec.x, rec.alignX);
    box.CurrentMinY = std::min(rec.y, rec.alignY);
    box.CurrentMaxY = std::max(rec.y, rec.alignY);
    detail::SetCommonFields(r, rec, layer, linetype);
    rec.text = text.Or(r, r.kEmpty);
    rec.style = style.Or(r, r.kStandard);
    r.drawing.TextList.Append(std::move(rec));
}

}  // namespace tovrin::dxf
