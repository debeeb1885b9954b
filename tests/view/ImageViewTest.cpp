#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <random>
#include <vector>

#include "ImageView.h"
#include "ViewCursors.h"

using namespace tovrin;

namespace {

void FillRandom(Bitmap& b, unsigned seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            b.setPixel(x, y, Rgb{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
}

// A shown view with both scroll bars managed, as the main window holds it.
struct ViewFixture : ::testing::Test {
    TImageView view;
    std::vector<int> changes;

    void Open(int bw, int bh, int vw = 200, int vh = 150) {
        view.SetScrollBars(ssBoth);
        view.resize(vw, vh);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.Bitmap() = Bitmap(bw, bh, PixelFormat::Bgr24);
        FillRandom(view.Bitmap(), unsigned(bw * 31 + bh));
        view.Update();
        view.OnViewChange = [this](TImageView*, int change) { changes.push_back(change); };
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint p) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent e(type, QPointF(p), view.viewport()->mapToGlobal(QPointF(p)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    }
    void Click(Qt::MouseButton button, QPoint p) {
        Mouse(QEvent::MouseButtonPress, button, p);
        Mouse(QEvent::MouseButtonRelease, button, p);
    }
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, Qt::LeftButton, from);
        Mouse(QEvent::MouseMove, Qt::LeftButton, (from + to) / 2);
        Mouse(QEvent::MouseMove, Qt::LeftButton, to);
        Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }
    void Wheel(int delta) {
        const QPointF p(50, 50);
        QWheelEvent e(p, view.viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
    }
    void ZoomMode() { view.SetMouseInteract({miZoom, miSelectZoom}); }
    int ClientW() const { return view.viewport()->width(); }
    int ClientH() const { return view.viewport()->height(); }
};

}  // namespace

TEST_F(ViewFixture, SetZoomIgnoresNonPositiveAndUnchangedValues) {
    Open(400, 300);
    for (double z : {0.0, -1.0, -250.0, 100.0}) view.SetZoom(z);
    EXPECT_EQ(view.Zoom(), 100);
    EXPECT_TRUE(changes.empty());
    view.SetZoom(150);
    EXPECT_EQ(view.Zoom(), 150);
    EXPECT_EQ(changes, std::vector<int>{1});
    view.SetZoom(150);
    EXPECT_EQ(changes, std::vector<int>{1});
}

TEST_F(ViewFixture, ZoomFromFittingZoomKeepsOriginButZoomAtCentresThePoint) {
    Open(100, 80, 200, 160);
    view.SetZoom(400);
    EXPECT_EQ(view.ViewX(), 0);
    EXPECT_EQ(view.ViewY(), 0);

    view.SetZoom(100);
    ASSERT_EQ(view.ViewX(), 0);
    view.ZoomAt(50, 40, 400);  // bitmap point (50, 40)
    EXPECT_EQ(view.Zoom(), 400);
    EXPECT_EQ(view.ViewX(), 200 - ClientW() / 2);
    EXPECT_EQ(view.ViewY(), 160 - ClientH() / 2);
    EXPECT_EQ(view.XScr2Bmp(ClientW() / 2), 50);
    EXPECT_EQ(view.YScr2Bmp(ClientH() / 2), 40);
    EXPECT_EQ(view.PaintLockCount(), 0);
}

TEST_F(ViewFixture, ClickZoomSequences) {
    Open(1000, 800);
    ZoomMode();
    std::vector<double> zooms{view.Zoom()};
    for (int i = 0; i < 3; ++i) {
        Click(Qt::LeftButton, QPoint(5, 5));
        zooms.push_back(view.Zoom());
    }
    EXPECT_EQ(zooms, (std::vector<double>{100, 200, 300, 400}));

    view.SetZoom(100);
    zooms = {view.Zoom()};
    for (int i = 0; i < 8; ++i) {
        Click(Qt::RightButton, QPoint(5, 5));
        zooms.push_back(view.Zoom());
    }
    EXPECT_EQ(zooms, (std::vector<double>{100, 75, 50, 33, 25, 10, 5, 2, 2}));

    view.SetZoom(250);
    Click(Qt::RightButton, QPoint(5, 5));
    EXPECT_EQ(view.Zoom(), 150);
    Click(Qt::RightButton, QPoint(5, 5));
    EXPECT_EQ(view.Zoom(), 100);
}

TEST_F(ViewFixture, ClickOutsideThePictureIsNoClick) {
    Open(1000, 800);
    ZoomMode();
    view.SetZoom(5);  // 50 x 40 pixels
    Click(Qt::LeftButton, QPoint(120, 100));
    EXPECT_EQ(view.Zoom(), 5);
    Click(Qt::LeftButton, QPoint(20, 20));
    EXPECT_EQ(view.Zoom(), 10);
    // Outside zoom mode the right button does nothing and the left only scrolls.
    view.SetMouseInteract({miScroll});
    Click(Qt::RightButton, QPoint(20, 20));
    Click(Qt::LeftButton, QPoint(20, 20));
    EXPECT_EQ(view.Zoom(), 10);
}

TEST_F(ViewFixture, ZoomEventsMayChangeTheClickZoom) {
    Open(1000, 800);
    ZoomMode();
    view.OnZoomIn = [](TImageView*, double& z) { z = 123; };
    view.OnZoomOut = [](TImageView* v, double& z) { z = v->Zoom(); };  // veto
    Click(Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(view.Zoom(), 123);
    changes.clear();
    Click(Qt::RightButton, QPoint(5, 5));
    EXPECT_EQ(view.Zoom(), 123);
    EXPECT_TRUE(changes.empty());
}

TEST_F(ViewFixture, WheelZooms) {
    Open(1000, 800);
    Wheel(-120);  // toward the user
    EXPECT_EQ(view.Zoom(), 108);
    Wheel(120);
    EXPECT_EQ(view.Zoom(), 99);  // 108 - RoundEven(8.64)
    view.SetZoom(10);
    Wheel(-120);
    EXPECT_EQ(view.Zoom(), 11);
    view.SetZoom(1);
    Wheel(120);  // would be 0: ignored
    EXPECT_EQ(view.Zoom(), 1);
}

TEST_F(ViewFixture, FilterDelay) {
    Open(100, 100, 200, 200);
    view.SetZoomFilter(rfLanczos3);
    view.SetZoom(200);  // from 100: no delay
    EXPECT_EQ(view.FilterDelayCounter(), 0);
    view.PaintBuffer();
    EXPECT_EQ(view.LastPaintKind(), view::PaintKind::Smoothed);

    view.SetZoom(300);  // from 200: the quick picture first
    EXPECT_EQ(view.FilterDelayCounter(), 2);
    view.PaintBuffer();
    EXPECT_EQ(view.LastPaintKind(), view::PaintKind::Nearest);
    view.TimerTick();
    EXPECT_FALSE(view.NeedsRepaint());
    view.TimerTick();
    EXPECT_EQ(view.FilterDelayCounter(), 0);
    EXPECT_TRUE(view.NeedsRepaint());
    view.PaintBuffer();
    EXPECT_EQ(view.LastPaintKind(), view::PaintKind::Smoothed);

    view.SetZoom(100);  // from 300: arms the delay
    view.TimerTick();
    view.TimerTick();
    view.SetZoom(300);  // from 100: smooth at once
    view.PaintBuffer();
    EXPECT_EQ(view.LastPaintKind(), view::PaintKind::Smoothed);

    // Scrolling arms the delay too; without DelayZoomFilter nothing is delayed.
    view.SetViewXY(10, 10);
    EXPECT_EQ(view.FilterDelayCounter(), 2);
    view.TimerTick();
    view.TimerTick();
    view.SetDelayZoomFilter(false);
    view.SetZoom(250);
    EXPECT_EQ(view.FilterDelayCounter(), 0);
}

TEST_F(ViewFixture, RealTimerSmoothsAfterTheDelay) {
    Open(64, 64, 200, 200);
    view.SetZoomFilter(rfTriangle);
    view.SetZoom(200);
    view.SetZoom(300);
    view.PaintBuffer();
    ASSERT_EQ(view.LastPaintKind(), view::PaintKind::Nearest);
    QTest::qWait(3 * TImageView::kTimerInterval);
    view.PaintBuffer();
    EXPECT_EQ(view.LastPaintKind(), view::PaintKind::Smoothed);
}

TEST_F(ViewFixture, CoordinatesFollowTheFirstVisibleColumn) {
    Open(400, 300);
    view.SetZoom(200);
    view.SetViewXY(0, 0);
    EXPECT_EQ(view.XScr2Bmp(11), 5);
    EXPECT_EQ(view.XScr2Bmp(view.OffsetX()), view.CalcPaintCoef().SX0);
    view.SetViewXY(101, 0);
    EXPECT_EQ(view.XScr2Bmp(0), view.CalcPaintCoef().SX0);
    EXPECT_EQ(view.CalcPaintCoef().SX0, 50);  // RoundEven(50.5)
}

TEST_F(ViewFixture, ZoomRectangles) {
    Open(400, 300);
    struct Case {
        QRect rect;  // bitmap pixels, corners included
        bool zooms;
    } cases[] = {
        {QRect(QPoint(0, 10), QPoint(50, 40)), false},   // starts in column 0
        {QRect(QPoint(10, 0), QPoint(50, 40)), false},   // starts in row 0
        {QRect(QPoint(10, 10), QPoint(10, 40)), false},  // one pixel wide
        {QRect(QPoint(10, 10), QPoint(50, 10)), false},  // one pixel high
        {QRect(QPoint(20, 10), QPoint(59, 39)), true},   // 40 x 30
    };
    for (const Case& c : cases) {
        view.SetZoom(100);
        view.SetViewXY(0, 0);
        changes.clear();
        view.SetSelectionRect(c.rect);
        view.ZoomSelection();
        EXPECT_EQ(view.Zoom() != 100, c.zooms) << c.rect.x() << "," << c.rect.y();
        EXPECT_EQ(view.HasSelection(), !c.zooms);
        view.DeselectRect();
    }
    // 40 x 30 into 200 x 150: 500 %, the rectangle centred.
    EXPECT_EQ(view.Zoom(), 500);
    EXPECT_EQ(view.ViewX(), 100 - (ClientW() - 200) / 2);
    EXPECT_EQ(view.ViewY(), 50 - (ClientH() - 150) / 2);
}

TEST_F(ViewFixture, DraggedRectangleZooms) {
    Open(400, 300);
    ZoomMode();
    view.SetZoomFilter(rfBell);
    Drag(QPoint(20, 10), QPoint(59, 39));  // bitmap (20, 10)-(59, 39) at 100 %
    EXPECT_EQ(view.Zoom(), 500);
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(view.ZoomFilter(), rfBell);  // restored after the press
    // A rectangle from column 0 does nothing and leaves no band behind.
    view.SetZoom(100);
    view.SetViewXY(0, 0);
    Drag(QPoint(0, 10), QPoint(40, 40));
    EXPECT_EQ(view.Zoom(), 100);
    EXPECT_FALSE(view.HasSelection());
}

TEST_F(ViewFixture, RubberBandScrollsPastThePictureEdge) {
    Open(1000, 800);
    ZoomMode();
    const int right = view.OffsetX() + view.ShownWidth();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(100, 50));
    Mouse(QEvent::MouseMove, Qt::LeftButton, QPoint(right + 30, 60));
    EXPECT_EQ(view.ViewX(), 30);
    EXPECT_EQ(view.ViewY(), 0);
    ASSERT_TRUE(view.HasSelection());
    // The rectangle keeps its first corner in the bitmap and ends at the edge.
    EXPECT_EQ(view.SelectionRect(), QRect(QPoint(100, 50), QPoint(right + 30, 60)));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(right + 30, 60));
    EXPECT_DOUBLE_EQ(view.Zoom(), 200 / ((right + 30 - 100 + 1) / 100.0));  // fits the width
    EXPECT_FALSE(view.HasSelection());
}

TEST_F(ViewFixture, BufferRedrawnOnlyWhenMarked) {
    Open(1000, 800);
    view.viewport()->repaint();
    const int n = view.BufferRedrawCount();
    EXPECT_FALSE(view.NeedsRepaint());
    view.viewport()->repaint();
    view.viewport()->repaint(QRect(10, 10, 20, 20));
    EXPECT_EQ(view.BufferRedrawCount(), n);
    view.SetViewXY(5, 5);
    EXPECT_TRUE(view.NeedsRepaint());
    view.viewport()->repaint();
    EXPECT_EQ(view.BufferRedrawCount(), n + 1);
    view.SetViewXY(5, 5);  // unchanged
    view.SetViewXY(-10, -20);  // clamps to the same position as (0, 0)...
    view.viewport()->repaint();
    EXPECT_EQ(view.BufferRedrawCount(), n + 2);
    view.SetViewXY(0, -1);  // ...so this one changes nothing
    EXPECT_FALSE(view.NeedsRepaint());
}

TEST_F(ViewFixture, ScrollModeDragFollowsThePointer) {
    Open(1000, 800);
    view.SetMouseInteract({miScroll});
    view.SetViewXY(100, 100);
    changes.clear();
    Drag(QPoint(100, 100), QPoint(60, 70));
    EXPECT_EQ(view.ViewX(), 140);
    EXPECT_EQ(view.ViewY(), 130);
    EXPECT_FALSE(changes.empty());
    for (int c : changes) EXPECT_EQ(c, 0);
    Drag(QPoint(10, 10), QPoint(500, 500));  // clamped at the top left
    EXPECT_EQ(view.ViewX(), 0);
    EXPECT_EQ(view.ViewY(), 0);
    EXPECT_EQ(view.Zoom(), 100);
    // With zooming added, dragging still scrolls and a click zooms.
    view.SetMouseInteract({miZoom, miScroll});
    Drag(QPoint(100, 100), QPoint(80, 90));
    EXPECT_EQ(view.ViewX(), 20);
    EXPECT_EQ(view.Zoom(), 100);
    Click(Qt::LeftButton, QPoint(50, 50));
    EXPECT_EQ(view.Zoom(), 200);
}

TEST_F(ViewFixture, HostMouseEventsComeFirst) {
    Open(1000, 800);
    ZoomMode();
    view.SetZoomFilter(rfMitchell);
    std::vector<std::string> log;
    view.OnMouseDown = [&](TImageView* v, Qt::MouseButtons, Qt::KeyboardModifiers, int x, int) {
        log.push_back("down filter " + std::to_string(v->ZoomFilter()) + " x " + std::to_string(x));
    };
    view.OnMouseUp = [&](TImageView* v, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {
        log.push_back("up zoom " + std::to_string(int(v->Zoom())) + " filter " +
                      std::to_string(v->ZoomFilter()));
    };
    Click(Qt::LeftButton, QPoint(7, 8));
    EXPECT_EQ(log, (std::vector<std::string>{"down filter 6 x 7", "up zoom 100 filter 0"}));
    EXPECT_EQ(view.Zoom(), 200);
    EXPECT_EQ(view.ZoomFilter(), rfMitchell);
}

TEST_F(ViewFixture, SmallPictureShowsBackgroundAndNoScrollBars) {
    Open(50, 40, 200, 150);
    view.SetBackground(QColor(10, 200, 30));
    view.PaintBuffer();
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    const QImage& b = view.Buffer();
    ASSERT_EQ(b.size(), QSize(200, 150));
    const Rgb p = view.Bitmap().pixel(49, 39);
    EXPECT_EQ(b.pixel(49, 39), qRgb(p.r, p.g, p.b));
    EXPECT_EQ(b.pixel(50, 0), qRgb(10, 200, 30));
    EXPECT_EQ(b.pixel(199, 149), qRgb(10, 200, 30));
    EXPECT_EQ(b.pixel(0, 40), qRgb(10, 200, 30));
}

TEST_F(ViewFixture, ScrollBarsMirrorThePosition) {
    Open(1000, 800);
    QScrollBar* h = view.horizontalScrollBar();
    QScrollBar* v = view.verticalScrollBar();
    ASSERT_TRUE(h->isVisible());
    ASSERT_TRUE(v->isVisible());
    const auto max = view.GetMaxViewXY();
    EXPECT_EQ(max.x, 1000 - ClientW());
    EXPECT_EQ(max.y, 800 - ClientH());
    const double s = double(ClientW() + max.x) / 65536;
    EXPECT_EQ(h->pageStep(), int(ClientW() / s));
    EXPECT_EQ(h->maximum(), 65536 - h->pageStep());

    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.ViewX(), 1);
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.ViewX(), 1 + ClientW());
    EXPECT_EQ(h->value(), int((1 + ClientW()) / s));
    h->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.ViewX(), max.x);
    h->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // stays at the end
    EXPECT_EQ(view.ViewX(), max.x);
    h->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(view.ViewX(), 0);
    h->setSliderPosition(20000);  // thumb tracking
    EXPECT_EQ(view.ViewX(), int(20000 * s));

    view.SetZoom(300);  // a line is one bitmap row
    const int y = view.ViewY();
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.ViewY(), y + 3);
    view.SetViewXY(0, 0);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
}

