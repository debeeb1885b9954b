#pragma once
// What the main window keeps between commands: the open drawing, the user's
// settings, the last render's window and scale, and the view's zoom and mouse
// position as the status bar reports them. One instance for the program.

#include <cstdint>
#include <string>

#include "Drawing.h"
#include "ProgramSettings.h"
#include "RenderDrawing.h"

namespace tovrin::app {

struct AppState {
    dxf::Drawing drawing;
    ProgramSettings settings;
    // The drawing window, scale, aspect ratio and view size of the last render.
    render::RenderState render;

    // Full name of the file last asked for, whether it opened or not.
    std::string CurrentFileName;
    // An existing file has been opened; never goes back to false.
    bool DrawingLoaded = false;
    // The view's zoom in percent as last set or read; 100 after every render.
    float ZoomPercent = 100;
    // The last mouse position over the view, in bitmap pixels.
    int32_t CursorBitmapX = 0;
    int32_t CursorBitmapY = 0;

    // Set by the batch window while it adds (previews) or converts files: a load
    // then renders at once, without the Options dialog or the notice window.
    bool BatchAdding = false;
    bool BatchRunning = false;
    bool BatchConverted = false;

    // The settings file, read at start-up and written at exit.
    std::string settingsPath;
};

}  // namespace tovrin::app
