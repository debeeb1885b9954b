#include "ConvertVector.h"

#include <stdexcept>

#include "ImageIO.h"

#ifdef TOVRIN_HAVE_VECTOR
#include "PaperSize.h"
#include "VectorFile.h"
#endif

namespace tovrin::cli {

bool IsVectorOutput(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    return ext == ".pdf" || ext == ".svg";
}

#ifdef TOVRIN_HAVE_VECTOR

bool VectorOutputAvailable() {
    return true;
}

std::string CheckVectorPageOptions(const VectorPageOptions& options) {
    if (!options.page.empty()) {
        const vector::PaperParse paper = vector::ParsePaperSize(options.page);
        if (!paper.paper) return paper.error;
    }
    if (!options.orientation.empty() && !vector::ParseOrientation(options.orientation))
        return "the value of --orientation must be portrait or landscape: '" + options.orientation +
               "'";
    return {};
}

void PrepareVectorOutput() {
    vector::EnsureGuiApplication();
}

void FinishVectorOutput() {
    vector::ReleaseGuiApplication();
}

VectorOutputResult WriteVectorOutput(const dxf::Drawing& drawing, const std::string& output,
                                     const ProgramSettings& settings,
                                     const VectorPageOptions& options, const std::string& title) {
    vector::VectorPage page;
    if (!options.page.empty()) page.paper = vector::ParsePaperSize(options.page).paper;
    if (!options.orientation.empty())
        page.orientation =
            vector::ParseOrientation(options.orientation).value_or(vector::PageOrientation::Auto);
    const auto format = vector::VectorFormatOf(output);
    if (!format)
        throw std::runtime_error("Cannot write file " + output + ": not a PDF or SVG file name");
    const vector::VectorFileInfo info =
        vector::WriteVectorFile(output, *format, drawing, settings, page, title);
    return VectorOutputResult{info.pageWidth, info.pageHeight, info.window, info.scaleX,
                              info.scaleY};
}

#else

bool VectorOutputAvailable() {
    return false;
}

std::string CheckVectorPageOptions(const VectorPageOptions&) {
    return kNoVectorOutput;
}

void PrepareVectorOutput() {
    throw std::runtime_error(kNoVectorOutput);
}

void FinishVectorOutput() {}

VectorOutputResult WriteVectorOutput(const dxf::Drawing&, const std::string&,
                                     const ProgramSettings&, const VectorPageOptions&,
                                     const std::string&) {
    throw std::runtime_error(kNoVectorOutput);
}

#endif

}  // namespace tovrin::cli
