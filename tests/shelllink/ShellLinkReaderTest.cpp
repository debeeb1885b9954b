// The reader on links built byte by byte: what it finds in well-formed links of
// every shape, and the message it gives for each way a link can be broken.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "LinkBuilder.h"
#include "ShellLink.h"
#include "TempDir.h"
#include "TestNames.h"

namespace tovrin::shelllink {
namespace {

using test::BuildLink;
using test::LinkSpec;

struct ReadCase {
    const char* what;
    LinkSpec spec;
    // Expected findings.
    std::string localPath = {}, networkPath = {}, deviceName = {}, name = {}, relativePath = {},
                workingDir = {}, arguments = {}, environmentTarget = {};
    bool hasIdList = false, hasLinkInfo = false;
};

class ReadLink : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLink, FindsWhatTheLinkHolds) {
    const ReadCase& c = GetParam();
    ShellLink link = ParseShellLink(BuildLink(c.spec).bytes);
    EXPECT_EQ(link.LocalPath(), c.localPath);
    EXPECT_EQ(link.NetworkPath(), c.networkPath);
    EXPECT_EQ(link.deviceName, c.deviceName);
    EXPECT_EQ(link.name, c.name);
    EXPECT_EQ(link.relativePath, c.relativePath);
    EXPECT_EQ(link.workingDir, c.workingDir);
    EXPECT_EQ(link.arguments, c.arguments);
    EXPECT_EQ(link.environmentTarget, c.environmentTarget);
    EXPECT_EQ(link.hasIdList, c.hasIdList);
    EXPECT_EQ(link.hasLinkInfo, c.hasLinkInfo);
}

const std::vector<std::uint8_t> kDriveItem = {0x2F, 'C', ':', '\\', 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Shapes, ReadLink,
    ::testing::Values(
        ReadCase{"local path, as Explorer writes it",
                 {.idList = test::IdItems{kDriveItem},
                  .localBasePath = "C:\\plans\\a.dxf",
                  .name = "Site plan",
                  .relativePath = "..\\plans\\a.dxf",
                  .workingDir = "C:\\plans"},
                 "C:\\plans\\a.dxf",
                 "",
                 "",
                 "Site plan",
                 "..\\plans\\a.dxf",
                 "C:\\plans",
                 "",
                 "",
                 true,
                 true},
        ReadCase{"local base path and a suffix are joined by one backslash",
                 {.localBasePath = "C:\\plans", .suffix = "a.dxf"},
                 "C:\\plans\\a.dxf",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 false,
                 true},
        ReadCase{"a base path that ends in a backslash gets no second one",
                 {.localBasePath = "C:\\", .suffix = "a.dxf"},
                 "C:\\a.dxf",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 false,
                 true},
        ReadCase{"relative path only", {.relativePath = ".\\a.dxf"}, "", "", "", "", ".\\a.dxf"},
        ReadCase{"working directory and name",
                 {.name = "Plan", .workingDir = "drawings", .arguments = "/p"},
                 "",
                 "",
                 "",
                 "Plan",
                 "",
                 "drawings",
                 "/p"},
        ReadCase{"Unicode strings: accents, CJK, a surrogate pair",
                 {.name = "Pl\u00e4ne \u56f3\u9762 \U0001F4D0",
                  .relativePath = "\u00dcbersicht\\\u56f3.dxf"},
                 "",
                 "",
                 "",
                 "Pl\u00e4ne \u56f3\u9762 \U0001F4D0",
                 "\u00dcbersicht\\\u56f3.dxf"},
        ReadCase{
            "code-page strings are Windows-1252",
            {.unicodeStrings = false, .name = "\x80 Gr\xf6\xdf\x65", .relativePath = "a\x92s.dxf"},
            "",
            "",
            "",
            "\u20ac Gr\u00f6\u00dfe",
            "a\u2019s.dxf"},
        ReadCase{"Unicode base path and suffix win over the code-page ones",
                 {.localBasePath = "C:\\Pl?ne",
                  .localBasePathUnicode = "C:\\Pl\u00e4ne",
                  .suffix = "?.dxf",
                  .suffixUnicode = "\u56f3.dxf"},
                 "C:\\Pl\u00e4ne\\\u56f3.dxf",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 false,
                 true},
        ReadCase{"network share with a mapped drive",
                 {.netName = "\\\\server\\share", .deviceName = "Z:", .suffix = "plans\\a.dxf"},
                 "",
                 "\\\\server\\share\\plans\\a.dxf",
                 "Z:",
                 "",
                 "",
                 "",
                 "",
                 "",
                 false,
                 true},
        ReadCase{"network share with Unicode names",
                 {.netName = "\\\\server\\?",
                  .netNameUnicode = "\\\\server\\\u00e9quipe",
                  .suffix = "a.dxf"},
                 "",
                 "\\\\server\\\u00e9quipe\\a.dxf",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 false,
                 true},
        ReadCase{"local and network paths both",
                 {.localBasePath = "Z:\\", .netName = "\\\\server\\share", .suffix = "a.dxf"},
                 "Z:\\a.dxf",
                 "\\\\server\\share\\a.dxf",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 false,
                 true},
        ReadCase{"an ID list but no link info",
                 {.idList = test::IdItems{kDriveItem, std::vector<std::uint8_t>(40, 0x31)},
                  .relativePath = "a.dxf"},
                 "",
                 "",
                 "",
                 "",
                 "a.dxf",
                 "",
                 "",
                 "",
                 true,
                 false},
        ReadCase{
            "ForceNoLinkInfo: the link info is passed over",
            {.extraFlags = kForceNoLinkInfo, .localBasePath = "C:\\a.dxf", .relativePath = "a.dxf"},
            "",
            "",
            "",
            "",
            "a.dxf",
            "",
            "",
            "",
            false,
            false},
        ReadCase{"environment-variable target",
                 {.environmentTarget = "%USERPROFILE%\\plans\\a.dxf"},
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "%USERPROFILE%\\plans\\a.dxf"},
        ReadCase{"a NUL inside a counted string ends it",
                 {.relativePath = std::string("a.dxf\0/etc/passwd", 17)},
                 "",
                 "",
                 "",
                 "",
                 "a.dxf"},
        ReadCase{
            "zero-sized structures: empty ID list, empty strings, no terminal block",
            {.idList = test::IdItems{}, .name = "", .relativePath = "", .terminalBlock = false},
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            "",
            true,
            false},
        ReadCase{"header only", {}, "", "", "", "", ""}),
    [](const auto& info) { return test::CaseName(info.param.what); });

// A link whose LinkInfo says it holds neither a volume nor a share is valid and
// names no path.
TEST(ReadLinkInfo, WithNeitherPartReadsAsEmpty) {
    auto built = BuildLink({.localBasePath = "C:\\a.dxf"});
    std::vector<std::uint8_t>& b = built.bytes;
    b[0x4C + 8] = 0;  // LinkInfoFlags
    ShellLink link = ParseShellLink(b);
    EXPECT_TRUE(link.hasLinkInfo);
    EXPECT_EQ(link.LocalPath(), "");
    EXPECT_EQ(link.TargetText(), "");
}

TEST(ReadLinkInfo, TargetTextPrefersTheMostSpecificPath) {
    EXPECT_EQ(ParseShellLink(BuildLink({.localBasePath = "C:\\a.dxf",
                                        .netName = "\\\\s\\t",
                                        .relativePath = "b.dxf"})
                                 .bytes)
                  .TargetText(),
              "C:\\a.dxf");
    EXPECT_EQ(
        ParseShellLink(
            BuildLink({.netName = "\\\\s\\t", .suffix = "a.dxf", .relativePath = "b.dxf"}).bytes)
            .TargetText(),
        "\\\\s\\t\\a.dxf");
    EXPECT_EQ(
        ParseShellLink(BuildLink({.relativePath = "b.dxf", .environmentTarget = "%X%\\c"}).bytes)
            .TargetText(),
        "b.dxf");
}

// Broken links: each fails with its own message and the byte of the fault.
struct BrokenCase {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> breakIt;
    const char* message;  // a part of the expected message
    std::size_t offset;
};

class BrokenLink : public ::testing::TestWithParam<BrokenCase> {};

void Put32At(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    test::linkbuilder::Set32(b, at, v);
}

TEST_P(BrokenLink, FailsWithTheFaultAndItsOffset) {
    const BrokenCase& c = GetParam();
    std::vector<std::uint8_t> bytes =
        BuildLink({.localBasePath = "C:\\a.dxf", .netName = "\\\\s\\t", .name = "n"}).bytes;
    c.breakIt(bytes);
    try {
        ParseShellLink(bytes);
        FAIL() << "read a broken link: " << c.what;
    } catch (const ShellLinkError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        EXPECT_EQ(e.offset(), c.offset) << e.what();
        EXPECT_NE(std::string(e.what()).find("at byte " + std::to_string(c.offset)),
                  std::string::npos);
    }
}

// Offsets in the link built above: LinkInfo at 0x4C, its CommonNetworkRelativeLink
// after the VolumeID (17 bytes) and "C:\a.dxf\0" (9 bytes) behind the 28-byte header.
constexpr std::size_t kInfo = 0x4C;
constexpr std::size_t kNet = kInfo + 0x1C + 17 + 9;
// The network link holds "\\s\t" and its NUL; an empty suffix ends the LinkInfo.
constexpr std::size_t kInfoSize = (kNet - kInfo) + 0x14 + 6 + 1;

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenLink,
    ::testing::Values(
        BrokenCase{"empty file", [](auto& b) { b.clear(); }, "ends inside the ShellLinkHeader", 0},
        BrokenCase{"header size", [](auto& b) { b[0] = 0x4D; }, "header size is 77, not 76", 0},
        BrokenCase{"CLSID", [](auto& b) { b[4] = 0x02; }, "class identifier", 4},
        BrokenCase{"cut inside the header", [](auto& b) { b.resize(40); },
                   "ends inside the ShellLinkHeader: 76 bytes are needed, 40 are left", 0},
        BrokenCase{"LinkInfo smaller than its header", [](auto& b) { Put32At(b, kInfo, 0x1B); },
                   "LinkInfo size 27 is smaller", kInfo},
        BrokenCase{"LinkInfo larger than the file", [](auto& b) { Put32At(b, kInfo, 0xFFFFFFFF); },
                   "ends inside the LinkInfo: 4294967295 bytes are needed", kInfo},
        BrokenCase{"LinkInfo header size between the two allowed",
                   [](auto& b) { Put32At(b, kInfo + 4, 0x20); }, "header size 0x20", kInfo + 4},
        BrokenCase{"LinkInfo header size past the LinkInfo",
                   [](auto& b) { Put32At(b, kInfo + 4, 0x1000); }, "header size 0x1000", kInfo + 4},
        BrokenCase{"VolumeID offset into the header", [](auto& b) { Put32At(b, kInfo + 12, 4); },
                   "VolumeID offset 0x4", kInfo + 12},
        BrokenCase{"LocalBasePath offset past the end",
                   [](auto& b) { Put32At(b, kInfo + 16, 0x400); },
                   "LocalBasePath offset 0x400 lies outside", kInfo + 16},
        BrokenCase{"VolumeID size too small", [](auto& b) { Put32At(b, kInfo + 0x1C, 0x10); },
                   "VolumeID size 16", kInfo + 0x1C},
        BrokenCase{"LocalBasePath without its NUL",
                   [](auto& b) {
                       // Every byte from the base path to the LinkInfo's end made non-zero.
                       std::uint32_t size = b[kInfo] | (b[kInfo + 1] << 8);
                       for (std::size_t i = kInfo + 0x1C + 17; i < kInfo + size; ++i) b[i] = 'x';
                   },
                   "LocalBasePath has no terminating NUL inside the LinkInfo", kInfo + 0x1C + 17},
        BrokenCase{"network link too small", [](auto& b) { Put32At(b, kNet, 0x13); },
                   "CommonNetworkRelativeLink size 19", kNet},
        BrokenCase{"network link past the LinkInfo", [](auto& b) { Put32At(b, kNet, 0x1000); },
                   "CommonNetworkRelativeLink size 4096", kNet},
        BrokenCase{"NetName offset into the network link's fields",
                   [](auto& b) { Put32At(b, kNet + 8, 0x10); }, "NetName offset 0x10 lies outside",
                   kNet + 8},
        BrokenCase{"NetName offset that implies Unicode offsets the link has no room for",
                   [](auto& b) { Put32At(b, kNet + 8, 0x44); }, "too small for its Unicode offsets",
                   kNet},
        BrokenCase{"StringData count past the end",
                   [](auto& b) {
                       b[kInfo + kInfoSize] = 0xFF;
                       b[kInfo + kInfoSize + 1] = 0xFF;
                   },
                   "ends inside the NAME_STRING: 131070 bytes are needed", kInfo + kInfoSize + 2},
        BrokenCase{"ID list flag without a list",
                   [](auto& b) {
                       b[0x14] |= 1;
                       b.resize(0x4D);
                   },
                   "ends inside the LinkTargetIDList", 0x4C}),
    [](const auto& info) { return test::CaseName(info.param.what); });

