#pragma once
// Building blocks of the colour reduction: counting the distinct colours of a
// bitmap and mapping colours to their nearest palette entry quickly.

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "Bitmap.h"

namespace tovrin::colorreduce {

// A colour packed as 0x00RRGGBB.
inline uint32_t Pack(Rgb c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }
inline Rgb Unpack(uint32_t v) { return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
inline uint32_t PackBgr(const uint8_t* p) { return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]; }

// Grey value used for every darker/lighter decision and for dithering.
inline int Grey(Rgb c) { return (21 * c.r + 71 * c.g + 7 * c.b) / 100; }

inline int Distance2(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

struct ColorCount {
    uint32_t color = 0;  // packed
    uint64_t count = 0;
};

// The distinct colours of a 24-bit bitmap with their pixel counts, in no
// particular order, or nothing as soon as more than `limit` colours are seen.
std::optional<std::vector<ColorCount>> CollectColors(const Bitmap& bgr24, size_t limit);

// Orders colours darkest first by Grey, equal greys by packed value.
void SortDarkestFirst(std::vector<Rgb>& colors);

// Maps colours to the nearest palette entry (squared RGB distance, the lowest
// index among equally near entries), exactly, without scanning the palette per
// colour. The colour cube is split into 32768 cells of 8x8x8 colours; the first
// colour looked up in a cell builds the cell's candidate list: every entry whose
// smallest possible distance to the cell is no more than the largest distance
// from the cell to the entry nearest in that sense. Any other entry is farther
// from every colour of the cell than that one, so the nearest entry, and every
// entry tied with it, is on the list (kept in index order). Lists hold a few
// entries, so a lookup costs a handful of distances.
class PaletteMapper {
public:
    explicit PaletteMapper(const std::vector<Rgb>& palette);

    uint8_t map(uint32_t packed);
    // One index per pixel of a 24-bit bitmap, rows top first, no row padding.
    std::vector<uint8_t> mapBitmap(const Bitmap& bgr24);

private:
    static constexpr int kCells = 1 << 15;
    static constexpr uint32_t kNotBuilt = UINT32_MAX;

    void buildCell(uint32_t cell);

    std::vector<Rgb> palette_;
    std::vector<uint32_t> cellStart_;  // offset into candidates_, kNotBuilt until first use
    std::vector<uint16_t> cellCount_;
    std::vector<uint8_t> candidates_;
};

}  // namespace tovrin::colorreduce
