#include "RasterCanvas.h"

namespace tovrin::render {

// Area fills (path fills, filled ellipses) are not drawn yet: the scan converter
// and the pattern brushes come with the hatch painter.
void RasterCanvas::fillFigures(const std::vector<PathFigure>&) {}

}  // namespace tovrin::render