TEST(ReadLinkFile, NamesTheFileInEveryRefusal) {
    test::TempDir dir("shelllink");
    const std::string good = dir / "good.lnk";
    test::WriteLink(good, {.relativePath = "a.dxf"});
    EXPECT_EQ(ReadShellLinkFile(good).relativePath, "a.dxf");

    const std::string big = dir / "big.lnk";
    { std::ofstream(big) << ""; }
    std::filesystem::resize_file(big, kMaxLinkFileBytes + 1);  // sparse
    const std::string fifo = dir / "pipe.lnk";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string text = dir / "text.lnk";
    { std::ofstream(text) << "[InternetShortcut]\nURL=http://example.com/\n"; }

    struct Refusal {
        std::string file;
        const char* reason;
    } refusals[] = {
        {dir / "missing.lnk", "the file does not exist"},
        {dir.str(), "not a regular file"},
        {fifo, "not a regular file"},
        {big, "1048577 bytes long, more than the 1048576 bytes"},
        {text, "not a shell link"},
    };
    for (const Refusal& r : refusals) {
        try {
            ReadShellLinkFile(r.file);
            ADD_FAILURE() << "read " << r.file;
        } catch (const ShellLinkError& e) {
            std::string message = e.what();
            EXPECT_EQ(message.rfind("Cannot read the shortcut " + r.file + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(r.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace tovrin::shelllink
