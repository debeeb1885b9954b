#pragma once
// How the save dialog treats the typed file name: the extension a new file type
// puts in, and the parameter page its extension opens. No widgets.

#include <QString>
#include <optional>

#include "IOPreviews.h"

namespace tovrin {

// Replaces the file name's extension, from the first "." of its last path
// component, by `extension` (with its dot); a name without "." gets it added.
// Folders in the name are kept as typed. An empty name stays empty.
//   "plan.old.dxf" + ".png" -> "plan.png";  "plan" + ".png" -> "plan.png"
QString ReplaceExtension(const QString& name, const QString& extension);

// The typed name's extension, lower-cased with its dot, from the last "." of
// its last path component ("" when there is none) — the one the writer goes by.
QString TypedExtension(const QString& name);

// The parameter page for an extension (lower case, with its dot); nothing for
// formats without parameters and for ".gif" while GIF writing is unavailable.
std::optional<TPreviewParams> PageForExtension(const QString& extension, bool gifAvailable);

}  // namespace tovrin
