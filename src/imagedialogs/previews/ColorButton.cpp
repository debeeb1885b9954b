#include "ColorButton.h"

#include <QColorDialog>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace tovrin::previews {

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, &TColorButton::Pick);
    Repaint();
}

void TColorButton::SetColor(Rgb c) {
    if (c == color_) return;
    color_ = c;
    Repaint();
    emit ColorChanged(c);
}

void TColorButton::Pick() {
    const QColor chosen = QColorDialog::getColor(QColor(color_.r, color_.g, color_.b), this);
    if (chosen.isValid())
        SetColor(Rgb{uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue())});
}

void TColorButton::Repaint() {
    // The swatch with a thin frame, so white and black both read as colours, and
    // the hexadecimal value beside it for those who need the exact one.
    const int h = fontMetrics().height();
    QPixmap swatch(h * 2, h);
    swatch.fill(QColor(color_.r, color_.g, color_.b));
    QPainter p(&swatch);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    p.end();
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
    setText(QStringLiteral("#%1%2%3")
                .arg(int(color_.r), 2, 16, QLatin1Char('0'))
                .arg(int(color_.g), 2, 16, QLatin1Char('0'))
                .arg(int(color_.b), 2, 16, QLatin1Char('0'))
                .toUpper());
}

}  // namespace tovrin::previews
