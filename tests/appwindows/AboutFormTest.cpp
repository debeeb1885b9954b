// The about box: caption, size and title bar, its rows, its two links and the
// ways it closes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "AboutForm.h"
#include "AppInfo.h"
#include "Links.h"
#include "ModalDriver.h"
#include "UrlCatcher.h"

namespace tovrin {
namespace {

using test::ModalDriver;
using test::UrlCatcher;

TEST(AboutFormTest, CaptionAndFixedSize) {
    TAboutForm about;
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.minimumSize(), QSize(267, 352));
    EXPECT_EQ(about.maximumSize(), QSize(267, 352));
    about.show();
    EXPECT_EQ(about.size(), QSize(267, 352));
}

TEST(AboutFormTest, TitleBarHasTheCaptionAndNoButtons) {
    TAboutForm about;
    const Qt::WindowFlags flags = about.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Without this hint the window manager decides the buttons itself.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    const struct {
        Qt::WindowType hint;
        const char* name;
    } absent[] = {
        {Qt::WindowCloseButtonHint, "close button"},
        {Qt::WindowMinimizeButtonHint, "minimise button"},
        {Qt::WindowMaximizeButtonHint, "maximise button"},
        {Qt::WindowContextHelpButtonHint, "help button"},
        {Qt::WindowSystemMenuHint, "window menu"},
    };
    for (const auto& a : absent) EXPECT_FALSE(flags.testFlag(a.hint)) << a.name;
}

TEST(AboutFormTest, PanelHoldsThePicture) {
    TAboutForm about;
    auto* panel = about.findChild<QWidget*>("Panel1");
    auto* image = about.findChild<QLabel*>("Image1");
    ASSERT_TRUE(panel && image);
    about.show();
    EXPECT_EQ(panel->size(), QSize(260, 153));
    EXPECT_EQ(image->parentWidget(), panel);
    EXPECT_EQ(image->size(), QSize(250, 143));
    EXPECT_EQ(image->pixmap().size(), QSize(250, 143));
    EXPECT_TRUE(panel->rect().contains(image->geometry()));
    EXPECT_LT(panel->geometry().bottom(), about.findChild<QLabel*>("Label1")->geometry().top())
        << "the panel is at the top";
}

TEST(AboutFormTest, RowsShowCaptionsAndBoldValues) {
    TAboutForm about;
    about.show();
    const struct {
        const char* caption;
        const char* captionText;
        const char* value;
        const char* valueText;  // null: a link, checked below
    } rows[] = {
        {"Label1", "Product Name :", "Label2", "Tovrin DXF manager"},
        {"Label3", "Version :", "Label4", "1.6"},
        {"Label6", "HomePage :", "Label7", nullptr},
        {"Label8", "Support :", "Label9", nullptr},
    };
    const auto inBox = [&](const QWidget* w) {
        return QRect(w->mapTo(&about, QPoint(0, 0)), w->size());
    };
    int previousBottom = -1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.captionText);
        auto* caption = about.findChild<QLabel*>(row.caption);
        auto* value = about.findChild<QLabel*>(row.value);
        ASSERT_TRUE(caption && value);
        EXPECT_EQ(caption->text(), row.captionText);
        EXPECT_FALSE(caption->font().bold());
        if (row.valueText) {
            EXPECT_EQ(value->text(), row.valueText);
        }
        EXPECT_TRUE(value->font().bold());
        // The value follows its caption: to its right on the same line, or on
        // the line below; the rows run from top to bottom.
        const QRect c = inBox(caption), v = inBox(value);
        const bool beside = v.left() > c.right() && std::abs(v.center().y() - c.center().y()) <= 2;
        const bool below = v.top() > c.bottom() && v.top() - c.bottom() < 12;
        EXPECT_TRUE(beside || below);
        EXPECT_GT(c.top(), previousBottom);
        previousBottom = v.bottom();
        EXPECT_TRUE(about.rect().contains(v));
        EXPECT_GE(value->width(), value->sizeHint().width()) << "the value is shown whole";
    }
}

TEST(AboutFormTest, LinksLookLikeLinks) {
    TAboutForm about;
    const struct {
        const char* name;
        const char* text;
    } links[] = {
        {"Label7", "tovrin.example/dxf-manager"},  // the home page without "https://"
        {"Label9", app::kSupportEmail},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        auto* label = about.findChild<QLabel*>(link.name);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), link.text);
        EXPECT_TRUE(label->font().bold());
        EXPECT_TRUE(label->font().underline());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST(AboutFormTest, ClickingALinkOpensItsTarget) {
    const struct {
        const char* label;
        QUrl target;
    } cases[] = {
        {"Label7", QUrl(app::kHomePage)},
        {"Label9", QUrl(QString("mailto:") + app::kSupportEmail)},
    };
    TAboutForm about;
    about.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UrlCatcher urls;
        auto* label = about.findChild<QLabel*>(c.label);
        ASSERT_TRUE(label);
        QTest::mouseClick(label, Qt::RightButton);
        EXPECT_TRUE(urls.Opened.empty()) << "only the left button follows a link";
        QTest::mouseClick(label, Qt::LeftButton);
        ASSERT_EQ(urls.Opened.size(), 1u);
        EXPECT_EQ(urls.Opened[0], c.target);
    }
}

TEST(AboutFormTest, AddressesShowWithoutTheirWebScheme) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://tovrin.example/dxf-manager", "tovrin.example/dxf-manager"},
        {"http://www.tovrin.example/", "www.tovrin.example"},
        {"HTTPS://Tovrin.example/Dxf", "tovrin.example/Dxf"},
        {"mailto:support@tovrin.example", "mailto:support@tovrin.example"},
        {"ftp://tovrin.example/pub", "ftp://tovrin.example/pub"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::AddressText(QUrl(c.url)).toStdString(), c.shown) << c.url;
}

TEST(AboutFormTest, ClickHandlersOpenTheTargets) {
    TAboutForm about;
    UrlCatcher urls;
    about.Label7Click();
    about.Label9Click();
    ASSERT_EQ(urls.Opened.size(), 2u);
    EXPECT_EQ(urls.Opened[0].toString(), QString(app::kHomePage));
    EXPECT_EQ(urls.Opened[1].toString(), QString("mailto:") + app::kSupportEmail);
}

TEST(AboutFormTest, OkIsTheDefaultButton) {
    TAboutForm about;
    auto* ok = about.findChild<QPushButton*>("OKButton");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    about.show();
    EXPECT_NEAR(ok->geometry().center().x(), about.width() / 2, 2) << "bottom centre";
    EXPECT_GT(ok->geometry().top(), about.findChild<QLabel*>("Label9")->geometry().bottom());
}

TEST(AboutFormTest, ClosesWithOkFromOkOrEnter) {
    const struct {
        const char* how;
        std::function<void(QDialog*)> act;
    } cases[] = {
        {"OK clicked",
         [](QDialog* d) {
             QTest::mouseClick(d->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
         }},
        {"Return", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Return); }},
        {"Enter", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Enter); }},
    };
    // One box for every showing, as the main window keeps it.
    TAboutForm about;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ModalDriver modals;
        modals.Expect([&](QWidget* w) {
            EXPECT_EQ(w, &about);
            c.act(&about);
            if (about.isVisible()) about.done(-1);  // not closed: fail rather than hang
        });
        EXPECT_EQ(about.exec(), QDialog::Accepted);
        EXPECT_FALSE(about.isVisible());
        EXPECT_EQ(modals.Pending(), 0u);
        EXPECT_TRUE(modals.Unexpected.empty());
    }
}

}  // namespace
}  // namespace tovrin
