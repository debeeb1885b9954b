#include "RenderDrawing.h"

#include <cmath>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "PaintContext.h"
#include "Painters.h"
#include "RasterCanvas.h"

namespace tovrin::render {

namespace {

constexpr float kDefaultMaxX = 536;
constexpr float kDefaultMaxY = 325;
constexpr double kMargin = 0.03;

// Half the size given to a window side of zero extent with nothing to copy from:
// one world unit, or a few float steps for coordinates so large that one unit
// is below their resolution.
double DegenerateHalfSize(double centre) { return std::max(0.5, std::fabs(centre) * 1.0e-6); }

void WidenDegenerate(float& lo, float& hi, double otherExtent) {
    if (lo > hi) std::swap(lo, hi);  // an inverted box (min written after max)
    if (hi - lo > 0) return;
    const double centre = (double(lo) + hi) * 0.5;
    // A line along one axis gets a square window; a single point a unit box.
    const double half = otherExtent > 0 ? otherExtent * 0.5 : DegenerateHalfSize(centre);
    lo = float(centre - half);
    hi = float(centre + half);
}

std::string SizeText(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// One band of the picture: every list in the fixed order, pixels written only on
// rows [top, bottom). Each band has its own context, whose lookups remember
// answers as they go.
void PaintBand(const dxf::Drawing& drawing, const ProgramSettings& settings, const PaintFrame& frame,
               Bitmap& bitmap, int top, int bottom) {
    RasterCanvas canvas(bitmap);
    canvas.setBand(top, bottom);
    PaintLists(canvas, drawing, settings, frame);
}

}  // namespace

void PaintLists(Canvas& canvas, const dxf::Drawing& drawing, const ProgramSettings& settings,
                const PaintFrame& frame) {
    const PaintContext ctx(drawing, settings, frame);
    if (!drawing.LineList.empty()) PaintLines(canvas, ctx);
    if (!drawing.CircleList.empty()) PaintCircles(canvas, ctx);
    if (!drawing.ArcList.empty()) PaintArcs(canvas, ctx);
    if (!drawing.TextList.empty()) PaintTexts(canvas, ctx);
    if (!drawing.LwpolyList.empty()) PaintLwpolys(canvas, ctx);
    if (!drawing.PolylineList.empty()) PaintPolylines(canvas, ctx);
    if (!drawing.HatchList.empty()) PaintHatches(canvas, ctx);
    if (!drawing.DfaceList.empty()) PaintDfaces(canvas, ctx);
}

int PaintSplitRow(int width, int height) {
    if (height < kBandedMinRows || int64_t(width) * height < kBandedMinPixels) return 0;
    return height / 2;
}

void PaintDrawing(const dxf::Drawing& drawing, const ProgramSettings& settings, const PaintFrame& frame,
                  Bitmap& bitmap, int splitRow) {
    const int h = bitmap.height();
    if (splitRow <= 0 || splitRow >= h) {
        PaintBand(drawing, settings, frame, bitmap, 0, h);
        return;
    }
    // The painters only read the drawing and the settings while they paint, and
    // the text rasteriser is per thread, so the bands share nothing they write.
    std::exception_ptr failure;
    std::thread other;
    try {
        other = std::thread([&] {
            try {
                PaintBand(drawing, settings, frame, bitmap, splitRow, h);
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        PaintBand(drawing, settings, frame, bitmap, 0, h);  // no thread to be had
        return;
    }
    try {
        PaintBand(drawing, settings, frame, bitmap, 0, splitRow);
    } catch (...) {
        other.join();
        throw;
    }
    other.join();
    if (failure) std::rethrow_exception(failure);
}

DrawingWindow ChooseWindow(const dxf::DrawingExtents& e, int extentsMode, bool addMargin) {
    DrawingWindow w;
    switch (extentsMode) {
        case 0:
            w = {e.HeaderMinX, e.HeaderMinY, e.HeaderMaxX, e.HeaderMaxY};
            break;
        case 2:
            w.WindowMaxX = e.EntityMaxX > e.HeaderMaxX ? e.EntityMaxX : e.HeaderMaxX;
            w.WindowMinX = e.EntityMinX < e.HeaderMinX ? e.EntityMinX : e.HeaderMinX;
            w.WindowMaxY = e.EntityMaxY > e.HeaderMaxY ? e.EntityMaxY : e.HeaderMaxY;
            w.WindowMinY = e.EntityMinY < e.HeaderMinY ? e.EntityMinY : e.HeaderMinY;
            break;
        case 3:
            w.WindowMaxX = e.EntityMaxX < e.HeaderMaxX ? e.EntityMaxX : e.HeaderMaxX;
            w.WindowMinX = e.EntityMinX > e.HeaderMinX ? e.EntityMinX : e.HeaderMinX;
            w.WindowMaxY = e.EntityMaxY < e.HeaderMaxY ? e.EntityMaxY : e.HeaderMaxY;
            w.WindowMinY = e.EntityMinY > e.HeaderMinY ? e.EntityMinY : e.HeaderMinY;
            break;
        default:
            w = {e.EntityMinX, e.EntityMinY, e.EntityMaxX, e.EntityMaxY};
            break;
    }
    if (dxf::IsUnsetMax(w.WindowMaxX)) w.WindowMaxX = dxf::IsUnsetMax(e.EntityMaxX) ? kDefaultMaxX : e.EntityMaxX;
    if (dxf::IsUnsetMax(w.WindowMaxY)) w.WindowMaxY = dxf::IsUnsetMax(e.EntityMaxY) ? kDefaultMaxY : e.EntityMaxY;
    if (dxf::IsUnsetMin(w.WindowMinX)) w.WindowMinX = dxf::IsUnsetMin(e.EntityMinX) ? 0.0f : e.EntityMinX;
    if (dxf::IsUnsetMin(w.WindowMinY)) w.WindowMinY = dxf::IsUnsetMin(e.EntityMinY) ? 0.0f : e.EntityMinY;

    // Non-finite bounds (a hand-made header) cannot frame anything.
    if (!std::isfinite(w.WindowMinX) || !std::isfinite(w.WindowMaxX) || !std::isfinite(w.WindowMinY) ||
        !std::isfinite(w.WindowMaxY))
        w = {0, 0, kDefaultMaxX, kDefaultMaxY};

    if (w.WindowMinX > w.WindowMaxX) std::swap(w.WindowMinX, w.WindowMaxX);
    if (w.WindowMinY > w.WindowMaxY) std::swap(w.WindowMinY, w.WindowMaxY);
    // A zero-width side first borrows the other side's extent (a line along an axis
    // gets a square window); a single point gets a small box.
    WidenDegenerate(w.WindowMinX, w.WindowMaxX, double(w.WindowMaxY) - w.WindowMinY);
    WidenDegenerate(w.WindowMinY, w.WindowMaxY, double(w.WindowMaxX) - w.WindowMinX);

    if (addMargin) {
        const double mx = (double(w.WindowMaxX) - w.WindowMinX) * kMargin;
        const double my = (double(w.WindowMaxY) - w.WindowMinY) * kMargin;
        w.WindowMaxX = float(w.WindowMaxX + mx);
        w.WindowMaxY = float(w.WindowMaxY + my);
        w.WindowMinX = float(w.WindowMinX - mx);
        w.WindowMinY = float(w.WindowMinY - my);
    }
    return w;
}

void RenderDrawing(const dxf::Drawing& drawing, ProgramSettings& settings, RenderState& state, Bitmap& bitmap,
                   int viewWidth, int viewHeight, PaintThreads threads) {
    const bool isDxf = !drawing.IsRaster;
    const DrawingWindow win = ChooseWindow(drawing.Extents, settings.ExtentsMode, isDxf);
    const double w = double(win.WindowMaxX) - win.WindowMinX;
    const double h = double(win.WindowMaxY) - win.WindowMinY;
    ViewTransform view = state.view;
    view.AspectRatio = float(w / h);

    if (settings.SizeMode == 0) {
        view.ViewWidth = viewWidth;
        view.ViewHeight = viewHeight;
        settings.TargetWidth = viewWidth;
        settings.TargetHeight = viewHeight;
    }
    const int mode = settings.SizeMode;
    const int64_t tw = settings.TargetWidth, th = settings.TargetHeight;
    const bool needW = mode == 0 || mode == 1 || mode == 3 || mode == 4;
    const bool needH = mode == 0 || mode == 2 || mode == 3 || mode == 4;
    if ((needW && tw <= 0) || (needH && th <= 0))
        throw RenderError("Cannot render at an output size of " + SizeText(tw, th) +
                          " pixels: the width and height must be positive");
    switch (mode) {
        case 0:
        case 3: {
            const double uy = h / double(th), ux = w / double(tw);
            view.ScaleX = view.ScaleY = float(uy > ux ? 1 / uy : 1 / ux);
            break;
        }
        case 1: view.ScaleX = view.ScaleY = float(double(tw) / w); break;
        case 2: view.ScaleX = view.ScaleY = float(double(th) / h); break;
        case 4:
            view.ScaleX = float(double(tw) / w);
            view.ScaleY = float(double(th) / h);
            break;
        default: break;  // the scale stays as it was
    }

    int64_t bw = RoundHalfAway(w * view.ScaleX), bh = RoundHalfAway(h * view.ScaleY);
    if (!std::isfinite(view.ScaleX) || !std::isfinite(view.ScaleY) || view.ScaleX <= 0 || view.ScaleY <= 0)
        throw RenderError("Cannot render: the scale is not usable");
    // A side that rounds to nothing still shows one row or column.
    if (bw < 1) bw = 1;
    if (bh < 1) bh = 1;
    if (bw > kMaxRenderSide || bh > kMaxRenderSide || bw * bh > kMaxRenderPixels)
        throw RenderError("The picture would be " + SizeText(bw, bh) + " pixels; at most " +
                          std::to_string(kMaxRenderSide) + " pixels a side and " +
                          std::to_string(kMaxRenderPixels) + " pixels in all can be rendered");

    // A bitmap of the same size is painted over in place (a re-render with new
    // options); otherwise a new one replaces it.
    Bitmap fresh;
    const bool reuse = bitmap.width() == bw && bitmap.height() == bh && bitmap.format() == PixelFormat::Bgr24;
    if (!reuse) fresh = Bitmap(int(bw), int(bh), PixelFormat::Bgr24);
    Bitmap& out = reuse ? bitmap : fresh;
    state.window = win;
    state.view = view;
    if (isDxf) {
        out.fill(Rgb{255, 255, 255});
        const int splitRow =
            threads == PaintThreads::One ? 0 : PaintSplitRow(out.width(), out.height());
        PaintDrawing(drawing, settings, PaintFrame::From(win, view), out, splitRow);
    } else {
        StretchSourceImage(drawing.SourceImage, out);
    }
    if (!reuse) bitmap = std::move(fresh);
    state.ZoomPercent = 100;
}

}  // namespace tovrin::render
