#pragma once
// A comparison of two pictures of one drawing (a raster picture and one drawn
// from vector graphics) that tolerates anti-aliasing but not a moved, missing,
// mis-coloured or mis-styled element; and running the tools that rasterise PDF
// and SVG files. Needs only the bitmap type, so the converter's tests use it too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Bitmap.h"

namespace tovrin::vector::test {

// How two pictures of one drawing differ, colour by colour. A pixel shows ink of
// colour K when it is K laid over white with a coverage of at least one half
// (anti-aliased edges are such mixtures). For each colour of the first picture,
// `missing` counts its ink pixels with no ink of that colour in the second
// picture within `radius` pixels (Chebyshev distance), `extra` the second
// picture's ink pixels with none in the first.
struct ColourDifference {
    Rgb colour;
    int first = 0, second = 0, missing = 0, extra = 0;
    double missingFraction() const { return first ? double(missing) / first : 0; }
    double extraFraction() const { return second ? double(extra) / second : (extra ? 1 : 0); }
};

struct Comparison {
    std::vector<ColourDifference> colours;
    double worstMissing = 0, worstExtra = 0;
    std::string report() const {
        std::ostringstream s;
        for (const ColourDifference& d : colours)
            s << "colour " << int(d.colour.r) << "," << int(d.colour.g) << "," << int(d.colour.b)
              << ": " << d.first << " vs " << d.second << " ink pixels, missing " << d.missing
              << ", extra " << d.extra << "\n";
        return s.str();
    }
};

// The coverage of colour k in pixel q: the alpha with which k laid over white
// gives q, 0 when no alpha does (within a small tolerance per channel, so that
// red and orange, or an orange edge over yellow, stay apart).
inline double InkCoverage(Rgb q, Rgb k) {
    const int kc[3] = {k.r, k.g, k.b}, qc[3] = {q.r, q.g, q.b};
    double alphas[3];
    int used = 0;
    double sum = 0;
    for (int c = 0; c < 3; ++c)
        if (255 - kc[c] >= 64) {
            alphas[used] = double(255 - qc[c]) / (255 - kc[c]);
            sum += alphas[used++];
        }
    if (used == 0) return 0;
    const double alpha = sum / used;
    for (int i = 0; i < used; ++i)
        if (std::abs(alphas[i] - alpha) > 0.12) return 0;
    for (int c = 0; c < 3; ++c)
        if (std::abs(qc[c] - (255 - alpha * (255 - kc[c]))) > 32) return 0;
    return alpha;
}

inline std::vector<uint8_t> InkMask(const Bitmap& b, Rgb k) {
    std::vector<uint8_t> mask(size_t(b.width()) * b.height());
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            mask[size_t(y) * b.width() + x] = InkCoverage(b.pixel(x, y), k) >= 0.5;
    return mask;
}

inline int Unmatched(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to, int w, int h,
                     int radius) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!from[size_t(y) * w + x]) continue;
            bool found = false;
            for (int yy = std::max(0, y - radius); yy <= std::min(h - 1, y + radius) && !found;
                 ++yy)
                for (int xx = std::max(0, x - radius); xx <= std::min(w - 1, x + radius) && !found;
                     ++xx)
                    found = to[size_t(yy) * w + xx] != 0;
            n += !found;
        }
    return n;
}

// The colours compared: those drawn exactly on at least `minPixels` pixels of
// the first picture (lines and pattern lines are drawn in their pure colour),
// leaving out white, the near-white palette entries and the mixtures of a
// darker compared colour with white (anti-aliased text).
inline Comparison Compare(const Bitmap& first, const Bitmap& second, int radius = 1,
                          int minPixels = 8) {
    Comparison out;
    if (first.width() != second.width() || first.height() != second.height()) {
        ADD_FAILURE() << "sizes differ: " << first.width() << " x " << first.height() << " and "
                      << second.width() << " x " << second.height();
        out.worstMissing = out.worstExtra = 1;
        return out;
    }
    std::map<uint32_t, int> counts;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const Rgb c = first.pixel(x, y);
            if (c.r > 224 && c.g > 224 && c.b > 224) continue;
            ++counts[uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b];
        }
    std::vector<Rgb> colours;
    for (const auto& [key, count] : counts)
        if (count >= minPixels)
            colours.push_back(Rgb{uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
    std::sort(colours.begin(), colours.end(),
              [](Rgb a, Rgb b) { return a.r + a.g + a.b < b.r + b.g + b.b; });
    std::vector<Rgb> pure;
    for (Rgb c : colours)
        if (std::none_of(pure.begin(), pure.end(), [c](Rgb k) { return InkCoverage(c, k) > 0; }))
            pure.push_back(c);
    const int w = first.width(), h = first.height();
    for (Rgb k : pure) {
        ColourDifference d;
        d.colour = k;
        const std::vector<uint8_t> a = InkMask(first, k), b = InkMask(second, k);
        d.first = int(std::count(a.begin(), a.end(), 1));
        d.second = int(std::count(b.begin(), b.end(), 1));
        d.missing = Unmatched(a, b, w, h, radius);
        d.extra = Unmatched(b, a, w, h, radius);
        out.worstMissing = std::max(out.worstMissing, d.missingFraction());
        out.worstExtra = std::max(out.worstExtra, d.extraFraction());
        out.colours.push_back(d);
    }
    return out;
}

// The tolerance the tests hold two pictures of one drawing to: in every colour
// at most 3 % of the ink pixels of either picture further than a pixel from ink
// of that colour in the other. A dash pattern's gaps, a pattern brush's lines,
// a line moved by two pixels or a colour changed exceed it many times over.
inline bool Alike(const Comparison& c) {
    return c.worstMissing < 0.03 && c.worstExtra < 0.03;
}

// Whether a program can be run from the shell.
inline bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Standard output of a shell command.
inline std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace tovrin::vector::test
