#include "Dface.h"

#include "ParserSupport.h"

namespace tovrin::dxf {

void ParseDface(DxfReader& r) {
    Dface rec;
    detail::PendingText layer, linetype;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c.size() == 2 && (c[0] == '1' || c[0] == '2') && c[1] >= '0' && c[1] <= '3') {
            const bool isX = c[0] == '1';
            const float v = r.Coord(isX ? r.BlockBaseX : r.BlockBaseY);
            float* const xs[] = {&rec.x1, &rec.x2, &rec.x3, &rec.x4};
            float* const ys[] = {&rec.y1, &rec.y2, &rec.y3, &rec.y4};
            const int corner = c[1] - '0';
            if (isX) box.WidenX(*xs[corner] = v);
            else box.WidenY(*ys[corner] = v);
        }
        else if (c == "70") rec.edgeFlags = r.Int();
        else if (c == "62") rec.color = r.Int();
        else if (c == "8") layer.Set(r.GroupValue);
        else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "0") break;
    }
    r.StepBack();
    detail::SetCommonFields(r, rec, layer, linetype);
    r.drawing.DfaceList.Append(std::move(rec));
}

}  // namespace tovrin::dxf
