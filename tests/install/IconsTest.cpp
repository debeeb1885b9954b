// The command images and the program's icon: each loads from the resources,
// scales to any size and density, draws something that shows on light and dark
// themes, and keeps to the set's palette.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

#include "Icons.h"

using tovrin::app::ApplicationIcon;
using tovrin::app::ApplicationIconSizes;
using tovrin::app::CommandIcon;
using tovrin::app::CommandIconNames;

namespace {

// The commands the main window's tool bar and menu show, in their order.
const char* const kCommands[] = {
    "open",        "save",        "print",     "batch",   "zoom-in",       "zoom-out", "zoom-fit",
    "zoom-filter", "scroll-mode", "zoom-mode", "options", "help-contents", "about",    "exit",
};

// Pixels with more than a trace of coverage.
int DrawnPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 32)
                ++count;
    return count;
}

// WCAG 2 relative luminance and contrast ratio.
double Luminance(QRgb rgb) {
    auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pixels of `icon`, laid on `background`, that stand out from it by 3:1 or more
// (the contrast WCAG asks of graphical objects).
int PixelsStandingOut(const QImage& icon, QColor background) {
    QImage composed(icon.size(), QImage::Format_RGB32);
    composed.fill(background);
    QPainter painter(&composed);
    painter.drawImage(0, 0, icon);
    painter.end();
    int count = 0;
    for (int y = 0; y < composed.height(); ++y)
        for (int x = 0; x < composed.width(); ++x)
            if (Contrast(composed.pixel(x, y), background.rgb()) >= 3.0)
                ++count;
    return count;
}

QImage Render(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class CommandIconTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CommandIconTest, LoadsAndScalesToEverySize) {
    const QIcon icon = CommandIcon(QString::fromLatin1(GetParam()));
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 24, 32, 48, 96}) {
        const QImage image = Render(icon, size);
        ASSERT_EQ(image.size(), QSize(size, size)) << "at " << size << " px";
        // A tool-bar picture covers a good part of its square, not a speck.
        EXPECT_GE(DrawnPixels(image), size * size / 5) << "at " << size << " px";
    }
}

TEST_P(CommandIconTest, SharpOnHighDensityScreens) {
    const QIcon icon = CommandIcon(QString::fromLatin1(GetParam()));
    const QPixmap pixmap = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(pixmap.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), 2.0);
    // Drawn at the density, not a 24 px picture blown up: it matches the 48 px one.
    EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32), Render(icon, 48));
}

TEST_P(CommandIconTest, ShowsOnLightAndDarkThemes) {
    // An eighth of the square must stand out: an outline where the fill matches the
    // tool bar, a fill where the outline vanishes into it.
    const QImage image = Render(CommandIcon(QString::fromLatin1(GetParam())), 24);
    const struct {
        const char* theme;
        QColor background;
    } themes[] = {
        {"white", QColor(0xff, 0xff, 0xff)},
        {"light grey", QColor(0xef, 0xf0, 0xf1)},
        {"dark grey", QColor(0x31, 0x36, 0x3b)},
        {"near black", QColor(0x1e, 0x1e, 0x1e)},
    };
    for (const auto& theme : themes)
        EXPECT_GE(PixelsStandingOut(image, theme.background), 24 * 24 / 8)
            << "on a " << theme.theme << " tool bar";
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandIconTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param);
                             return name.replace('-', '_').toStdString();
                         });

TEST(CommandIcons, NamesInToolBarAndMenuOrder) {
    QStringList expected;
    for (const char* name : kCommands)
        expected << QString::fromLatin1(name);
    EXPECT_EQ(CommandIconNames(), expected);
}

TEST(CommandIcons, NoTwoCommandsLookAlike) {
    const QStringList names = CommandIconNames();
    for (int i = 0; i < names.size(); ++i)
        for (int j = i + 1; j < names.size(); ++j)
            EXPECT_NE(Render(CommandIcon(names[i]), 24), Render(CommandIcon(names[j]), 24))
                << names[i].toStdString() << " and " << names[j].toStdString();
}

