#pragma once
// The text rules of the batch list: how a chosen path becomes a list item, the
// order the list keeps, where an output goes, and how a run is summed up.

#include <QString>
#include <cstddef>

namespace tovrin::batch {

// `s` without the blanks and control characters (U+0000..U+0020) at either end;
// the ones inside stay.
QString TrimBlanksAndControls(const QString& s);

struct ListName {
    QString directory;  // with its trailing "/", empty for a bare name
    QString fileName;
};
// "/plans/a.dxf" gives "/plans/" and "a.dxf".
ListName SplitPath(const QString& path);

// The order of the list's "File Name" column, the way the system's list sorts
// text: letters without regard to case first, then lower case before upper case
// where only the case differs. Below zero when `a` comes first, zero when equal.
int CompareListNames(const QString& a, const QString& b);

// The output file `outputName` in `folder`; an empty folder is the current one.
QString OutputPath(const QString& folder, const QString& outputName);

// The status bar's account of a run: "12 converted, 1 failed", with the files
// left out at the end: "3 converted, 1 failed, 8 not converted (stopped)", or
// with the reason the run broke off instead of "stopped".
QString RunSummary(size_t converted, size_t failed, size_t notConverted, bool stopped,
                   const QString& error = QString());

}  // namespace tovrin::batch
