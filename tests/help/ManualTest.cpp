// The manual as compiled into the program: every page is well formed, loads in
// the help window's browser with its style sheet, links only to pages and
// anchors that exist, uses nothing from outside, appears in the contents, and
// names the same addresses as the program. The sections that describe features
// of coming updates are listed, so that removing a note is a conscious change.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <map>

#include "AppInfo.h"
#include "ManualContents.h"
#include "XhtmlTree.h"

namespace tovrin::test {
namespace {

using app::ContentsEntry;

constexpr char kPendingNote[] =
    "Arrives in a coming update. Until then, tovrindxf-convert (see The converter) saves and "
    "converts drawings.";

// The sections that describe what is not built yet, as page#id. When a feature
// lands, its note is removed from the manual and its entry from this list.
const QStringList kPendingSections = {};

// The colour manual.css gives h1, to see that the browser applied the sheet.
const QColor kHeadingColour(0x1d, 0x4f, 0x7c);

struct Page {
    QString name;    // "options.html"
    QString markup;  // the file as stored
    XNode root;
    QString parseError;
    QSet<QString> ids;  // id and <a name> values
};

QString ReadResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

const std::map<QString, Page>& Pages() {
    static const std::map<QString, Page> pages = [] {
        std::map<QString, Page> out;
        const QStringList names =
            QDir(QStringLiteral(":/manual")).entryList({QStringLiteral("*.html")}, QDir::Files);
        for (const QString& name : names) {
            Page p;
            p.name = name;
            p.markup = ReadResource(QStringLiteral(":/manual/") + name);
            if (ParseXhtml(p.markup, p.root, p.parseError)) {
                ForEachElement(p.root, [&](const XNode& e) {
                    if (e.attrs.contains(QStringLiteral("id")))
                        p.ids.insert(e.Attr(QStringLiteral("id")));
                    if (e.name == u"a" && e.attrs.contains(QStringLiteral("name")))
                        p.ids.insert(e.Attr(QStringLiteral("name")));
                });
            }
            out.emplace(name, std::move(p));
        }
        return out;
    }();
    return pages;
}

bool IsExternal(const QString& href) {
    return href.startsWith(u"http://") || href.startsWith(u"https://") ||
           href.startsWith(u"mailto:");
}

// All elements of a page with a given name.
std::vector<const XNode*> Elements(const Page& page, const QString& name) {
    std::vector<const XNode*> out;
    ForEachElement(page.root, [&](const XNode& e) {
        if (e.name == name) out.push_back(&e);
    });
    return out;
}

std::string Where(const Page& page, const XNode& e) {
    return (page.name + QStringLiteral(":") + QString::number(e.line)).toStdString();
}

TEST(Manual, HasTheExpectedPages) {
    // A page that is not in the resources would be a broken link everywhere; the
    // contents page is what the help window opens first.
    ASSERT_TRUE(Pages().count(QStringLiteral("index.html")));
    EXPECT_GE(Pages().size(), 10u);
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/manual/manual.css")));
}

TEST(Manual, EveryPageIsWellFormedWithTitleAndStyleSheet) {
    for (const auto& [name, page] : Pages()) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(page.parseError.isEmpty()) << page.parseError.toStdString();
        const auto titles = Elements(page, QStringLiteral("title"));
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_FALSE(titles[0]->Text().isEmpty());
        EXPECT_EQ(Elements(page, QStringLiteral("h1")).size(), 1u);

        bool utf8 = false;
        for (const XNode* meta : Elements(page, QStringLiteral("meta")))
            utf8 |= meta->Attr(QStringLiteral("charset")).toLower() == u"utf-8";
        EXPECT_TRUE(utf8) << "needs <meta charset=\"utf-8\"/> for web browsers";

        // The help window's browser loads a linked sheet only with type="text/css".
        int sheets = 0;
        for (const XNode* link : Elements(page, QStringLiteral("link"))) {
            if (link->Attr(QStringLiteral("rel")) != u"stylesheet") continue;
            ++sheets;
            EXPECT_EQ(link->Attr(QStringLiteral("href")), u"manual.css");
            EXPECT_EQ(link->Attr(QStringLiteral("type")), u"text/css");
        }
        EXPECT_EQ(sheets, 1);
    }
}

TEST(Manual, IdsAreUniqueWithinEachPage) {
    for (const auto& [name, page] : Pages()) {
        QSet<QString> seen;
        ForEachElement(page.root, [&](const XNode& e) {
            const QString id = e.Attr(QStringLiteral("id"));
            if (id.isEmpty()) return;
            EXPECT_FALSE(seen.contains(id)) << Where(page, e) << ": id \"" << id.toStdString()
                                            << "\" used twice";
            seen.insert(id);
        });
    }
}

TEST(Manual, EveryInternalLinkReachesAPageAndAnchor) {
    for (const auto& [name, page] : Pages()) {
        for (const XNode* a : Elements(page, QStringLiteral("a"))) {
            if (!a->attrs.contains(QStringLiteral("href"))) continue;
            const QString href = a->Attr(QStringLiteral("href"));
            if (IsExternal(href)) continue;
            const QUrl url(href);
            ASSERT_TRUE(url.isRelative() && !href.contains(u"..") && !href.startsWith(u'/'))
                << Where(page, *a) << ": " << href.toStdString()
                << " (only links inside the manual, http(s) and mailto)";
            const QString target = url.path().isEmpty() ? name : url.path();
            const auto it = Pages().find(target);
            ASSERT_NE(it, Pages().end()) << Where(page, *a) << ": no page " << target.toStdString();
            if (url.hasFragment()) {
                EXPECT_TRUE(it->second.ids.contains(url.fragment()))
                    << Where(page, *a) << ": no id \"" << url.fragment().toStdString() << "\" in "
                    << target.toStdString();
            }
        }
    }
}

TEST(Manual, EveryPageLinksBackToTheContents) {
    for (const auto& [name, page] : Pages()) {
        if (name == u"index.html") continue;
        bool back = false;
        for (const XNode* a : Elements(page, QStringLiteral("a")))
            back |= a->Attr(QStringLiteral("href")) == u"index.html";
        EXPECT_TRUE(back) << name.toStdString();
    }
}

TEST(Manual, UsesNothingFromOutside) {
    // Pages must work offline: no scripts, no frames, no pictures or sheets from
    // elsewhere, no @import or url() in the style sheet or style attributes.
    for (const auto& [name, page] : Pages()) {
        ForEachElement(page.root, [&](const XNode& e) {
            EXPECT_TRUE(e.name != u"script" && e.name != u"iframe" && e.name != u"object" &&
                        e.name != u"embed")
                << Where(page, e) << ": <" << e.name.toStdString() << ">";
            for (const QString& key : {QStringLiteral("src"), QStringLiteral("data"),
                                      QStringLiteral("background")}) {
                if (!e.attrs.contains(key)) continue;
                const QString value = e.Attr(key);
                EXPECT_TRUE(QUrl(value).isRelative() &&
                            QFile::exists(QStringLiteral(":/manual/") + value))
                    << Where(page, e) << ": " << key.toStdString() << "=" << value.toStdString();
            }
            if (e.name == u"link") {
                EXPECT_TRUE(QUrl(e.Attr(QStringLiteral("href"))).isRelative()) << Where(page, e);
            }
            const QString style = e.name == u"style" ? e.Text() : e.Attr(QStringLiteral("style"));
            EXPECT_FALSE(style.contains(u"@import") || style.contains(u"url("))
                << Where(page, e) << ": " << style.toStdString();
        });
    }
    const QString css = ReadResource(QStringLiteral(":/manual/manual.css"));
    ASSERT_FALSE(css.isEmpty());
    EXPECT_FALSE(css.contains(u"@import"));
    EXPECT_FALSE(css.contains(u"url("));
}

TEST(Manual, EveryPageLoadsInTheHelpBrowser) {
    QTextBrowser browser;
    browser.resize(800, 600);
    for (const auto& [name, page] : Pages()) {
        SCOPED_TRACE(name.toStdString());
        browser.setSource(app::ManualUrl(name));
        ASSERT_EQ(browser.source(), app::ManualUrl(name));
        EXPECT_GT(browser.document()->characterCount(), 200);
        EXPECT_EQ(browser.documentTitle(), Elements(page, QStringLiteral("title"))[0]->Text());

        // The page's heading carries the sheet's colour: the sheet was found and read.
        const QString h1 = Elements(page, QStringLiteral("h1"))[0]->Text();
        bool coloured = false;
        for (QTextBlock b = browser.document()->begin(); b.isValid(); b = b.next())
            if (b.text().simplified() == h1)
                coloured = b.charFormat().foreground().color() == kHeadingColour ||
                           b.begin().fragment().charFormat().foreground().color() == kHeadingColour;
        EXPECT_TRUE(coloured) << "heading \"" << h1.toStdString()
                              << "\" without the sheet's colour";

        // Every id of the page is an anchor the browser can scroll to.
        QSet<QString> anchors;
        for (QTextBlock b = browser.document()->begin(); b.isValid(); b = b.next()) {
            for (auto f = b.begin(); !f.atEnd(); ++f)
                for (const QString& n : f.fragment().charFormat().anchorNames()) anchors.insert(n);
            for (const QString& n : b.charFormat().anchorNames()) anchors.insert(n);
        }
        for (const QString& id : page.ids)
            EXPECT_TRUE(anchors.contains(id))
                << "#" << id.toStdString() << " is no anchor in the browser";
    }
}

TEST(Manual, ContentsListEveryPageOnceWithItsHeading) {
    const QList<ContentsEntry> contents =
        app::ReadContents(ReadResource(QStringLiteral(":/manual/index.html")));
    ASSERT_FALSE(contents.isEmpty());
    QSet<QString> listed;
    for (const ContentsEntry& entry : contents) {
        SCOPED_TRACE(entry.href.toStdString());
        EXPECT_FALSE(entry.href.contains(u'#')) << "a top-level entry names a whole page";
        EXPECT_FALSE(listed.contains(entry.href)) << "listed twice";
        listed.insert(entry.href);
        const auto it = Pages().find(entry.href);
        ASSERT_NE(it, Pages().end());
        EXPECT_EQ(entry.title, Elements(it->second, QStringLiteral("h1"))[0]->Text());
        const QString title = Elements(it->second, QStringLiteral("title"))[0]->Text();
        EXPECT_TRUE(title.startsWith(entry.title)) << title.toStdString();
        for (const ContentsEntry& section : entry.children)
            EXPECT_TRUE(section.href.startsWith(entry.href + u'#'))
                << section.href.toStdString() << " listed under the wrong page";
    }
    for (const auto& [name, page] : Pages()) {
        if (name != u"index.html") {
            EXPECT_TRUE(listed.contains(name))
                << name.toStdString() << " is missing from the contents";
        }
    }
}

TEST(Manual, PendingSectionsAreTheExpectedOnes) {
    QStringList found;
    for (const auto& [name, page] : Pages()) {
        ForEachElement(page.root, [&](const XNode& e) {
            if (!e.HasClass(QStringLiteral("pending"))) return;
            const QString where = name + u'#' + e.Attr(QStringLiteral("id"));
            found << where;
            EXPECT_FALSE(e.Attr(QStringLiteral("id")).isEmpty())
                << Where(page, e) << ": pending without id";
            // The visible note comes first, in the agreed words.
            const XNode* first = e.FirstChildElement();
            ASSERT_NE(first, nullptr) << where.toStdString();
            EXPECT_TRUE(first->name == u"p" && first->HasClass(QStringLiteral("note")))
                << where.toStdString();
            EXPECT_EQ(first->Text(), QString::fromLatin1(kPendingNote)) << where.toStdString();
        });
    }
    found.sort();
    QStringList expected = kPendingSections;
    expected.sort();
    EXPECT_EQ(found, expected) << "pending sections now: " << found.join(u", ").toStdString();
}

TEST(Manual, AddressesAndVersionMatchTheProgram) {
    const QString home = QString::fromUtf8(app::kHomePage);
    const QString mail = QString::fromUtf8(app::kSupportEmail);
    int homeLinks = 0, mailLinks = 0;
    for (const auto& [name, page] : Pages()) {
        for (const XNode* a : Elements(page, QStringLiteral("a"))) {
            const QString href = a->Attr(QStringLiteral("href"));
            if (href.startsWith(u"mailto:")) {
                ++mailLinks;
                EXPECT_EQ(href, QStringLiteral("mailto:") + mail) << Where(page, *a);
                EXPECT_EQ(a->Text(), mail) << Where(page, *a);
            } else if (IsExternal(href)) {
                ++homeLinks;
                EXPECT_EQ(href, home) << Where(page, *a) << ": the manual links only the home page";
                EXPECT_EQ(a->Text(), home) << Where(page, *a);
            }
        }
        // Every mention of the maker's domains is one of the two addresses.
        for (const QString& host : {QUrl(home).host(), mail.section(u'@', 1)}) {
            const QString homeRest = home.mid(home.indexOf(QUrl(home).host()));
            const qsizetype allowed = (homeRest.contains(host) ? page.markup.count(homeRest) : 0) +
                                      (mail.contains(host) ? page.markup.count(mail) : 0);
            EXPECT_EQ(page.markup.count(host), allowed)
                << name.toStdString() << " names an address on " << host.toStdString()
                << " that is not the program's";
        }
    }
    EXPECT_GE(homeLinks, 1);
    EXPECT_GE(mailLinks, 1);

    const auto& index = Pages().at(QStringLiteral("index.html"));
    const QString productAndVersion =
        QString::fromUtf8(app::kProductName) + u' ' + QString::fromUtf8(app::kVersion);
    EXPECT_TRUE(index.root.Text().contains(productAndVersion)) << productAndVersion.toStdString();
}

}  // namespace
}  // namespace tovrin::test
