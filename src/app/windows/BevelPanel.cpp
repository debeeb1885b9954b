#include "BevelPanel.h"

#include <QPainter>
#include <qdrawutil.h>

namespace tovrin::app {

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {}

void BevelPanel::setBevelWidth(int width) {
    bevelWidth_ = width < 0 ? 0 : width;
    update();
}

QColor BevelPanel::fillColor() const {
    return fill_.isValid() ? fill_ : palette().color(QPalette::Window);
}

void BevelPanel::setFillColor(const QColor& color) {
    fill_ = color;
    update();
}

QRect BevelPanel::innerRect() const {
    const int b = 2 * bevelWidth_;
    return rect().adjusted(b, b, -b, -b);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fillColor());
    if (bevelWidth_ == 0) return;
    const int b = bevelWidth_;
    qDrawShadePanel(&p, rect(), palette(), false, b);
    qDrawShadePanel(&p, rect().adjusted(b, b, -b, -b), palette(), true, b);
}

}  // namespace tovrin::app
