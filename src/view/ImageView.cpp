#include "ImageView.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ViewCursors.h"
#include "ViewMath.h"

namespace tovrin {

using view::ImageViewModel;
using view::ViewPoint;

namespace {
// Showing or hiding a scroll bar changes the client size, which can show or
// hide the other one; two more passes always settle it.
constexpr int kMaxUpdatePasses = 4;
}  // namespace

TImageView::TImageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel comes from the buffer
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    background_ = palette().color(QPalette::Button);

    bitmap_ = tovrin::Bitmap(std::max(width(), 0), std::max(height(), 0), PixelFormat::Bgr24);
    bitmap_.fill(Rgb{255, 255, 255});

    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { ScrollAction(Qt::Vertical, action); });

    timer_.setInterval(kTimerInterval);
    connect(&timer_, &QTimer::timeout, this, &TImageView::TimerTick);
    timer_.start();

    SyncSizes();
    model_.SetBitmapSize(bitmap_.width(), bitmap_.height());
    model_.Recompute();
}

TImageView::~TImageView() = default;

void TImageView::SyncSizes() {
    model_.SetClientSize(viewport()->width(), viewport()->height());
    model_.SetOuterSize(width(), height());
}

void TImageView::RaiseViewChange(int change) {
    if (OnViewChange) OnViewChange(this, change);
}

void TImageView::RequestPaint() {
    if (paintLock_ == 0) viewport()->update();
}

void TImageView::ArmFilterDelay() {
    if (delayZoomFilter_ && zoomFilter_ != rfNone && model_.Zoom() != 100)
        filterDelay_ = kFilterDelayTicks;
}

// --- zoom and scroll ------------------------------------------------------------

void TImageView::SetZoom(double percent) {
    SyncSizes();
    if (!model_.AcceptedZoom(percent)) return;
    ArmFilterDelay();
    model_.ApplyZoom(percent);
    Update();
    RequestPaint();
    Update();  // settles the scroll bars after a change of the client size
    RaiseViewChange(1);
}

void TImageView::SetViewXY(int x, int y) {
    if (x == ViewX() && y == ViewY()) return;
    SyncSizes();
    const ViewPoint before{ViewX(), ViewY()};
    const ViewPoint max = model_.GetMaxViewXY();
    if (ViewPoint{std::clamp(x, 0, max.x), std::clamp(y, 0, max.y)} == before) return;
    ArmFilterDelay();
    model_.MoveView(x, y);
    needsRepaint_ = true;
    RequestPaint();
    RaiseViewChange(0);
    SetThumbs();
}

void TImageView::Update() { UpdatePass(0); }

void TImageView::UpdatePass(int depth) {
    // 1. Bitmap size; a new size drops the zoom rectangle.
    if (bitmap_.width() != model_.BitmapWidth() || bitmap_.height() != model_.BitmapHeight()) {
        model_.SetBitmapSize(bitmap_.width(), bitmap_.height());
        hasSelection_ = false;
    }
    SyncSizes();
    // 2. Clamp the position to the new limits.
    if (model_.ClampView()) RaiseViewChange(0);
    // 3. Scroll bars; 4. again when they changed the client size.
    const QSize before = viewport()->size();
    ApplyScrollBars();
    SyncSizes();
    if (viewport()->size() != before && depth + 1 < kMaxUpdatePasses) {
        UpdatePass(depth + 1);
        return;
    }
    // 5. Sizes and offsets; the buffer must be redrawn.
    model_.Recompute();
    needsRepaint_ = true;
    RequestPaint();
}

void TImageView::ApplyScrollBars() {
    const bool wasIn = inUpdate_;
    inUpdate_ = true;  // relayouts below send resize events; Update is already running
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const bool managed = scrollBars_ == ssBoth ||
                             (o == Qt::Horizontal ? scrollBars_ == ssHorizontal
                                                  : scrollBars_ == ssVertical);
        const view::ScrollBarState st =
            managed ? (o == Qt::Horizontal ? model_.HorizontalBar() : model_.VerticalBar())
                    : view::ScrollBarState{};
        const Qt::ScrollBarPolicy policy =
            st.visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        QScrollBar* bar = o == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        if (st.visible) {
            // The range 0..65535 includes the page, as the thumb's size shows it.
            bar->setRange(0, ImageViewModel::kScrollRange - st.page);
            bar->setPageStep(st.page);
            bar->setSingleStep(1);
            bar->setValue(st.position);
        }
        if (o == Qt::Horizontal) {
            if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
        } else {
            if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
        }
    }
    inUpdate_ = wasIn;
}

