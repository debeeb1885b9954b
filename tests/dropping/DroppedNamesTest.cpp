// Which names a drop carries and which of them are links to follow.

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

#include "DroppedNames.h"

namespace tovrin {
namespace {

TEST(DroppedNames, OnlyLocalFilesInTheOrderDropped) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/d/b.dxf"), QUrl("https://example.com/a.dxf"),
                  QUrl::fromLocalFile("/d/a.dxf"), QUrl("ftp://host/c.dxf"),
                  QUrl::fromLocalFile("/d/plan 1 \u00e4.dxf")});
    EXPECT_EQ(DroppedLocalFiles(&data),
              QStringList({"/d/b.dxf", "/d/a.dxf", QString::fromUtf8("/d/plan 1 \u00e4.dxf")}));

    QMimeData text;
    text.setText("/d/a.dxf");
    EXPECT_TRUE(DroppedLocalFiles(&text).isEmpty());
    EXPECT_TRUE(DroppedLocalFiles(nullptr).isEmpty());
}

TEST(DroppedNames, OnlyTheExactExtensionMakesALink) {
    struct Case {
        const char* name;
        bool link;
    } cases[] = {
        {"/d/plan.lnk", true},        {"/d/plan.LNK", false},     {"/d/plan.Lnk", false},
        {"/d/plan.dxf.lnk", true},    {"/d/plan.lnk.dxf", false}, {"/d/.lnk", true},
        {"/d/links.lnk/plan", false}, {"/d/planlnk", false},      {"/d/plan.lnk ", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsShellLinkName(c.name), c.link) << c.name;
}

}  // namespace
}  // namespace tovrin
