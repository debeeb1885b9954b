#include "BatchNames.h"

#include <filesystem>
#include <stdexcept>
#include <unordered_map>

#include "IniFile.h"

namespace tovrin::batchengine {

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

std::vector<std::string> BatchOutputNames(const std::vector<std::string>& fileNames,
                                          const std::string& extension) {
    std::vector<std::string> names;
    names.reserve(fileNames.size());
    std::unordered_map<std::string, int> seen;
    for (const std::string& name : fileNames) {
        const size_t dot = name.find('.');
        const std::string base = dot == std::string::npos ? std::string() : name.substr(0, dot);
        int& k = seen[base];
        names.push_back(base + (k ? "_" + std::to_string(k) : "") + extension);
        ++k;
    }
    return names;
}

std::vector<BatchJob> MakeBatchJobs(const std::vector<std::string>& inputs,
                                    const std::string& folder, int formatIndex) {
    namespace fs = std::filesystem;
    const auto& formats = OutputFormats();
    if (formatIndex < 0 || formatIndex >= int(formats.size()))
        throw std::out_of_range("the batch format index " + std::to_string(formatIndex) +
                                " names no format");
    std::vector<std::string> fileNames;
    fileNames.reserve(inputs.size());
    for (const std::string& in : inputs) fileNames.push_back(fs::path(in).filename().string());
    const std::vector<std::string> names =
        BatchOutputNames(fileNames, formats[size_t(formatIndex)].extension);
    std::vector<BatchJob> jobs;
    jobs.reserve(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        jobs.push_back(
            {inputs[i], folder.empty() ? names[i] : (fs::path(folder) / names[i]).string()});
    return jobs;
}

}  // namespace tovrin::batchengine