void TImageView::SetThumbs() {
    const view::ScrollBarState h = model_.HorizontalBar(), v = model_.VerticalBar();
    if (h.visible && horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        horizontalScrollBar()->setValue(h.position);
    if (v.visible && verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        verticalScrollBar()->setValue(v.position);
}

void TImageView::ScrollAction(Qt::Orientation o, int action) {
    const bool horizontal = o == Qt::Horizontal;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    SyncSizes();
    const view::ScrollBarState st = horizontal ? model_.HorizontalBar() : model_.VerticalBar();
    const int current = horizontal ? ViewX() : ViewY();
    const int client = horizontal ? model_.ClientWidth() : model_.ClientHeight();
    const ViewPoint max = model_.GetMaxViewXY();
    int target = current;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: target = current + model_.LineStep(); break;
    case QAbstractSlider::SliderSingleStepSub: target = current - model_.LineStep(); break;
    case QAbstractSlider::SliderPageStepAdd: target = current + client; break;
    case QAbstractSlider::SliderPageStepSub: target = current - client; break;
    case QAbstractSlider::SliderToMinimum: target = 0; break;
    case QAbstractSlider::SliderToMaximum: target = horizontal ? max.x : max.y; break;
    case QAbstractSlider::SliderMove:
        // Thumb tracking: the picture follows the thumb while it is dragged.
        if (st.visible) target = ImageViewModel::ViewFromThumb(bar->sliderPosition(), st);
        break;
    default: return;
    }
    if (horizontal) SetViewX(target);
    else SetViewY(target);
    // Put the thumb where the view is, also when the move was clamped away.
    const view::ScrollBarState now = horizontal ? model_.HorizontalBar() : model_.VerticalBar();
    if (now.visible) {
        bar->setSliderPosition(now.position);
    }
}

void TImageView::scrollContentsBy(int, int) {
    // Scroll positions are the view's own (ViewX, ViewY); the bars only mirror them.
}

void TImageView::Fit() {
    SyncSizes();
    if (const auto z =
            ImageViewModel::FitZoom(width(), height(), bitmap_.width(), bitmap_.height()))
        SetZoom(*z);
}

void TImageView::ZoomAt(int x, int y, double percent) {
    LockPaint();
    const int bx = XScr2Bmp(x), by = YScr2Bmp(y);
    SetZoom(percent);
    const ViewPoint v = model_.CentreOn(bx, by);
    SetViewXY(v.x, v.y);
    UnLockPaint();
}

void TImageView::ZoomSelection() {
    if (!hasSelection_) return;
    const QRect r = SelectionRect();
    SyncSizes();
    const auto z = model_.SelectionZoom(r.left(), r.top(), r.right(), r.bottom());
    if (!z) return;
    DeselectRect();
    LockPaint();
    SetZoom(*z);
    SyncSizes();
    const ViewPoint v = model_.SelectionView(r.left(), r.top(), r.right(), r.bottom());
    SetViewXY(v.x, v.y);
    UnLockPaint();
}

void TImageView::UnLockPaint() {
    if (paintLock_ <= 0) return;
    if (--paintLock_ == 0) Update();
}

// --- appearance and modes ----------------------------------------------------------

void TImageView::SetZoomFilter(TResampleFilter filter) {
    if (pressing_) savedFilter_ = filter;  // takes effect at the release
    if (filter == zoomFilter_) return;
    if (!pressing_) zoomFilter_ = filter;
    Update();
}

void TImageView::SetMouseInteract(TMouseInteract modes) {
    mouseInteract_ = CompatibleMouseInteract(mouseInteract_, modes);
}

void TImageView::SetBackground(const QColor& colour) {
    if (colour == background_) return;
    background_ = colour;
    needsRepaint_ = true;
    RequestPaint();
}

void TImageView::SetCenter(bool on) {
    if (on == model_.Center()) return;
    model_.SetCenter(on);
    Update();
}

void TImageView::SetScrollBars(TScrollStyle style) {
    if (style == scrollBars_) return;
    scrollBars_ = style;
    Update();
}

void TImageView::SetCursor(int number) {
    cursor_ = number;
    viewport()->setCursor(view::ScreenCursor(number));
}

void TImageView::TimerTick() {
    if (hasSelection_) {  // the zoom rectangle's dashes crawl
        ++outlinePhase_;
        viewport()->update();
    }
    if (filterDelay_ <= 0) return;
    if (--filterDelay_ == 0) Update();
}

// --- selection --------------------------------------------------------------------------

QRect TImageView::SelectionRect() const {
    if (!hasSelection_) return {};
    return QRect(selStart_, selEnd_).normalized();
}

void TImageView::SetSelectionRect(const QRect& r) {
    hasSelection_ = true;
    selStart_ = r.topLeft();
    selEnd_ = r.bottomRight();
    viewport()->update();
}

void TImageView::DeselectRect() {
    if (!hasSelection_) return;
    hasSelection_ = false;
    viewport()->update();
}

// --- painting ---------------------------------------------------------------------------

void TImageView::PaintBuffer() {
    const QSize size = viewport()->size();
    if (buffer_.size() != size) {
        buffer_ = QImage(size, QImage::Format_RGB32);
        needsRepaint_ = true;
    }
    if (!needsRepaint_ || buffer_.isNull()) return;
    if (bitmap_.width() != model_.BitmapWidth() || bitmap_.height() != model_.BitmapHeight()) {
        // The bitmap changed without an Update: paint what it now is, and let the
        // scroll bars follow once this paint is over.
        model_.SetBitmapSize(bitmap_.width(), bitmap_.height());
        model_.ClampView();
        model_.Recompute();
        QMetaObject::invokeMethod(this, &TImageView::Update, Qt::QueuedConnection);
    }
    const view::ArgbSpan span{reinterpret_cast<uint32_t*>(buffer_.bits()), buffer_.width(),
                              buffer_.height(), buffer_.bytesPerLine()};
    view::PaintRequest req;
    req.filter = zoomFilter_;
    req.filterDelay = filterDelay_;
    req.background = 0xFF000000u | (background_.rgb() & 0xFFFFFFu);
    lastPaintKind_ = view::PaintView(bitmap_, model_, req, span);
    ++redrawCount_;
    needsRepaint_ = false;
    if (pressing_) paintedDuringPress_ = true;
}

void TImageView::paintEvent(QPaintEvent* event) {
    if (paintLock_ == 0) PaintBuffer();
    QPainter p(viewport());
    const QRect r = event->rect();
    if (buffer_.isNull()) {
        p.fillRect(r, background_);
        return;
    }
    p.drawImage(r.topLeft(), buffer_, r);
    if (hasSelection_) {
        const QRect s = SelectionRect();
        const QRect band(QPoint(XBmp2Scr(s.left()), YBmp2Scr(s.top())),
                         QPoint(XBmp2Scr(s.right() + 1) - 1, YBmp2Scr(s.bottom() + 1) - 1));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        p.drawRect(band);
        QPen dashes(Qt::black, 1, Qt::DashLine);
        dashes.setDashOffset(outlinePhase_ % 8);
        p.setPen(dashes);
        p.drawRect(band);
    }
}

void TImageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (!inUpdate_) Update();
}

