#include "FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <set>

namespace tovrin::render {

namespace {

// A configuration of our own rather than the process-wide default one: it is
// used only under our lock, whatever else in the process uses fontconfig, and it
// is released at exit (the default one lives until FcFini, which no library may
// call while others could still use it).
class OwnConfig {
public:
    FcConfig* get() {
        if (!tried_) {
            tried_ = true;
            config_ = FcInitLoadConfigAndFonts();
        }
        return config_;
    }
    ~OwnConfig() {
        if (config_) FcConfigDestroy(config_);
    }

private:
    bool tried_ = false;
    FcConfig* config_ = nullptr;
};

std::optional<FontFile> Match(FcConfig* config, const std::string& family) {
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return std::nullopt;
    const std::string name = family.empty() ? std::string("sans-serif") : family;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // The font description asks for a normal weight, upright.
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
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

// Everything the lookups share, used only under `mutex`.
struct FontState {
    std::mutex mutex;
    OwnConfig config;
    std::map<std::string, std::optional<FontFile>, std::less<>> cache;
};

FontState& State() {
    static FontState state;
    return state;
}

// Whether the family name at `index` of a listed font belongs in the list: the
// first name always, later ones unless fontconfig marks them as a translation.
bool ListedName(FcPattern* font, int index) {
    if (index == 0) return true;
    FcChar8* lang = nullptr;
    if (FcPatternGetString(font, FC_FAMILYLANG, index, &lang) != FcResultMatch || !lang)
        return true;
    const std::string_view l(reinterpret_cast<const char*>(lang));
    return l == "en" || l.starts_with("en-") || l.starts_with("en_");
}

}  // namespace

std::optional<FontFile> ResolveFont(std::string_view family) {
    FontState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.cache.find(family);
    if (it == s.cache.end())
        it = s.cache.emplace(std::string(family), Match(s.config.get(), std::string(family))).first;
    return it->second;
}

std::vector<std::string> InstalledFontFamilies() {
    FontState& s = State();
    std::lock_guard lock(s.mutex);
    FcConfig* config = s.config.get();
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr);
    std::set<std::string> names;
    if (pattern && objects) {
        // Text is painted only with scalable faces (see Match), so bitmap-only
        // families would never be drawn in the face the user picked.
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
            for (int f = 0; f < fonts->nfont; ++f) {
                FcChar8* name = nullptr;
                for (int i = 0;
                     FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &name) == FcResultMatch;
                     ++i) {
                    if (name && *name && ListedName(fonts->fonts[f], i))
                        names.emplace(reinterpret_cast<const char*>(name));
                }
            }
            FcFontSetDestroy(fonts);
        }
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
    return {names.begin(), names.end()};
}

}  // namespace tovrin::render
