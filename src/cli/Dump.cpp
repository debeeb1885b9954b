// `--dump [--summary] FILE`: loads a drawing and prints its database as one JSON
// object.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "Cli.h"
#include "Drawing.h"

namespace tovrin::cli {

namespace {

using namespace tovrin::dxf;

// Floats are held as float so that the serializer prints the shortest text that
// reads back as the same single-precision value; keys keep insertion order.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

Json Min(float v) { return IsUnsetMin(v) ? Json(nullptr) : Json(v); }
Json Max(float v) { return IsUnsetMax(v) ? Json(nullptr) : Json(v); }

Json Box(float minX, float minY, float maxX, float maxY) {
    Json j = Json::object();
    j["minX"] = Min(minX);
    j["minY"] = Min(minY);
    j["maxX"] = Max(maxX);
    j["maxY"] = Max(maxY);
    return j;
}

Json Vertices(const DynamicArray<MyPoint>& a) {
    Json v = Json::array();
    for (const MyPoint& p : a) v.push_back(Json::array({p.x, p.y, p.bulge}));
    return v;
}

Json ToJson(const Line& r) {
    return Json{{"x1", r.x1}, {"y1", r.y1}, {"x2", r.x2}, {"y2", r.y2}, {"color", r.color},
                {"layer", r.layer.str()}, {"linetype", r.linetype.str()},
                {"ownerBlock", r.ownerBlock.str()}};
}
Json ToJson(const Circle& r) {
    return Json{{"x", r.x}, {"y", r.y}, {"radius", r.radius}, {"color", r.color},
                {"layer", r.layer.str()}, {"linetype", r.linetype.str()},
                {"ownerBlock", r.ownerBlock.str()}};
}
Json ToJson(const Arc1& r) {
    return Json{{"x", r.x}, {"y", r.y}, {"radius", r.radius}, {"startAngle", r.startAngle},
                {"endAngle", r.endAngle}, {"color", r.color}, {"layer", r.layer.str()},
                {"linetype", r.linetype.str()}, {"ownerBlock", r.ownerBlock.str()}};
}
Json ToJson(const Text1& r) {
    return Json{{"layer", r.layer.str()}, {"color", r.color}, {"x", r.x}, {"y", r.y},
                {"height", r.height}, {"text", r.text.str()}, {"rotation", r.rotation},
                {"widthFactor", r.widthFactor}, {"oblique", r.oblique}, {"style", r.style.str()},
                {"generation", r.generation}, {"hAlign", r.hAlign}, {"vAlign", r.vAlign},
                {"alignX", r.alignX}, {"alignY", r.alignY}, {"linetype", r.linetype.str()},
                {"ownerBlock", r.ownerBlock.str()}};
}
template <class Poly>
Json PolyJson(const Poly& r) {
    return Json{{"color", r.color}, {"layer", r.layer.str()}, {"linetype", r.linetype.str()},
                {"width", r.width}, {"vertices", Vertices(r.vertices)},
                {"ownerBlock", r.ownerBlock.str()}};
}
Json ToJson(const Lwpoly& r) { return PolyJson(r); }
Json ToJson(const MPolyline& r) { return PolyJson(r); }
Json ToJson(const Hatch& r) {
    return Json{{"color", r.color}, {"layer", r.layer.str()}, {"linetype", r.linetype.str()},
                {"pattern", r.pattern.str()}, {"patternAngle", r.patternAngle},
                {"vertices", Vertices(r.vertices)}, {"ownerBlock", r.ownerBlock.str()}};
}
Json ToJson(const Dface& r) {
    return Json{{"x1", r.x1}, {"y1", r.y1}, {"x2", r.x2}, {"y2", r.y2}, {"x3", r.x3},
                {"y3", r.y3}, {"x4", r.x4}, {"y4", r.y4}, {"edgeFlags", r.edgeFlags},
                {"color", r.color}, {"layer", r.layer.str()}, {"linetype", r.linetype.str()},
                {"ownerBlock", r.ownerBlock.str()}};
}
Json ToJson(const Insert& r) {
    return Json{{"blockName", r.blockName.str()}, {"x", r.x}, {"y", r.y},
                {"scaleX", r.scaleX}, {"scaleY", r.scaleY}, {"rotation", r.rotation},
                {"columns", r.columns}, {"rows", r.rows}, {"columnSpacing", r.columnSpacing},
                {"rowSpacing", r.rowSpacing}};
}
Json ToJson(const Layer& r) {
    return Json{{"name", r.name.str()}, {"flags", r.flags}, {"color", r.color},
                {"linetype", r.linetype.str()}, {"lineweight", r.lineweight}};
}
Json ToJson(const Block& r) {
    return Json{{"name", r.name.str()}, {"layer", r.layer.str()}, {"minX", r.minX},
                {"minY", r.minY}, {"maxX", r.maxX}, {"maxY", r.maxY}};
}

template <class T>
Json ListJson(const RecordList<T>& list) {
    Json a = Json::array();
    for (const T& r : list) a.push_back(ToJson(r));
    return a;
}

Json DrawingJson(const Drawing& d, bool summary) {
    Json j = Json::object();
    j["decimalSeparator"] = std::string(1, d.DecimalSeparator);
    const DrawingExtents& e = d.Extents;
    j["header"] = Box(e.HeaderMinX, e.HeaderMinY, e.HeaderMaxX, e.HeaderMaxY);
    j["entity"] = Box(e.EntityMinX, e.EntityMinY, e.EntityMaxX, e.EntityMaxY);
    j["skipped"] = d.SkippedCodes;
    if (d.IsRaster)
        j["image"] = Json{{"width", d.SourceImage.width()}, {"height", d.SourceImage.height()}};
    Json counts = Json::object();
    auto lists = [&](auto&& each) {
        each("lines", d.LineList);
        each("circles", d.CircleList);
        each("arcs", d.ArcList);
        each("texts", d.TextList);
        each("lwpolys", d.LwpolyList);
        each("polylines", d.PolylineList);
        each("hatches", d.HatchList);
        each("dfaces", d.DfaceList);
        each("inserts", d.InsertList);
        each("layers", d.LayerList);
        each("blocks", d.BlockList);
    };
    lists([&](const char* key, const auto& list) { counts[key] = list.count(); });
    j["counts"] = std::move(counts);
    if (!summary) lists([&](const char* key, const auto& list) { j[key] = ListJson(list); });
    return j;
}

constexpr const char* kUsage = "usage: tovrindxf-convert --dump [--summary] FILE\n";

}  // namespace

int dumpMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool dump = false, summary = false;
    std::string file;
    int files = 0;
    for (const std::string& a : args) {
        if (a == "--dump") dump = true;
        else if (a == "--summary") summary = true;
        else if (!a.empty() && a[0] == '-' && a != "-") {
            err << "tovrindxf-convert: unknown option '" << a << "'\n" << kUsage;
            return 2;
        } else {
            file = a;
            ++files;
        }
    }
    if (!dump || files != 1) {
        err << kUsage;
        return 2;
    }

    Drawing drawing;
    int code = 0;
    Json error;
    try {
        LoadDrawing(drawing, file);
    } catch (const LoadError& e) {
        error = Json{{"message", e.message}, {"line", e.line > 0 ? Json(e.line) : Json(nullptr)}};
        err << "tovrindxf-convert: " << e.what() << "\n";
        code = 1;
    }
    Json j = DrawingJson(drawing, summary);
    if (code != 0) j["error"] = std::move(error);
    // Older drawings carry texts in their own code page (group $DWGCODEPAGE);
    // bytes that are not UTF-8 are shown as U+FFFD rather than stopping the dump.
    out << j.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    return code;
}

}  // namespace tovrin::cli
