// Hostile links: every prefix of a valid link, every length and offset field
// set to values that point nowhere, and seeded random corruption replayed as an
// ordinary test. Each read either succeeds or fails with a ShellLinkError that
// gives a message and a byte; nothing else may come out (run under the
// sanitizer build, an out-of-bounds read fails the test too).

#include <gtest/gtest.h>

#include <random>

#include "LinkBuilder.h"
#include "LinkResolver.h"
#include "PublishedSample.h"
#include "ShellLink.h"
#include "TempDir.h"

namespace tovrin::shelllink {
namespace {

using test::BuildLink;
using test::BuiltLink;
using test::LinkSpec;

const std::vector<std::uint8_t> kItem = {0x1F, 0x50, 0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A};

// Every structure the reader knows, in both string forms.
std::vector<LinkSpec> RichLinks() {
    LinkSpec unicode{.idList = test::IdItems{kItem, kItem},
                     .localBasePath = "C:\\plans",
                     .localBasePathUnicode = "C:\\Pl\u00e4ne",
                     .netName = "\\\\server\\share",
                     .netNameUnicode = "\\\\server\\\u00e9quipe",
                     .deviceName = "Z:",
                     .suffix = "a.dxf",
                     .suffixUnicode = "\u56f3.dxf",
                     .name = "Plan",
                     .relativePath = "..\\plans\\a.dxf",
                     .workingDir = "C:\\plans",
                     .arguments = "/open",
                     .iconLocation = "%SystemRoot%\\icon.ico",
                     .environmentTarget = "%USERPROFILE%\\a.dxf"};
    LinkSpec ansi{.unicodeStrings = false,
                  .localBasePath = "C:\\plans\\a.dxf",
                  .netName = "\\\\server\\share",
                  .name = "Gr\xf6\xdf\x65",
                  .relativePath = ".\\a.dxf",
                  .workingDir = "C:\\plans"};
    return {unicode, ansi};
}

// Reads, and on success checks that no string carries a NUL. Returns the
// failure message, or "" for a successful read.
std::string ReadOrMessage(std::span<const std::uint8_t> bytes, ShellLink* out = nullptr) {
    try {
        ShellLink link = ParseShellLink(bytes);
        for (const std::string* s :
             {&link.localBasePath, &link.commonPathSuffix, &link.netName, &link.deviceName,
              &link.name, &link.relativePath, &link.workingDir, &link.arguments, &link.iconLocation,
              &link.environmentTarget}) {
            EXPECT_EQ(s->find('\0'), std::string::npos);
        }
        if (out) *out = link;
        return {};
    } catch (const ShellLinkError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find("(at byte "), std::string::npos) << message;
        EXPECT_LE(e.offset(), bytes.size()) << message;
        return message.empty() ? "(empty message)" : message;
    }
}

TEST(CorruptLink, EveryPrefixFailsUntilTheStringsAreWhole) {
    for (const LinkSpec& spec : RichLinks()) {
        BuiltLink built = BuildLink(spec);
        ShellLink whole = ParseShellLink(built.bytes);
        for (std::size_t n = 0; n < built.bytes.size(); ++n) {
            SCOPED_TRACE("prefix of " + std::to_string(n) + " bytes");
            ShellLink cut;
            std::string message = ReadOrMessage(std::span(built.bytes).first(n), &cut);
            if (n < built.stringDataEnd) {
                EXPECT_NE(message, "");
            } else {
                // Only the extra data is cut: what it adds may be missing, the rest stays.
                ASSERT_EQ(message, "");
                EXPECT_EQ(cut.LocalPath(), whole.LocalPath());
                EXPECT_EQ(cut.NetworkPath(), whole.NetworkPath());
                EXPECT_EQ(cut.relativePath, whole.relativePath);
                EXPECT_EQ(cut.workingDir, whole.workingDir);
            }
        }
    }
}

TEST(CorruptLink, LengthsAndOffsetsThatPointNowhereFail) {
    for (const LinkSpec& spec : RichLinks()) {
        BuiltLink built = BuildLink(spec);
        ASSERT_GT(built.fields.size(), 10u);
        for (const test::LinkField& f : built.fields) {
            const std::uint32_t max = f.width == 2 ? 0xFFFF : 0xFFFFFFFF;
            struct Try {
                std::uint32_t value;
                bool mustFail;
            };
            std::vector<Try> tries = {{0, false}, {1, false}, {max, f.used}, {max / 2, f.used}};
            if (f.within) {
                // Just past the end of the structure the offset points into.
                tries.push_back({static_cast<std::uint32_t>(f.within), f.used});
                tries.push_back({static_cast<std::uint32_t>(f.within + 1), f.used});
            }
            for (const Try& t : tries) {
                SCOPED_TRACE(f.name + " = " + std::to_string(t.value));
                std::vector<std::uint8_t> bytes = built.bytes;
                for (int i = 0; i < f.width; ++i) bytes[f.at + i] = (t.value >> (8 * i)) & 0xFF;
                std::string message = ReadOrMessage(bytes);
                if (t.mustFail) {
                    EXPECT_NE(message, "");
                }
            }
        }
    }
}

// One random change of a valid link: bytes set to values that tend to matter
// (zero, all ones, a sign bit, the structure sizes), bits flipped, the file cut,
// or bytes inserted or removed so every later offset is off.
void Mutate(std::vector<std::uint8_t>& b, std::mt19937& rng) {
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::uint32_t interesting[] = {0,      1,      0x10,       0x13,       0x14,      0x1B,
                                         0x1C,   0x24,   0x4C,       0x7F,       0x80,      0xFF,
                                         0x7FFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    switch (pick(5)) {
    case 0:  // a 16- or 32-bit field set to an interesting value
        if (b.size() >= 4) {
            std::size_t at = pick(b.size() - 3);
            std::uint32_t v = interesting[pick(std::size(interesting))];
            int width = pick(2) ? 4 : 2;
            for (int i = 0; i < width; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
        }
        break;
    case 1:  // a few bits flipped
        for (std::size_t n = 1 + pick(4); n > 0 && !b.empty(); --n)
            b[pick(b.size())] ^= 1 << pick(8);
        break;
    case 2:  // a few bytes replaced
        for (std::size_t n = 1 + pick(8); n > 0 && !b.empty(); --n) b[pick(b.size())] = pick(256);
        break;
    case 3:  // cut
        if (!b.empty()) b.resize(pick(b.size()));
        break;
    default:  // bytes inserted or removed
        if (!b.empty() && pick(2)) {
            std::size_t at = pick(b.size());
            b.erase(b.begin() + at, b.begin() + std::min(b.size(), at + 1 + pick(8)));
        } else {
            b.insert(b.begin() + pick(b.size() + 1), 1 + pick(8),
                     static_cast<std::uint8_t>(pick(256)));
        }
        break;
    }
}

TEST(CorruptLink, SeededRandomCorruptionParsesOrFailsWithAMessage) {
    constexpr int kMutations = 4000;
    test::TempDir dir("shelllink_fuzz");
    const std::string linkFile = dir / "fuzz.lnk";
    const std::vector<LinkSpec> specs = RichLinks();
    int parsed = 0, failed = 0;
    for (int seed = 1; seed <= kMutations; ++seed) {
        std::mt19937 rng(seed);
        // Our own rich links in turn with the one Windows made.
        const std::size_t base = seed % (specs.size() + 1);
        std::vector<std::uint8_t> bytes =
            base < specs.size() ? BuildLink(specs[base]).bytes : test::kPublishedSample;
        for (int n = 1 + seed % 3; n > 0; --n) Mutate(bytes, rng);
        SCOPED_TRACE("reproduce with seed " + std::to_string(seed));
        try {
            ShellLink link;
            if (ReadOrMessage(bytes, &link).empty()) {
                ++parsed;
                // Whatever paths survived are looked up, which must not throw
                // anything but the resolver's own error.
                try {
                    ResolveShellLink(linkFile, link);
                } catch (const ShellLinkError&) {
                }
            } else {
                ++failed;
            }
        } catch (const std::exception& e) {
            FAIL() << "unexpected " << e.what();
        }
    }
    // The corruption is meant to exercise both outcomes.
    EXPECT_GT(parsed, kMutations / 20);
    EXPECT_GT(failed, kMutations / 4);
}

}  // namespace
}  // namespace tovrin::shelllink
