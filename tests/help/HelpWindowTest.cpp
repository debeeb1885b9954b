// The help window: it opens at the requested page and anchor, its contents tree
// follows the page and leads to it, Back and Forward retrace the pages, links
// outside the manual leave the window for the desktop, and the program has one
// window that does not keep it running.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <memory>

#include "AppInfo.h"
#include "HelpWindow.h"
#include "ManualContents.h"

namespace tovrin::test {
namespace {

using app::ManualUrl;
using app::THelpWindow;

QUrl Manual(const char* page) { return ManualUrl(QString::fromLatin1(page)); }

// Top of the block that carries `anchor` in the document's layout, or -1.
qreal AnchorTop(QTextBrowser* browser, const QString& anchor) {
    QTextDocument* doc = browser->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        bool here = b.charFormat().anchorNames().contains(anchor);
        for (auto f = b.begin(); !f.atEnd() && !here; ++f)
            here = f.fragment().charFormat().anchorNames().contains(anchor);
        if (here) return doc->documentLayout()->blockBoundingRect(b).top();
    }
    return -1;
}

QTreeWidgetItem* ItemFor(QTreeWidget* tree, const QUrl& url) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toUrl() == url) return *it;
    return nullptr;
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<THelpWindow>();
        window->resize(900, 500);  // short, so that pages scroll
        window->SetExternalOpener([this](const QUrl& url) { opened.push_back(url); });
    }
    std::unique_ptr<THelpWindow> window;
    std::vector<QUrl> opened;
};

TEST_F(HelpWindowTest, ShowContentsShowsTheContentsFromTheTop) {
    window->ShowTopic(QStringLiteral("index.html#contents"));
    ASSERT_GT(window->Browser()->verticalScrollBar()->value(), 0);
    window->ShowContents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentUrl(), Manual("index.html"));
    EXPECT_EQ(window->Browser()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(window->windowTitle().startsWith(QString::fromUtf8(app::kProductName)));
}

struct TopicCase {
    const char* request;
    const char* shown;   // page and fragment shown
    const char* anchor;  // must be in view; "" for the top of the page
};

class ShowTopicTest : public HelpWindowTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(ShowTopicTest, ShowsThePageAtTheAnchor) {
    const TopicCase& c = GetParam();
    window->ShowTopic(QString::fromLatin1(c.request));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentUrl(), Manual(c.shown));
    QScrollBar* bar = window->Browser()->verticalScrollBar();
    if (*c.anchor == 0) {
        EXPECT_EQ(bar->value(), 0);
        return;
    }
    const qreal top = AnchorTop(window->Browser(), QString::fromLatin1(c.anchor));
    ASSERT_GE(top, 0) << "no anchor " << c.anchor;
    // The anchor is in view, at the top unless the page ends first.
    EXPECT_GT(bar->value(), 0);
    EXPECT_LE(bar->value(), top + 1);
    EXPECT_LT(top, bar->value() + window->Browser()->viewport()->height());
}

INSTANTIATE_TEST_SUITE_P(
    Topics, ShowTopicTest,
    ::testing::Values(
        TopicCase{"options.html#extents", "options.html#extents", "extents"},
        TopicCase{"options.html", "options.html", ""},
        TopicCase{"getting-started.html#notice", "getting-started.html#notice", "notice"},
        TopicCase{"saving.html#save-dialog", "saving.html#save-dialog", "save-dialog"},
        TopicCase{"#contents", "index.html#contents", "contents"},
        TopicCase{"no-such-page.html", "index.html", ""},
        TopicCase{"https://example.org/", "index.html", ""}));

TEST_F(HelpWindowTest, ShowingTheSameTopicAgainScrollsBackToIt) {
    window->ShowTopic(QStringLiteral("navigation.html#filters"));
    QScrollBar* bar = window->Browser()->verticalScrollBar();
    const int atFilters = bar->value();
    bar->setValue(0);
    window->ShowTopic(QStringLiteral("navigation.html#filters"));
    EXPECT_EQ(bar->value(), atFilters);
}

