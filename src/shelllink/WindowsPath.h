#pragma once
// Windows path text looked up on this machine. Links come from a file system
// that ignores case, so a name that is not found as written is matched without
// regard to ASCII case, one component at a time.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrin::shelllink {

// A folder with more entries than this is not searched for a case-insensitive
// match (the exact name is still found), so a huge folder cannot stall a drop.
inline constexpr std::size_t kMaxFolderEntries = 100000;

// Whether the text names a place from a root of its own rather than from a
// folder: a drive (C:\plans, C:plans), a UNC name (\\server\share) or a rooted
// path (\plans, /home).
bool IsRootedPath(std::string_view path);

// The components between backslashes and slashes, empty ones left out.
std::vector<std::string> SplitWindowsPath(std::string_view path);

// The last component: a.dxf for C:\plans\a.dxf. Empty for C:\ or an empty path.
std::string WindowsFileName(std::string_view path);

// Walks `components` down from `base`: "." stays, ".." goes up one folder (as
// written, the way Windows reads it), any other component is taken as written
// when it exists, else the entry whose name equals it without regard to ASCII
// case (the first in byte order when several do). Nothing when a component is
// not found.
std::optional<std::filesystem::path> FindIgnoringCase(std::filesystem::path base,
                                                      const std::vector<std::string>& components);

}  // namespace tovrin::shelllink
