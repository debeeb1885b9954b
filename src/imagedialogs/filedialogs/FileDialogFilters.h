#pragma once
// Filter entries of the image file dialogs: a description and its patterns,
// as callers list them ("JPEG Bitmap (JPG)|*.jpg|TIFF Bitmap (TIF)|*.tif").

#include <QList>
#include <QString>
#include <QStringList>

namespace tovrin {

struct TFilterEntry {
    QString description;
    QString patterns;  // "*.jpg", or several: "*.tif *.tiff" or "*.tif;*.tiff"
    bool operator==(const TFilterEntry&) const = default;
};

// "Description|patterns|Description|patterns..."; a description without
// patterns is dropped.
QList<TFilterEntry> ParseFilterString(const QString& filter);

// The dialog's name filters, "Description (*.a *.b)", one per entry.
QStringList NameFilters(const QList<TFilterEntry>& entries);

// The patterns of an entry, one each ("*.tif", "*.tiff").
QStringList Patterns(const TFilterEntry& entry);

// The extension of the entry's first pattern, with its dot (".jpg"); "" when the
// pattern names no extension ("*" or "*.*").
QString FirstExtension(const TFilterEntry& entry);

// The main window's save list, in the order whose 1-based index the settings keep.
QList<TFilterEntry> SaveImageFilterEntries();

}  // namespace tovrin