TEST_F(ViewFixture, UpdateClampsAfterTheBitmapShrinks) {
    Open(1000, 800);
    view.SetViewXY(500, 400);
    changes.clear();
    view.Bitmap() = Bitmap(300, 200, PixelFormat::Bgr24);
    view.Update();
    EXPECT_EQ(view.ViewX(), 300 - ClientW());
    EXPECT_EQ(changes, std::vector<int>{0});
    view.Bitmap() = Bitmap(20, 20, PixelFormat::Bgr24);
    view.Update();
    EXPECT_EQ(view.ViewX(), 0);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
}

TEST_F(ViewFixture, PaintWithoutUpdateAfterTheBitmapShrank) {
    Open(1000, 800);
    view.SetZoom(300);
    view.SetViewXY(2000, 1500);
    view.Bitmap() = Bitmap(40, 30, PixelFormat::Bgr24);  // no Update: painted safely anyway
    view.PaintBuffer();
    EXPECT_EQ(view.Model().BitmapWidth(), 40);
    EXPECT_EQ(view.ViewX(), 0);
    QApplication::processEvents();  // the scroll bars follow
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
}

TEST_F(ViewFixture, PaintLockNestsAndUpdatesAtTheEnd) {
    Open(400, 300);
    view.PaintBuffer();
    view.LockPaint();
    view.LockPaint();
    view.Bitmap() = Bitmap(100, 100, PixelFormat::Bgr24);
    view.UnLockPaint();
    EXPECT_EQ(view.PaintLockCount(), 1);
    EXPECT_EQ(view.Model().BitmapWidth(), 400);
    view.UnLockPaint();
    EXPECT_EQ(view.PaintLockCount(), 0);
    EXPECT_EQ(view.Model().BitmapWidth(), 100);
    EXPECT_TRUE(view.NeedsRepaint());
    view.UnLockPaint();  // unbalanced: ignored
    EXPECT_EQ(view.PaintLockCount(), 0);
}

