// The pictures of the splash window and the about box, and the drawing they are
// painted from.
//
// Set TOVRIN_APPWINDOWS_SNAPSHOTS to a folder to have the pictures and the three
// windows saved there as PNG files for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <string_view>

#include "AboutForm.h"
#include "Drawing.h"
#include "FormNotice.h"
#include "FormSplash.h"
#include "Pictures.h"

namespace tovrin {
namespace {

// Pixels of `image` inside `area` that differ from `other`.
int Differences(const QImage& image, const QImage& other, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) != other.pixel(x, y);
    return n;
}

QImage Backdrop(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    app::PaintBackdrop(p, image.rect());
    return image;
}

// Share of pixels that carry any ink.
double Coverage(const QImage& ink) {
    int n = 0;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x) n += qAlpha(ink.pixel(x, y)) > 0;
    return double(n) / (double(ink.width()) * ink.height());
}

TEST(PicturesTest, DrawingReadsWithEveryEntityUnderstood) {
    const QByteArray text = app::EmblemDrawingText();
    ASSERT_FALSE(text.isEmpty()) << "the drawing is in the resources";
    dxf::Drawing d;
    dxf::LoadDxfText(d, std::string_view(text.constData(), size_t(text.size())), "flange.dxf");
    EXPECT_TRUE(d.SkippedCodes.empty());
    const struct {
        const char* list;
        size_t count;
    } lists[] = {
        {"lines", d.LineList.count()},     {"circles", d.CircleList.count()},
        {"arcs", d.ArcList.count()},       {"texts", d.TextList.count()},
        {"lwpolys", d.LwpolyList.count()}, {"hatches", d.HatchList.count()},
        {"inserts", d.InsertList.count()}, {"blocks", d.BlockList.count()},
    };
    for (const auto& l : lists) EXPECT_GT(l.count, 0u) << l.list;
    EXPECT_EQ(d.InsertList.count(), 6u) << "six bolt holes";
    EXPECT_EQ(d.HatchList.count(), 4u) << "four cut faces";
}

TEST(PicturesTest, InkKeepsHuesAndDropsThePaper) {
    const struct {
        const char* what;
        Rgb paper;
        int alpha;
        int dominant;  // 0 red, 1 green, 2 blue, -1 none (pale)
    } cases[] = {
        {"white paper", {255, 255, 255}, 0, -1}, {"black line", {0, 0, 0}, 255, -1},
        {"red line", {255, 0, 0}, 255, 0},       {"green line", {0, 255, 0}, 255, 1},
        {"blue line", {0, 0, 255}, 255, 2},      {"grey line", {128, 128, 128}, 127, -1},
    };
    Bitmap bitmap(int(std::size(cases)), 1, PixelFormat::Bgr24);
    for (int i = 0; i < bitmap.width(); ++i) bitmap.setPixel(i, 0, cases[i].paper);
    const QImage ink = app::InkFromBitmap(bitmap);
    ASSERT_EQ(ink.size(), QSize(bitmap.width(), 1));
    for (int i = 0; i < bitmap.width(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        const QRgb px = ink.pixel(i, 0);
        EXPECT_EQ(qAlpha(px), c.alpha);
        if (c.alpha == 0) continue;
        const int rgb[3] = {qRed(px), qGreen(px), qBlue(px)};
        const int lo = std::min({rgb[0], rgb[1], rgb[2]});
        EXPECT_GE(lo, 80) << "light enough for the dark ground";
        if (c.dominant >= 0) {
            for (int k = 0; k < 3; ++k) {
                if (k == c.dominant) continue;
                EXPECT_GT(rgb[c.dominant], rgb[k] + 100);
            }
        }
    }
}

TEST(PicturesTest, DrawingFitsEveryBox) {
    const QSize boxes[] = {{140, 232}, {84, 133}, {300, 100}, {40, 40}, {1, 1}};
    for (const QSize box : boxes) {
        SCOPED_TRACE(box.width());
        const QImage ink = app::RenderEmblem(box);
        ASSERT_FALSE(ink.isNull());
        EXPECT_LE(ink.width(), box.width());
        EXPECT_LE(ink.height(), box.height());
        // Proportions kept: one side fills its box.
        EXPECT_TRUE(ink.width() >= box.width() - 1 || ink.height() >= box.height() - 1);
    }
}

TEST(PicturesTest, DrawingIsNeitherBlankNorFlooded) {
    const double coverage = Coverage(app::RenderEmblem({140, 232}));
    EXPECT_GT(coverage, 0.05);
    EXPECT_LT(coverage, 0.6);
}

TEST(PicturesTest, PicturesHaveTheirSizes) {
    EXPECT_EQ(app::SplashPicture().size(), QSize(448, 248));
    EXPECT_EQ(app::AboutPicture().size(), QSize(250, 143));
}

TEST(PicturesTest, PicturesShowTheDrawingAndTheName) {
    const struct {
        const char* what;
        QImage picture;
        QRect drawing;
        QRect name;
    } cases[] = {
        {"splash", app::SplashPicture().toImage(), QRect(6, 8, 140, 232), QRect(160, 20, 280, 100)},
        {"about", app::AboutPicture().toImage(), QRect(4, 5, 84, 133), QRect(100, 20, 145, 70)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage picture = c.picture.convertToFormat(QImage::Format_RGB32);
        const QImage ground = Backdrop(picture.size());
        const int area = c.drawing.width() * c.drawing.height();
        EXPECT_GT(Differences(picture, ground, c.drawing), area / 20) << "the flange is drawn";
        EXPECT_GT(Differences(picture, ground, c.name), 500) << "the name is written";
    }
}

TEST(PicturesTest, SplashKeepsTheVersionStripClear) {
    const QImage picture = app::SplashPicture().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Differences(picture, Backdrop(picture.size()), app::kSplashVersionArea), 0);
}

TEST(PicturesTest, SnapshotsOnRequest) {
    const QByteArray folder = qgetenv("TOVRIN_APPWINDOWS_SNAPSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "TOVRIN_APPWINDOWS_SNAPSHOTS names no folder";
    const QDir dir(QString::fromLocal8Bit(folder));
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    EXPECT_TRUE(app::SplashPicture().save(dir.filePath("splash-picture.png")));
    EXPECT_TRUE(app::AboutPicture().save(dir.filePath("about-picture.png")));
    QImage flange(420, 620, QImage::Format_RGB32);
    QPainter p(&flange);
    app::PaintBackdrop(p, flange.rect());
    p.drawImage(0, 0, app::RenderEmblem(flange.size()));
    p.end();
    EXPECT_TRUE(flange.save(dir.filePath("flange.png")));
    TFormSplash splash(600000);
    splash.show();
    EXPECT_TRUE(splash.grab().save(dir.filePath("splash.png")));
    TAboutForm about;
    about.show();
    EXPECT_TRUE(about.grab().save(dir.filePath("about.png")));
    TFormNotice notice;
    notice.ListBox1()->addItems({"MTEXT", "DIMENSION", "ATTRIB"});
    notice.show();
    EXPECT_TRUE(notice.grab().save(dir.filePath("notice.png")));
}

}  // namespace
}  // namespace tovrin
