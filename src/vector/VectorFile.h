#pragma once
// PDF and SVG files of a loaded drawing, drawn through the vector surface.

#include <optional>
#include <stdexcept>
#include <string>

#include "Drawing.h"
#include "PaperSize.h"
#include "ProgramSettings.h"
#include "ViewTransform.h"

namespace tovrin::vector {

// A vector file that could not be written; the message names the file.
class VectorFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class VectorFormat { Pdf, Svg };

// ".pdf" or ".svg" (any case) at the end of a file name.
std::optional<VectorFormat> VectorFormatOf(const std::string& fileName);

// The page: a paper size, or none for a page of the size of the picture the
// same settings render (so the file is that picture's vector twin).
struct VectorPage {
    std::optional<PaperSize> paper;
    PageOrientation orientation = PageOrientation::Auto;
};

// What was written.
struct VectorFileInfo {
    int pageWidth = 0;  // device pixels at `dpi`
    int pageHeight = 0;
    int dpi = 0;
    render::DrawingWindow window;
    float scaleX = 0;
    float scaleY = 0;
};

// Resolutions outside this range (from a hand-edited settings file) fall back
// to the program's default of 96 dots per inch.
inline constexpr int kMinVectorDpi = 1;
inline constexpr int kMaxVectorDpi = 65535;

// Writes the drawing as PDF or SVG. The window is the one the raster render
// chooses (the settings' extents mode, with the margin for a DXF drawing). The
// device pixel is 1 / DpiX inch. Without paper the page is the picture's size
// at its scale; with paper the window is fitted to the page (PageScale) with its
// top-left corner on the page's. A raster picture is embedded as an image,
// losslessly. A PDF page measures whole points (1/72 inch, as Qt's page layout
// keeps it), so its sides may differ from the pixels by up to half a point.
// Written through a temporary file renamed over `path` at the end: on any
// failure (VectorFileError, render::RenderError) no file is left in its place
// and an existing one stays as it was. Needs a QGuiApplication (see
// EnsureGuiApplication).
VectorFileInfo WriteVectorFile(const std::string& path, VectorFormat format,
                               const dxf::Drawing& drawing, const ProgramSettings& settings,
                               const VectorPage& page, const std::string& title);

// Makes sure a QGuiApplication exists, as fonts and the PDF writer need one:
// when there is no application object yet, one is made on the "offscreen"
// platform, so no display is needed; Qt's own warnings are then not printed.
// Throws VectorFileError when another kind of application object exists.
void EnsureGuiApplication();

// Deletes the application object EnsureGuiApplication made, if it made one.
// Call it before main() returns: deleted after that, among the static objects,
// it would find parts of Qt already gone; never deleted, fontconfig's memory
// behind it would count as leaked.
void ReleaseGuiApplication();

}  // namespace tovrin::vector
