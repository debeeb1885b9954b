#include "RasterCanvas.h"
#include "ScanFill.h"

namespace tovrin::render {

void RasterCanvas::fillFigures(const std::vector<PathFigure>& figures) {
    if (bitmap_.empty()) return;
    ScanFill(bitmap_, figures, brush_, firstRow(), endRow());
}

}  // namespace tovrin::render
