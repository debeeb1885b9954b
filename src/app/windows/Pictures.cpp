#include "Pictures.h"

#include <QApplication>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QtDebug>
#include <algorithm>
#include <exception>
#include <string_view>

#include "AppInfo.h"
#include "Drawing.h"
#include "ProgramSettings.h"
#include "RenderDrawing.h"

namespace tovrin::app {

namespace {

// The renderer draws aliased one-pixel lines; drawn at twice the size and
// halved, the flange gets smooth edges at the cost of a render four times as
// large (still a few milliseconds). Halving leaves a line half its ink, which
// the gain gives back.
constexpr int kSupersample = 2;
constexpr int kInkGainPercent = 180;

const QColor kGroundTop(0x16, 0x3b, 0x66);
const QColor kGroundBottom(0x0a, 0x1d, 0x38);
const QColor kGrid(0x8c, 0xb8, 0xe8);
const QColor kNameColor(0xff, 0xff, 0xff);
const QColor kSubtitleColor(0x9f, 0xcb, 0xf5);
const QColor kAccent(0xf2, 0xa5, 0x3a);
const QColor kNoteColor(0xc4, 0xd8, 0xee);
constexpr QRgb kChalk = qRgb(0xe8, 0xf1, 0xff);

// The product name split into its first word and the rest, for two lines.
std::pair<QString, QString> NameLines() {
    const QString name = QString::fromUtf8(kProductName);
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    if (blank < 0) return {name, QString()};
    return {name.left(blank), name.mid(blank + 1)};
}

QFont PixelFont(int pixels, int weight = QFont::Normal) {
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void DrawEmblemIn(QPainter& p, const QRect& box) {
    const QImage ink = RenderEmblem(box.size());
    if (ink.isNull()) return;
    p.drawImage(box.left() + (box.width() - ink.width()) / 2,
                box.top() + (box.height() - ink.height()) / 2, ink);
}

// A hairline between the drawing and the words, fading out at both ends.
void DrawDivider(QPainter& p, int x, int top, int bottom) {
    QLinearGradient g(0, top, 0, bottom);
    QColor c = kGrid;
    c.setAlpha(0);
    g.setColorAt(0, c);
    c.setAlpha(110);
    g.setColorAt(0.5, c);
    c.setAlpha(0);
    g.setColorAt(1, c);
    p.fillRect(QRect(x, top, 1, bottom - top), g);
}

void DrawText(QPainter& p, int x, int baseline, const QFont& font, const QColor& color,
              const QString& text) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPoint(x, baseline), text);
}

}  // namespace

QByteArray EmblemDrawingText() {
    QFile file(QString::fromLatin1(kEmblemResource));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QImage InkFromBitmap(const Bitmap& bitmap) {
    const Bitmap bgr = bitmap.toBgr24();
    QImage out(bgr.width(), bgr.height(), QImage::Format_ARGB32);
    for (int y = 0; y < bgr.height(); ++y) {
        const uint8_t* s = bgr.row(y);
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < bgr.width(); ++x, s += 3) {
            const int b = s[0], g = s[1], r = s[2];
            const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
            // How far the pixel is from white is how much ink it holds.
            const int alpha = 255 - lo;
            if (alpha == 0) {
                d[x] = 0;
                continue;
            }
            const auto lift = [](int v) { return v + (255 - v) * 7 / 20; };
            const QRgb c = hi < 96 ? kChalk : qRgb(lift(r), lift(g), lift(b));
            d[x] = qRgba(qRed(c), qGreen(c), qBlue(c), alpha);
        }
    }
    return out;
}

