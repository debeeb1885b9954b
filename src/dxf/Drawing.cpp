#include "Drawing.h"

namespace tovrin::dxf {

namespace {

std::string Describe(const std::string& message, const std::string& fileName, int line) {
    std::string s = fileName;
    if (line > 0) s += ":" + std::to_string(line);
    return s + ": " + message;
}

}  // namespace

LoadError::LoadError(LoadErrorKind k, const std::string& msg, std::string file, int ln)
    : std::runtime_error(Describe(msg, file, ln)),
      kind(k), message(msg), fileName(std::move(file)), line(ln) {}

void Drawing::ClearLists() {
    LineList.Clear();
    CircleList.Clear();
    ArcList.Clear();
    TextList.Clear();
    LayerList.Clear();
    InsertList.Clear();
    LwpolyList.Clear();
    PolylineList.Clear();
    HatchList.Clear();
    BlockList.Clear();
    DfaceList.Clear();
}

}  // namespace tovrin::dxf