TEST(CommandIcons, UnknownNamesGiveNullIcons) {
    // Neither other spellings nor the program's own icon are command images.
    for (const char* name : {"", "Open", "open.svg", "zoom", "zoomin", "tovrindxf", "tovrindxf-16",
                             ":/icons/open.svg"})
        EXPECT_TRUE(CommandIcon(QString::fromLatin1(name)).isNull()) << '"' << name << '"';
}

TEST(ApplicationIconTest, DrawnAtEveryThemeSize) {
    const QIcon icon = ApplicationIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> available = icon.availableSizes();
    for (int size : ApplicationIconSizes()) {
        EXPECT_TRUE(available.contains(QSize(size, size))) << size << " px";
        const QImage image = Render(icon, size);
        ASSERT_EQ(image.size(), QSize(size, size)) << size << " px";
        EXPECT_GE(DrawnPixels(image), size * size / 2) << size << " px";
        EXPECT_GE(PixelsStandingOut(image, Qt::white), size * size / 4) << size << " px";
        EXPECT_GE(PixelsStandingOut(image, QColor(0x1e, 0x1e, 0x1e)), size * size / 4)
            << size << " px";
    }
}

TEST(ApplicationIconTest, SameSizesAsTheInstalledTheme) {
    // The window's icon and the desktop's PNGs are prepared at the same sizes.
    QStringList sizes;
    for (int size : ApplicationIconSizes())
        sizes << QString::number(size);
    EXPECT_EQ(sizes.join(','), QStringLiteral(TOVRIN_THEME_ICON_SIZES));
}

TEST(ApplicationIconTest, SmallestSizeHasItsOwnDrawing) {
    // 16 px comes from the simplified drawing, not the detailed one shrunk.
    const QImage detailed = Render(QIcon(QStringLiteral(":/icons/tovrindxf.svg")), 16);
    const QImage simplified = Render(QIcon(QStringLiteral(":/icons/tovrindxf-16.svg")), 16);
    ASSERT_FALSE(detailed.isNull());
    ASSERT_NE(detailed, simplified);
    EXPECT_EQ(Render(ApplicationIcon(), 16), simplified);
    EXPECT_EQ(Render(ApplicationIcon(), 48),
              Render(QIcon(QStringLiteral(":/icons/tovrindxf.svg")), 48));
}

// The pictures in the resources: exactly the commands' and the program's.
QStringList ResourceFiles() {
    QStringList files = QDir(QStringLiteral(":/icons")).entryList(QDir::Files, QDir::Name);
    return files;
}

TEST(IconResources, NothingMissingNothingStray) {
    QStringList expected;
    for (const char* name : kCommands)
        expected << QString::fromLatin1(name) + ".svg";
    expected << "tovrindxf.svg"
             << "tovrindxf-16.svg";
    expected.sort();
    EXPECT_EQ(ResourceFiles(), expected);
}

TEST(IconResources, OneSmallPaletteAndNoText) {
    // Ink, paper, mist, steel, blue, sky, green, amber, sand, red.
    const QSet<QString> palette = {"#2E3A48", "#FFFFFF", "#E6ECF3", "#8797AA", "#3384EA",
                                   "#CFE2FB", "#22A45A", "#F2A922", "#FFD36B", "#E5484D"};
    const QRegularExpression colour(QStringLiteral("#[0-9A-Fa-f]{3,8}\\b"));
    // Text would take whatever font the system has; a linked image may be missing.
    const QRegularExpression unsafe(QStringLiteral("<(text|image|use|style)\\b"));
    for (const QString& file : ResourceFiles()) {
        QFile svg(":/icons/" + file);
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString text = QString::fromUtf8(svg.readAll());
        for (const auto& match : colour.globalMatch(text))
            EXPECT_TRUE(palette.contains(match.captured().toUpper()))
                << file.toStdString() << ": " << match.captured().toStdString();
        EXPECT_FALSE(unsafe.match(text).hasMatch()) << file.toStdString();
        EXPECT_FALSE(text.contains("rgb(")) << file.toStdString();
    }
}

}  // namespace
