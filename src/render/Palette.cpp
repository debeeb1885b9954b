/*
 * Turns DXF colour numbers and linetype names into colours and pen styles. The packed RGB table is
 * unpacked once into a static palette on first use. Colour numbers index it after their sign is
 * dropped, and 0 defers to the layer's colour found through the context's layer cache.
 * SetupRecordPen keeps the layer-dependent part of a pen in the context's slot table, keyed by the
 * addresses of the record's name strings.
 */
#include "Palette.h"

#include <cstdint>

namespace tovrin::render {

namespace {

// RRGGBB, entry n at index n.
constexpr uint32_t kPaletteRgb[257] = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x000000,
    0x808080, 0xF2F2F2, 0xFF0000, 0xFF7F7F, 0xA50000, 0xA55252, 0x7F0000, 0x7F3F3F,
    0x4C0000, 0x4C2626, 0x260000, 0x261313, 0xFF3F00, 0xFF9F7F, 0xA52900, 0xA56752,
    0x7F1F00, 0x7F4F3F, 0x4C1300, 0x4C2F26, 0x260900, 0x261713, 0xFF7F00, 0xFFBF7F,
    0xA55200, 0xA57C52, 0x7F3F00, 0x7F5F3F, 0x4C2600, 0x4C3926, 0x261300, 0x261C13,
    0xFFBF00, 0xFFDF7F, 0xA57C00, 0xA59152, 0x7F5F00, 0x7F6F3F, 0x4C3900, 0x4C4226,
    0x261C00, 0x262113, 0xFFFF00, 0xFFFF7F, 0xA5A500, 0xA5A552, 0x7F7F00, 0x7F7F3F,
    0x4C4C00, 0x4C4C26, 0x262600, 0x262613, 0xBFFF00, 0xDFFF7F, 0x7CA500, 0x91A552,
    0x5F7F00, 0x6F7F3F, 0x394C00, 0x424C26, 0x1C2600, 0x212613, 0x7FFF00, 0xBFFF7F,
    0x52A500, 0x7CA552, 0x3F7F00, 0x5F7F3F, 0x264C00, 0x394C26, 0x132600, 0x1C2613,
    0x3FFF00, 0x9FFF7F, 0x29A500, 0x67A552, 0x1F7F00, 0x4F7F3F, 0x134C00, 0x2F4C26,
    0x092600, 0x172613, 0x00FF00, 0x7FFF7F, 0x00A500, 0x52A552, 0x007F00, 0x3F7F3F,
    0x004C00, 0x264C26, 0x002600, 0x132613, 0x00FF3F, 0x7FFF9F, 0x00A529, 0x52A567,
    0x007F1F, 0x3F7F4F, 0x004C13, 0x264C2F, 0x002609, 0x132617, 0x00FF7F, 0x7FFFBF,
    0x00A552, 0x52A57C, 0x007F3F, 0x3F7F5F, 0x004C26, 0x264C39, 0x002613, 0x13261C,
    0x00FFBF, 0x7FFFDF, 0x00A57C, 0x52A591, 0x007F5F, 0x3F7F6F, 0x004C39, 0x264C42,
    0x00261C, 0x132621, 0x00FFFF, 0x7FFFFF, 0x00A5A5, 0x52A5A5, 0x007F7F, 0x3F7F7F,
    0x004C4C, 0x264C4C, 0x002626, 0x132626, 0x00BFFF, 0x7FDFFF, 0x007CA5, 0x5291A5,
    0x005F7F, 0x3F6F7F, 0x00394C, 0x26424C, 0x001C26, 0x132126, 0x007FFF, 0x7FBFFF,
    0x0052A5, 0x527CA5, 0x003F7F, 0x3F5F7F, 0x00264C, 0x26394C, 0x001326, 0x131C26,
    0x003FFF, 0x7F9FFF, 0x0029A5, 0x5267A5, 0x001F7F, 0x3F4F7F, 0x00134C, 0x262F4C,
    0x000926, 0x131726, 0x0000FF, 0x7F7FFF, 0x0000A5, 0x5252A5, 0x00007F, 0x3F3F7F,
    0x00004C, 0x26264C, 0x000026, 0x131326, 0x3F00FF, 0x9F7FFF, 0x2900A5, 0x6752A5,
    0x1F007F, 0x4F3F7F, 0x13004C, 0x2F264C, 0x090026, 0x171326, 0x7F00FF, 0xBF7FFF,
    0x5200A5, 0x7C52A5, 0x3F007F, 0x5F3F7F, 0x26004C, 0x39264C, 0x130026, 0x1C1326,
    0xBF00FF, 0xDF7FFF, 0x7C00A5, 0x9152A5, 0x5F007F, 0x6F3F7F, 0x39004C, 0x42264C,
    0x1C0026, 0x211326, 0xFF00FF, 0xFF7FFF, 0xA500A5, 0xA552A5, 0x7F007F, 0x7F3F7F,
    0x4C004C, 0x4C264C, 0x260026, 0x261326, 0xFF00BF, 0xFF7FDF, 0xA5007C, 0xA55291,
    0x7F005F, 0x7F3F6F, 0x4C0039, 0x4C2642, 0x26001C, 0x261321, 0xFF007F, 0xFF7FBF,
    0xA50052, 0xA5527C, 0x7F003F, 0x7F3F5F, 0x4C0026, 0x4C2639, 0x260013, 0x26131C,
    0xFF003F, 0xFF7F9F, 0xA50029, 0xA55267, 0x7F001F, 0x7F3F4F, 0x4C0013, 0x4C262F,
    0x260009, 0x261317, 0x000000, 0x333333, 0x666666, 0x999999, 0xF4F4F4, 0xFFFFFF,
    0x000000,
};

// Palette entry for a colour number; negative numbers use their absolute value,
// numbers beyond the table give entry 0.
Rgb Entry(int64_t n) {
    // The absolute value is taken in 64 bits, so no int colour overflows; -5 gives entry 5, and
    // 300 gives entry 0.
    if (n < 0) n = -n;
    if (n > 256) n = 0;
    return Palette()[size_t(n)];
}

}  // namespace

