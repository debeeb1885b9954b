// Following links to files on this machine: each place the resolver looks,
// the order it looks in, and what it says when the target is not here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LinkBuilder.h"
#include "LinkResolver.h"
#include "TempDir.h"
#include "TestNames.h"
#include "WindowsPath.h"

namespace tovrin::shelllink {
namespace {

namespace fs = std::filesystem;
using test::LinkSpec;

struct ResolveCase {
    const char* what;
    // Files to create under a fresh folder; a trailing "/" makes a folder.
    std::vector<std::string> files;
    std::string link;  // where the link goes, under the same folder
    // "{tmp}" in the local base path, net name and working directory stands for
    // the fresh folder.
    LinkSpec spec;
    std::string found = {};  // the file expected, under the folder; empty for an error
    std::string error = {};  // the expected message after the link's name
};

void Substitute(std::optional<std::string>& s, const std::string& tmp) {
    if (!s) return;
    if (std::size_t at = s->find("{tmp}"); at != std::string::npos) s->replace(at, 5, tmp);
}

class Resolve : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, FindsTheFileOrSaysWhy) {
    const ResolveCase& c = GetParam();
    test::TempDir dir("resolve");
    for (const std::string& f : c.files) {
        fs::path p = dir.path() / f;
        if (f.back() == '/') {
            fs::create_directories(p);
        } else {
            fs::create_directories(p.parent_path());
            std::ofstream(p) << "0\nEOF\n";
        }
    }
    LinkSpec spec = c.spec;
    Substitute(spec.localBasePath, dir.str());
    Substitute(spec.netName, dir.str());
    Substitute(spec.workingDir, dir.str());
    const std::string link = dir / c.link;
    fs::create_directories(fs::path(link).parent_path());
    test::WriteLink(link, spec);

