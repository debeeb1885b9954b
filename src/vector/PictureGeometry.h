#pragma once
// The size and scale of the picture RenderDrawing would paint for a drawing,
// worked out without painting it: a vector file of that page size is the
// picture's vector twin.

#include "Drawing.h"
#include "ProgramSettings.h"
#include "ViewTransform.h"

namespace tovrin::vector {

struct PictureGeometry {
    render::DrawingWindow window;
    float scaleX = 0;
    float scaleY = 0;
    int width = 0;  // pixels
    int height = 0;
};

// The window ChooseWindow gives for the settings' extents mode (with the margin
// for a DXF drawing), and the scale and size of RenderDrawing's size rules, with
// the settings' target size standing for the program window of size mode 0.
// Throws render::RenderError as RenderDrawing does for sizes it refuses.
PictureGeometry PictureGeometryFor(const dxf::Drawing& drawing, const ProgramSettings& settings);

}  // namespace tovrin::vector
