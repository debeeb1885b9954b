#pragma once
// Following a shell link to a file on this machine.
//
// A link holds Windows paths (C:\plans\a.dxf, \\server\share\a.dxf, ..\a.dxf),
// which cannot be opened here as they stand. The resolver tries these places,
// in this order, and takes the first that is an existing file (not a folder,
// not the link itself):
//
//   1. The relative path (RELATIVE_PATH), from the link's own folder. It is what
//      survives when a folder of drawings and its links are copied together.
//   2. The working directory (WORKING_DIR) with the target's file name, when
//      that directory is relative (from the link's folder) or a path of this
//      machine (/...).
//   3. The target's file name in the link's own folder.
//   4. The local path (LocalBasePath + CommonPathSuffix), then the network path
//      (NetName + CommonPathSuffix), as they stand, when they are paths of this
//      machine (/...), as links written by programs on this system are.
//
// Steps 1 to 3 read backslashes as separators and match each name without
// regard to case when the exact name does not exist. The target's file name is
// the last component of the local path, else of the network path, else of the
// relative path, else of the environment-variable target. Paths that start at a
// Windows drive, share or root take part only through their file name; nothing
// depends on the current folder. A link whose target is another link is not
// followed further.

#include <string>

#include "ShellLink.h"

namespace tovrin::shelllink {

// The file `linkFile` leads to. Throws ShellLinkError with a message for the
// user that names the link: it cannot be read, it names no file, or "The
// shortcut L points to C:\plans\a.dxf, which is not on this computer."
std::string ResolveShellLink(const std::string& linkFile);

// The same for a link already read from `linkFile`.
std::string ResolveShellLink(const std::string& linkFile, const ShellLink& link);

}  // namespace tovrin::shelllink
