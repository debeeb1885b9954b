#include "PictureGeometry.h"

#include <cmath>
#include <string>

#include "DeviceMath.h"
#include "RenderDrawing.h"

namespace tovrin::vector {

namespace {

std::string SizeText(int64_t w, int64_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace

PictureGeometry PictureGeometryFor(const dxf::Drawing& drawing, const ProgramSettings& settings) {
    PictureGeometry g;
    g.window = render::ChooseWindow(drawing.Extents, settings.ExtentsMode, !drawing.IsRaster);
    const double w = double(g.window.WindowMaxX) - g.window.WindowMinX;
    const double h = double(g.window.WindowMaxY) - g.window.WindowMinY;
    const int mode = settings.SizeMode;
    const int64_t tw = settings.TargetWidth, th = settings.TargetHeight;
    const bool needW = mode == 0 || mode == 1 || mode == 3 || mode == 4;
    const bool needH = mode == 0 || mode == 2 || mode == 3 || mode == 4;
    if ((needW && tw <= 0) || (needH && th <= 0))
        throw render::RenderError("Cannot render at an output size of " + SizeText(tw, th) +
                                  " pixels: the width and height must be positive");
    // The same arithmetic as the raster render, so that both scales are equal.
    switch (mode) {
    case 0:
    case 3: {
        const double uy = h / double(th), ux = w / double(tw);
        g.scaleX = g.scaleY = float(uy > ux ? 1 / uy : 1 / ux);
        break;
    }
    case 1:
        g.scaleX = g.scaleY = float(double(tw) / w);
        break;
    case 2:
        g.scaleX = g.scaleY = float(double(th) / h);
        break;
    case 4:
        g.scaleX = float(double(tw) / w);
        g.scaleY = float(double(th) / h);
        break;
    default:
        g.scaleX = g.scaleY = 1;
        break;  // a render keeps its previous scale, first 1
    }
    if (!std::isfinite(g.scaleX) || !std::isfinite(g.scaleY) || g.scaleX <= 0 || g.scaleY <= 0)
        throw render::RenderError("Cannot render: the scale is not usable");
    int64_t bw = render::RoundHalfAway(w * g.scaleX), bh = render::RoundHalfAway(h * g.scaleY);
    if (bw < 1) bw = 1;
    if (bh < 1) bh = 1;
    if (bw > render::kMaxRenderSide || bh > render::kMaxRenderSide ||
        bw * bh > render::kMaxRenderPixels)
        throw render::RenderError("The picture would be " + SizeText(bw, bh) + " pixels; at most " +
                                  std::to_string(render::kMaxRenderSide) + " pixels a side and " +
                                  std::to_string(render::kMaxRenderPixels) +
                                  " pixels in all can be rendered");
    g.width = int(bw);
    g.height = int(bh);
    return g;
}

}  // namespace tovrin::vector
