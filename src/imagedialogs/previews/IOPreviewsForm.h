#pragma once
// TfIOPreviews: the modal "Parameters Preview" dialog.
//
// Above, the "Original" view shows the picture and the "Result" view what the
// chosen format makes of it; below, one page per format (see PreviewPage.h for
// the controls' names); at the bottom "Lock preview" (LockPreview), "Preview"
// (PreviewButton), the encode progress (PreviewProgress), "OK" (OkButton) and
// "Cancel" (CancelButton). The views are OriginalView and ResultView, the pages
// sit in PageControl.
//
// Encoding runs on a worker thread; the dialog stays usable meanwhile, and a
// newer preview replaces one still running.

#include <QDialog>
#include <array>
#include <memory>
#include <vector>

#include "Bitmap.h"
#include "IOPreviews.h"
#include "PreviewWorker.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tovrin {

class TImageIO;
class TImageView;

namespace previews {
class TPreviewPage;
}

class TfIOPreviews : public QDialog {
    Q_OBJECT
public:
    // Shows the pages of `pages` (see PagesToShow) loaded from io.Params, with a
    // copy of io's attached bitmap (none: empty views and no preview).
    TfIOPreviews(TImageIO& io, TPreviewParamsSet pages, QWidget* parent = nullptr);
    ~TfIOPreviews() override;

    bool HasPages() const { return !pages_.empty(); }
    TPreviewParams ActivePage() const;
    // The page shown for `page`, or null.
    previews::TPreviewPage* Page(TPreviewParams page) const;
    TImageView* OriginalView() const { return originalView_; }
    TImageView* ResultView() const { return resultView_; }

    // "Preview": encodes the active page's values on the worker thread.
    void Preview();
    // True from a preview request until its outcome is shown.
    bool PreviewBusy() const;

    // OK: the active page's values go into io.Params.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls(TPreviewParamsSet pages);
    void PageChanged();
    void ActivePageSwitched();
    void LockToggled(bool locked);
    void OnFinished(quint64 id, int page, previews::TPreviewOutcomePtr outcome);
    void OnProgress(quint64 id, int percent);
    void ShowOutcome(TPreviewParams page);
    void UpdateHint();
    void SetBusy(bool busy);
    void FitViews();
    void MirrorView(TImageView* from, TImageView* to);

    TImageIO& io_;
    std::shared_ptr<const Bitmap> original_;
    std::unique_ptr<previews::TPreviewWorker> worker_;
    std::vector<previews::TPreviewPage*> pages_;
    // The newest outcome of each page, shown again when its page comes back.
    std::array<previews::TPreviewOutcomePtr, 9> outcomes_{};

    QTabWidget* PageControl = nullptr;
    TImageView* originalView_ = nullptr;
    TImageView* resultView_ = nullptr;
    QLabel* resultHint_ = nullptr;
    QPushButton* LockPreview = nullptr;
    QPushButton* PreviewButton = nullptr;
    QProgressBar* PreviewProgress = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    // Several changes in one go (a photometric that also sets the colours, a
    // slider drag) become one preview.
    QTimer* autoPreview_ = nullptr;

    quint64 waitingFor_ = 0;  // the request whose outcome is awaited, 0 when none
    bool fitted_ = true;      // the views follow their size until the user zooms
    bool mirroring_ = false;
};

}  // namespace tovrin
