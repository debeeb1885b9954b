#include "ConvertNames.h"

#include <unordered_map>

#include "IniFile.h"

namespace tovrin::cli {

const std::vector<OutputFormat>& OutputFormats() {
    static const std::vector<OutputFormat> formats = {
        {"JPEG Bitmap (JPG)", ".jpg"},
        {"TIFF Bitmap (TIF)", ".tif"},
        {"CompuServe Bitmap (GIF)", ".gif"},
        {"PaintBrush (PCX)", ".pcx"},
        {"Portable Network Graphics (PNG)", ".png"},
        {"Windows Bitmap (BMP)", ".bmp"},
        {"OS/2 Bitmap (BMP)", ".bmp"},
        {"Targa Bitmap (TGA)", ".tga"},
        {"Portable PixMap (PXM)", ".pxm"},
        {"Portable PixMap (PPM)", ".ppm"},
        {"Portable GreyMap (PGM)", ".pgm"},
        {"Portable Bitmap (PBM)", ".pbm"},
        {"Portable Document Format (PDF)", ".pdf"},
        {"Scalable Vector Graphics (SVG)", ".svg"},
    };
    return formats;
}

std::optional<int> ParseFormat(const std::string& text) {
    const auto& formats = OutputFormats();
    if (auto n = ParseInt32(text)) {
        if (*n >= 0 && *n < int(formats.size())) return *n;
        return std::nullopt;
    }
    std::string ext = text;
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (ext.empty()) return std::nullopt;
    if (ext[0] != '.') ext = "." + ext;
    for (size_t i = 0; i < formats.size(); ++i)
        if (ext == formats[i].extension) return int(i);
    return std::nullopt;
}

std::vector<std::string> BatchOutputNames(const std::vector<std::string>& fileNames, const std::string& extension) {
    std::vector<std::string> names;
    std::unordered_map<std::string, int> seen;
    for (const std::string& name : fileNames) {
        const std::string base = name.substr(0, name.find('.') == std::string::npos ? 0 : name.find('.'));
        int& k = seen[base];
        names.push_back(base + (k ? "_" + std::to_string(k) : "") + extension);
        ++k;
    }
    return names;
}

}  // namespace tovrin::cli
