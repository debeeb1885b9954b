#pragma once
// The paint-all operations, one per record list, and the painters of one record.
// Each paint-all walks its list in order; a record of the drawing itself is
// painted once at its own coordinates, a record of a block once per insert of
// that block.

#include "Canvas.h"
#include "Drawing.h"
#include "PaintContext.h"

namespace tovrin::render {

void PaintLines(Canvas& canvas, const PaintContext& ctx);
void PaintCircles(Canvas& canvas, const PaintContext& ctx);
void PaintArcs(Canvas& canvas, const PaintContext& ctx);
void PaintTexts(Canvas& canvas, const PaintContext& ctx);
void PaintLwpolys(Canvas& canvas, const PaintContext& ctx);
void PaintPolylines(Canvas& canvas, const PaintContext& ctx);
void PaintHatches(Canvas& canvas, const PaintContext& ctx);
void PaintDfaces(Canvas& canvas, const PaintContext& ctx);

void PaintLine(Canvas& canvas, const PaintContext& ctx, const dxf::Line& line);
void PaintCircle(Canvas& canvas, const PaintContext& ctx, const dxf::Circle& circle);
void PaintArc(Canvas& canvas, const PaintContext& ctx, const dxf::Arc1& arc);
void PaintDface(Canvas& canvas, const PaintContext& ctx, const dxf::Dface& face);
void PaintText(Canvas& canvas, const PaintContext& ctx, const dxf::Text1& text);
void PaintHatch(Canvas& canvas, const PaintContext& ctx, const dxf::Hatch& hatch);

// One polyline of either list; `width` is the record's constant width.
void PaintPolyline(Canvas& canvas, const PaintContext& ctx, int color, const dxf::DxfString& layer,
                   const dxf::DxfString& linetype, float width,
                   const dxf::DynamicArray<dxf::MyPoint>& vertices, const dxf::DxfString& ownerBlock);

// Draws a vertex chain from its first vertex: straight segments as lines, bulged
// ones as Bezier arcs. `insert` null places the vertices as drawing coordinates,
// otherwise as block-local coordinates of that insert. Nothing for no vertices.
void TraceVertices(Canvas& canvas, const PaintContext& ctx, const dxf::DynamicArray<dxf::MyPoint>& vertices,
                   const dxf::Insert* insert);

}  // namespace tovrin::render
