// The shell link reader: ShellLinkHeader, LinkTargetIDList, LinkInfo,
// StringData and ExtraData in the order [MS-SHLLINK] section 2 lays them out.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "LinkBytes.h"
#include "LinkInfoReader.h"
#include "LinkText.h"
#include "ShellLink.h"

namespace tovrin::shelllink {
namespace {

// LinkCLSID 00021401-0000-0000-C000-000000000046 as stored (first three fields
// little-endian).
constexpr std::uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// ExtraData blocks: a 4-byte size and a 4-byte signature; a size below 4 is the
// TerminalBlock. The EnvironmentVariableDataBlock has a fixed size with a
// 260-byte code-page target and a 520-byte Unicode target.
constexpr std::size_t kExtraBlockHeader = 8;
constexpr std::uint32_t kEnvironmentBlockSignature = 0xA0000001;
constexpr std::uint32_t kEnvironmentBlockSize = 0x314;
constexpr std::size_t kEnvironmentTargetAnsi = 260;
constexpr std::size_t kEnvironmentTargetUnicode = 520;
// Links carry a handful of extra blocks; a long chain of tiny ones is a
// corrupt or hostile file, and nothing after the first few is of use here.
constexpr int kMaxExtraDataBlocks = 64;

struct StringField {
    LinkFlag flag;
    const char* name;
    std::string ShellLink::*field;
};

// StringData ([MS-SHLLINK] 2.4) in the order the structures follow each other.
constexpr StringField kStringFields[] = {
    {kHasName, "NAME_STRING", &ShellLink::name},
    {kHasRelativePath, "RELATIVE_PATH", &ShellLink::relativePath},
    {kHasWorkingDir, "WORKING_DIR", &ShellLink::workingDir},
    {kHasArguments, "COMMAND_LINE_ARGUMENTS", &ShellLink::arguments},
    {kHasIconLocation, "ICON_LOCATION", &ShellLink::iconLocation},
};

std::size_t ReadHeader(const LinkBytes& b, ShellLink& link) {
    std::uint32_t headerSize = b.u32(0, "ShellLinkHeader");
    if (headerSize != kHeaderSize) {
        FailAt(0, "this is not a shell link: the header size is " + std::to_string(headerSize) +
                      ", not 76");
    }
    b.need(0, kHeaderSize, "ShellLinkHeader");
    if (!std::equal(std::begin(kLinkClsid), std::end(kLinkClsid), b.bytes(4, 16, "").begin())) {
        FailAt(4, "this is not a shell link: the class identifier is not "
                  "00021401-0000-0000-C000-000000000046");
    }
    link.linkFlags = b.u32(0x14, "ShellLinkHeader");
    link.fileAttributes = b.u32(0x18, "ShellLinkHeader");
    return kHeaderSize;
}

// The list's items are opaque to the link format; only its declared size matters.
std::size_t SkipIdList(const LinkBytes& b, std::size_t at, ShellLink& link) {
    std::uint16_t size = b.u16(at, "LinkTargetIDList");
    b.need(at + 2, size, "LinkTargetIDList");
    link.hasIdList = true;
    link.idListBytes = size;
    return at + 2 + size;
}

std::size_t ReadStringData(const LinkBytes& b, std::size_t at, ShellLink& link) {
    const std::size_t unit = (link.linkFlags & kIsUnicode) ? 2 : 1;
    for (const StringField& f : kStringFields) {
        if (!(link.linkFlags & f.flag)) continue;
        std::size_t count = b.u16(at, f.name);
        std::span<const std::uint8_t> text = b.bytes(at + 2, count * unit, f.name);
        link.*f.field = unit == 2 ? DecodeUtf16(text) : DecodeCodePage(text);
        at += 2 + count * unit;
    }
    return at;
}

// Extra data only adds to what the structures before it said, and links are
// often written with a sloppy tail; so it is read as far as it is well formed,
// and a block that does not fit ends the reading instead of failing the link.
void ReadExtraData(const LinkBytes& b, std::size_t at, ShellLink& link) {
    for (int block = 0; block < kMaxExtraDataBlocks && b.left(at) >= 4; ++block) {
        std::uint32_t size = b.u32(at, "ExtraData");
        if (size < 4) return;  // TerminalBlock
        if (size < kExtraBlockHeader || size > b.left(at)) return;
        std::uint32_t signature = b.u32(at + 4, "ExtraData");
        if (signature == kEnvironmentBlockSignature && size == kEnvironmentBlockSize) {
            std::size_t ansi = at + kExtraBlockHeader;
            std::string target =
                DecodeUtf16(b.bytes(ansi + kEnvironmentTargetAnsi, kEnvironmentTargetUnicode,
                                    "EnvironmentVariableDataBlock"));
            if (target.empty()) {
                target = DecodeCodePage(
                    b.bytes(ansi, kEnvironmentTargetAnsi, "EnvironmentVariableDataBlock"));
            }
            link.environmentTarget = target;
        }
        at += size;
    }
}

// Joins a base path and a suffix with one separator between them: a backslash,
// or a slash when the base is a path of this system (a link written here).
std::string JoinPath(const std::string& base, const std::string& suffix) {
    if (base.empty() || suffix.empty()) return base + suffix;
    bool baseEnds = base.back() == '\\' || base.back() == '/';
    bool suffixStarts = suffix.front() == '\\' || suffix.front() == '/';
    if (baseEnds && suffixStarts) return base + suffix.substr(1);
    if (baseEnds || suffixStarts) return base + suffix;
    return base + (base.front() == '/' ? '/' : '\\') + suffix;
}

}  // namespace

void FailAt(std::size_t offset, const std::string& what) {
    throw ShellLinkError(what + " (at byte " + std::to_string(offset) + ")", offset);
}

void LinkBytes::need(std::size_t at, std::size_t n, const char* what) const {
    if (at > data_.size() || n > data_.size() - at) {
        FailAt(at, std::string("the file ends inside the ") + what + ": " + std::to_string(n) +
                       " bytes are needed, " + std::to_string(left(at)) + " are left");
    }
}

std::string ShellLink::LocalPath() const {
    return localBasePath.empty() ? std::string() : JoinPath(localBasePath, commonPathSuffix);
}

std::string ShellLink::NetworkPath() const {
    return netName.empty() ? std::string() : JoinPath(netName, commonPathSuffix);
}

std::string ShellLink::TargetText() const {
    for (const std::string& s : {LocalPath(), NetworkPath(), relativePath, environmentTarget}) {
        if (!s.empty()) return s;
    }
    return {};
}

ShellLink ParseShellLink(std::span<const std::uint8_t> data) {
    LinkBytes b(data);
    ShellLink link;
    std::size_t at = ReadHeader(b, link);
    if (link.linkFlags & kHasLinkTargetIdList) at = SkipIdList(b, at, link);
    if (link.linkFlags & kHasLinkInfo) {
        at = ReadLinkInfo(b, at, !(link.linkFlags & kForceNoLinkInfo), link);
    }
    at = ReadStringData(b, at, link);
    ReadExtraData(b, at, link);
    return link;
}

ShellLink ReadShellLinkFile(const std::string& fileName) {
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& what, std::size_t offset = 0) -> ShellLinkError {
        return ShellLinkError("Cannot read the shortcut " + fileName + ": " + what + ".", offset);
    };
    std::error_code ec;
    fs::file_status status = fs::status(fileName, ec);
    if (!fs::exists(status)) throw fail("the file does not exist");
    if (!fs::is_regular_file(status)) throw fail("it is not a regular file");
    std::uintmax_t size = fs::file_size(fileName, ec);
    if (ec) throw fail("its size cannot be read");
    if (size > kMaxLinkFileBytes) {
        throw fail("it is " + std::to_string(size) + " bytes long, more than the " +
                   std::to_string(kMaxLinkFileBytes) + " bytes a shortcut may have");
    }
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw fail("the file cannot be opened");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since its size was taken is read as far as it goes.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    try {
        return ParseShellLink(bytes);
    } catch (const ShellLinkError& e) {
        throw fail(e.what(), e.offset());
    }
}

}  // namespace tovrin::shelllink
