#pragma once
// The pictures of the splash window and the about box: a flange drawn in our own
// DXF, painted by our renderer as light lines on a blueprint ground, with the
// product name beside it.

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>

#include "Bitmap.h"

class QPainter;

namespace tovrin::app {

inline constexpr QSize kSplashPictureSize{448, 248};
inline constexpr QSize kAboutPictureSize{250, 143};

// Where the splash window's version label sits on the splash picture, which
// keeps that strip clear for it.
inline constexpr QRect kSplashVersionArea{154, 224, 120, 16};

// The flange drawing, as stored in the resources.
inline constexpr char kEmblemResource[] = ":/tovrin/pictures/flange.dxf";
QByteArray EmblemDrawingText();

// The lines of a rendered drawing (24-bit, white paper) as ink on a transparent
// ground: white goes, black lines turn pale, coloured lines keep their hue,
// lightened.
QImage InkFromBitmap(const Bitmap& bitmap);

// The flange rendered to fit within `box`, proportions kept, as ink. A null image
// when it cannot be read or rendered.
QImage RenderEmblem(QSize box);

// The ground both pictures share: a deep blue gradient under a fine grid.
void PaintBackdrop(QPainter& painter, const QRect& rect);

QPixmap SplashPicture();
QPixmap AboutPicture();

}  // namespace tovrin::app
