#pragma once
// The program's pictures: one image per command, shared by its tool button and
// its menu item, and the program's own icon. All are drawn as SVG, compiled into
// the library's resources, and rendered at whatever size and pixel density the
// screen asks for.

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

namespace tovrin::app {

// The image of the command `name`: "open", "save", "print", "batch", "zoom-in",
// "zoom-out", "zoom-fit", "zoom-filter", "scroll-mode", "zoom-mode", "options",
// "help-contents", "about" or "exit". Any other name gives a null icon.
QIcon CommandIcon(const QString& name);

// Every name CommandIcon knows: the tool bar's commands left to right, then the
// ones only the menu shows.
QStringList CommandIconNames();

// The program's icon ("tovrindxf", as the desktop file names it), for its windows.
// It holds a pixmap for each of ApplicationIconSizes(); the smallest comes from a
// simplified drawing that stays legible at 16 px. Needs the QGuiApplication.
QIcon ApplicationIcon();

// The square sizes, in pixels, the program's icon is prepared at; the desktop icon
// theme gets a PNG of each.
QList<int> ApplicationIconSizes();

}  // namespace tovrin::app
