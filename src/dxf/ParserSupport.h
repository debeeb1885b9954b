#pragma once
// Helpers shared by the entity parsers (internal to the reader).

#include <string_view>

#include "DxfReader.h"
#include "Lwpoly.h"

namespace tovrin::dxf::detail {

// A string group that may or may not have been met; values are interned once the
// entity is complete, so a repeated group costs no copy.
struct PendingText {
    std::string_view value;
    bool seen = false;
    void Set(std::string_view v) {
        value = v;
        seen = true;
    }
    DxfString Or(DxfReader& r, const DxfString& fallback) const {
        return seen ? r.Intern(value) : fallback;
    }
};

// The fields every entity record finishes alike: layer and linetype from their
// groups, else "0" and "BYLAYER", and the block being read as the owner.
template <class Record>
void SetCommonFields(DxfReader& r, Record& rec, const PendingText& layer, const PendingText& linetype) {
    rec.layer = layer.Or(r, r.kLayerZero);
    rec.linetype = linetype.Or(r, r.kByLayer);
    rec.ownerBlock = r.CurrentBlockName;
}

// Appends a record that carries the vertex chain read into `vertices`: the chain
// is closed when the flag says so, the box widened by the stored vertices (bulge
// arcs included), and the working array emptied for the next entity.
template <class List, class Record>
void AppendWithVertices(List& list, Record&& rec, DynamicArray<MyPoint>& vertices, int closed,
                        DrawingExtents& box) {
    CloseVertexLoop(vertices, closed);
    rec.vertices = vertices;
    const auto& added = list.Append(std::move(rec));
    WidenBoxByVertices(box, added.vertices);
    vertices.SetLength(0);
}

// Widens the current box by the points of the circle (cx, cy, radius) at every
// quarter turn Q = k * 90 degrees, k >= 1, with from < Q < to (both strict).
void WidenByAxisPoints(DrawingExtents& box, double cx, double cy, double radius, double from,
                       double to);

}  // namespace tovrin::dxf::detail
