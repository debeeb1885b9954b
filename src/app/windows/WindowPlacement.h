#pragma once
// Where the small windows go on the screen, and how big they are with the frame
// the window manager adds.

#include <QMargins>
#include <QSize>

class QWidget;

namespace tovrin::app {

// The frame assumed before the window manager has framed a window: thin borders
// and a title bar, as most desktops draw them.
inline constexpr QMargins kAssumedFrame{4, 27, 4, 4};

// Moves a top-level window so that its frame is centred on the free area of its
// screen (the screen of its parent, if it has one).
void CenterOnScreen(QWidget* window);

// Resizes a top-level window so that its outer size, frame included, is `outer`;
// before the frame is known, kAssumedFrame stands in for it.
void ResizeOuter(QWidget* window, QSize outer);

}  // namespace tovrin::app
