#pragma once
// The state images of the batch list: a green check on a converted file, a red
// cross on one that failed, and an empty image of the same size on the others,
// so every row's text starts at the same place.

#include <QIcon>

namespace tovrin::batch {

enum class ItemState { None, Converted, Failed };

// The 16-pixel image of `state`, drawn from the SVGs in this folder's resources
// at 1x and 2x. Needs the QGuiApplication; callers keep what they use often.
QIcon StateIcon(ItemState state);

}  // namespace tovrin::batch