const PaletteTable& BuildPalette() {
    // The lambda runs on the first call only; later calls return the same table.
    static const PaletteTable table = [] {
        PaletteTable t{};
        for (size_t i = 0; i < t.size(); ++i) {
            uint32_t v = kPaletteRgb[i];
            // Each packed word is split by shifts: red from bits 16-23, green from 8-15, blue from
            // 0-7.
            t[i] = Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        }
        return t;
    }();
    return table;
}

namespace {

// The palette index a colour number stands for; 0 means the layer's colour.
int64_t ColorIndex(int color) {
    int64_t c = color;
    if (c < 0) c = -c;
    // Same sign and range rule as Entry, returned as an index so that 0 can pick the layer colour;
    // -7 gives 7, 257 gives 0.
    return c > 256 ? 0 : c;
}

Rgb LayerColor(const PaintContext& ctx, std::string_view layer) {
    const dxf::Layer* found = ctx.FindLayer(layer);
    // The layer's colour goes to Entry unchanged, so a negative one uses its absolute value.
    return found ? Entry(found->color) : Palette()[0];
}

PenStyle StyleFor(const PaintContext& ctx, std::string_view layer, std::string_view linetype) {
    std::string_view type = linetype;
    if (linetype == "BYLAYER") {
        const dxf::Layer* l = ctx.FindLayer(layer);
        // An unknown layer under BYLAYER falls back to the last layer; an empty list gives an
        // empty name, which maps to solid.
        if (!l) l = ctx.drawing.LayerList.last();
        type = l ? l->linetype.view() : std::string_view();
    }
    return PenStyleForLinetype(type);
}

}  // namespace

Rgb ResolveColor(const PaintContext& ctx, int color, std::string_view layer) {
    // Colour mode 0 returns before any layer search.
    if (ctx.settings.ColorMode == 0) return Palette()[0];
    const int64_t c = ColorIndex(color);
    if (c != 0) return Entry(c);
    return LayerColor(ctx, layer);
}

PenStyle PenStyleForLinetype(std::string_view linetype) {
    if (linetype == "DASHED") return PenStyle::Dash;
    if (linetype == "DOT") return PenStyle::Dot;
    if (linetype == "DASHDOT") return PenStyle::DashDot;
    if (linetype == "DIVIDE") return PenStyle::DashDotDot;
    return PenStyle::Solid;
}

void SetupPen(const PaintContext& ctx, int color, std::string_view layer, std::string_view linetype,
              Canvas& canvas) {
    Pen pen;
    pen.color = ResolveColor(ctx, color, layer);
    pen.style = StyleFor(ctx, layer, linetype);
    pen.width = 1;
    canvas.setPen(pen);
}

void SetupRecordPen(const PaintContext& ctx, int color, const dxf::DxfString& layer,
                    const dxf::DxfString& linetype, Canvas& canvas) {
    const std::string* l = &layer.str();
    const std::string* t = &linetype.str();
    // The linetype part is multiplied by 7 before the XOR, so swapping the two addresses usually
    // lands in another slot.
    const size_t slot = ((reinterpret_cast<uintptr_t>(l) >> 4) ^ (reinterpret_cast<uintptr_t>(t) >> 4) * 7) %
                        PaintContext::kNamedPens;
    PaintContext::NamedPen& named = ctx.namedPens[slot];
    // A collision overwrites the slot; because both addresses are compared, a stale slot is
    // refilled, never used for the wrong pair.
    if (named.layer != l || named.linetype != t)
        named = {l, t, LayerColor(ctx, layer.view()), StyleFor(ctx, layer.view(), linetype.view())};
    Pen pen;
    if (ctx.settings.ColorMode == 0) {
        pen.color = Palette()[0];
    } else {
        const int64_t c = ColorIndex(color);
        // Same result as ResolveColor, with the cached layer colour in place of a layer lookup.
        pen.color = c != 0 ? Entry(c) : named.layerColor;
    }
    pen.style = named.style;
    pen.width = 1;
    canvas.setPen(pen);
}

}  // namespace tovrin::render
