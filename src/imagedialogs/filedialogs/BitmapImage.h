#pragma once
// Bitmaps as Qt images, for thumbnails. Safe off the user-interface thread.

#include <QImage>
#include <QSize>

#include "Bitmap.h"

namespace tovrin {

// A deep copy of the bitmap as a QImage (a null image for an empty bitmap).
QImage ToQImage(const Bitmap& bmp);

// The picture scaled, smoothly and keeping its proportions, to fit `box`
// (never enlarged).
QImage Thumbnail(const Bitmap& bmp, QSize box);

}  // namespace tovrin
