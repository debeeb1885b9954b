#include "RasterCanvas.h"
#include "DeviceMath.h"
#include "TextRasterizer.h"

namespace tovrin::render {

void RasterCanvas::textOut(DevicePoint p, std::string_view text) {
    TextRasterizer::ForThisThread().draw(bitmap_, font_, textColor_, textAlign_, ClampDevice(p), text, firstRow(),
                                         endRow());
}

}  // namespace tovrin::render