// --- mouse ----------------------------------------------------------------------------------

QPoint TImageView::ClampToPicture(QPoint p) const {
    return QPoint(std::clamp(p.x(), OffsetX(), OffsetX() + ShownWidth()),
                  std::clamp(p.y(), OffsetY(), OffsetY() + ShownHeight()));
}

QPoint TImageView::BitmapPointOf(QPoint c) const {
    const int bw = std::max(bitmap_.width(), 1), bh = std::max(bitmap_.height(), 1);
    return QPoint(std::clamp(XScr2Bmp(c.x()), 0, bw - 1), std::clamp(YScr2Bmp(c.y()), 0, bh - 1));
}

void TImageView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnMouseDown) OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
    event->accept();
    setFocus(Qt::MouseFocusReason);
    if (pressing_) return;  // a second button during a press
    if (event->button() != Qt::LeftButton && !mouseInteract_.contains(miZoom)) return;

    pressing_ = true;
    pressButton_ = event->button();
    pressPos_ = ClampToPicture(p);
    pressView_ = {ViewX(), ViewY()};
    paintedDuringPress_ = false;
    // The quick path while the button is held, unless the picture is dragged.
    savedFilter_ = zoomFilter_;
    if (!mouseInteract_.contains(miScroll)) zoomFilter_ = rfNone;

    if (pressButton_ == Qt::LeftButton && mouseInteract_.contains(miSelectZoom) &&
        !bitmap_.empty()) {
        selStart_ = selEnd_ = BitmapPointOf(pressPos_);
        hasSelection_ = false;  // shown once the pointer moves
    }
}

void TImageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnMouseMove) OnMouseMove(this, event->buttons(), event->modifiers(), p.x(), p.y());
    if (!pressing_ || pressButton_ != Qt::LeftButton) return;

    if (mouseInteract_.contains(miScroll)) {
        SetViewXY(pressView_.x + pressPos_.x() - p.x(), pressView_.y + pressPos_.y() - p.y());
        return;
    }
    if (mouseInteract_.contains(miSelectZoom) && !bitmap_.empty()) {
        // Past the picture's edge the view scrolls, so the rectangle can grow
        // beyond the shown part.
        int dx = 0, dy = 0;
        if (p.x() < OffsetX()) dx = p.x() - OffsetX();
        else if (p.x() > OffsetX() + ShownWidth()) dx = p.x() - (OffsetX() + ShownWidth());
        if (p.y() < OffsetY()) dy = p.y() - OffsetY();
        else if (p.y() > OffsetY() + ShownHeight()) dy = p.y() - (OffsetY() + ShownHeight());
        if (dx || dy) SetViewXY(ViewX() + dx, ViewY() + dy);
        selEnd_ = BitmapPointOf(ClampToPicture(p));
        hasSelection_ = true;
        viewport()->update();
    }
}

void TImageView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (OnMouseUp) OnMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
    if (!pressing_ || event->button() != pressButton_) return;
    pressing_ = false;

    if (zoomFilter_ != savedFilter_) {
        zoomFilter_ = savedFilter_;
        // The buffer was drawn without the filter during the press.
        if (paintedDuringPress_) {
            needsRepaint_ = true;
            RequestPaint();
        }
    }

    if (pressButton_ == Qt::LeftButton && mouseInteract_.contains(miScroll))
        SetViewXY(pressView_.x + pressPos_.x() - p.x(), pressView_.y + pressPos_.y() - p.y());

    // A click releases exactly where the (clamped) press was; a click outside the
    // picture therefore is none.
    if (p == pressPos_ && mouseInteract_.contains(miZoom)) {
        DeselectRect();
        double z = Zoom();
        if (pressButton_ == Qt::LeftButton) {
            z = ImageViewModel::ClickZoomIn(z);
            if (OnZoomIn) OnZoomIn(this, z);
        } else if (pressButton_ == Qt::RightButton) {
            z = ImageViewModel::ClickZoomOut(z);
            if (OnZoomOut) OnZoomOut(this, z);
        } else {
            return;
        }
        if (z != Zoom()) ZoomAt(p.x(), p.y(), z);
        return;
    }

    if (pressButton_ == Qt::LeftButton && mouseInteract_.contains(miSelectZoom) && hasSelection_) {
        ZoomSelection();
        DeselectRect();  // a rectangle too small to zoom to is dropped as well
    }
}

void TImageView::wheelEvent(QWheelEvent* event) {
    event->accept();  // the wheel zooms; the host does not see it
    const int dy = event->angleDelta().y();
    if (dy == 0) return;
    SetZoom(ImageViewModel::WheelZoom(Zoom(), dy > 0));
}

}  // namespace tovrin
