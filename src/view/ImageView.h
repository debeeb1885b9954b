#pragma once
// TImageView: the zoomable, scrollable view of one bitmap.
//
// The view owns its bitmap; the renderer and the image readers resize it and
// paint on it, then call SetZoom and Update. The view keeps a client-sized
// off-screen buffer that is redrawn only when marked (by Update, scrolling and
// zooming) and copies only the invalid rectangle of it to the screen.

#include <QAbstractScrollArea>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <functional>

#include "Bitmap.h"
#include "ImageViewModel.h"
#include "MouseInteract.h"
#include "Resample.h"
#include "ViewPainter.h"

namespace tovrin {

// Which scroll bars the view manages.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
// Fill outside the picture.
enum TBackgroundStyle { bsSolid };

class TImageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Change is 1 after a zoom change, 0 after a scroll position change.
    using ViewChangeEvent = std::function<void(TImageView* sender, int change)>;
    // Client coordinates; `buttons` is the button pressed or released (down, up)
    // or the buttons held (move).
    using MouseEvent = std::function<void(TImageView* sender, Qt::MouseButtons buttons,
                                          Qt::KeyboardModifiers shift, int x, int y)>;
    // May change the zoom a click is about to set.
    using ZoomEvent = std::function<void(TImageView* sender, double& zoom)>;

    // Milliseconds between ticks of the filter delay timer.
    static constexpr int kTimerInterval = 210;
    // Ticks during which the quick picture is shown after a zoom or scroll.
    static constexpr int kFilterDelayTicks = 2;

    explicit TImageView(QWidget* parent = nullptr);
    ~TImageView() override;

    // The owned bitmap. After changing its size or content call Update.
    tovrin::Bitmap& Bitmap() { return bitmap_; }
    const tovrin::Bitmap& Bitmap() const { return bitmap_; }

    // --- zoom and scroll -------------------------------------------------------
    double Zoom() const { return model_.Zoom(); }
    // Ignores zooms not above 0 and the current zoom; keeps the bitmap point under
    // the client centre; raises OnViewChange(1).
    void SetZoom(double percent);
    double ZoomFactor() const { return model_.Factor(); }
    double InverseZoomFactor() const { return model_.Inverse(); }

    int ViewX() const { return model_.ViewX(); }
    int ViewY() const { return model_.ViewY(); }
    void SetViewXY(int x, int y);
    void SetViewX(int x) { SetViewXY(x, ViewY()); }
    void SetViewY(int y) { SetViewXY(ViewX(), y); }
    view::ViewPoint GetMaxViewXY() const { return model_.GetMaxViewXY(); }

    // Recomputes sizes, scroll bars and offsets after the bitmap or the client
    // size changed, and marks the buffer for repainting.
    void Update();

    int XScr2Bmp(int x) const { return model_.XScr2Bmp(x); }
    int YScr2Bmp(int y) const { return model_.YScr2Bmp(y); }
    int XBmp2Scr(int bx) const { return model_.XBmp2Scr(bx); }
    int YBmp2Scr(int by) const { return model_.YBmp2Scr(by); }

    // Zoomed size, shown size and offset of the picture in the client area.
    int ZoomedWidth() const { return model_.ZW(); }
    int ZoomedHeight() const { return model_.ZH(); }
    int ShownWidth() const { return model_.SW(); }
    int ShownHeight() const { return model_.SH(); }
    int OffsetX() const { return model_.OX(); }
    int OffsetY() const { return model_.OY(); }
    view::PaintCoef CalcPaintCoef() const { return model_.CalcPaintCoef(); }
    const view::ImageViewModel& Model() const { return model_; }

    // Zooms so that the whole bitmap fits the control's outer size.
    void Fit();
    // Zooms to `percent` and brings the bitmap point under client (x, y) to the centre.
    void ZoomAt(int x, int y, double percent);
    // Zooms to the current zoom rectangle (see SelectionRect).
    void ZoomSelection();

