// The splash window: its display time, its close query, its layout and what it
// paints.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "BevelPanel.h"
#include "FormSplash.h"
#include "Pictures.h"

namespace tovrin {
namespace {

// Long enough never to tick while a test looks at the window.
constexpr int kNeverTicks = 600000;
// Short enough to keep the tests quick.
constexpr int kShortMs = 20;

TEST(FormSplashTest, ShowsForThreeSecondsByDefault) {
    TFormSplash splash;
    EXPECT_EQ(splash.Timer1()->interval(), 3000);
    // Never early: a coarse timer may fire 5 % before its interval.
    EXPECT_EQ(splash.Timer1()->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(splash.Timer1()->isActive()) << "the timer runs from the window's creation";
    EXPECT_FALSE(splash.FormCloseQuery());
}

TEST(FormSplashTest, RefusesToCloseBeforeItsTimerTicks) {
    TFormSplash splash(kNeverTicks);
    splash.show();
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(splash.close());
        EXPECT_TRUE(splash.isVisible());
    }
    EXPECT_FALSE(splash.FormCloseQuery());
    EXPECT_TRUE(splash.Timer1()->isActive()) << "a refused close leaves the timer running";
}

TEST(FormSplashTest, AgreesToCloseOnceItsTimerHasTicked) {
    TFormSplash splash(kShortMs);
    QSignalSpy ticks(splash.Timer1(), &QTimer::timeout);
    EXPECT_FALSE(splash.FormCloseQuery());  // before the event loop has run at all
    splash.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.FormCloseQuery(); }, 5000));
    EXPECT_FALSE(splash.Timer1()->isActive()) << "the timer disables itself at its first tick";
    // A few more intervals bring no second tick.
    QTest::qWait(5 * kShortMs);
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_TRUE(splash.FormCloseQuery());
    EXPECT_TRUE(splash.close());
    EXPECT_FALSE(splash.isVisible());
}

TEST(FormSplashTest, TickStopsTheTimerForGood) {
    TFormSplash splash(kNeverTicks);
    splash.Timer1Timer();
    EXPECT_FALSE(splash.Timer1()->isActive());
    EXPECT_TRUE(splash.FormCloseQuery());
}

TEST(FormSplashTest, IsABorderlessWindowOfFixedSize) {
    TFormSplash splash(kNeverTicks);
    EXPECT_TRUE(splash.isWindow());
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.minimumSize(), QSize(456, 256));
    EXPECT_EQ(splash.maximumSize(), QSize(456, 256));
}

TEST(FormSplashTest, PanelFillsTheWindowAndPictureFillsThePanel) {
    TFormSplash splash(kNeverTicks);
    auto* panel = dynamic_cast<app::BevelPanel*>(splash.findChild<QWidget*>("Panel1"));
    auto* image = splash.findChild<QLabel*>("Image1");
    ASSERT_TRUE(panel && image);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 456, 256));
    EXPECT_EQ(panel->bevelWidth(), 2);
    EXPECT_EQ(panel->fillColor(), splash.palette().color(QPalette::HighlightedText));
    EXPECT_EQ(QRect(image->mapTo(&splash, QPoint(0, 0)), image->size()), QRect(4, 4, 448, 248));
    EXPECT_EQ(image->pixmap().size(), QSize(448, 248));
}

TEST(FormSplashTest, VersionLabelLiesOverThePicture) {
    TFormSplash splash(kNeverTicks);
    auto* label = splash.findChild<QLabel*>("Label1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Version  1.6");
    EXPECT_EQ(label->mapTo(&splash, QPoint(0, 0)), QPoint(158, 228));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_FALSE(label->autoFillBackground()) << "the picture shows through the label";
    EXPECT_EQ(splash.childAt(QPoint(160, 234)), label) << "the label is above the picture";
}

TEST(FormSplashTest, PaintsThePictureAndTheVersionAtOnce) {
    TFormSplash splash(kNeverTicks);
    splash.show();
    splash.repaint();
    const QImage shown = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = app::SplashPicture().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(456, 256));

    const QRect label(158, 228, 120, 16);
    int differentOutsideLabel = 0, textPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint at(x + 4, y + 4);
            const bool same = shown.pixel(at) == picture.pixel(x, y);
            if (label.contains(at)) {
                textPixels += same ? 0 : 1;
            } else {
                differentOutsideLabel += same ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(differentOutsideLabel, 0) << "the picture is shown as it is";
    EXPECT_GT(textPixels, 40) << "the version is painted over the picture";
}

}  // namespace
}  // namespace tovrin
