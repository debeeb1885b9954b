#pragma once
// What every painter reads while one drawing is painted: the drawing database,
// the settings, the window and scale, and the block-reference index.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Drawing.h"
#include "Mapping.h"
#include "ProgramSettings.h"
#include "ViewTransform.h"

namespace tovrin::render {

class PaintContext {
public:
    PaintContext(const dxf::Drawing& drawing, const ProgramSettings& settings, const PaintFrame& frame);
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    const dxf::Drawing& drawing;
    const ProgramSettings& settings;
    PaintFrame frame;

    // The inserts naming `blockName`, in insert-list order. Built once per paint,
    // so a record of a block costs one lookup instead of a scan of every insert.
    const std::vector<const dxf::Insert*>& InsertsOf(std::string_view blockName) const;

    // The first layer of that name, or null. Consecutive records mostly share one
    // layer, so the last answer is kept.
    const dxf::Layer* FindLayer(std::string_view name) const;

    // What a record's layer and linetype names give its pen (SetupRecordPen),
    // remembered per pair of names. The names are interned strings shared by the
    // records, so their addresses identify them for the whole paint.
    struct NamedPen {
        const std::string* layer = nullptr;
        const std::string* linetype = nullptr;
        Rgb layerColor{0, 0, 0};
        PenStyle style = PenStyle::Solid;
    };
    static constexpr size_t kNamedPens = 64;
    mutable std::array<NamedPen, kNamedPens> namedPens{};

private:
    mutable std::string lastLayerName_;
    mutable bool haveLastLayer_ = false;
    mutable const dxf::Layer* lastLayer_ = nullptr;
    std::unordered_map<std::string_view, std::vector<const dxf::Insert*>> inserts_;
};

// A record whose owner is exactly this name belongs to the drawing itself.
inline bool IsTopLevel(const dxf::DxfString& ownerBlock) { return ownerBlock == "NOBLOCK"; }

// Calls draw(insert) once for every insert of the block, in list order; none when
// no insert names it.
template <class Draw>
void ForEachReference(const PaintContext& ctx, std::string_view blockName, Draw&& draw) {
    const std::vector<const dxf::Insert*>& inserts = ctx.InsertsOf(blockName);
    // A block drawn at thousands of places walks all its inserts for each of its
    // records; asking a few inserts ahead hides the memory wait for each.
    constexpr size_t kAhead = 4;
    const size_t n = inserts.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(inserts[i + kAhead]);
        draw(*inserts[i]);
    }
}

}  // namespace tovrin::render
