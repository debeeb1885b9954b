#include "BatchStateIcons.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tovrin::batch {

namespace {

constexpr int kSize = 16;

QIcon Draw(const QString& resource) {
    QIcon icon;
    for (int scale : {1, 2}) {
        QImage image(kSize * scale, kSize * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (!resource.isEmpty()) {
            QSvgRenderer svg(resource);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter, QRectF(0, 0, image.width(), image.height()));
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

QIcon StateIcon(ItemState state) {
    switch (state) {
    case ItemState::Converted:
        return Draw(QStringLiteral(":/batch/converted.svg"));
    case ItemState::Failed:
        return Draw(QStringLiteral(":/batch/failed.svg"));
    case ItemState::None:
        break;
    }
    return Draw(QString());
}

}  // namespace tovrin::batch
