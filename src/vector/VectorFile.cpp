#include "VectorFile.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>
#include <QSvgGenerator>

#include <memory>

#include "ImageIO.h"
#include "PaintPage.h"
#include "PictureGeometry.h"
#include "RenderDrawing.h"

namespace tovrin::vector {

namespace {

constexpr const char* kCreator = "Tovrin DXF manager";

[[noreturn]] void Fail(const std::string& path, const std::string& why) {
    throw VectorFileError("Cannot write file " + path + ": " + why);
}

struct PageGeometry {
    int width = 0;
    int height = 0;
    render::PaintFrame frame;
    QSize picture;  // a raster picture's size on the page
    VectorFileInfo info;
};

PageGeometry PlanPage(const dxf::Drawing& drawing, const ProgramSettings& settings,
                      const VectorPage& page, int dpi) {
    PageGeometry g;
    if (!page.paper) {
        const PictureGeometry picture = PictureGeometryFor(drawing, settings);
        g.width = picture.width;
        g.height = picture.height;
        g.frame = render::PaintFrame{picture.window.WindowMinX, picture.window.WindowMaxY,
                                     picture.scaleX, picture.scaleY};
        // The raster render stretches a picture over the whole bitmap.
        g.picture = QSize(g.width, g.height);
        g.info.window = picture.window;
        g.info.scaleX = picture.scaleX;
        g.info.scaleY = picture.scaleY;
    } else {
        const render::DrawingWindow window =
            render::ChooseWindow(drawing.Extents, settings.ExtentsMode, !drawing.IsRaster);
        const bool wide = double(window.WindowMaxX) - window.WindowMinX >
                          double(window.WindowMaxY) - window.WindowMinY;
        const PaperSides sides = OrientPaper(*page.paper, page.orientation, wide);
        g.width = MillimetresToPixels(sides.widthMm, dpi);
        g.height = MillimetresToPixels(sides.heightMm, dpi);
        g.frame = PageFrame(window, g.width, g.height);
        g.picture = StretchedSize(drawing.SourceImage.width(), drawing.SourceImage.height(),
                                  g.frame.ScaleX);
        g.info.window = window;
        g.info.scaleX = g.info.scaleY = g.frame.ScaleX;
    }
    g.info.pageWidth = g.width;
    g.info.pageHeight = g.height;
    g.info.dpi = dpi;
    return g;
}

void Paint(QPaintDevice& device, const std::string& path, const PageGeometry& g,
           const dxf::Drawing& drawing, const ProgramSettings& settings) {
    QPainter painter;
    if (!painter.begin(&device)) Fail(path, "the page could not be started");
    PaintFramedPage(painter, g.width, g.height, drawing, settings, g.frame, g.picture);
    if (!painter.end()) Fail(path, "the page could not be finished");
}

}  // namespace

std::optional<VectorFormat> VectorFormatOf(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    if (ext == ".pdf") return VectorFormat::Pdf;
    if (ext == ".svg") return VectorFormat::Svg;
    return std::nullopt;
}

VectorFileInfo WriteVectorFile(const std::string& path, VectorFormat format,
                               const dxf::Drawing& drawing, const ProgramSettings& settings,
                               const VectorPage& page, const std::string& title) {
    const int dpi =
        settings.DpiX >= kMinVectorDpi && settings.DpiX <= kMaxVectorDpi ? settings.DpiX : 96;
    const PageGeometry g = PlanPage(drawing, settings, page, dpi);

    // The temporary file replaces the target only on commit; without one it is
    // removed when `file` goes, whatever went wrong.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) Fail(path, file.errorString().toStdString());
    if (format == VectorFormat::Pdf) {
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        writer.setCreator(kCreator);
        writer.setTitle(QString::fromStdString(title));
        // Sides in inches from the pixels, so that the page holds exactly
        // width × height device pixels.
        const QPageSize size(QSizeF(double(g.width) / dpi, double(g.height) / dpi), QPageSize::Inch,
                             QString(), QPageSize::ExactMatch);
        if (!writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0))))
            Fail(path, "the page size is not possible");
        Paint(writer, path, g, drawing, settings);
    } else {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(QSize(g.width, g.height));
        generator.setViewBox(QRect(0, 0, g.width, g.height));
        generator.setResolution(dpi);
        generator.setTitle(QString::fromStdString(title));
        generator.setDescription(QString(kCreator));
        Paint(generator, path, g, drawing, settings);
    }
    if (!file.commit()) Fail(path, file.errorString().toStdString());
    return g.info;
}

}  // namespace tovrin::vector
