#pragma once
// Draws strings into a 24-bit bitmap with FreeType: a font description in the
// LOGFONT layout, alignment flags relative to one anchor point, anti-aliased
// glyphs blended in the text colour over a transparent background.
//
// Faces and rendered glyphs are cached (per face, cell height, angle and glyph),
// so a drawing full of labels renders each distinct glyph once. FreeType's
// library object must not be shared between threads, so each thread has its own
// rasteriser (ForThisThread).

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Bitmap.h"
#include "Canvas.h"

namespace tovrin::render {

// The size of a string in the unrotated text frame, in pixels.
struct TextExtent {
    double width = 0;    // sum of the advances
    double ascent = 0;   // cell top above the baseline
    double descent = 0;  // cell bottom below the baseline
};

// One glyph of a laid-out string: its index in the face and where its origin
// (the pen position on the baseline) lands, in device coordinates whose unit is
// one pixel and whose integer values are pixel edges: a glyph picture drawn
// there covers the pixels the raster surface fills.
struct PlacedGlyph {
    uint32_t index = 0;
    double x = 0;
    double y = 0;
};

// A string laid out exactly as draw() places it, for surfaces that draw the
// glyphs themselves (a vector page).
struct TextLayout {
    std::string fontFile;   // the face's file and its index inside a collection
    int faceIndex = 0;
    double pixelSize = 0;   // em size in pixels
    int cellHeight = 0;     // cell height in pixels (ascent plus descent)
    int angle = 0;          // tenths of a degree counter-clockwise, 0..3599
    double originX = 0;     // the baseline's start, where the first glyph sits
    double originY = 0;
    std::vector<PlacedGlyph> glyphs;  // empty when nothing would be drawn
};

class TextRasterizer {
public:
    // Cell heights up to this many pixels have their glyphs rendered once and
    // kept; larger glyphs are rendered straight onto the bitmap, clipped, since a
    // kept copy of a glyph thousands of pixels high would cost megabytes.
    static constexpr int kMaxCachedCellHeight = 256;
    // Larger cells are not drawn: FreeType keeps the pixels per em in 16 bits, and
    // such a letter is already twice the height of the largest bitmap we render.
    static constexpr int kMaxCellHeight = 65535;
    // The glyph cache is emptied when its pictures pass this size.
    static constexpr size_t kMaxCacheBytes = size_t(64) << 20;

    TextRasterizer();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // The calling thread's rasteriser.
    static TextRasterizer& ForThisThread();

    // Draws `text` (UTF-8 when valid, else Windows-1252) with its reference point,
    // chosen by the alignment flags, at `anchor`. A zero height draws nothing.
    // Only rows [rowTop, rowBottom) of the bitmap are written.
    void draw(Bitmap& bitmap, const LogFont& font, Rgb color, unsigned align, DevicePoint anchor,
              std::string_view text, int rowTop = 0, int rowBottom = INT_MAX);

    // The unrotated size of `text` in `font`; zeros when no face is available.
    TextExtent measure(const LogFont& font, std::string_view text);

    // The face, size, angle and glyph positions draw() would use for the same
    // arguments, without drawing; no glyphs when draw() would draw none (no face,
    // a zero or too large height, an empty string). Unlike draw() it does not
    // leave out strings far from any bitmap: it knows of none.
    TextLayout layout(const LogFont& font, unsigned align, DevicePoint anchor, std::string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tovrin::render
