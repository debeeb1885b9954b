#include "IOPreviewsForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ImageIO.h"
#include "ImageView.h"
#include "PreviewPage.h"
#include "PreviewRules.h"

namespace tovrin {

using previews::TPreviewOutcomePtr;
using previews::TPreviewPage;

namespace {

// Room for both views side by side at a useful size and for the widest page
// (TIFF) without crowding; a smaller screen gets what it has.
constexpr int kDefaultWidth = 900;
constexpr int kDefaultHeight = 680;

QString Bytes(uint64_t n) {
    return QString::number(n) + QStringLiteral(" bytes");
}

TImageView* MakeView(const char* name, QWidget* parent) {
    auto* view = new TImageView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->SetScrollBars(ssBoth);
    view->SetMouseInteract({miScroll});
    view->SetBackground(parent->palette().color(QPalette::Dark));
    view->setMinimumSize(220, 160);
    view->setFrameShape(QFrame::StyledPanel);
    view->SetCenter(true);
    // Fitted, a large drawing is shown much reduced; smoothing keeps its thin
    // lines whole instead of breaking them into dots.
    view->SetZoomFilter(rfTriangle);
    view->Bitmap() = Bitmap();
    view->Update();
    return view;
}

}  // namespace

TfIOPreviews::TfIOPreviews(TImageIO& io, TPreviewParamsSet pages, QWidget* parent)
    : QDialog(parent), io_(io) {
    setObjectName(QStringLiteral("IOPreviews"));
    setWindowTitle(QStringLiteral("Parameters Preview"));
    setSizeGripEnabled(true);

    // Bitmap holds only the two depths every writer takes, 24-bit and 1-bit, so
    // the picture needs no conversion before it is encoded.
    const Bitmap* attached = io.AttachedBitmap();
    original_ = std::make_shared<const Bitmap>(attached ? *attached : Bitmap());
    worker_ = std::make_unique<previews::TPreviewWorker>(original_);
    connect(worker_.get(), &previews::TPreviewWorker::Finished, this, &TfIOPreviews::OnFinished,
            Qt::QueuedConnection);
    connect(worker_.get(), &previews::TPreviewWorker::Progress, this, &TfIOPreviews::OnProgress,
            Qt::QueuedConnection);

    autoPreview_ = new QTimer(this);
    autoPreview_->setSingleShot(true);
    autoPreview_->setInterval(0);
    connect(autoPreview_, &QTimer::timeout, this, &TfIOPreviews::Preview);

    BuildControls(pages);

    QSize size(kDefaultWidth, kDefaultHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size.expandedTo(minimumSizeHint()));
}

TfIOPreviews::~TfIOPreviews() {
    // First, while the dialog is whole: stops the running encode and waits for
    // the thread; what it still sends is dropped with the dialog's events.
    worker_.reset();
}

void TfIOPreviews::BuildControls(TPreviewParamsSet pageSet) {
    auto* originalBox = new QGroupBox(QStringLiteral("Original"), this);
    originalView_ = MakeView("OriginalView", originalBox);
    (new QVBoxLayout(originalBox))->addWidget(originalView_);
    auto* resultBox = new QGroupBox(QStringLiteral("Result"), this);
    resultView_ = MakeView("ResultView", resultBox);
    (new QVBoxLayout(resultBox))->addWidget(resultView_);
    // Said inside the empty "Result" view: what to do, or why there is nothing.
    resultHint_ = new QLabel(resultView_->viewport());
    resultHint_->setObjectName(QStringLiteral("ResultHint"));
    resultHint_->setAlignment(Qt::AlignCenter);
    resultHint_->setWordWrap(true);
    resultHint_->setMargin(12);
    resultHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    resultView_->viewport()->installEventFilter(this);

    auto* views = new QHBoxLayout;
    views->addWidget(originalBox);
    views->addWidget(resultBox);

    originalView_->Bitmap() = *original_;
    originalView_->Update();
    for (TImageView* v : {originalView_, resultView_}) {
        v->installEventFilter(this);
        v->OnViewChange = [this](TImageView* sender, int change) {
            if (mirroring_ || sender->Bitmap().empty()) return;
            if (change == 1) fitted_ = false;  // the user zoomed: keep that zoom
            MirrorView(sender, sender == originalView_ ? resultView_ : originalView_);
        };
    }

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    const QString originalSize = Bytes(uint64_t(previews::OriginalSizeBytes(*original_)));
    for (TPreviewParams p : previews::PagesToShow(pageSet, io_.Params.FileType)) {
        auto* page = new TPreviewPage(p, io_.Params, PageControl);
        page->SetOriginalSize(originalSize);
        connect(page, &TPreviewPage::Changed, this, &TfIOPreviews::PageChanged);
        PageControl->addTab(page, QString::fromLatin1(previews::PageCaption(p)));
        pages_.push_back(page);
    }
    PageControl->setCurrentIndex(0);
    PageControl->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(PageControl, &QTabWidget::currentChanged, this, &TfIOPreviews::ActivePageSwitched);

    const bool canPreview = !original_->empty() && !pages_.empty();
    LockPreview = new QPushButton(QStringLiteral("Lock preview"), this);
    LockPreview->setObjectName(QStringLiteral("LockPreview"));
    LockPreview->setCheckable(true);
    LockPreview->setEnabled(canPreview);
    LockPreview->setToolTip(QStringLiteral("While down, every change is previewed at once"));
    PreviewButton = new QPushButton(QStringLiteral("Preview"), this);
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    PreviewButton->setEnabled(canPreview);
    PreviewProgress = new QProgressBar(this);
    PreviewProgress->setObjectName(QStringLiteral("PreviewProgress"));
    PreviewProgress->setRange(0, 100);
    PreviewProgress->setFormat(QStringLiteral("Encoding %p%"));
    PreviewProgress->setMaximumWidth(200);
    QSizePolicy keepPlace = PreviewProgress->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    PreviewProgress->setSizePolicy(keepPlace);
    PreviewProgress->hide();
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Only OK closes on Enter; the other buttons are pressed on purpose.
    for (QPushButton* b : {LockPreview, PreviewButton, CancelButton}) b->setAutoDefault(false);

    connect(LockPreview, &QPushButton::toggled, this, &TfIOPreviews::LockToggled);
    connect(PreviewButton, &QPushButton::clicked, this, &TfIOPreviews::Preview);
    connect(OkButton, &QPushButton::clicked, this, &TfIOPreviews::accept);
    connect(CancelButton, &QPushButton::clicked, this, &TfIOPreviews::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(LockPreview);
    buttons->addWidget(PreviewButton);
    buttons->addSpacing(8);
    buttons->addWidget(PreviewProgress, 1);
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    auto* main = new QVBoxLayout(this);
    main->addLayout(views, 1);
    main->addWidget(PageControl);
    main->addLayout(buttons);
    ShowOutcome(ActivePage());
}

TPreviewParams TfIOPreviews::ActivePage() const {
    const int i = PageControl->currentIndex();
    return i >= 0 && size_t(i) < pages_.size() ? pages_[size_t(i)]->Page() : ppAUTO;
}

TPreviewPage* TfIOPreviews::Page(TPreviewParams page) const {
    for (TPreviewPage* p : pages_)
        if (p->Page() == page) return p;
    return nullptr;
}

bool TfIOPreviews::PreviewBusy() const {
    return waitingFor_ != 0 || autoPreview_->isActive();
}

void TfIOPreviews::Preview() {
    autoPreview_->stop();
    TPreviewPage* page = Page(ActivePage());
    if (!page || original_->empty()) return;
    waitingFor_ = worker_->Request(page->Page(), page->Values());
    SetBusy(true);
}

void TfIOPreviews::accept() {
    if (TPreviewPage* page = Page(ActivePage()))
        previews::CopyPageValues(page->Page(), page->Values(), io_.Params);
    QDialog::accept();
}

void TfIOPreviews::PageChanged() {
    if (LockPreview->isChecked()) autoPreview_->start();
}

void TfIOPreviews::ActivePageSwitched() {
    ShowOutcome(ActivePage());
    if (LockPreview->isChecked()) autoPreview_->start();
}

void TfIOPreviews::LockToggled(bool locked) {
    PreviewButton->setEnabled(!locked && !original_->empty() && !pages_.empty());
    UpdateHint();
    if (locked) autoPreview_->start();
}

void TfIOPreviews::OnProgress(quint64 id, int percent) {
    if (id == waitingFor_) PreviewProgress->setValue(percent);
}

void TfIOPreviews::OnFinished(quint64 id, int page, TPreviewOutcomePtr outcome) {
    // An outcome that a newer request overtook on its way here is dropped.
    if (id != waitingFor_ || !outcome) return;
    waitingFor_ = 0;
    SetBusy(false);
    const auto p = TPreviewParams(page);
    outcomes_[size_t(p)] = outcome;
    if (TPreviewPage* shown = Page(p)) {
        if (outcome->error.empty())
            shown->SetCompressedSize(Bytes(outcome->compressedBytes));
        else
            shown->SetCompressedSize(QStringLiteral("Not available"),
                                     QString::fromStdString(outcome->error));
    }
    if (p == ActivePage()) ShowOutcome(p);
}

void TfIOPreviews::ShowOutcome(TPreviewParams page) {
    const TPreviewOutcomePtr outcome =
        page == ppALL || page == ppAUTO ? nullptr : outcomes_[size_t(page)];
    UpdateHint();
    // The new picture may move the view while it settles; the original view
    // leads, so that movement must not be mirrored back to it.
    mirroring_ = true;
    if (!outcome || !outcome->error.empty())
        resultView_->Bitmap() = Bitmap();
    else if (outcome->resultIsOriginal)
        resultView_->Bitmap() = *original_;
    else
        resultView_->Bitmap() = outcome->result;
    resultView_->Update();
    mirroring_ = false;
    MirrorView(originalView_, resultView_);
}

void TfIOPreviews::UpdateHint() {
    const TPreviewParams page = ActivePage();
    const TPreviewOutcomePtr outcome =
        page == ppALL || page == ppAUTO ? nullptr : outcomes_[size_t(page)];
    QString hint;
    if (original_->empty())
        hint = QStringLiteral("There is no picture to preview.");
    else if (!outcome && !LockPreview->isChecked())
        hint = QStringLiteral(
            "Press \u201cPreview\u201d to see the picture as the file will hold it.");
    else if (outcome && !outcome->error.empty())
        hint = QStringLiteral("No preview: ") + QString::fromStdString(outcome->error);
    resultHint_->setText(hint);
    resultHint_->setVisible(!hint.isEmpty());
}

void TfIOPreviews::SetBusy(bool busy) {
    PreviewProgress->setValue(0);
    PreviewProgress->setVisible(busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TfIOPreviews::MirrorView(TImageView* from, TImageView* to) {
    // Both views show the same picture at the same place, so a detail can be
    // compared by looking from one to the other.
    if (mirroring_ || to->Bitmap().empty()) return;
    mirroring_ = true;
    to->SetZoom(from->Zoom());
    to->SetViewXY(from->ViewX(), from->ViewY());
    mirroring_ = false;
}

void TfIOPreviews::FitViews() {
    if (!fitted_) return;
    mirroring_ = true;
    originalView_->Fit();
    mirroring_ = false;
    MirrorView(originalView_, resultView_);
}

void TfIOPreviews::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &TfIOPreviews::FitViews);
}

bool TfIOPreviews::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == resultView_->viewport())
        resultHint_->setGeometry(resultView_->viewport()->rect());
    if (event->type() == QEvent::Resize && (watched == originalView_ || watched == resultView_))
        QTimer::singleShot(0, this, &TfIOPreviews::FitViews);
    return QDialog::eventFilter(watched, event);
}

}  // namespace tovrin
