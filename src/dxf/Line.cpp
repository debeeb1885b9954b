#include "Line.h"

#include "ParserSupport.h"

namespace tovrin::dxf {

void ParseLine(DxfReader& r) {
    Line rec;
    detail::PendingText layer, linetype;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c == "10") box.WidenX(rec.x1 = r.Coord(r.BlockBaseX));
        else if (c == "20") box.WidenY(rec.y1 = r.Coord(r.BlockBaseY));
        else if (c == "11") box.WidenX(rec.x2 = r.Coord(r.BlockBaseX));
        else if (c == "21") box.WidenY(rec.y2 = r.Coord(r.BlockBaseY));
        else if (c == "62") rec.color = r.Int();
        else if (c == "8") layer.Set(r.GroupValue);
        else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "0") break;
    }
    r.StepBack();
    detail::SetCommonFields(r, rec, layer, linetype);
    r.drawing.LineList.Append(std::move(rec));
}

}  // namespace tovrin::dxf
