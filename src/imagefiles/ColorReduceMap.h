#pragma once
// Building blocks of the colour reduction: counting the distinct colours of a
// bitmap and mapping colours to their nearest palette entry quickly.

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
// index among equally near entries). The palette is searched outward from the
// colour's green value and the search stops once the green difference alone
// exceeds the best distance, so the result is exact; a direct-mapped cache of
// recently mapped colours makes repeated colours cost one table probe.
class PaletteMapper {
public:
    explicit PaletteMapper(const std::vector<Rgb>& palette);

    uint8_t map(uint32_t packed);
    // One index per pixel of a 24-bit bitmap, rows top first, no row padding.
    std::vector<uint8_t> mapBitmap(const Bitmap& bgr24);

private:
    uint8_t search(uint32_t packed) const;

    static constexpr int kCacheBits = 16;
    static constexpr uint32_t kValid = 0x80000000u;

    std::vector<uint8_t> sr_, sg_, sb_, sidx_;  // palette sorted by green
    std::vector<int> firstWithGreen_;           // 257 entries: first sorted entry with green >= g
    std::vector<uint32_t> cacheKey_;
    std::vector<uint8_t> cacheValue_;
};

}  // namespace tovrin::colorreduce
