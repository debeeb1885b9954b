#pragma once
// The converter's PDF and SVG output. Written through the vector surface when
// the program is built with its Qt user interface; a build without it reports
// that it has none.

#include <string>

#include "Drawing.h"
#include "ProgramSettings.h"
#include "ViewTransform.h"

namespace tovrin::cli {

// True when this build writes PDF and SVG files.
bool VectorOutputAvailable();

// The message for asking a build without vector output for one.
inline constexpr const char* kNoVectorOutput =
    "PDF and SVG output are not available: this converter was built without its Qt user interface";

// ".pdf" or ".svg" at the end of the name, in any case.
bool IsVectorOutput(const std::string& fileName);

// The page options as given on the command line; empty when not given.
struct VectorPageOptions {
    std::string page;
    std::string orientation;
    bool given() const { return !page.empty() || !orientation.empty(); }
};

// What is wrong with the page options (the message for a usage error), or
// nothing. Only for builds with vector output.
std::string CheckVectorPageOptions(const VectorPageOptions& options);

// Makes the application object fonts and the PDF writer need, without a
// display. Throws std::runtime_error when that cannot be done.
void PrepareVectorOutput();

// Lets that application object go again; main() calls it before it returns
// (see vector::ReleaseGuiApplication). Nothing when none was made.
void FinishVectorOutput();

struct VectorOutputResult {
    int width = 0;  // page in device pixels
    int height = 0;
    render::DrawingWindow window;
    float scaleX = 0;
    float scaleY = 0;
};

// Writes the loaded drawing to `output` (its extension says PDF or SVG). Throws
// std::runtime_error (render::RenderError, a file error) naming the problem.
VectorOutputResult WriteVectorOutput(const dxf::Drawing& drawing, const std::string& output,
                                     const ProgramSettings& settings,
                                     const VectorPageOptions& options, const std::string& title);

}  // namespace tovrin::cli
