#pragma once
// Shared by the vector tests: drawings from DXF text, and the raster picture and
// the vector surface's picture of one drawing (compared with PictureCompare.h).

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Bitmap.h"
#include "Drawing.h"
#include "PainterCanvas.h"
#include "PictureCompare.h"
#include "ProgramSettings.h"
#include "RenderDrawing.h"

namespace tovrin::vector::test {

// One DXF entity (or other record) from its type and group code pairs.
inline std::string Record(const std::string& type,
                          std::initializer_list<std::pair<int, std::string>> pairs) {
    std::string s = "0\n" + type + "\n";
    for (const auto& [code, value] : pairs) s += std::to_string(code) + "\n" + value + "\n";
    return s;
}

// A DXF file with header extents (minX, minY)-(maxX, maxY) around the given
// ENTITIES (and optional BLOCKS and LAYER entries).
inline std::string DxfDocument(const std::string& entities, const std::string& blocks = "",
                               const std::string& layers = "", double minX = 0, double minY = 0,
                               double maxX = 30, double maxY = 30) {
    std::string s = "0\nSECTION\n2\nHEADER\n9\n$EXTMIN\n10\n" + std::to_string(minX) + "\n20\n" +
                    std::to_string(minY) + "\n9\n$EXTMAX\n10\n" + std::to_string(maxX) + "\n20\n" +
                    std::to_string(maxY) + "\n0\nENDSEC\n";
    s += "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n" + layers + "0\nENDTAB\n0\nENDSEC\n";
    if (!blocks.empty()) s += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    return s + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

inline Bitmap BitmapOfImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    Bitmap b(rgb.width(), rgb.height(), PixelFormat::Bgr24);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* src = rgb.constScanLine(y);
        uint8_t* dst = b.row(y);
        for (int x = 0; x < rgb.width(); ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return b;
}

inline QImage ImageOfBitmapCopy(const Bitmap& b) {
    QImage image(b.width(), b.height(), QImage::Format_RGB32);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const Rgb c = b.pixel(x, y);
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return image;
}

// The picture RenderDrawing paints, and the state it chose.
struct RasterPicture {
    Bitmap bitmap;
    render::RenderState state;
};

inline RasterPicture RenderRaster(const dxf::Drawing& drawing, ProgramSettings settings) {
    RasterPicture r;
    render::RenderDrawing(drawing, settings, r.state, r.bitmap, settings.TargetWidth,
                          settings.TargetHeight);
    return r;
}

// The same drawing through the vector surface on a white picture of the same
// size, with the same window and scale.
inline Bitmap RenderVector(const dxf::Drawing& drawing, const ProgramSettings& settings,
                           const render::RenderState& state, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TPainterCanvas canvas(painter, width, height);
        render::PaintLists(canvas, drawing, settings,
                           render::PaintFrame::From(state.window, state.view));
    }
    return BitmapOfImage(image);
}

// Writes the two pictures as PNG files into $TOVRIN_VECTOR_DUMP, when set, to
// look at them side by side.
inline void DumpPair(const std::string& name, const Bitmap& raster, const Bitmap& vector) {
    const char* dir = std::getenv("TOVRIN_VECTOR_DUMP");
    if (!dir || !*dir) return;
    ImageOfBitmapCopy(raster).save(
        QString::fromStdString(std::string(dir) + "/" + name + "_raster.png"));
    ImageOfBitmapCopy(vector).save(
        QString::fromStdString(std::string(dir) + "/" + name + "_vector.png"));
}

}  // namespace tovrin::vector::test
