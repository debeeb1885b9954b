#include "ProgramSettings.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "IniFile.h"

namespace tovrin {

namespace fs = std::filesystem;

namespace {
const std::string kOptions = "Options";
const std::string kBatch = "Batch";
const std::string kMain = "Main";
}  // namespace

void LoadSettings(const std::string& iniPath, ProgramSettings& s) {
    const IniFile ini(iniPath);
    const ProgramSettings d;
    s.ColorMode = ini.ReadInteger(kOptions, "Color Mode", d.ColorMode);
    s.SizeMode = ini.ReadInteger(kOptions, "Size", d.SizeMode);
    s.TargetWidth = ini.ReadInteger(kOptions, "Width", d.TargetWidth);
    s.TargetHeight = ini.ReadInteger(kOptions, "Height", d.TargetHeight);
    s.MaintainAspectRatio = ini.ReadBool(kOptions, "Maintain aspect ratio", d.MaintainAspectRatio);
    s.FontName = ini.ReadString(kOptions, "Font name", d.FontName);
    s.ShowOptionsOnOpen = ini.ReadBool(kOptions, "Show", d.ShowOptionsOnOpen);
    s.BatchFormatIndex = ini.ReadInteger(kBatch, "Extension", d.BatchFormatIndex);
    s.BatchPath = ini.ReadString(kBatch, "Path", d.BatchPath);
    s.DpiX = ini.ReadInteger(kOptions, "Dpix", d.DpiX);
    s.DpiY = ini.ReadInteger(kOptions, "Dpiy", d.DpiY);
    s.SaveFilterIndex = ini.ReadInteger(kMain, "SaveInd", d.SaveFilterIndex);
    s.SaveExtension = ini.ReadString(kMain, "SaveExt", d.SaveExtension);
    s.ZoomFilterName = ini.ReadString(kMain, "Zoom filter", d.ZoomFilterName);
    s.ExtentsMode = ini.ReadInteger(kOptions, "Extents", d.ExtentsMode);
}

void SaveSettings(const std::string& iniPath, const ProgramSettings& s) {
    IniFile ini(iniPath);
    ini.WriteInteger(kOptions, "Color Mode", s.ColorMode);
    ini.WriteInteger(kOptions, "Size", s.SizeMode);
    ini.WriteInteger(kOptions, "Width", s.TargetWidth);
    ini.WriteInteger(kOptions, "Height", s.TargetHeight);
    ini.WriteBool(kOptions, "Maintain aspect ratio", s.MaintainAspectRatio);
    ini.WriteString(kOptions, "Font name", s.FontName);
    ini.WriteBool(kOptions, "Show", s.ShowOptionsOnOpen);
    ini.WriteInteger(kOptions, "Dpix", s.DpiX);
    ini.WriteInteger(kOptions, "Dpiy", s.DpiY);
    ini.WriteInteger(kBatch, "Extension", s.BatchFormatIndex);
    ini.WriteString(kBatch, "Path", s.BatchPath);
    ini.WriteString(kMain, "Zoom filter", s.ZoomFilterName);
    ini.WriteInteger(kMain, "SaveInd", s.SaveFilterIndex);
    ini.WriteString(kMain, "SaveExt", s.SaveExtension);
    ini.WriteInteger(kOptions, "Extents", s.ExtentsMode);
}

std::string SettingsFilePath(const std::string& executablePath) {
    fs::path exe(executablePath);
    fs::path ini = exe;
    ini.replace_extension(".INI");
    fs::path dir = exe.parent_path();
    if (dir.empty()) dir = ".";
    if (::access(dir.c_str(), W_OK) == 0) return ini.string();

    fs::path config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        config = fs::path(home && *home ? home : ".") / ".config";
    }
    fs::path folder = config / "tovrindxf";
    std::error_code ec;
    fs::create_directories(folder, ec);  // a failure shows later, when the file is written
    return (folder / ini.filename()).string();
}

std::string CurrentExecutablePath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace tovrin