QImage RenderEmblem(QSize box) {
    if (box.isEmpty()) return {};
    const QByteArray text = EmblemDrawingText();
    if (text.isEmpty()) {
        qWarning("The picture drawing %s is missing", kEmblemResource);
        return {};
    }
    try {
        dxf::Drawing drawing;
        dxf::LoadDxfText(drawing, std::string_view(text.constData(), size_t(text.size())),
                         kEmblemResource);
        ProgramSettings settings;
        settings.ExtentsMode = 0;  // the header frames the flange with its dimensions
        settings.SizeMode = 3;     // as large as fits, proportions kept
        settings.TargetWidth = box.width() * kSupersample;
        settings.TargetHeight = box.height() * kSupersample;
        render::RenderState state;
        Bitmap bitmap;
        render::RenderDrawing(drawing, settings, state, bitmap, 0, 0);
        QImage ink = InkFromBitmap(bitmap);
        const QSize size((ink.width() + kSupersample - 1) / kSupersample,
                         (ink.height() + kSupersample - 1) / kSupersample);
        ink = ink.scaled(size.boundedTo(box), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < ink.height(); ++y) {
            QRgb* px = reinterpret_cast<QRgb*>(ink.scanLine(y));
            for (int x = 0; x < ink.width(); ++x) {
                const int a = std::min(255, qAlpha(px[x]) * kInkGainPercent / 100);
                px[x] = qRgba(qRed(px[x]), qGreen(px[x]), qBlue(px[x]), a);
            }
        }
        return ink;
    } catch (const std::exception& e) {
        qWarning("The picture drawing cannot be painted: %s", e.what());
        return {};
    }
}

void PaintBackdrop(QPainter& p, const QRect& rect) {
    QLinearGradient ground(rect.topLeft(), rect.bottomRight());
    ground.setColorAt(0, kGroundTop);
    ground.setColorAt(1, kGroundBottom);
    p.fillRect(rect, ground);
    // A fine grid, every fifth line stronger, as on drafting film.
    constexpr int kStep = 8;
    for (int i = 0; i * kStep < std::max(rect.width(), rect.height()); ++i) {
        QColor c = kGrid;
        c.setAlpha(i % 5 == 0 ? 34 : 14);
        const int d = i * kStep;
        if (d < rect.width()) p.fillRect(QRect(rect.left() + d, rect.top(), 1, rect.height()), c);
        if (d < rect.height()) p.fillRect(QRect(rect.left(), rect.top() + d, rect.width(), 1), c);
    }
}

QPixmap SplashPicture() {
    QImage image(kSplashPictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    const QRect all = image.rect();
    PaintBackdrop(p, all);
    DrawEmblemIn(p, QRect(6, 8, 140, 232));
    DrawDivider(p, 152, 14, 234);

    p.setRenderHint(QPainter::TextAntialiasing);
    const auto [first, rest] = NameLines();
    constexpr int kLeft = 164;
    DrawText(p, kLeft, 78, PixelFont(54, QFont::Bold), kNameColor, first);
    DrawText(p, kLeft + 2, 112, PixelFont(27, QFont::DemiBold), kSubtitleColor, rest);
    p.fillRect(QRect(kLeft + 2, 128, 48, 3), kAccent);
    const QFont note = PixelFont(12);
    DrawText(p, kLeft + 2, 156, note, kNoteColor, QStringLiteral("View, print and convert"));
    DrawText(p, kLeft + 2, 172, note, kNoteColor, QStringLiteral("two-dimensional DXF drawings"));
    QFont formats = PixelFont(10);
    formats.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    QColor dim = kNoteColor;
    dim.setAlpha(150);
    DrawText(
        p, kLeft + 2, 200, formats, dim,
        QStringLiteral("JPEG \u00b7 TIFF \u00b7 PNG \u00b7 BMP \u00b7 PCX \u00b7 TGA \u00b7 GIF"));
    p.end();
    return QPixmap::fromImage(image);
}

QPixmap AboutPicture() {
    QImage image(kAboutPictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    PaintBackdrop(p, image.rect());
    DrawEmblemIn(p, QRect(4, 5, 84, 133));
    DrawDivider(p, 94, 10, 133);

    p.setRenderHint(QPainter::TextAntialiasing);
    const auto [first, rest] = NameLines();
    constexpr int kLeft = 104;
    DrawText(p, kLeft, 58, PixelFont(36, QFont::Bold), kNameColor, first);
    DrawText(p, kLeft + 1, 82, PixelFont(18, QFont::DemiBold), kSubtitleColor, rest);
    p.fillRect(QRect(kLeft + 1, 93, 32, 2), kAccent);
    const QFont note = PixelFont(10);
    DrawText(p, kLeft + 1, 113, note, kNoteColor, QStringLiteral("View, print and convert"));
    DrawText(p, kLeft + 1, 126, note, kNoteColor, QStringLiteral("2D DXF drawings"));
    p.end();
    return QPixmap::fromImage(image);
}

}  // namespace tovrin::app
