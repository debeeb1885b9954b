// TEXT records: one font for the whole drawing, sized by the record's height and
// the vertical scale, turned by its rotation, placed by justification codes 72/73.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Mapping.h"
#include "Palette.h"
#include "Painters.h"

namespace tovrin::render {

namespace {

// How a pair of justification codes is drawn: the alignment flags and which
// coordinates of the record make the anchor.
struct TextPlacement {
    unsigned flags = TextAlign::Left + TextAlign::Baseline;
    bool xFromAlign = true;  // alignX instead of x
    bool yFromAlign = true;  // alignY instead of y
};

TextPlacement PlacementFor(int hAlign, int vAlign) {
    // Horizontal codes 0 left, 1 centre, 2 right, 4 middle (drawn centred);
    // vertical codes 0 baseline, 1 bottom, 2 middle (drawn on the baseline), 3 top.
    unsigned h = 0;
    switch (hAlign) {
        case 0: h = TextAlign::Left; break;
        case 1:
        case 4: h = TextAlign::Center; break;
        case 2: h = TextAlign::Right; break;
        default: return {};  // aligned (3), fit (5), unknown: baseline-left at the second point
    }
    unsigned v = 0;
    switch (vAlign) {
        case 0:
        case 2: v = TextAlign::Baseline; break;
        case 1: v = TextAlign::Bottom; break;
        case 3: v = TextAlign::Top; break;
        default: return {};
    }
    return TextPlacement{h + v, hAlign != 0, vAlign != 0};
}

// Escapements far outside one turn only come from absurd rotations; they are
// brought back into one turn so the tenths of a degree stay in 32 bits.
int32_t TenthsOfDegree(double tenths) {
    constexpr double kLimit = 3600.0 * 100000.0;
    if (!std::isfinite(tenths)) return 0;
    if (std::fabs(tenths) >= kLimit) tenths = std::fmod(tenths, 3600.0);
    return int32_t(std::trunc(tenths));
}

int32_t FontHeight(double height) {
    const int64_t h = RoundHalfAway(height);
    return int32_t(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
}

}  // namespace

void PaintText(Canvas& canvas, const PaintContext& ctx, const dxf::Text1& r) {
    Brush brush = canvas.brush();
    brush.style = BrushStyle::Clear;  // transparent background
    canvas.setBrush(brush);

    const PaintFrame& f = ctx.frame;
    LogFont font;
    font.height = FontHeight(double(r.height) * f.ScaleY);
    const double rotationTenths = double(RoundHalfAway(double(r.rotation))) * 10.0;
    font.escapement = font.orientation = TenthsOfDegree(rotationTenths);
    font.weight = 400;
    font.charSet = 1;
    font.faceName = ctx.settings.FontName.substr(0, LogFont::kMaxFaceName);
    canvas.setFont(font);

    const TextPlacement place = PlacementFor(r.hAlign, r.vAlign);
    canvas.setTextAlign(place.flags);
    const double ax = place.xFromAlign ? r.alignX : r.x;
    const double ay = place.yFromAlign ? r.alignY : r.y;
    canvas.setTextColor(ResolveColor(ctx, r.color, r.layer.view()));

    // A label smaller than half a pixel is not drawn: a zero cell height would
    // otherwise mean the face's default size, far larger than the label.
    if (font.height == 0) return;
    const std::string_view text = r.text.view();
    if (IsTopLevel(r.ownerBlock)) {
        canvas.textOut(MapPoint(f, ax, ay), text);
        return;
    }
    ForEachReference(ctx, r.ownerBlock.view(), [&](const dxf::Insert& ins) {
        font.escapement = font.orientation = TenthsOfDegree(rotationTenths + double(ins.rotation) * 10.0 * 180.0 / kDrawingPi);
        canvas.setFont(font);
        canvas.textOut(MapInsertPoint(f, ins, ax, ay), text);
    });
}

void PaintTexts(Canvas& canvas, const PaintContext& ctx) {
    for (const dxf::Text1& r : ctx.drawing.TextList) PaintText(canvas, ctx, r);
}

}  // namespace tovrin::render
