// Text on the vector surface: the glyphs the text rasteriser lays out, drawn as
// glyphs of the same face, so a PDF keeps them as text and they land where the
// bitmap has them.
#include <QGlyphRun>
#include <QList>
#include <QRawFont>

#include <cmath>

#include "DeviceMath.h"
#include "PainterCanvas.h"
#include "TextRasterizer.h"

namespace tovrin::vector {

void TPainterCanvas::textOut(render::DevicePoint p, std::string_view text) {
    flush();
    if (text.empty() || font_.height == 0) return;
    const render::DevicePoint anchor = render::ClampDevice(p);
    const render::TextLayout layout =
        render::TextRasterizer::ForThisThread().layout(font_, textAlign_, anchor, text);
    if (layout.glyphs.empty()) return;
    // A string whose anchor lies further off the page than its glyphs could
    // reach cannot show: no string is longer than its characters times the
    // largest advance, a few cells.
    const double reach = double(layout.cellHeight) * (double(text.size()) * 4.0 + 4.0);
    if (double(anchor.x) < -reach || double(anchor.y) < -reach ||
        double(anchor.x) > width_ + reach || double(anchor.y) > height_ + reach)
        return;
    QRawFont face = fonts_.face(layout.fontFile, layout.faceIndex);
    if (!face.isValid()) return;
    face.setPixelSize(layout.pixelSize);

    // The glyphs go along the baseline in the string's own frame (x along the
    // text, y downwards), which is then turned counter-clockwise on the page.
    const double angle = layout.angle / 10.0;
    const double t = layout.angle * 3.14159265358979323846 / 1800.0, c = std::cos(t),
                 s = std::sin(t);
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(qsizetype(layout.glyphs.size()));
    positions.reserve(qsizetype(layout.glyphs.size()));
    for (const render::PlacedGlyph& g : layout.glyphs) {
        const double ux = g.x - layout.originX, uy = g.y - layout.originY;
        indexes.push_back(g.index);
        positions.push_back(QPointF(ux * c - uy * s, ux * s + uy * c));
    }
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);

    // Glyph positions are pixel edges, like the glyph pictures of the bitmap.
    QTransform frame = QTransform::fromTranslate(layout.originX, layout.originY);
    frame.rotate(-angle);
    painter_.setWorldTransform(frame * base_);
    painter_.setPen(QColor(textColor_.r, textColor_.g, textColor_.b));
    painter_.drawGlyphRun(QPointF(0, 0), run);
}

}  // namespace tovrin::vector
