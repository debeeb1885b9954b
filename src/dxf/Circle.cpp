#include "Circle.h"

#include "ParserSupport.h"

namespace tovrin::dxf {

void ParseCircle(DxfReader& r) {
    Circle rec;
    detail::PendingText layer, linetype;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c == "10") rec.x = r.Coord(r.BlockBaseX);
        else if (c == "20") rec.y = r.Coord(r.BlockBaseY);
        else if (c == "40") rec.radius = r.Float();
        else if (c == "62") rec.color = r.Int();
        else if (c == "8") layer.Set(r.GroupValue);
        else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "0") break;
    }
    r.StepBack();
    box.Widen(float(double(rec.x) - rec.radius), float(double(rec.y) - rec.radius));
    box.Widen(float(double(rec.x) + rec.radius), float(double(rec.y) + rec.radius));
    detail::SetCommonFields(r, rec, layer, linetype);
    r.drawing.CircleList.Append(std::move(rec));
}

}  // namespace tovrin::dxf
