#include "ColorReduceMap.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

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

PaletteMapper::PaletteMapper(const std::vector<Rgb>& palette)
    : palette_(palette), cellStart_(kCells, kNotBuilt), cellCount_(kCells, 0) {}

void PaletteMapper::buildCell(uint32_t cell) {
    const int lo[3] = {int(cell >> 10) << 3, int((cell >> 5) & 31) << 3, int(cell & 31) << 3};
    auto axis = [](int v, int low, int& nearD, int& farD) {
        const int high = low + 7;
        nearD = v < low ? low - v : v > high ? v - high : 0;
        farD = std::max(std::abs(v - low), std::abs(v - high));
    };
    std::vector<int> nearest(palette_.size());
    int bound = INT_MAX;
    for (size_t i = 0; i < palette_.size(); ++i) {
        const Rgb p = palette_[i];
        int nr, fr, ng, fg, nb, fb;
        axis(p.r, lo[0], nr, fr);
        axis(p.g, lo[1], ng, fg);
        axis(p.b, lo[2], nb, fb);
        nearest[i] = nr * nr + ng * ng + nb * nb;
        bound = std::min(bound, fr * fr + fg * fg + fb * fb);
    }
    cellStart_[cell] = uint32_t(candidates_.size());
    for (size_t i = 0; i < palette_.size(); ++i)
        if (nearest[i] <= bound) candidates_.push_back(uint8_t(i));
    cellCount_[cell] = uint16_t(candidates_.size() - cellStart_[cell]);
}

uint8_t PaletteMapper::map(uint32_t packed) {
    const uint32_t cell = ((packed >> 9) & 0x7C00) | ((packed >> 6) & 0x3E0) | ((packed >> 3) & 0x1F);
    if (cellStart_[cell] == kNotBuilt) buildCell(cell);
    const uint8_t* cand = candidates_.data() + cellStart_[cell];
    const int n = cellCount_[cell];
    if (n == 1) return cand[0];
    const Rgb c = Unpack(packed);
    int best = INT_MAX;
    uint8_t bestIdx = 0;
    for (int k = 0; k < n; ++k) {
        const int d = Distance2(c, palette_[cand[k]]);
        if (d < best) {
            best = d;
            bestIdx = cand[k];
        }
    }
    return bestIdx;
}

std::vector<uint8_t> PaletteMapper::mapBitmap(const Bitmap& bgr24) {
    const int w = bgr24.width(), h = bgr24.height();
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    if (palette_.empty()) return out;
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
