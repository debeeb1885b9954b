#pragma once
// What a drop carries, as file names: the local files among its URLs, and
// which of them are shell links to follow.

#include <QString>
#include <QStringList>

class QMimeData;

namespace tovrin {

// The local files of a drop, in the order they were dropped. Other URLs (web
// addresses, remote files) are left out; a drop without URLs gives none.
QStringList DroppedLocalFiles(const QMimeData* data);

// Whether the name's extension, from its last dot after the last slash, is
// ".lnk" exactly: a link written "A.LNK" is not one, and is handed on as it is.
bool IsShellLinkName(const QString& fileName);

}  // namespace tovrin
