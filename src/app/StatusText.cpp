#include "StatusText.h"

#include <algorithm>
#include <cmath>

#include "DeviceMath.h"

namespace tovrin::app {

std::string SizeText(const render::DrawingWindow& w, const render::ViewTransform& v) {
    const int64_t width = render::RoundHalfAway((double(w.WindowMaxX) - w.WindowMinX) * v.ScaleX);
    const int64_t height = render::RoundHalfAway((double(w.WindowMaxY) - w.WindowMinY) * v.ScaleY);
    return "Size: " + std::to_string(width) + " x " + std::to_string(height);
}

std::string ZoomText(float zoomPercent) {
    return "Zoom: " + std::to_string(render::RoundHalfAway(double(zoomPercent))) + " %";
}

std::string PositionText(int x, int y) {
    return "Position: " + std::to_string(x) + " x " + std::to_string(y);
}

float ZoomedIn(float z) { return std::clamp(z * 2.0f, kMinZoomPercent, kMaxZoomPercent); }

float ZoomedOut(float z) { return std::clamp(z * 0.5f, kMinZoomPercent, kMaxZoomPercent); }

std::optional<float> FitZoomPercent(const render::DrawingWindow& w, const render::ViewTransform& v,
                                    int viewWidth, int viewHeight) {
    if (viewWidth <= 0 || viewHeight <= 0) return std::nullopt;
    // The picture's size over the view's, each stored in single precision.
    const float fh = float((double(w.WindowMaxY) - w.WindowMinY) * v.ScaleY / viewHeight);
    const float fw = float((double(w.WindowMaxX) - w.WindowMinX) * v.ScaleX / viewWidth);
    const float f = fh > fw ? fh : fw;
    if (!(f > 0) || !std::isfinite(f)) return std::nullopt;  // nothing rendered yet
    return 100.0f / f;
}

}  // namespace tovrin::app
