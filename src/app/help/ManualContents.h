#pragma once
// Where the manual lives in the program's resources, and its table of contents
// as the contents page lists it.

#include <QList>
#include <QString>
#include <QUrl>

namespace tovrin::app {

// The contents page; relative links such as "#notice" are taken against it.
inline constexpr char kManualContentsUrl[] = "qrc:/manual/index.html";

// One entry of the contents page's list: a page or a section of a page.
struct ContentsEntry {
    QString title;
    QString href;  // as written in the page, relative to the manual: "options.html#extents"
    QList<ContentsEntry> children;
};

// The first nested list of class "contents" in `indexHtml`, read as XML
// (the pages are written as well-formed XHTML). Empty when there is no such
// list or the markup is not well formed.
QList<ContentsEntry> ReadContents(const QString& indexHtml);

// `page` ("options.html#extents", "#notice", "") as a URL inside the manual.
QUrl ManualUrl(const QString& page);

// True when `url` names a page of the manual that exists in the resources.
bool IsManualPage(const QUrl& url);

// `url` without its fragment, to compare pages.
QUrl PageOf(const QUrl& url);

}  // namespace tovrin::app
