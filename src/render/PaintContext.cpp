/*
 * Indexes inserts by block name once at construction, and answers layer lookups through a
 * one-entry cache of the last name asked.
 */
#include "PaintContext.h"

namespace tovrin::render {

PaintContext::PaintContext(const dxf::Drawing& d, const ProgramSettings& s, const PaintFrame& f)
    : drawing(d), settings(s), frame(f) {
    for (const dxf::Insert& ins : d.InsertList) inserts_[ins.blockName.view()].push_back(&ins);
}

const std::vector<const dxf::Insert*>& PaintContext::InsertsOf(std::string_view blockName) const {
    static const std::vector<const dxf::Insert*> none;
    auto it = inserts_.find(blockName);
    return it == inserts_.end() ? none : it->second;
}

const dxf::Layer* PaintContext::FindLayer(std::string_view name) const {
    // A null answer is cached too, so repeated misses on one name skip the search.
    if (haveLastLayer_ && name == lastLayerName_) return lastLayer_;
    lastLayer_ = drawing.LayerList.FindFirst(name);
    lastLayerName_.assign(name);
    haveLastLayer_ = true;
    return lastLayer_;
}

}  // namespace tovrin::render
