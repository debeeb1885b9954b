#pragma once
// Builds small DXF texts from group-code/value pairs for the reader tests.

#include <string>
#include <utility>
#include <vector>

#include "Drawing.h"

namespace tovrin::dxf::test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline std::string Text(const Pairs& pairs) {
    std::string s;
    for (const auto& [code, value] : pairs) s += code + "\n" + value + "\n";
    return s;
}

inline Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// An ENTITIES section holding `body`, then EOF.
inline std::string EntitiesFile(const Pairs& body) {
    return Text(Concat({{{"0", "SECTION"}, {"2", "ENTITIES"}}, body, {{"0", "ENDSEC"}, {"0", "EOF"}}}));
}

// A BLOCKS section with the given blocks, an ENTITIES section, then EOF.
inline std::string BlocksAndEntities(const Pairs& blocks, const Pairs& entities) {
    return Text(Concat({{{"0", "SECTION"}, {"2", "BLOCKS"}}, blocks, {{"0", "ENDSEC"}},
                        {{"0", "SECTION"}, {"2", "ENTITIES"}}, entities,
                        {{"0", "ENDSEC"}, {"0", "EOF"}}}));
}

struct Box {
    float minX, minY, maxX, maxY;
};

inline Box CurrentBox(const Drawing& d) {
    return {d.Extents.CurrentMinX, d.Extents.CurrentMinY, d.Extents.CurrentMaxX,
            d.Extents.CurrentMaxY};
}
inline Box EntityBox(const Drawing& d) {
    return {d.Extents.EntityMinX, d.Extents.EntityMinY, d.Extents.EntityMaxX,
            d.Extents.EntityMaxY};
}

inline bool BoxUnset(const Box& b) {
    return IsUnsetMin(b.minX) && IsUnsetMin(b.minY) && IsUnsetMax(b.maxX) && IsUnsetMax(b.maxY);
}

}  // namespace tovrin::dxf::test

#define EXPECT_BOX_NEAR(box, x0, y0, x1, y1, tol) \
    do {                                          \
        const auto b_ = (box);                    \
        EXPECT_NEAR(b_.minX, (x0), (tol));        \
        EXPECT_NEAR(b_.minY, (y0), (tol));        \
        EXPECT_NEAR(b_.maxX, (x1), (tol));        \
        EXPECT_NEAR(b_.maxY, (y1), (tol));        \
    } while (0)
