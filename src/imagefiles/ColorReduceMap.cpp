#include "ColorReduceMap.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace tovrin::colorreduce {

namespace {

inline uint32_t HashColor(uint32_t packed, int bits) { return (packed * 0x9E3779B1u) >> (32 - bits); }

// Open-addressing set of packed colours with counts; key 0 marks an empty slot,
// so colours are stored with a marker bit above the 24 colour bits.
class ColorTable {
public:
    explicit ColorTable(size_t limit) : limit_(limit) {
        bits_ = 4;
        while ((size_t(1) << bits_) < limit * 2 + 2) ++bits_;
        keys_.assign(size_t(1) << bits_, 0);
        counts_.assign(keys_.size(), 0);
    }

    // Slot of the colour, inserting it; -1 once more than `limit` colours are held.
    long slot(uint32_t packed) {
        const uint32_t key = packed | 0x01000000u;
        const size_t mask = keys_.size() - 1;
        for (size_t i = HashColor(packed, bits_);; i = (i + 1) & mask) {
            if (keys_[i] == key) return long(i);
            if (keys_[i] == 0) {
                if (++size_ > limit_) return -1;
                keys_[i] = key;
                return long(i);
            }
        }
    }
    void add(long slot, uint64_t n) { counts_[size_t(slot)] += n; }

    std::vector<ColorCount> entries() const {
        std::vector<ColorCount> out;
        out.reserve(size_);
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i]) out.push_back({keys_[i] & 0xFFFFFFu, counts_[i]});
        return out;
    }

private:
    size_t limit_;
    size_t size_ = 0;
    int bits_;
    std::vector<uint32_t> keys_;
    std::vector<uint64_t> counts_;
};

}  // namespace

std::optional<std::vector<ColorCount>> CollectColors(const Bitmap& bgr24, size_t limit) {
    ColorTable table(limit);
    const int w = bgr24.width();
    for (int y = 0; y < bgr24.height(); ++y) {
        const uint8_t* p = bgr24.row(y);
        // Drawings are long runs of one colour: count a run with one probe.
        uint32_t run = PackBgr(p);
        uint64_t runLength = 0;
        for (int x = 0; x < w; ++x, p += 3) {
            const uint32_t c = PackBgr(p);
            if (c == run) {
                ++runLength;
                continue;
            }
            const long s = table.slot(run);
            if (s < 0) return std::nullopt;
            table.add(s, runLength);
            run = c;
            runLength = 1;
        }
        if (runLength) {
            const long s = table.slot(run);
            if (s < 0) return std::nullopt;
            table.add(s, runLength);
        }
    }
    return table.entries();
}

void SortDarkestFirst(std::vector<Rgb>& colors) {
    std::sort(colors.begin(), colors.end(), [](Rgb a, Rgb b) {
        const int ga = Grey(a), gb = Grey(b);
        return ga != gb ? ga < gb : Pack(a) < Pack(b);
    });
}

PaletteMapper::PaletteMapper(const std::vector<Rgb>& palette) {
    std::vector<int> order(palette.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return palette[size_t(a)].g < palette[size_t(b)].g; });
    for (int i : order) {
        const Rgb c = palette[size_t(i)];
        sr_.push_back(c.r);
        sg_.push_back(c.g);
        sb_.push_back(c.b);
        sidx_.push_back(uint8_t(i));
    }
    firstWithGreen_.assign(257, int(order.size()));
    for (int g = 0, k = 0; g <= 256; ++g) {
        while (k < int(order.size()) && sg_[size_t(k)] < g) ++k;
        firstWithGreen_[size_t(g)] = k;
    }
    cacheKey_.assign(size_t(1) << kCacheBits, 0);
    cacheValue_.assign(cacheKey_.size(), 0);
}

uint8_t PaletteMapper::search(uint32_t packed) const {
    const int r = int(packed >> 16) & 0xFF, g = int(packed >> 8) & 0xFF, b = int(packed) & 0xFF;
    const int n = int(sg_.size());
    int best = INT_MAX;
    int bestIdx = 0;
    auto consider = [&](int k) {
        const int dr = sr_[size_t(k)] - r, dg = sg_[size_t(k)] - g, db = sb_[size_t(k)] - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best || (d == best && sidx_[size_t(k)] < bestIdx)) {
            best = d;
            bestIdx = sidx_[size_t(k)];
        }
    };
    const int start = firstWithGreen_[size_t(g)];
    // Entries further out differ more in green alone; stop when that exceeds the
    // best distance (an equal value may still tie and win by a lower index).
    for (int k = start; k < n; ++k) {
        const int dg = sg_[size_t(k)] - g;
        if (dg * dg > best) break;
        consider(k);
    }
    for (int k = start - 1; k >= 0; --k) {
        const int dg = g - sg_[size_t(k)];
        if (dg * dg > best) break;
        consider(k);
    }
    return uint8_t(bestIdx);
}

uint8_t PaletteMapper::map(uint32_t packed) {
    const size_t slot = HashColor(packed, kCacheBits);
    const uint32_t key = packed | kValid;
    if (cacheKey_[slot] == key) return cacheValue_[slot];
    const uint8_t idx = search(packed);
    cacheKey_[slot] = key;
    cacheValue_[slot] = idx;
    return idx;
}

std::vector<uint8_t> PaletteMapper::mapBitmap(const Bitmap& bgr24) {
    const int w = bgr24.width(), h = bgr24.height();
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    if (sg_.empty()) return out;
    uint8_t* o = out.data();
    for (int y = 0; y < h; ++y) {
        const uint8_t* p = bgr24.row(y);
        uint32_t last = PackBgr(p);
        uint8_t lastIdx = map(last);
        for (int x = 0; x < w; ++x, p += 3) {
            const uint32_t c = PackBgr(p);
            if (c != last) {
                last = c;
                lastIdx = map(c);
            }
            *o++ = lastIdx;
        }
    }
    return out;
}

}  // namespace tovrin::colorreduce
