#include "BitmapImage.h"

namespace tovrin {

QImage ToQImage(const Bitmap& bmp) {
    if (bmp.empty()) return {};
    const auto bytesPerLine = qsizetype(bmp.stride());
    if (bmp.format() == PixelFormat::Mono1) {
        QImage wrapped(bmp.data(), bmp.width(), bmp.height(), bytesPerLine, QImage::Format_Mono);
        const auto rgb = [](Rgb c) { return qRgb(c.r, c.g, c.b); };
        wrapped.setColorTable({rgb(bmp.monoPalette[0]), rgb(bmp.monoPalette[1])});
        return wrapped.copy();
    }
    return QImage(bmp.data(), bmp.width(), bmp.height(), bytesPerLine, QImage::Format_BGR888)
        .copy();
}

QImage Thumbnail(const Bitmap& bmp, QSize box) {
    if (bmp.empty() || box.isEmpty()) return {};
    QImage image = ToQImage(bmp);
    if (image.width() <= box.width() && image.height() <= box.height()) return image;
    return image.convertToFormat(QImage::Format_RGB32)
        .scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace tovrin
