// What the main window does for the batch window: opening files without
// dialogs, the Options dialog, the settings file, and a run's progress and
// outcome in the status bar.

#include <QLabel>
#include <QProgressBar>

#include "BackgroundWork.h"
#include "DrawForm.h"
#include "ImageView.h"
#include "OptionsForm.h"

namespace tovrin {

void TDrawForm::OpenInMainWindow(const QString& fileName) { LoadDrawing(fileName); }

void TDrawForm::ShowOptions() {
    CreateDialogs();
    state_.render.view.ViewWidth = view_->width();
    state_.render.view.ViewHeight = view_->height();
    optionsForm_->ShowModal();
}

void TDrawForm::SaveSettingsFile() { SaveSettings(state_.settingsPath, state_.settings); }

QSize TDrawForm::ViewSize() const { return view_->size(); }

void TDrawForm::BatchProgress(int done, int total) {
    progressBar_->setRange(0, 100);
    progressBar_->setValue(total > 0 ? int(int64_t(done) * 100 / total) : 0);
}

void TDrawForm::BatchFinished(const QString& summary, const QString& lastConverted) {
    SetProgress(0);
    messagePanel_->setText(summary);
    if (lastConverted.isEmpty()) return;
    // The last file converted becomes the main window's drawing, rendered at once
    // with the run's options, as each file of a run is opened.
    const bool running = state_.BatchRunning;
    state_.BatchRunning = true;
    struct Restore {
        app::AppState& state;
        bool running;
        ~Restore() { state.BatchRunning = running; }
    } restore{state_, running};
    LoadDrawing(lastConverted);
}

QString TDrawForm::StatusMessage() const { return messagePanel_->text(); }

}  // namespace tovrin
