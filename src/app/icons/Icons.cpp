#include "Icons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tovrin::app {

namespace {

// The resource names match the command names; qt_add_resources puts the files of
// svg/ under ":/icons".
const char* const kCommandNames[] = {
    "open",        "save",        "print",     "batch",   "zoom-in",       "zoom-out", "zoom-fit",
    "zoom-filter", "scroll-mode", "zoom-mode", "options", "help-contents", "about",    "exit",
};

QString ResourcePath(const QString& name) {
    return QStringLiteral(":/icons/%1.svg").arg(name);
}

// Sizes up to this one come from the simplified drawing (a 16-unit grid); larger
// ones from the detailed drawing (a 48-unit grid). The icon theme is built with
// the same split (src/app/icons/CMakeLists.txt).
constexpr int kLargestSmallIcon = 16;

QPixmap Render(QSvgRenderer& svg, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon CommandIcon(const QString& name) {
    for (const char* known : kCommandNames)
        if (name == QLatin1String(known))
            return QIcon(ResourcePath(name));
    return QIcon();
}

QStringList CommandIconNames() {
    QStringList names;
    for (const char* name : kCommandNames)
        names << QString::fromLatin1(name);
    return names;
}

QList<int> ApplicationIconSizes() {
    return {16, 24, 32, 48, 64, 128, 256};
}

QIcon ApplicationIcon() {
    // Pixmaps rather than the SVG engine, so that each size comes from the drawing
    // made for it; Qt picks the nearest size and scales for other requests.
    QSvgRenderer small(ResourcePath(QStringLiteral("tovrindxf-16")));
    QSvgRenderer large(ResourcePath(QStringLiteral("tovrindxf")));
    QIcon icon;
    for (int size : ApplicationIconSizes()) {
        QSvgRenderer& svg = size <= kLargestSmallIcon ? small : large;
        if (svg.isValid())
            icon.addPixmap(Render(svg, size));
    }
    return icon;
}

}  // namespace tovrin::app
