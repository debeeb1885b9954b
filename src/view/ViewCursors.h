#pragma once
// Screen cursors by number, as the host selects them with TImageView::SetCursor,
// and the three cursors of the view's mouse modes.

#include <QCursor>
#include <QString>

namespace tovrin::view {

// Numbers the host installs the mode cursors under.
constexpr int kCursorZoomIn = 101;
constexpr int kCursorZoomOut = 102;
constexpr int kCursorPan = 103;
// The default arrow.
constexpr int kCursorDefault = 0;

// The cursor called "ZOOMIN", "ZOOMOUT" or "PAN" (drawn in code); the arrow for
// any other name.
QCursor LoadCursorResource(const QString& name);

// The table of screen cursors: number -> cursor. Unknown numbers give the arrow.
void RegisterScreenCursor(int number, const QCursor& cursor);
QCursor ScreenCursor(int number);

// Registers "ZOOMIN", "ZOOMOUT" and "PAN" under 101, 102 and 103. Needs a
// QGuiApplication.
void InstallViewCursors();

}  // namespace tovrin::view
