// TEXT records: not painted yet (the text painter comes with the glyph rasteriser).
#include "Painters.h"

namespace tovrin::render {

void PaintText(Canvas&, const PaintContext&, const dxf::Text1&) {}

void PaintTexts(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Text1& r : ctx.drawing.TextList) PaintText(canvas, ctx, r);
}

}  // namespace tovrin::render