TEST_F(ViewFixture, FitUsesTheOuterSize) {
    Open(800, 400, 400, 400);
    view.Fit();
    EXPECT_EQ(view.Zoom(), 50);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
}

TEST_F(ViewFixture, DegenerateBitmapsAndZoomsDoNotFail) {
    Open(0, 0);
    ZoomMode();
    view.Fit();
    view.SetZoom(300);
    Click(Qt::LeftButton, QPoint(10, 10));
    Drag(QPoint(10, 10), QPoint(50, 50));
    Wheel(-120);
    view.SetZoomFilter(rfLanczos3);
    view.PaintBuffer();
    EXPECT_EQ(view.LastPaintKind(), view::PaintKind::Background);

    view.Bitmap() = Bitmap(3000, 2000, PixelFormat::Bgr24);
    view.Update();
    view.SetZoom(1e15);
    EXPECT_EQ(view.Zoom(), view::ImageViewModel::kMaxZoom);
    view.SetViewXY(INT_MAX, INT_MAX);
    view.PaintBuffer();
    EXPECT_EQ(view.LastPaintKind(), view::PaintKind::Nearest);
    view.SetZoom(1e-7);
    view.PaintBuffer();
    EXPECT_EQ(view.LastPaintKind(), view::PaintKind::Background);
}

TEST_F(ViewFixture, CursorNumbers) {
    Open(100, 100);
    view::InstallViewCursors();
    view.SetCursor(view::kCursorPan);
    EXPECT_EQ(view.Cursor(), 103);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::OpenHandCursor);
    view.SetCursor(view::kCursorZoomIn);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::BitmapCursor);
    view.SetCursor(12345);
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}
