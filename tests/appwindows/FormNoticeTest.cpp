// The notice window: its text, the skipped codes it lists while shown, and the
// mail link.
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include "AppInfo.h"
#include "FormNotice.h"
#include "ModalDriver.h"
#include "UrlCatcher.h"

namespace tovrin {
namespace {

using test::ModalDriver;
using test::UrlCatcher;

QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    return items;
}

TEST(FormNoticeTest, CaptionAndOuterSize) {
    TFormNotice notice;
    EXPECT_EQ(notice.windowTitle(), "Notification");
    notice.show();
    // 361 x 406, widened only as far as the system font needs to keep every
    // line of the notice on one line.
    EXPECT_EQ(notice.frameGeometry().height(), 406);
    EXPECT_GE(notice.frameGeometry().width(), 361);
    auto* memo = notice.findChild<QTextEdit*>("Memo1");
    ASSERT_TRUE(memo);
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        EXPECT_LE(b.layout()->lineCount(), 1) << b.text().toStdString();
    if (notice.frameGeometry().width() > 361) {
        // No wider than that: the longest line would wrap at one pixel less.
        notice.resize(notice.width() - 24, notice.height());
        QCoreApplication::processEvents();
        int wrapped = 0;
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
            wrapped += b.layout()->lineCount() > 1;
        EXPECT_GT(wrapped, 0);
    }
}

TEST(FormNoticeTest, TextBoxHoldsTheSixLinesCentredOnWhite) {
    TFormNotice notice;
    auto* memo = notice.findChild<QTextEdit*>("Memo1");
    ASSERT_TRUE(memo);
    const QStringList expected = {
        "Some Groupcodes are skipped by this DXF reader code.",
        "The skipped codes are displayed in the listbox below ",
        "so that you know what has been missed out.",
        "",
        "Send us them if it is necessary.",
        "Then we shall include the analysis of these Groupcodes in our program.",
    };
    EXPECT_EQ(memo->toPlainText().split('\n'), expected);
    EXPECT_EQ(memo->document()->blockCount(), 6);
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter)
            << b.text().toStdString();
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(FormNoticeTest, ControlsFromTopToBottom) {
    TFormNotice notice;
    notice.show();
    const char* order[] = {"Memo1", "ListBox1", "Panel1", "OKButton"};
    int previousBottom = -1;
    for (const char* name : order) {
        auto* w = notice.findChild<QWidget*>(name);
        ASSERT_TRUE(w) << name;
        EXPECT_GT(w->geometry().top(), previousBottom) << name;
        previousBottom = w->geometry().bottom();
    }
    EXPECT_EQ(notice.ListBox1(), notice.findChild<QListWidget*>("ListBox1"));
    EXPECT_EQ(notice.findChild<QPushButton*>("OKButton")->text(), "OK");
}

TEST(FormNoticeTest, ShowSkippedListsTheCodesWhileShownAndEmptiesTheListAfter) {
    const struct {
        const char* what;
        std::vector<std::string> codes;
        QStringList shown;
    } cases[] = {
        {"three, in the reader's order",
         {"MTEXT", "DIMENSION", "ATTRIB"},
         {"MTEXT", "DIMENSION", "ATTRIB"}},
        {"one", {"POINT"}, {"POINT"}},
        {"a name spelled in lower case", {"line", "SOLID"}, {"line", "SOLID"}},
        {"UTF-8 and code page bytes",
         {"\xC3\x9C"
          "BER",
          "\xC4"
          "RGER"},
         {"\u00DC"
          "BER",
          "\u00C4"
          "RGER"}},
    };
    // One window for every load, as the main window keeps it.
    TFormNotice notice;
    UrlCatcher urls;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModalDriver modals;
        QStringList seen;
        modals.Expect([&](QWidget* w) {
            EXPECT_EQ(w, &notice);
            EXPECT_TRUE(notice.isModal());
            seen = Items(notice.ListBox1());
            QTest::mouseClick(notice.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
            if (notice.isVisible()) notice.done(-1);  // not closed: fail rather than hang
        });
        notice.ShowSkipped(c.codes);
        EXPECT_EQ(seen, c.shown);
        EXPECT_EQ(modals.Pending(), 0u);
        EXPECT_TRUE(modals.Unexpected.empty());
        EXPECT_FALSE(notice.isVisible());
        EXPECT_EQ(notice.ListBox1()->count(), 0);
    }
    EXPECT_TRUE(urls.Opened.empty());
}

TEST(FormNoticeTest, MailLinkShowsTheSupportAddressAndOpensAMail) {
    TFormNotice notice;
    notice.show();
    auto* caption = notice.findChild<QLabel*>("Label1");
    auto* link = notice.findChild<QLabel*>("Label2");
    ASSERT_TRUE(caption && link);
    EXPECT_EQ(caption->text(), "E-Mail to:");
    EXPECT_TRUE(caption->font().bold());
    EXPECT_EQ(link->text(), app::kSupportEmail);
    EXPECT_TRUE(link->font().bold());
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    auto* strip = notice.findChild<QWidget*>("Panel1");
    EXPECT_TRUE(strip->isAncestorOf(caption) && strip->isAncestorOf(link))
        << "both in the framed strip";

    UrlCatcher urls;
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(urls.Opened.size(), 1u);
    EXPECT_EQ(urls.Opened[0], QUrl(QString("mailto:") + app::kSupportEmail));
}

}  // namespace
}  // namespace tovrin
