#pragma once
// The plain data of a batch run: what to convert, with which settings, and what
// came of each file.

#include <string>
#include <vector>

#include "IOParams.h"
#include "ProgramSettings.h"
#include "ViewTransform.h"

namespace tovrin::batchengine {

// One file of a run. The output's extension (compared in lower case) picks the
// writer; its folder must exist.
struct BatchJob {
    std::string input;   // a drawing (".dxf", any case) or a raster picture
    std::string output;  // the file to write
    bool operator==(const BatchJob&) const = default;
};

// What every file of a run is converted with. Each worker takes its own copy, and
// each file starts again from it, so nothing one file does to the settings (size
// mode 0 stores the size it used) or to the parameters (the palette writers record
// their colour map) reaches the next one.
struct BatchSettings {
    ProgramSettings
        settings;          // size, colour, font and extents; DpiX/DpiY is the resolution written
    TIOParamsVals params;  // output parameters; their DpiX/DpiY are replaced by the settings'
    // The program window's image view, which size mode 0 fits the picture into.
    int viewWidth = 800;
    int viewHeight = 600;
};

// What came of one file: what the converter's report prints.
struct BatchResult {
    size_t index = 0;  // position of the job in the list
    std::string input;
    std::string output;
    bool ok = false;
    std::string error;  // names the file; empty when ok
    // The rendered picture; zeros when the file failed before it was rendered.
    int width = 0;
    int height = 0;
    render::DrawingWindow window;
    float scaleX = 0;
    float scaleY = 0;
    std::vector<std::string> skipped;  // entity types the reader passed over
    double ms = 0;                     // wall time of the load, render and write
};

}  // namespace tovrin::batchengine
