#include "RasterCanvas.h"

namespace tovrin::render {

// Text output is not drawn yet: the glyph rasteriser comes with the text painter.
void RasterCanvas::textOut(DevicePoint, std::string_view) {}

}  // namespace tovrin::render
