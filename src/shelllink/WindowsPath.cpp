#include "WindowsPath.h"

#include <algorithm>

namespace tovrin::shelllink {
namespace fs = std::filesystem;
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

std::optional<fs::path> MatchInFolder(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    std::optional<std::string> best;
    std::size_t seen = 0;
    for (; !ec && it != fs::directory_iterator() && seen < kMaxFolderEntries; it.increment(ec)) {
        ++seen;
        std::string entry = it->path().filename().string();
        if (EqualIgnoringAsciiCase(entry, name) && (!best || entry < *best)) best = entry;
    }
    if (!best) return std::nullopt;
    return folder / *best;
}

}  // namespace

bool IsRootedPath(std::string_view path) {
    if (!path.empty() && IsSeparator(path[0])) return true;
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::vector<std::string> SplitWindowsPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            if (i > start) parts.emplace_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::string WindowsFileName(std::string_view path) {
    if (path.empty() || IsSeparator(path.back())) return {};
    std::vector<std::string> parts = SplitWindowsPath(path);
    if (parts.empty()) return {};
    // "C:" alone, or "C:a.dxf" (a.dxf in the current folder of drive C:).
    std::string last = parts.back();
    if (parts.size() == 1 && IsRootedPath(last)) last = last.substr(2);
    return last == "." || last == ".." ? std::string() : last;
}

std::optional<fs::path> FindIgnoringCase(fs::path base,
                                         const std::vector<std::string>& components) {
    std::error_code ec;
    for (const std::string& part : components) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            base = base.parent_path();
            continue;
        }
        fs::path exact = base / part;
        if (fs::exists(exact, ec)) {
            base = exact;
            continue;
        }
        std::optional<fs::path> match = MatchInFolder(base, part);
        if (!match) return std::nullopt;
        base = *match;
    }
    return base;
}

}  // namespace tovrin::shelllink
