// HATCH records: the boundary traced into a path and filled with a line-pattern
// brush chosen by the pattern line angle. No outline and never a solid fill.
#include "Palette.h"
#include "Painters.h"

namespace tovrin::render {

namespace {

// The pattern line angle picks one of the five classic hatch brushes; only these
// four exact angles have a brush of their own.
BrushStyle HatchBrushFor(float patternAngle) {
    if (patternAngle == 0.0f) return BrushStyle::Horizontal;
    if (patternAngle == 45.0f) return BrushStyle::BDiagonal;
    if (patternAngle == 90.0f) return BrushStyle::Vertical;
    if (patternAngle == 135.0f) return BrushStyle::FDiagonal;
    return BrushStyle::DiagCross;
}

void FillBoundary(Canvas& canvas, const PaintContext& ctx, const dxf::Hatch& r, const dxf::Insert* insert) {
    canvas.beginPath();
    TraceVertices(canvas, ctx, r.vertices, insert);
    canvas.endPath();
    canvas.fillPath();
}

}  // namespace

void PaintHatch(Canvas& canvas, const PaintContext& ctx, const dxf::Hatch& r) {
    canvas.setBrush(Brush{HatchBrushFor(r.patternAngle), ResolveColor(ctx, r.color, r.layer.view())});
    if (r.vertices.empty()) return;  // a boundary without vertices encloses nothing
    if (IsTopLevel(r.ownerBlock)) {
        FillBoundary(canvas, ctx, r, nullptr);
        return;
    }
    ForEachReference(ctx, r.ownerBlock.view(), [&](const dxf::Insert& ins) { FillBoundary(canvas, ctx, r, &ins); });
}

void PaintHatches(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Hatch& r : ctx.drawing.HatchList) PaintHatch(canvas, ctx, r);
}

}  // namespace tovrin::render
