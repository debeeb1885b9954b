#pragma once
// Turns the drawing database into the picture: chooses the window and scale,
// sizes and clears the bitmap, and paints every list in the fixed order.

#include <stdexcept>

#include "Bitmap.h"
#include "Canvas.h"
#include "Drawing.h"
#include "ProgramSettings.h"
#include "ViewTransform.h"

namespace tovrin::render {

// A render that cannot be done (no usable output size); the message says why.
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pictures beyond these are refused before anything is allocated: no display or
// writer we use handles more than 32767 pixels a side, and 2^28 pixels (768 MB at
// 24 bits) is far beyond any drawing worth rendering.
inline constexpr int64_t kMaxRenderSide = 32767;
inline constexpr int64_t kMaxRenderPixels = int64_t(1) << 28;

// The rendering state that lives from one render to the next.
struct RenderState {
    DrawingWindow window;
    ViewTransform view;
    int ZoomPercent = 100;
};

// How many threads RenderDrawing may paint a drawing with. A caller that already
// keeps every core busy with one render each (a batch run) asks for one, so the
// cores are not oversubscribed; the pixels are the same either way.
enum class PaintThreads {
    Auto,  // two for big bitmaps (PaintSplitRow), one for small ones
    One,   // always on the calling thread
};

// Renders `drawing` into `bitmap` (resized, 24-bit). `viewWidth`/`viewHeight`
// is the size of the image view, used by size mode 0, which also stores it in
// the settings' target size. Throws RenderError when the target size is not
// positive or the picture would be too large; the bitmap is then unchanged.
void RenderDrawing(const dxf::Drawing& drawing, ProgramSettings& settings, RenderState& state,
                   Bitmap& bitmap, int viewWidth, int viewHeight,
                   PaintThreads threads = PaintThreads::Auto);

// Bitmaps at least this many rows tall and this many pixels large are painted by
// two threads, one horizontal band each; for smaller ones a thread costs more
// than it saves.
inline constexpr int kBandedMinRows = 256;
inline constexpr int64_t kBandedMinPixels = int64_t(1) << 20;

// The row at which RenderDrawing splits the paint of a bitmap of this size into
// two bands, or 0 when it paints on one thread.
int PaintSplitRow(int width, int height);

// Paints every record list in the fixed order onto the 24-bit `bitmap` (already
// cleared). With 0 < splitRow < height, rows above splitRow are painted on the
// calling thread and the others on a second one, each painting every record but
// writing only its own rows, which gives exactly the pixels of a paint on one
// thread; any other splitRow paints on the calling thread alone.
void PaintDrawing(const dxf::Drawing& drawing, const ProgramSettings& settings, const PaintFrame& frame,
                  Bitmap& bitmap, int splitRow);

// Paints every record list in the fixed order (lines, circles, arcs, texts,
// light-weight polylines, polylines, hatches, 3D faces; empty lists skipped) on
// any canvas, with the window and scale of `frame`. Nothing is cleared first.
void PaintLists(Canvas& canvas, const dxf::Drawing& drawing, const ProgramSettings& settings,
                const PaintFrame& frame);

// Chooses the window (extents mode, fall-backs, degenerate sizes widened) and
// adds the 3 % margin when `addMargin`. Exposed for tests and printing.
DrawingWindow ChooseWindow(const dxf::DrawingExtents& extents, int extentsMode, bool addMargin);

// Copies `source` onto the whole of `target`, stretched (RenderRaster.cpp).
void StretchSourceImage(const Bitmap& source, Bitmap& target);

}  // namespace tovrin::render
