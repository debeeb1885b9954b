#include "Polyline.h"

#include "Lwpoly.h"
#include "ParserSupport.h"

namespace tovrin::dxf {

void ParsePolyline(DxfReader& r) {
    MPolyline rec;
    detail::PendingText layer, linetype;
    DynamicArray<MyPoint> vertices;
    int index = -1;
    int closed = 0;
    bool vertexMode = false;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    // Only ("0", "SEQEND") ends the sequence; the VERTEX entities lie inside it.
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c == "0") {
            if (r.GroupValue == "VERTEX") {
                vertices.SetLength(vertices.count() + 1);
                vertexMode = true;
            } else if (r.GroupValue == "SEQEND") {
                break;
            }
        } else if (c == "70") {
            if (!vertexMode) closed = r.Int();
        } else if (c == "10") {
            if (vertexMode) {
                const float x = r.Coord(r.BlockBaseX);
                MyPoint& p = vertices[++index];
                p.x = x;
                p.bulge = 0;
            }
        } else if (c == "20") {
            if (vertexMode) {
                const float y = r.Coord(r.BlockBaseY);
                MyPoint& p = vertices[index];
                p.y = y;
                p.bulge = 0;
            }
        } else if (c == "42") {
            if (vertexMode) {
                const float b = r.Float();
                vertices[index].bulge = b;
            }
        } else if (c == "62") rec.color = r.Int();
        else if (c == "8") layer.Set(r.GroupValue);
        else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "40") rec.width = r.Float();
    }
    r.StepBack();
    detail::SetCommonFields(r, rec, layer, linetype);
    detail::AppendWithVertices(r.drawing.PolylineList, std::move(rec), vertices, closed, box);
}

}  // namespace tovrin::dxf
