#pragma once
// Typeface names to font files through fontconfig. A name that is not installed
// gets fontconfig's best substitute ("Arial" finds a metric-compatible face where
// one is installed); an empty name gets the default sans-serif face.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::render {

struct FontFile {
    std::string path;
    int index = 0;  // face index inside a collection
    bool operator==(const FontFile&) const = default;
};

// Thread-safe; answers are kept for the life of the program. Empty when
// fontconfig finds no font at all.
std::optional<FontFile> ResolveFont(std::string_view family);

// The family names of the installed scalable fonts, each once, in byte order.
// A font known by several names (a typographic family beside its legacy one,
// "DejaVu Sans" and "DejaVu Sans Condensed") contributes each of them, as any
// of them resolves to it; translated names are left out. Thread-safe; empty
// when fontconfig is unavailable.
std::vector<std::string> InstalledFontFamilies();

}  // namespace tovrin::render
