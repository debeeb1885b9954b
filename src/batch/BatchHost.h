#pragma once
// What the batch window needs of the main window: the shared settings and
// flags, the image parameters, the open operation and the Options dialog, and
// somewhere to report a run's progress and outcome.

#include <QSize>
#include <QString>

#include "AppState.h"
#include "ImageIO.h"

namespace tovrin {

class TBatchHost {
public:
    virtual ~TBatchHost() = default;

    // The program's state: the settings (BatchFormatIndex, BatchPath and every
    // rendering setting) and the flags BatchAdding, BatchRunning, BatchConverted.
    virtual app::AppState& State() = 0;
    // The main window's image component: the output parameters a run writes with
    // and "Advanced ..." edits; its attached bitmap is the view's picture.
    virtual TImageIO& ImageIO1() = 0;

    // The open operation: reads the file into the main window and shows it. With
    // BatchAdding or BatchRunning set it renders at once, without the Options
    // dialog or the notice window. Reports its own failures.
    virtual void OpenInMainWindow(const QString& fileName) = 0;
    // Records the view's size and shows the Options dialog modally; renders nothing.
    virtual void ShowOptions() = 0;
    // Writes every setting to the settings file; throws naming the file on failure.
    virtual void SaveSettingsFile() = 0;
    // The image view's size, which size mode 0 fits pictures into.
    virtual QSize ViewSize() const = 0;

    // A run's progress for the status bar: (0, total) when it starts (total is 0
    // for an empty list), then the files finished of the total as they finish.
    // Called on the window's thread, like everything here.
    virtual void BatchProgress(int done, int total) = 0;
    // A run has ended: `summary` ("12 converted, 1 failed", or "3 converted,
    // 1 failed, 8 not converted (stopped)") for the status bar, and the last file
    // converted in list order (its full path; empty when none), which the main
    // window then shows as a run shows its files: rendered at once, without the
    // Options dialog or the notice window. BatchRunning is already false by then
    // (the window is idle again), so the host sets it around that open itself.
    virtual void BatchFinished(const QString& summary, const QString& lastConverted) = 0;
};

}  // namespace tovrin
