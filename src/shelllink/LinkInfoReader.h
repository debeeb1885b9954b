#pragma once
// The LinkInfo structure ([MS-SHLLINK] 2.3): where the target was, as a local
// path on a volume and as a path on a network share. Internal to the reader.

#include <cstddef>

#include "LinkBytes.h"
#include "ShellLink.h"

namespace tovrin::shelllink {

// Reads the LinkInfo at `at` and returns the offset just after it. With `keep`
// false (ForceNoLinkInfo) only its size is checked and its contents are left
// out of `link`.
std::size_t ReadLinkInfo(const LinkBytes& bytes, std::size_t at, bool keep, ShellLink& link);

}  // namespace tovrin::shelllink
