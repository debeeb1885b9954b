#pragma once
// The drawing surface on a QPainter: printer pages, PDF and SVG files, or any
// other paint device. It draws what the raster surface (RasterCanvas) draws, in
// the same places, colours, line styles and patterns, as vector graphics.
//
// Device pixel (x, y) is the square [x, x + 1) × [y, y + 1) of the painter's
// coordinates as they are when the canvas is made; the raster surface lights it
// when a line passes through its centre, so lines here run through the centres.
// One-pixel pens stay one device pixel wide, with the raster surface's dash
// lengths counted in pixels along the line's major axis; wider pens draw solid
// with round ends and joins; pattern brushes draw their one-pixel lines eight
// pixels apart, leaving what is beneath them; text is drawn as glyphs of the
// face the text rasteriser lays it out with. Nothing paints a background.
//
// Connected strokes of one pen are gathered into one path and drawn when
// something else comes (another pen, a fill, text) or at flush(): a PDF then
// holds one path per polyline instead of one per pixel run.

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>

#include <string_view>
#include <vector>

#include "Canvas.h"
#include "FontFaces.h"
#include "RasterCanvas.h"

namespace tovrin::vector {

class TPainterCanvas final : public render::Canvas {
public:
    // The painter must be active and outlive the canvas; its state is saved here
    // and restored when the canvas goes. width × height is the surface in device
    // pixels: what lies outside may be left out.
    TPainterCanvas(QPainter& painter, int width, int height);
    ~TPainterCanvas() override;
    TPainterCanvas(const TPainterCanvas&) = delete;
    TPainterCanvas& operator=(const TPainterCanvas&) = delete;

    // Curves of recorded paths and dashed curves are cut into chords no further
    // than this from the curve, as on the raster surface.
    static constexpr double kFlatness = 0.25;
    // A gathered stroke path is drawn once it holds this many elements, which
    // keeps the paths a page description holds to a size its readers handle.
    static constexpr int kMaxPathElements = 4096;

    // Draws the strokes gathered so far.
    void flush();

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool rowsMayShow(double top, double bottom) const override;

    void setPen(const render::Pen& pen) override;
    const render::Pen& pen() const override { return pen_; }
    void setBrush(const render::Brush& brush) override { brush_ = brush; }
    const render::Brush& brush() const override { return brush_; }

    void moveTo(render::DevicePoint p) override;
    void lineTo(render::DevicePoint p) override;
    render::DevicePoint currentPosition() const override { return pos_; }
    void polyBezierTo(const render::DevicePoint* points, int count) override;
    void ellipse(int64_t left, int64_t top, int64_t right, int64_t bottom) override;
    void fillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, Rgb color) override;

    void beginPath() override;
    void endPath() override;
    void fillPath() override;

    void setFont(const render::LogFont& font) override;
    void setTextColor(Rgb color) override { textColor_ = color; }
    void setTextAlign(unsigned flags) override { textAlign_ = flags; }
    void textOut(render::DevicePoint p, std::string_view text) override;

private:
    bool thin() const { return pen_.width <= 1; }
    // A one-pixel line from a to b, b's pixel left out, in the current dash
    // pattern; the pattern's phase runs on to the next connected line.
    void thinSegment(render::DevicePoint a, render::DevicePoint b);
    // A wide line from a to b (round ends; nothing when a equals b).
    void wideSegment(render::DevicePoint a, render::DevicePoint b);
    // Appends a lit run of pixel centres from p to q (q after p along a line
    // whose direction is dir) to the gathered path; `continues` joins it to the
    // run before.
    void addRun(QPointF p, QPointF q, QPointF dir, bool continues);
    void fillFigures(const std::vector<render::PathFigure>& figures);
    void fillPatternLines(const std::vector<render::PathFigure>& figures);
    // Painter transforms: pixel centres to the painter's coordinates, for
    // geometry; pixel edges, for rectangles, pictures and glyphs.
    void useCentres(double extraShift = 0);
    void useEdges();

    QPainter& painter_;
    QTransform base_;
    int width_;
    int height_;
    render::Pen pen_;
    render::Brush brush_;
    render::LogFont font_;
    Rgb textColor_{0, 0, 0};
    unsigned textAlign_ = 0;
    render::DevicePoint pos_;
    int dashPhase_ = 0;
    bool recording_ = false;
    std::vector<render::PathFigure> path_;

    // The gathered strokes (pixel-centre coordinates), the pen they were made
    // with, and where the last one may be continued: for one-pixel pens the open
    // end is the last lit pixel of a line ending at `openAt_`; a later line
    // starting there whose first pixel is lit joins it.
    QPainterPath strokes_;
    render::Pen strokesPen_;
    bool open_ = false;
    render::DevicePoint openAt_;

    FontFaces fonts_;
};

}  // namespace tovrin::vector
