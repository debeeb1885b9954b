// The published sample link, read, cut and followed.

#include <gtest/gtest.h>

#include <fstream>

#include "LinkBuilder.h"
#include "LinkResolver.h"
#include "PublishedSample.h"
#include "ShellLink.h"
#include "TempDir.h"

namespace tovrin::shelllink {
namespace {

using test::kPublishedSample;
using test::kPublishedSampleStringDataEnd;

TEST(PublishedSample, ReadsAsTheDocumentExplainsIt) {
    ShellLink link = ParseShellLink(kPublishedSample);
    EXPECT_EQ(link.linkFlags, 0x0008009Bu);
    EXPECT_EQ(link.fileAttributes, 0x20u);  // FILE_ATTRIBUTE_ARCHIVE
    EXPECT_TRUE(link.hasIdList);
    EXPECT_EQ(link.idListBytes, 0xBDu);
    EXPECT_TRUE(link.hasLinkInfo);
    EXPECT_EQ(link.localBasePath, "C:\\test\\a.txt");
    EXPECT_EQ(link.commonPathSuffix, "");
    EXPECT_EQ(link.LocalPath(), "C:\\test\\a.txt");
    EXPECT_EQ(link.NetworkPath(), "");
    EXPECT_EQ(link.relativePath, ".\\a.txt");
    EXPECT_EQ(link.workingDir, "C:\\test");
    EXPECT_EQ(link.name, "");
}

TEST(PublishedSample, EveryPrefixShortOfTheStringDataFails) {
    for (std::size_t n = 0; n < kPublishedSample.size(); ++n) {
        SCOPED_TRACE(n);
        if (n < kPublishedSampleStringDataEnd) {
            EXPECT_THROW(ParseShellLink(std::span(kPublishedSample).first(n)), ShellLinkError);
        } else {
            EXPECT_EQ(ParseShellLink(std::span(kPublishedSample).first(n)).relativePath,
                      ".\\a.txt");
        }
    }
}

TEST(PublishedSample, FollowsItsRelativePathBesideTheLink) {
    test::TempDir dir("sample");
    test::WriteBytes(dir / "a.lnk", kPublishedSample);
    std::ofstream(dir / "a.txt") << "text";
    EXPECT_EQ(ResolveShellLink(dir / "a.lnk"), dir / "a.txt");
}

}  // namespace
}  // namespace tovrin::shelllink
