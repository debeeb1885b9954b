#include "LinkResolver.h"

#include <filesystem>
#include <optional>

#include "WindowsPath.h"

namespace tovrin::shelllink {
namespace fs = std::filesystem;
namespace {

// The target's own name, from the most specific path the link holds.
std::string TargetFileName(const ShellLink& link) {
    for (const std::string& path :
         {link.LocalPath(), link.NetworkPath(), link.relativePath, link.environmentTarget}) {
        if (!path.empty()) return WindowsFileName(path);
    }
    return {};
}

bool IsPathOfThisMachine(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

class Candidates {
public:
    explicit Candidates(const std::string& linkFile) : linkFile_(linkFile) {
        std::error_code ec;
        fs::path absolute = fs::absolute(linkFile, ec);
        folder_ = (ec ? fs::path(linkFile) : absolute).parent_path();
    }

    const fs::path& folder() const { return folder_; }

    // Looks `components` up from `base`; true when they lead to a file to open.
    bool tryFind(const fs::path& base, const std::vector<std::string>& components) {
        if (components.empty()) return false;
        std::optional<fs::path> found = FindIgnoringCase(base, components);
        return found && accept(*found);
    }
    bool tryExact(const std::string& path) { return accept(fs::path(path)); }

    const fs::path& found() const { return found_; }

private:
    bool accept(const fs::path& path) {
        std::error_code ec;
        fs::file_status status = fs::status(path, ec);
        if (!fs::exists(status) || fs::is_directory(status)) return false;
        if (fs::equivalent(path, linkFile_, ec)) return false;
        found_ = path;
        return true;
    }

    fs::path linkFile_;
    fs::path folder_;
    fs::path found_;
};

bool Locate(const ShellLink& link, Candidates& c) {
    if (!link.relativePath.empty() && !IsRootedPath(link.relativePath) &&
        c.tryFind(c.folder(), SplitWindowsPath(link.relativePath))) {
        return true;
    }
    const std::string name = TargetFileName(link);
    if (!link.workingDir.empty() && !name.empty()) {
        std::vector<std::string> parts = SplitWindowsPath(link.workingDir);
        parts.push_back(name);
        if (!IsRootedPath(link.workingDir)) {
            if (c.tryFind(c.folder(), parts)) return true;
        } else if (IsPathOfThisMachine(link.workingDir)) {
            if (c.tryFind("/", parts)) return true;
        }
    }
    if (!name.empty() && c.tryFind(c.folder(), {name})) return true;
    for (const std::string& path : {link.LocalPath(), link.NetworkPath()}) {
        if (IsPathOfThisMachine(path) && c.tryExact(path)) return true;
    }
    return false;
}

}  // namespace

std::string ResolveShellLink(const std::string& linkFile, const ShellLink& link) {
    Candidates candidates(linkFile);
    if (Locate(link, candidates)) return candidates.found().string();
    const std::string target = link.TargetText();
    if (target.empty()) {
        throw ShellLinkError("The shortcut " + linkFile + " does not name a file.", 0);
    }
    throw ShellLinkError("The shortcut " + linkFile + " points to " + target +
                             ", which is not on this computer.",
                         0);
}

std::string ResolveShellLink(const std::string& linkFile) {
    return ResolveShellLink(linkFile, ReadShellLinkFile(linkFile));
}

}  // namespace tovrin::shelllink
