#include "FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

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

}  // namespace

std::optional<FontFile> ResolveFont(std::string_view family) {
    static std::mutex mutex;
    static OwnConfig config;
    static std::map<std::string, std::optional<FontFile>, std::less<>> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(family);
    if (it == cache.end()) it = cache.emplace(std::string(family), Match(config.get(), std::string(family))).first;
    return it->second;
}

}  // namespace tovrin::render
