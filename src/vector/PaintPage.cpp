#include "PaintPage.h"

#include <algorithm>
#include <cmath>

#include "PainterCanvas.h"
#include "RenderDrawing.h"

namespace tovrin::vector {

float PageScale(const render::DrawingWindow& window, int pageWidthPx, int pageHeightPx) {
    if (pageWidthPx <= 0 || pageHeightPx <= 0) return 0;
    const float uy = float((double(window.WindowMaxY) - window.WindowMinY) / pageHeightPx);
    const float ux = float((double(window.WindowMaxX) - window.WindowMinX) / pageWidthPx);
    const float scale = float(uy > ux ? 1.0 / double(uy) : 1.0 / double(ux));
    return std::isfinite(scale) && scale > 0 ? scale : 0.0f;
}

render::PaintFrame PageFrame(const render::DrawingWindow& window, int pageWidthPx,
                             int pageHeightPx) {
    const float scale = PageScale(window, pageWidthPx, pageHeightPx);
    return render::PaintFrame{window.WindowMinX, window.WindowMaxY, scale, scale};
}

QSize StretchedSize(int width, int height, float scale) {
    // Bounded well inside int: no page is a million pixels wide.
    auto side = [scale](int n) {
        const double v = std::trunc(double(n) * double(scale));
        return v > 0 ? int(std::min(v, 1.0e9)) : 0;
    };
    return QSize(side(width), side(height));
}

void PaintPage(QPainter& painter, int pageWidthPx, int pageHeightPx, const dxf::Drawing& drawing,
               const ProgramSettings& settings, const render::DrawingWindow& window) {
    const float scale = PageScale(window, pageWidthPx, pageHeightPx);
    if (scale <= 0) return;
    const QSize picture =
        StretchedSize(drawing.SourceImage.width(), drawing.SourceImage.height(), scale);
    PaintFramedPage(painter, pageWidthPx, pageHeightPx, drawing, settings,
                    PageFrame(window, pageWidthPx, pageHeightPx), picture);
}

void PaintFramedPage(QPainter& painter, int pageWidthPx, int pageHeightPx,
                     const dxf::Drawing& drawing, const ProgramSettings& settings,
                     const render::PaintFrame& frame, QSize pictureSize) {
    if (drawing.IsRaster) {
        const QImage image = ImageOfBitmap(drawing.SourceImage);
        if (image.isNull() || pictureSize.isEmpty()) return;
        painter.save();
        // A picture of a drawing is lines on paper: kept exact (a PDF would
        // otherwise store it as JPEG when that is smaller).
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        painter.drawImage(QRectF(0, 0, pictureSize.width(), pictureSize.height()), image);
        painter.restore();
        return;
    }
    TPainterCanvas canvas(painter, pageWidthPx, pageHeightPx);
    render::PaintLists(canvas, drawing, settings, frame);
}

QImage ImageOfBitmap(const Bitmap& bitmap) {
    if (bitmap.empty()) return {};
    const auto stride = qsizetype(bitmap.stride());
    if (bitmap.format() == PixelFormat::Bgr24)
        return QImage(bitmap.data(), bitmap.width(), bitmap.height(), stride,
                      QImage::Format_BGR888);
    if (bitmap.format() == PixelFormat::Mono1) {
        QImage image(bitmap.data(), bitmap.width(), bitmap.height(), stride, QImage::Format_Mono);
        const Rgb c0 = bitmap.monoPalette[0], c1 = bitmap.monoPalette[1];
        image.setColorTable({qRgb(c0.r, c0.g, c0.b), qRgb(c1.r, c1.g, c1.b)});
        return image;
    }
    return {};
}

}  // namespace tovrin::vector
