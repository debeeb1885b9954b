// The main window's view commands: the scroll and zoom mouse modes, zoom in,
// out and fit, the zoom filter, and the status bar that reports size, zoom and
// mouse position.

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include "DrawForm.h"
#include "ImageView.h"
#include "StatusText.h"
#include "ViewCursors.h"

namespace tovrin {

void TDrawForm::WireView() {
    view_->OnMouseMove = [this](TImageView* v, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
        state_.ZoomPercent = float(v->Zoom());
        state_.CursorBitmapX = v->XScr2Bmp(x);
        state_.CursorBitmapY = v->YScr2Bmp(y);
        UpdateStatusBar();
    };
    // In zoom mode the right button (which zooms out) shows the zoom-out cursor
    // while it is held.
    view_->OnMouseDown = [this](TImageView* v, Qt::MouseButtons b, Qt::KeyboardModifiers, int, int) {
        if (zoomMode_ && b == Qt::RightButton) v->SetCursor(view::kCursorZoomOut);
    };
    view_->OnMouseUp = [this](TImageView* v, Qt::MouseButtons b, Qt::KeyboardModifiers, int, int) {
        if (zoomMode_ && b == Qt::RightButton) v->SetCursor(view::kCursorZoomIn);
    };
    view_->OnViewChange = [this](TImageView* v, int) {
        state_.ZoomPercent = float(v->Zoom());
        UpdateStatusBar();
    };
}

void TDrawForm::SetModeCursor() { view_->SetCursor(zoomMode_ ? view::kCursorZoomIn : view::kCursorPan); }

void TDrawForm::ScrollButtonClick() {
    zoomMode_ = false;
    scrollModeAction_->setChecked(true);
    view_->SetCursor(view::kCursorPan);
    view_->SetMouseInteract({miScroll});
}

void TDrawForm::ZoomButtonClick() {
    zoomMode_ = true;
    zoomModeAction_->setChecked(true);
    view_->SetCursor(view::kCursorZoomIn);
    view_->SetMouseInteract({miZoom, miSelectZoom});
}

void TDrawForm::ScrollClick() { ScrollButtonClick(); }

void TDrawForm::ZoomClick() { ZoomButtonClick(); }

void TDrawForm::ButtonZoomInClick() {
    state_.ZoomPercent = app::ZoomedIn(state_.ZoomPercent);
    view_->SetZoom(state_.ZoomPercent);
    UpdateStatusBar();
}

void TDrawForm::ButtonZoomOutClick() {
    state_.ZoomPercent = app::ZoomedOut(state_.ZoomPercent);
    view_->SetZoom(state_.ZoomPercent);
    UpdateStatusBar();
}

void TDrawForm::ButtonZoomExtClick() {
    if (!state_.DrawingLoaded) return;
    const std::optional<float> fit =
        app::FitZoomPercent(state_.render.window, state_.render.view, view_->width(), view_->height());
    if (!fit) return;
    state_.ZoomPercent = *fit;
    view_->SetZoom(state_.ZoomPercent);
    UpdateStatusBar();
}

void TDrawForm::ZoomFilterClick(int filter) {
    if (filter < 0 || filter > 6) return;
    for (int i = 0; i < 7; ++i) filterActions_[i]->setChecked(i == filter);
    view_->SetZoomFilter(TResampleFilter(filter));
    zoomFilterButton_->setChecked(filter != rfNone);
    state_.settings.ZoomFilterName = kZoomFilterCaptions[filter];
}

void TDrawForm::ApplyStoredZoomFilter() {
    for (int i = 0; i < 7; ++i)
        if (state_.settings.ZoomFilterName == kZoomFilterCaptions[i]) {
            ZoomFilterClick(i);
            return;
        }
    for (QAction* a : filterActions_) a->setChecked(false);
}

void TDrawForm::UpdateStatusBar() {
    panels_[0]->setText(QString::fromStdString(app::SizeText(state_.render.window, state_.render.view)));
    panels_[1]->setText(QString::fromStdString(app::ZoomText(state_.ZoomPercent)));
    panels_[2]->setText(QString::fromStdString(app::PositionText(state_.CursorBitmapX, state_.CursorBitmapY)));
}

}  // namespace tovrin
