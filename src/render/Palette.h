#pragma once
// The 257-entry colour palette, colour and linetype resolution, pen set-up.

#include <array>
#include <string_view>

#include "Canvas.h"
#include "PaintContext.h"

namespace tovrin::render {

using PaletteTable = std::array<Rgb, 257>;

// The table; built once, never changes.
const PaletteTable& BuildPalette();
inline const PaletteTable& Palette() { return BuildPalette(); }

// A DXF colour number to a colour: above 256 counts as 0; 0 takes the layer's
// colour (black for a layer not in the table); black-and-white mode makes
// everything black. Negative numbers (a layer switched off) and layer colours
// outside the table use the absolute value's entry; layer colours beyond 256 are black.
Rgb ResolveColor(const PaintContext& ctx, int color, std::string_view layer);

// "DASHED", "DOT", "DASHDOT", "DIVIDE" (exact case); everything else solid.
PenStyle PenStyleForLinetype(std::string_view linetype);

// Colour, style and width 1 for one record; "BYLAYER" takes the layer's linetype,
// or the last layer's when the layer is not in the table.
void SetupPen(const PaintContext& ctx, int color, std::string_view layer, std::string_view linetype,
              Canvas& canvas);
// The same for a record of the painted drawing, whose names stay put while it is
// painted: what the names give is looked up once per pair of names.
void SetupRecordPen(const PaintContext& ctx, int color, const dxf::DxfString& layer,
                    const dxf::DxfString& linetype, Canvas& canvas);

}  // namespace tovrin::render