    if (!c.found.empty()) {
        EXPECT_EQ(fs::path(ResolveShellLink(link)), dir.path() / c.found);
        return;
    }
    try {
        std::string found = ResolveShellLink(link);
        FAIL() << "found " << found;
    } catch (const ShellLinkError& e) {
        EXPECT_EQ(std::string(e.what()), "The shortcut " + link + " " + c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, Resolve,
    ::testing::Values(
        ResolveCase{"relative path beside the link",
                    {"a.dxf"},
                    "a.lnk",
                    {.localBasePath = "C:\\x\\a.dxf", .relativePath = ".\\a.dxf"},
                    "a.dxf"},
        ResolveCase{"relative path up and down, names in another case",
                    {"plans/a.dxf"},
                    "links/a.lnk",
                    {.relativePath = "..\\PLANS\\A.DXF"},
                    "plans/a.dxf"},
        ResolveCase{"the exact name wins over one in another case",
                    {"A.dxf", "a.dxf"},
                    "a.lnk",
                    {.relativePath = "a.dxf"},
                    "a.dxf"},
        ResolveCase{"of several names in other cases, the first in byte order",
                    {"a.DXF", "A.dxf"},
                    "x.lnk",
                    {.relativePath = "a.Dxf"},
                    "A.dxf"},
        ResolveCase{"working directory relative to the link, with the target's name",
                    {"drawings/a.dxf"},
                    "a.lnk",
                    {.localBasePath = "C:\\old\\A.dxf", .workingDir = "Drawings"},
                    "drawings/a.dxf"},
        ResolveCase{"working directory that is a path of this machine",
                    {"drawings/a.dxf"},
                    "links/a.lnk",
                    {.localBasePath = "C:\\old\\a.dxf", .workingDir = "{tmp}/drawings"},
                    "drawings/a.dxf"},
        ResolveCase{"the target's file name beside the link, local path",
                    {"a.dxf"},
                    "a.lnk",
                    {.localBasePath = "C:\\plans\\A.DXF"},
                    "a.dxf"},
        ResolveCase{"the target's file name beside the link, network path",
                    {"a.dxf"},
                    "a.lnk",
                    {.netName = "\\\\server\\share", .suffix = "plans\\a.dxf"},
                    "a.dxf"},
        ResolveCase{"the environment target's file name beside the link",
                    {"a.dxf"},
                    "a.lnk",
                    {.environmentTarget = "%USERPROFILE%\\a.dxf"},
                    "a.dxf"},
        ResolveCase{"a local path of this machine, as it stands",
                    {"elsewhere/a.dxf"},
                    "links/a.lnk",
                    {.localBasePath = "{tmp}/elsewhere/a.dxf"},
                    "elsewhere/a.dxf"},
        ResolveCase{"a network path of this machine, as it stands",
                    {"share/a.dxf"},
                    "links/a.lnk",
                    {.netName = "{tmp}/share", .suffix = "a.dxf"},
                    "share/a.dxf"},
        ResolveCase{
            "order: the relative path before the working directory and the name",
            {"a.dxf", "wd/a.dxf", "sub/a.dxf"},
            "a.lnk",
            {.localBasePath = "C:\\sub\\a.dxf", .relativePath = "sub\\a.dxf", .workingDir = "wd"},
            "sub/a.dxf"},
        ResolveCase{"order: the working directory before the name beside the link",
                    {"a.dxf", "wd/a.dxf"},
                    "a.lnk",
                    {.localBasePath = "C:\\x\\a.dxf", .workingDir = "wd"},
                    "wd/a.dxf"},
        ResolveCase{"order: the name beside the link before the path as it stands",
                    {"a.dxf", "elsewhere/a.dxf"},
                    "a.lnk",
                    {.localBasePath = "{tmp}/elsewhere/a.dxf"},
                    "a.dxf"},
        ResolveCase{"a missing relative path falls through to the name beside the link",
                    {"a.dxf"},
                    "a.lnk",
                    {.localBasePath = "C:\\x\\a.dxf", .relativePath = "gone\\a.dxf"},
                    "a.dxf"},
        ResolveCase{"a folder is no target",
                    {"a.dxf/"},
                    "a.lnk",
                    {.localBasePath = "C:\\plans\\a.dxf"},
                    "",
                    "points to C:\\plans\\a.dxf, which is not on this computer."},
        ResolveCase{"a Windows working directory is not looked for here",
                    {"plans/a.dxf"},
                    "a.lnk",
                    {.localBasePath = "C:\\plans\\a.dxf", .workingDir = "C:\\plans"},
                    "",
                    "points to C:\\plans\\a.dxf, which is not on this computer."},
        ResolveCase{"a rooted relative path is not taken from the link's folder",
                    {"x/a.dxf"},
                    "a.lnk",
                    {.relativePath = "\\x\\a.dxf"},
                    "",
                    "points to \\x\\a.dxf, which is not on this computer."},
        ResolveCase{"the network path names the target when there is no local one",
                    {},
                    "a.lnk",
                    {.netName = "\\\\server\\share", .suffix = "a.dxf"},
                    "",
                    "points to \\\\server\\share\\a.dxf, which is not on this computer."},
        ResolveCase{"a link that leads back to itself",
                    {},
                    "a.lnk",
                    {.localBasePath = "C:\\links\\A.LNK"},
                    "",
                    "points to C:\\links\\A.LNK, which is not on this computer."},
        ResolveCase{"a link to a shell place, without a path",
                    {},
                    "a.lnk",
                    {.idList = test::IdItems{{0x1F, 0x50}}, .name = "Control Panel"},
                    "",
                    "does not name a file."}),
    [](const auto& info) { return test::CaseName(info.param.what); });

TEST(ResolveLink, SymbolicLinksAreOrdinaryFilesAndDanglingOnesAreNot) {
    test::TempDir dir("resolve");
    std::ofstream(dir / "a.dxf") << "0\nEOF\n";
    fs::create_symlink(dir / "a.dxf", dir / "b.dxf");
    fs::create_symlink(dir / "gone.dxf", dir / "c.dxf");
    test::WriteLink(dir / "b.lnk", {.relativePath = "b.dxf"});
    test::WriteLink(dir / "c.lnk", {.localBasePath = "C:\\c.dxf", .relativePath = "c.dxf"});
    EXPECT_EQ(ResolveShellLink(dir / "b.lnk"), dir / "b.dxf");
    EXPECT_THROW(ResolveShellLink(dir / "c.lnk"), ShellLinkError);
}

TEST(ResolveLink, AnUnreadableLinkIsNamedInTheMessage) {
    test::TempDir dir("resolve");
    std::ofstream(dir / "bad.lnk") << "not a link";
    try {
        ResolveShellLink(dir / "bad.lnk");
        FAIL();
    } catch (const ShellLinkError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot read the shortcut " + (dir / "bad.lnk"), 0),
                  0u)
            << e.what();
    }
}

TEST(WindowsPathText, RootsComponentsAndFileNames) {
    struct Case {
        const char* path;
        bool rooted;
        std::vector<std::string> parts;
        const char* fileName;
    } cases[] = {
        {"C:\\plans\\a.dxf", true, {"C:", "plans", "a.dxf"}, "a.dxf"},
        {"c:a.dxf", true, {"c:a.dxf"}, "a.dxf"},
        {"C:", true, {"C:"}, ""},
        {"C:\\", true, {"C:"}, ""},
        {"\\\\server\\share\\a.dxf", true, {"server", "share", "a.dxf"}, "a.dxf"},
        {"\\plans\\a.dxf", true, {"plans", "a.dxf"}, "a.dxf"},
        {"/home/u/a.dxf", true, {"home", "u", "a.dxf"}, "a.dxf"},
        {"..\\plans\\\\a.dxf", false, {"..", "plans", "a.dxf"}, "a.dxf"},
        {"plans/", false, {"plans"}, ""},
        {"..", false, {".."}, ""},
        {"1:\\x", false, {"1:", "x"}, "x"},
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsRootedPath(c.path), c.rooted);
        EXPECT_EQ(SplitWindowsPath(c.path), c.parts);
        EXPECT_EQ(WindowsFileName(c.path), c.fileName);
    }
}

}  // namespace
}  // namespace tovrin::shelllink
