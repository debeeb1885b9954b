#include "ConvertNames.h"

#include <filesystem>

#include "BatchNames.h"
#include "IniFile.h"

namespace tovrin::cli {

namespace {

const char* VectorExtension(int index) {
    return index == kPdfFormat ? ".pdf" : ".svg";
}

}  // namespace

std::optional<int> ParseOutputFormat(const std::string& text) {
    if (const auto raster = batchengine::ParseFormat(text)) return raster;
    if (const auto n = ParseInt32(text)) {
        if (*n == kPdfFormat || *n == kSvgFormat) return *n;
        return std::nullopt;
    }
    std::string ext = text;
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!ext.empty() && ext[0] != '.') ext = "." + ext;
    for (int index : {kPdfFormat, kSvgFormat})
        if (ext == VectorExtension(index)) return index;
    return std::nullopt;
}

std::string OutputExtension(int index) {
    if (index == kPdfFormat || index == kSvgFormat) return VectorExtension(index);
    return batchengine::OutputFormats().at(size_t(index)).extension;
}

std::vector<batchengine::BatchJob> FolderJobs(const std::vector<std::string>& inputs,
                                              const std::string& folder, int index) {
    if (index < kPdfFormat) return batchengine::MakeBatchJobs(inputs, folder, index);
    std::vector<std::string> fileNames;
    fileNames.reserve(inputs.size());
    for (const std::string& in : inputs)
        fileNames.push_back(std::filesystem::path(in).filename().string());
    const std::vector<std::string> names =
        batchengine::BatchOutputNames(fileNames, OutputExtension(index));
    std::vector<batchengine::BatchJob> jobs;
    jobs.reserve(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        jobs.push_back({inputs[i], (std::filesystem::path(folder) / names[i]).string()});
    return jobs;
}

}  // namespace tovrin::cli
