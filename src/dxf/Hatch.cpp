#include "Hatch.h"

#include "Lwpoly.h"
#include "ParserSupport.h"

namespace tovrin::dxf {

void ParseHatch(DxfReader& r) {
    Hatch rec;
    detail::PendingText layer, linetype, pattern;
    DynamicArray<MyPoint> vertices;
    int index = -1;
    int closed = 0;
    // 0: before the first boundary path's count; 1: in the first path; 2: done.
    int state = 0;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c == "73") {
            if (state == 0) closed = r.Int();
        } else if (c == "93") {
            if (state == 1) {
                state = 2;
            } else if (state == 0) {
                vertices.SetLength(r.VertexAllowance(r.Int()));
                state = 1;
            }
        } else if (c == "10") {
            if (state == 1) {
                const float x = r.Coord(r.BlockBaseX);
                MyPoint& p = vertices[++index];
                p.x = x;
                p.bulge = 0;
            }
        } else if (c == "20") {
            if (state == 1) {
                const float y = r.Coord(r.BlockBaseY);
                MyPoint& p = vertices[index];
                p.y = y;
                p.bulge = 0;
            }
        } else if (c == "42") {
            if (state == 1) {
                const float b = r.Float();
                vertices[index].bulge = b;
            }
        } else if (c == "98") state = 2;
        else if (c == "62") rec.color = r.Int();
        else if (c == "8") layer.Set(r.GroupValue);
        else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "2") pattern.Set(r.GroupValue);
        else if (c == "53") rec.patternAngle = r.Float();
        else if (c == "0") break;
    }
    r.StepBack();
    detail::SetCommonFields(r, rec, layer, linetype);
    rec.pattern = pattern.Or(r, r.kAnsi31);
    detail::AppendWithVertices(r.drawing.HatchList, std::move(rec), vertices, closed, box);
}

}  // namespace tovrin::dxf