    // --- appearance and modes -----------------------------------------------------
    TResampleFilter ZoomFilter() const { return zoomFilter_; }
    void SetZoomFilter(TResampleFilter filter);
    bool DelayZoomFilter() const { return delayZoomFilter_; }
    void SetDelayZoomFilter(bool on) { delayZoomFilter_ = on; }
    int FilterDelayCounter() const { return filterDelay_; }

    TMouseInteract MouseInteract() const { return mouseInteract_; }
    void SetMouseInteract(TMouseInteract modes);

    QColor Background() const { return background_; }
    void SetBackground(const QColor& colour);
    TBackgroundStyle BackgroundStyle() const { return bsSolid; }
    void SetBackgroundStyle(TBackgroundStyle) {}

    bool Center() const { return model_.Center(); }
    void SetCenter(bool on);

    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);

    // Screen cursor number (see ViewCursors.h) shown over the client area.
    int Cursor() const { return cursor_; }
    void SetCursor(int number);

    // Nesting paint lock: no screen painting while above 0; the unlock that
    // brings it back to 0 runs Update.
    void LockPaint() { ++paintLock_; }
    void UnLockPaint();
    int PaintLockCount() const { return paintLock_; }

    // --- events ---------------------------------------------------------------------
    ViewChangeEvent OnViewChange;
    // Raised before the view's own handling of the same mouse event.
    MouseEvent OnMouseDown;
    MouseEvent OnMouseMove;
    MouseEvent OnMouseUp;
    ZoomEvent OnZoomIn;
    ZoomEvent OnZoomOut;

    // --- off-screen buffer ------------------------------------------------------------
    // Redraws the buffer when it is marked (or the client size changed).
    void PaintBuffer();
    const QImage& Buffer() const { return buffer_; }
    bool NeedsRepaint() const { return needsRepaint_; }
    // How the last buffer redraw drew the picture, and how many redraws there were.
    view::PaintKind LastPaintKind() const { return lastPaintKind_; }
    int BufferRedrawCount() const { return redrawCount_; }

    // The zoom rectangle being dragged, in bitmap pixels (corners included).
    bool HasSelection() const { return hasSelection_; }
    QRect SelectionRect() const;
    void SetSelectionRect(const QRect& bitmapRect);
    void DeselectRect();

    // One tick of the 210 ms timer: counts the filter delay down.
    void TimerTick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdatePass(int depth);
    void SyncSizes();
    void ApplyScrollBars();
    void SetThumbs();
    void ScrollAction(Qt::Orientation orientation, int action);
    void ArmFilterDelay();
    void RequestPaint();
    void RaiseViewChange(int change);
    QPoint ClampToPicture(QPoint p) const;
    QPoint BitmapPointOf(QPoint clientPoint) const;

    tovrin::Bitmap bitmap_;
    view::ImageViewModel model_;

    TResampleFilter zoomFilter_ = rfNone;
    bool delayZoomFilter_ = true;
    int filterDelay_ = 0;
    TScrollStyle scrollBars_ = ssNone;
    TMouseInteract mouseInteract_;
    QColor background_;
    int cursor_ = 0;
    int paintLock_ = 0;

    QImage buffer_;
    bool needsRepaint_ = true;
    view::PaintKind lastPaintKind_ = view::PaintKind::Background;
    int redrawCount_ = 0;
    QTimer timer_;

    bool inUpdate_ = false;

    // Mouse press state.
    bool pressing_ = false;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    QPoint pressPos_;  // clamped to the shown picture
    view::ViewPoint pressView_;
    TResampleFilter savedFilter_ = rfNone;
    bool paintedDuringPress_ = false;

    // Zoom rectangle corners in bitmap pixels.
    bool hasSelection_ = false;
    QPoint selStart_, selEnd_;
    int outlinePhase_ = 0;
};

}  // namespace tovrin
