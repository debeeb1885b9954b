#pragma once
// The user's choices that survive a restart, and their settings file.

#include <cstdint>
#include <string>

namespace tovrin {

struct ProgramSettings {
    int32_t ColorMode = 1;            // "Options" "Color Mode": 0 black-and-white, 1 colour
    int32_t SizeMode = 0;             // "Options" "Size": 0 window, 1 width, 2 height, 3 either, 4 both
    int32_t TargetWidth = 800;        // "Options" "Width"
    int32_t TargetHeight = 600;       // "Options" "Height"
    bool MaintainAspectRatio = true;  // "Options" "Maintain aspect ratio"
    std::string FontName = "Arial";   // "Options" "Font name"
    bool ShowOptionsOnOpen = true;    // "Options" "Show"
    int32_t DpiX = 96;                // "Options" "Dpix"
    int32_t DpiY = 96;                // "Options" "Dpiy"
    int32_t ExtentsMode = 1;          // "Options" "Extents": 0 header, 1 entities, 2 max, 3 min
    int32_t BatchFormatIndex = 0;     // "Batch" "Extension"
    std::string BatchPath = "C:";     // "Batch" "Path"
    int32_t SaveFilterIndex = 1;      // "Main" "SaveInd"
    std::string SaveExtension = ".jpg";     // "Main" "SaveExt"
    std::string ZoomFilterName = "None";    // "Main" "Zoom filter"

    bool operator==(const ProgramSettings&) const = default;
};

// Every field from the file; a missing key or a number that does not read takes
// the field's default. A missing or unreadable file gives all defaults.
void LoadSettings(const std::string& iniPath, ProgramSettings& settings);
// Every field to its key, in the fixed order, each written through at once; other
// keys stay. Throws IniFileError naming the file when it cannot be written.
void SaveSettings(const std::string& iniPath, const ProgramSettings& settings);

// The settings file for an executable: its path with the extension replaced by
// ".INI". When the executable's folder cannot be written to, the same file name
// in $XDG_CONFIG_HOME/tovrindxf/ (default ~/.config/tovrindxf/), created on demand.
std::string SettingsFilePath(const std::string& executablePath);
// The running program's own executable path ("" when it cannot be found).
std::string CurrentExecutablePath();

}  // namespace tovrin
