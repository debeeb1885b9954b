#include "FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace tovrin::render {

namespace {

std::optional<FontFile> Match(const std::string& family) {
    if (!FcInit()) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    const std::string name = family.empty() ? std::string("sans-serif") : family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // The font description asks for a normal weight, upright.
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FontFile> found;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        found = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

std::optional<FontFile> ResolveFont(std::string_view family) {
    // fontconfig's default configuration is shared by the whole process.
    static std::mutex mutex;
    static std::map<std::string, std::optional<FontFile>, std::less<>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(family);
    if (it == cache.end()) it = cache.emplace(std::string(family), Match(std::string(family))).first;
    return it->second;
}

}  // namespace tovrin::render
