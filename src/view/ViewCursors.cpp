#include "ViewCursors.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace tovrin::view {

namespace {

QHash<int, QCursor>& Table() {
    static QHash<int, QCursor> table;
    return table;
}

void ClearTable() { Table().clear(); }

// A magnifying glass with a plus or minus sign; the hot spot is the lens centre.
QCursor Magnifier(bool plus) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(12.5, 12.5);
    // White halo first so the cursor shows on dark and light pictures alike.
    for (int pass = 0; pass < 2; ++pass) {
        const QColor colour = pass == 0 ? Qt::white : Qt::black;
        const qreal extra = pass == 0 ? 2.0 : 0.0;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2 + extra, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(c, 8, 8);
        p.setPen(QPen(colour, 4 + extra, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18.5, 18.5), QPointF(27, 27));
        p.setPen(QPen(colour, 2 + extra, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8.5, 12.5), QPointF(16.5, 12.5));
        if (plus) p.drawLine(QPointF(12.5, 8.5), QPointF(12.5, 16.5));
    }
    p.end();
    return QCursor(pm, 12, 12);
}

}  // namespace

QCursor LoadCursorResource(const QString& name) {
    if (name == QLatin1String("ZOOMIN")) return Magnifier(true);
    if (name == QLatin1String("ZOOMOUT")) return Magnifier(false);
    if (name == QLatin1String("PAN")) return QCursor(Qt::OpenHandCursor);
    return QCursor(Qt::ArrowCursor);
}

void RegisterScreenCursor(int number, const QCursor& cursor) {
    // Pixmap cursors must go before the application object does.
    static const bool cleanup = [] {
        qAddPostRoutine(ClearTable);
        return true;
    }();
    (void)cleanup;
    Table().insert(number, cursor);
}

QCursor ScreenCursor(int number) {
    const auto it = Table().constFind(number);
    return it == Table().constEnd() ? QCursor(Qt::ArrowCursor) : *it;
}

void InstallViewCursors() {
    RegisterScreenCursor(kCursorZoomIn, LoadCursorResource(QStringLiteral("ZOOMIN")));
    RegisterScreenCursor(kCursorZoomOut, LoadCursorResource(QStringLiteral("ZOOMOUT")));
    RegisterScreenCursor(kCursorPan, LoadCursorResource(QStringLiteral("PAN")));
}

}  // namespace tovrin::view
