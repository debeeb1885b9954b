#include "DroppedNames.h"

#include <QMimeData>
#include <QUrl>

namespace tovrin {

QStringList DroppedLocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        QString file = url.toLocalFile();
        if (!file.isEmpty()) files << file;
    }
    return files;
}

bool IsShellLinkName(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > slash && QStringView(fileName).mid(dot) == QLatin1String(".lnk");
}

}  // namespace tovrin
