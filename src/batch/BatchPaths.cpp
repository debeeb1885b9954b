#include "BatchPaths.h"

namespace tovrin::batch {

QString TrimBlanksAndControls(const QString& s) {
    qsizetype begin = 0, end = s.size();
    while (begin < end && s[begin].unicode() <= 0x20) ++begin;
    while (end > begin && s[end - 1].unicode() <= 0x20) --end;
    return s.mid(begin, end - begin);
}

ListName SplitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(slash + 1), path.mid(slash + 1)};
}

int CompareListNames(const QString& a, const QString& b) {
    if (const int c = QString::compare(a, b, Qt::CaseInsensitive); c != 0) return c;
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        // The same letter in another case: lower case first.
        if (a[i].isLower() != b[i].isLower()) return a[i].isLower() ? -1 : 1;
        return a[i] < b[i] ? -1 : 1;
    }
    return int(a.size() > b.size()) - int(a.size() < b.size());
}

QString OutputPath(const QString& folder, const QString& outputName) {
    if (folder.isEmpty()) return outputName;
    if (folder.endsWith(QLatin1Char('/'))) return folder + outputName;
    return folder + QLatin1Char('/') + outputName;
}

QString RunSummary(size_t converted, size_t failed, size_t notConverted, bool stopped,
                   const QString& error) {
    QString text = QStringLiteral("%1 converted, %2 failed").arg(converted).arg(failed);
    if (notConverted != 0) text += QStringLiteral(", %1 not converted").arg(notConverted);
    if (!error.isEmpty()) return text + QStringLiteral(" (%1)").arg(error);
    // A stop that came after the last file had started left nothing out.
    return stopped && notConverted != 0 ? text + QStringLiteral(" (stopped)") : text;
}

}  // namespace tovrin::batch
