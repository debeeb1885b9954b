#include "Layer.h"

#include "ParserSupport.h"

namespace tovrin::dxf {

void ParseLayer(DxfReader& r) {
    Layer rec;
    detail::PendingText name, linetype;
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c == "2") name.Set(r.GroupValue);
        else if (c == "70") rec.flags = r.Int();
        else if (c == "62") rec.color = r.Int();
        else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "370") rec.lineweight = r.Float();
        else if (c == "0") break;
    }
    r.StepBack();
    rec.name = name.Or(r, r.kEmpty);
    rec.linetype = linetype.Or(r, r.kEmpty);
    r.drawing.LayerList.Append(std::move(rec));
}

bool FindLayer(RecordList<Layer>& layers, std::string_view name) {
    if (layers.empty()) return false;
    if (Layer* found = layers.FindFirst(name)) {
        layers.current = found;
        return true;
    }
    layers.current = layers.last();
    return false;
}

}  // namespace tovrin::dxf