TEST_F(HelpWindowTest, ContentsTreeHoldsTheContentsPage) {
    QFile index(QStringLiteral(":/manual/index.html"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const auto contents = app::ReadContents(QString::fromUtf8(index.readAll()));
    QTreeWidget* tree = window->ContentsTree();
    ASSERT_EQ(tree->topLevelItemCount(), contents.size());
    for (int i = 0; i < contents.size(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        EXPECT_EQ(item->text(0), contents[i].title);
        EXPECT_EQ(item->data(0, Qt::UserRole).toUrl(), ManualUrl(contents[i].href));
        EXPECT_EQ(item->childCount(), contents[i].children.size());
    }
}

TEST_F(HelpWindowTest, ChoosingAnEntryShowsItsPlace) {
    window->ShowContents();
    QTreeWidget* tree = window->ContentsTree();
    QTreeWidgetItem* extents = ItemFor(tree, Manual("options.html#extents"));
    ASSERT_NE(extents, nullptr);
    tree->setCurrentItem(extents);
    EXPECT_EQ(window->CurrentUrl(), Manual("options.html#extents"));

    // A click on the entry already chosen goes back to it after scrolling away.
    window->Browser()->verticalScrollBar()->setValue(0);
    emit tree->itemClicked(extents, 0);
    EXPECT_GT(window->Browser()->verticalScrollBar()->value(), 0);
}

TEST_F(HelpWindowTest, TreeFollowsThePageShown) {
    QTreeWidget* tree = window->ContentsTree();
    window->ShowTopic(QStringLiteral("options.html#size"));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toUrl(), Manual("options.html#size"));
    // An anchor the contents do not list marks its page.
    window->ShowTopic(QStringLiteral("options.html#top"));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toUrl(), Manual("options.html"));
    // Marking the entry does not navigate: the page stays at the anchor asked for.
    EXPECT_EQ(window->CurrentUrl(), Manual("options.html#top"));
}

TEST_F(HelpWindowTest, BackAndForwardRetraceThePages) {
    EXPECT_FALSE(window->BackAction()->isEnabled());
    EXPECT_FALSE(window->ForwardAction()->isEnabled());
    window->ShowTopic(QStringLiteral("options.html"));
    window->ShowTopic(QStringLiteral("batch.html#adding"));
    EXPECT_TRUE(window->BackAction()->isEnabled());

    window->BackAction()->trigger();
    EXPECT_EQ(window->CurrentUrl(), Manual("options.html"));
    EXPECT_TRUE(window->ForwardAction()->isEnabled());
    window->BackAction()->trigger();
    EXPECT_EQ(window->CurrentUrl(), Manual("index.html"));
    EXPECT_FALSE(window->BackAction()->isEnabled());
    window->ForwardAction()->trigger();
    window->ForwardAction()->trigger();
    EXPECT_EQ(window->CurrentUrl(), Manual("batch.html#adding"));
    EXPECT_FALSE(window->ForwardAction()->isEnabled());

    window->ContentsAction()->trigger();
    EXPECT_EQ(window->CurrentUrl(), Manual("index.html"));
}

TEST_F(HelpWindowTest, CommandsHaveTheStandardKeys) {
    EXPECT_EQ(window->BackAction()->shortcut(), QKeySequence(QKeySequence::Back));
    EXPECT_EQ(window->ForwardAction()->shortcut(), QKeySequence(QKeySequence::Forward));
    EXPECT_EQ(window->ContentsAction()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Home));
}

struct LinkCase {
    const char* from;      // page shown when the link is clicked
    const char* link;      // as written in the page
    const char* expected;  // manual page shown, or the external target
    bool external;
};

class LinkTest : public HelpWindowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTest, LinksGoToTheirPlace) {
    const LinkCase& c = GetParam();
    window->ShowTopic(QString::fromLatin1(c.from));
    emit window->Browser()->anchorClicked(QUrl(QString::fromLatin1(c.link)));
    if (c.external) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], QUrl(QString::fromLatin1(c.expected)));
        EXPECT_EQ(window->CurrentUrl(), Manual(c.from));
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(window->CurrentUrl(), Manual(c.expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(
        LinkCase{"about.html", "mailto:help@example.org", "mailto:help@example.org", true},
        LinkCase{"about.html", "https://example.org/page", "https://example.org/page", true},
        LinkCase{"index.html", "options.html#font", "options.html#font", false},
        LinkCase{"getting-started.html", "#notice", "getting-started.html#notice", false},
        LinkCase{"saving.html", "converter.html", "converter.html", false}));

TEST(HelpWindowInstance, IsOneTopLevelWindowThatDoesNotKeepTheProgramRunning) {
    THelpWindow& first = app::HelpWindow();
    EXPECT_EQ(&first, &app::HelpWindow());
    EXPECT_EQ(first.parentWidget(), nullptr);
    EXPECT_TRUE(first.isWindow());
    EXPECT_FALSE(first.testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(first.isVisible());  // created hidden; Help -> Contents shows it
    EXPECT_EQ(first.CurrentUrl(), Manual("index.html"));
}

}  // namespace
}  // namespace tovrin::test
