#include "ImagePreviewPane.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ImageView.h"

namespace tovrin {

namespace {

constexpr int kThumbnailBox = 48;
// Room for the five lines of "16777216 Colors (24 bit)"-sized text.
constexpr int kMinimumPaneWidth = 200;

}  // namespace

TImagePreviewPane::TImagePreviewPane(bool withReadout, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PreviewPane"));
    setMinimumWidth(kMinimumPaneWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);

    view_ = new TImageView(this);
    view_->setObjectName(QStringLiteral("PreviewView"));
    view_->SetScrollBars(ssNone);
    view_->SetCenter(true);
    view_->SetBackground(palette().color(QPalette::Base));
    view_->setFrameShape(QFrame::StyledPanel);
    // Previews are mostly reductions; smoothing keeps a drawing's thin lines,
    // which plain sampling drops. The view shows the quick picture first.
    view_->SetZoomFilter(rfTriangle);
    view_->Bitmap() = Bitmap();
    view_->installEventFilter(this);
    layout->addWidget(view_, 1);

    stripRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(stripRow_);
    row->setContentsMargins(0, 0, 0, 0);
    play_ = new QToolButton(stripRow_);
    play_->setObjectName(QStringLiteral("PlayButton"));
    play_->setAutoRaise(true);
    play_->setToolTip(tr("Play"));
    connect(play_, &QToolButton::clicked, this, [this] { SetPlaying(!Playing()); });
    row->addWidget(play_, 0, Qt::AlignVCenter);
    strip_ = new QListWidget(stripRow_);
    strip_->setObjectName(QStringLiteral("FrameStrip"));
    strip_->setViewMode(QListView::IconMode);
    strip_->setFlow(QListView::LeftToRight);
    strip_->setWrapping(false);
    strip_->setMovement(QListView::Static);
    strip_->setIconSize(QSize(kThumbnailBox, kThumbnailBox));
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setFixedHeight(kThumbnailBox + fontMetrics().height() + 14 +
                           strip_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    connect(strip_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != current_) ShowFrame(row);
    });
    row->addWidget(strip_, 1);
    stripRow_->hide();
    layout->addWidget(stripRow_);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("PreviewProgress"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(fontMetrics().height() / 2 + 4);
    // Keeps its room while hidden, so the read-out does not jump when a load starts.
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    progress_->hide();
    layout->addWidget(progress_);

    readout_ = new QLabel(this);
    readout_->setObjectName(QStringLiteral("ReadoutLabel"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    readout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Five lines, kept even when empty, so the view does not jump between files.
    readout_->setMinimumHeight(readout_->fontMetrics().lineSpacing() * 5 + 4);
    readout_->setVisible(withReadout);
    layout->addWidget(readout_);

    timer_.setInterval(kPlayIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &TImagePreviewPane::StepFrame);
    UpdatePlayButton();
}

void TImagePreviewPane::Clear() {
    SetPlaying(false);
    view_->Bitmap() = Bitmap();
    view_->Update();
    view_->viewport()->update();
    SetReadout({});
    SetFrames({}, {});
}

void TImagePreviewPane::ShowPicture(Bitmap picture) {
    view_->Bitmap() = std::move(picture);
    view_->Update();
    FitPicture();
}

bool TImagePreviewPane::HasPicture() const {
    return !view_->Bitmap().empty();
}

void TImagePreviewPane::SetReadout(const QStringList& lines) {
    lines_ = lines;
    readout_->setText(lines.join(QLatin1Char('\n')));
}

void TImagePreviewPane::SetPictureVisible(bool visible) {
    pictureVisible_ = visible;
    view_->setVisible(visible);
    stripRow_->setVisible(visible && FrameCount() > 1);
    if (!visible) SetPlaying(false);
}

void TImagePreviewPane::BeginLoad(bool showProgress) {
    loading_ = true;
    setCursor(Qt::BusyCursor);
    progress_->setValue(0);
    progress_->setVisible(showProgress);
}

void TImagePreviewPane::SetProgress(int percent) {
    progress_->setValue(percent);
}

void TImagePreviewPane::EndLoad() {
    loading_ = false;
    unsetCursor();
    progress_->hide();
}

void TImagePreviewPane::SetFrames(std::vector<QImage> thumbnails, std::vector<Bitmap> frames) {
    SetPlaying(false);
    thumbnails_ = std::move(thumbnails);
    frames_ = std::move(frames);
    frames_.resize(thumbnails_.size());
    current_ = thumbnails_.empty() ? -1 : 0;
    wanted_ = -1;
    const QSignalBlocker block(strip_);
    strip_->clear();
    for (size_t i = 0; i < thumbnails_.size(); ++i) {
        // The same picture when selected: the strip's selection shows on the
        // caption, and a tinted thumbnail would show the wrong colours.
        QIcon icon;
        const QPixmap pixmap = QPixmap::fromImage(thumbnails_[i]);
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Selected);
        auto* item = new QListWidgetItem(icon, QString::number(i + 1));
        item->setTextAlignment(Qt::AlignHCenter);
        strip_->addItem(item);
    }
    if (current_ >= 0) strip_->setCurrentRow(current_);
    stripRow_->setVisible(pictureVisible_ && FrameCount() > 1);
    UpdatePlayButton();
}

void TImagePreviewPane::ShowFrame(int index) {
    if (index < 0 || index >= FrameCount()) return;
    current_ = index;
    {
        const QSignalBlocker block(strip_);
        strip_->setCurrentRow(index);
    }
    Bitmap& frame = frames_[size_t(index)];
    if (frame.empty()) {
        // Past the memory budget: read on demand, shown when it comes.
        wanted_ = index;
        emit FrameWanted(index);
        return;
    }
    wanted_ = -1;
    ShowPicture(frame);
}

void TImagePreviewPane::SetFrameImage(int index, Bitmap frame) {
    if (index != wanted_ || index != current_) return;
    wanted_ = -1;
    // Not kept: the budget said no, so only the frame on show stays in memory.
    ShowPicture(std::move(frame));
}

void TImagePreviewPane::StepFrame() {
    if (FrameCount() < 2) return SetPlaying(false);
    // While a frame read on demand is on its way, the animation waits for it.
    if (wanted_ >= 0) return;
    ShowFrame((current_ + 1) % FrameCount());
}

void TImagePreviewPane::SetPlaying(bool on) {
    if (on && FrameCount() > 1)
        timer_.start();
    else
        timer_.stop();
    UpdatePlayButton();
}

void TImagePreviewPane::UpdatePlayButton() {
    const bool playing = Playing();
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    play_->setToolTip(playing ? tr("Stop") : tr("Play"));
    play_->setEnabled(FrameCount() > 1);
}

bool TImagePreviewPane::eventFilter(QObject* watched, QEvent* event) {
    // The view sizes its client area only when it handles the event itself, so
    // the fit waits until then.
    if (watched == view_ && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &TImagePreviewPane::FitPicture, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TImagePreviewPane::FitPicture() {
    if (!HasPicture()) return;
    view_->Fit();
    view_->SetViewXY(0, 0);
    view_->viewport()->update();
}

}  // namespace tovrin
