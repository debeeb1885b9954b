// HATCH records: not painted yet (the hatch painter comes with the pattern fills).
#include "Painters.h"

namespace tovrin::render {

void PaintHatch(Canvas&, const PaintContext&, const dxf::Hatch&) {}

void PaintHatches(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Hatch& r : ctx.drawing.HatchList) PaintHatch(canvas, ctx, r);
}

}  // namespace tovrin::render
