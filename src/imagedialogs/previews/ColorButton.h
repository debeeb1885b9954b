#pragma once
// A push button that shows a colour swatch and picks a new colour with the
// platform's colour dialog.

#include <QPushButton>

#include "Bitmap.h"

namespace tovrin::previews {

class TColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit TColorButton(QWidget* parent = nullptr);

    Rgb Color() const { return color_; }
    // Shows `c`; emits ColorChanged only when it differs from the colour shown.
    void SetColor(Rgb c);

signals:
    void ColorChanged(tovrin::Rgb color);

private:
    void Pick();
    void Repaint();

    Rgb color_{0, 0, 0};
};

}  // namespace tovrin::previews
