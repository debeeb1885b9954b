// Opening a file and painting it: the window side of the load (warnings, the
// Options dialog, the notice window, the caption) and of the render. The work
// itself runs on a worker thread while the window stays painted.

#include <QAction>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <new>
#include <utility>

#include "AppInfo.h"
#include "Application.h"
#include "BackgroundWork.h"
#include "DrawForm.h"
#include "ImageView.h"
#include "Messages.h"
#include "FormNotice.h"

namespace tovrin {

namespace {

// A load that failed, in words for the user: the file, the line for DXF, and
// what was wrong.
QString DescribeLoadError(const dxf::LoadError& e) {
    QString where = QString::fromStdString(e.fileName);
    if (e.line > 0) where += QStringLiteral(", line %1").arg(e.line);
    return QStringLiteral("The file could not be opened.\n\n%1:\n%2")
        .arg(where, QString::fromStdString(e.message));
}

}  // namespace

void TDrawForm::Background(const std::function<void()>& work) {
    struct CloseWhenDone {
        TDrawForm* form;
        ~CloseWhenDone() {
            // The window was asked to close while the work ran.
            if (form->closeWhenIdle_) QTimer::singleShot(0, form, &QWidget::close);
        }
    } closeWhenDone{this};
    app::RunInBackground(work);
}

void TDrawForm::SetProgress(int percent) {
    progressBar_->setRange(0, 100);
    progressBar_->setValue(percent);
}

void TDrawForm::LoadDrawing(const QString& requested) {
    // The full name: the caption and the messages show where the file is.
    const QString fileName = requested.isEmpty() ? requested : QFileInfo(requested).absoluteFilePath();
    const std::string name = fileName.toStdString();
    state_.CurrentFileName = name;

    // Progress comes from the worker thread; it is posted to the window.
    QPointer<QProgressBar> bar = progressBar_;
    const dxf::LoadProgressFn progress = [bar](int percent) {
        QMetaObject::invokeMethod(
            bar, [bar, percent] { if (bar) bar->setValue(percent); }, Qt::QueuedConnection);
    };
    try {
        // A picture file fills the image parameters with what it says of itself;
        // they are read back on the worker, so the set is not shared meanwhile.
        TIOParamsVals params = imageIO_.Params;
        struct KeepParams {
            TDrawForm* form;
            TIOParamsVals& params;
            ~KeepParams() { form->imageIO_.Params = std::move(params); }
        } keep{this, params};
        Background([this, &name, &progress, &params] {
            dxf::LoadDrawing(state_.drawing, name, progress, &params);
        });
    } catch (const dxf::LoadError& e) {
        if (e.kind == dxf::LoadErrorKind::MissingFile) {
            app::ShowWarning(this, QStringLiteral("The file doesn't exist."));
            return;
        }
        // The file exists, so Save and Print come on, whatever the load read.
        state_.DrawingLoaded = true;
        save_->setEnabled(true);
        print_->setEnabled(true);
        SetProgress(0);
        if (e.kind == dxf::LoadErrorKind::OutOfMemory)
            app::ShowWarning(this, QStringLiteral("Out of memory."));
        else
            app::ShowError(this, DescribeLoadError(e));
        return;
    } catch (const std::bad_alloc&) {
        SetProgress(0);
        app::ShowWarning(this, QStringLiteral("Out of memory."));
        return;
    }
    state_.DrawingLoaded = true;
    save_->setEnabled(true);
    print_->setEnabled(true);

    // A picture file shows as read, at once, whatever the Options dialog does.
    if (state_.drawing.IsRaster) {
        view_->Bitmap() = state_.drawing.SourceImage;
        view_->Update();
    }

    SetProgress(0);
    // A size that cannot be rendered is reported; the notice and the caption
    // still follow, as they do when the Options dialog is cancelled.
    app::RunCommand(this, [this] {
        if (state_.BatchRunning || state_.BatchAdding)
            RenderDrawing();
        else if (state_.settings.ShowOptionsOnOpen)
            Options1Click();
        else
            RenderDrawing();
    });
    if (!state_.drawing.IsRaster) ShowSkippedCodes();
    setWindowTitle(QString::fromUtf8(app::kAppTitle) + fileName);
}

void TDrawForm::ShowSkippedCodes() {
    std::vector<std::string> codes = std::move(state_.drawing.SkippedCodes);
    state_.drawing.SkippedCodes.clear();
    if (codes.empty() || state_.BatchRunning || state_.BatchAdding) return;
    CreateDialogs();
    formNotice_->ShowSkipped(codes);
}

void TDrawForm::RenderDrawing() {
    // The worker paints a copy of the settings and render state into a bitmap of
    // its own; the view keeps showing the old picture until the new one is ready.
    ProgramSettings settings = state_.settings;
    render::RenderState render = state_.render;
    Bitmap picture;
    const int viewWidth = view_->width(), viewHeight = view_->height();
    progressBar_->setRange(0, 0);  // moving, without a percentage
    struct ResetBar {
        TDrawForm* form;
        ~ResetBar() { form->SetProgress(0); }
    } resetBar{this};
    Background([&] {
        render::RenderDrawing(state_.drawing, settings, render, picture, viewWidth, viewHeight);
    });
    state_.settings = settings;
    state_.render = render;
    std::swap(view_->Bitmap(), picture);
    state_.ZoomPercent = 100;
    view_->SetZoom(100);
    view_->Update();
    UpdateStatusBar();
}

}  // namespace tovrin
