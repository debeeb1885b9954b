#pragma once
// The status bar's texts and the zoom arithmetic of the view commands, apart
// from any widget so they can be checked with plain tables.

#include <optional>
#include <string>

#include "ViewTransform.h"

namespace tovrin::app {

// "Size: W x H": the size the drawing window takes at the last render's scale,
// by the rule that sized the bitmap ("Size: 0 x 0" before any render).
std::string SizeText(const render::DrawingWindow& window, const render::ViewTransform& view);
// "Zoom: N %", the percent rounded half away from zero.
std::string ZoomText(float zoomPercent);
// "Position: X x Y".
std::string PositionText(int x, int y);

// The zoom commands double or halve the zoom. The view accepts up to 1 000 000 %;
// below 0.01 % no picture is left to see, and a zoom halved further would in the
// end round to 0, from which doubling never comes back.
inline constexpr float kMinZoomPercent = 0.01f;
inline constexpr float kMaxZoomPercent = 1.0e6f;
float ZoomedIn(float zoomPercent);
float ZoomedOut(float zoomPercent);

// The zoom at which the whole rendered picture fits a view of viewWidth by
// viewHeight pixels along its tighter side; nothing when there is no rendered
// picture or no view area.
std::optional<float> FitZoomPercent(const render::DrawingWindow& window,
                                    const render::ViewTransform& view, int viewWidth,
                                    int viewHeight);

}  // namespace tovrin::app
