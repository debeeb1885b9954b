#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tovrin::app {

namespace {

QMargins FrameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry(), client = window->geometry();
    const QMargins m(client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom());
    if (!m.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint)) return m;
    return kAssumedFrame;
}

}  // namespace

void CenterOnScreen(QWidget* window) {
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    QScreen* screen = anchor->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window);
    const QSize outer = window->size().grownBy(frame);
    // move() places the frame's top-left corner.
    window->move(area.left() + (area.width() - outer.width()) / 2,
                 area.top() + (area.height() - outer.height()) / 2);
}

void ResizeOuter(QWidget* window, QSize outer) {
    window->resize(outer.shrunkBy(FrameOf(window)));
}

}  // namespace tovrin::app
