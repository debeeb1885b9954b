#include "FileDialogFilters.h"

#include <QRegularExpression>

namespace tovrin {

QList<TFilterEntry> ParseFilterString(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<TFilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].trimmed();
        if (!patterns.isEmpty()) entries.append({parts[i].trimmed(), patterns});
    }
    return entries;
}

QStringList Patterns(const TFilterEntry& entry) {
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    return entry.patterns.split(separators, Qt::SkipEmptyParts);
}

QStringList NameFilters(const QList<TFilterEntry>& entries) {
    QStringList filters;
    for (const TFilterEntry& e : entries)
        filters << QStringLiteral("%1 (%2)").arg(e.description, Patterns(e).join(QLatin1Char(' ')));
    return filters;
}

QString FirstExtension(const TFilterEntry& entry) {
    const QStringList patterns = Patterns(entry);
    if (patterns.isEmpty()) return {};
    const QString& first = patterns.first();
    const qsizetype dot = first.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    const QString ext = first.mid(dot);
    return ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')) || ext.size() < 2
               ? QString()
               : ext;
}

QList<TFilterEntry> SaveImageFilterEntries() {
    return ParseFilterString(QStringLiteral(
        "JPEG Bitmap (JPG)|*.jpg|TIFF Bitmap (TIF)|*.tif|PaintBrush (PCX)|*.pcx|"
        "Portable Network Graphics (PNG)|*.png|Windows Bitmap (BMP)|*.bmp|OS/2 Bitmap (BMP)|*.bmp|"
        "Targa Bitmap (TGA)|*.tga|Portable PixMap (PXM)|*.pxm|Portable PixMap (PPM)|*.ppm|"
        "Portable GreyMap (PGM)|*.pgm|Portable Bitmap (PBM)|*.pbm"));
}

}  // namespace tovrin
