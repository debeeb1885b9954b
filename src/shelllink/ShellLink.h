#pragma once
// What a Windows shell link (.lnk file) says about its target, read from the
// bytes of the file by our own reader of the published binary format
// ([MS-SHLLINK]). No platform shell is involved.
//
// The reader treats the file as hostile: every length and offset is checked
// against the bytes that remain before it is used, nothing is allocated by a
// length that was not checked, and the whole file is capped in size. A file
// that breaks the format fails with ShellLinkError and the byte offset of the
// fault; nothing else escapes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace tovrin::shelllink {

// A link file larger than this is refused before it is read. Links are a few
// kilobytes; even a property store in the extra data stays far below this.
inline constexpr std::size_t kMaxLinkFileBytes = 1u << 20;

// ShellLinkHeader.HeaderSize, the only value the format allows.
inline constexpr std::uint32_t kHeaderSize = 0x4C;

// LinkFlags bits ([MS-SHLLINK] 2.1.1) that decide which structures follow the header.
enum LinkFlag : std::uint32_t {
    kHasLinkTargetIdList = 1u << 0,
    kHasLinkInfo = 1u << 1,
    kHasName = 1u << 2,
    kHasRelativePath = 1u << 3,
    kHasWorkingDir = 1u << 4,
    kHasArguments = 1u << 5,
    kHasIconLocation = 1u << 6,
    kIsUnicode = 1u << 7,
    kForceNoLinkInfo = 1u << 8,
};

// LinkInfoFlags ([MS-SHLLINK] 2.3).
enum LinkInfoFlag : std::uint32_t {
    kVolumeIdAndLocalBasePath = 1u << 0,
    kCommonNetworkRelativeLinkAndPathSuffix = 1u << 1,
};

// A broken link file. The message says what was wrong; offset() is the byte of
// the file where the fault was found.
class ShellLinkError : public std::runtime_error {
public:
    ShellLinkError(const std::string& message, std::size_t offset)
        : std::runtime_error(message), offset_(offset) {}
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Everything the reader found, as UTF-8 text in the link's own (Windows) form:
// backslashes, drive letters and UNC names as they were written. Strings the
// link does not have are empty. Code-page strings are read as Windows-1252 and
// every string is cut at its first NUL character, so none can smuggle one into
// a file name.
struct ShellLink {
    std::uint32_t linkFlags = 0;
    std::uint32_t fileAttributes = 0;  // of the target when the link was made

    // LinkTargetIDList: its size only. Its items are shell namespace items whose
    // layout the link format leaves to each shell folder, so they are skipped.
    bool hasIdList = false;
    std::size_t idListBytes = 0;

    // LinkInfo, unless ForceNoLinkInfo asks for it to be ignored.
    bool hasLinkInfo = false;
    std::string localBasePath;     // LocalBasePath, the Unicode form when present
    std::string commonPathSuffix;  // CommonPathSuffix, the Unicode form when present
    std::string netName;           // CommonNetworkRelativeLink.NetName: \\server\share
    std::string deviceName;        // CommonNetworkRelativeLink.DeviceName: "Z:"

    // StringData.
    std::string name;  // the description shown by the shell
    std::string relativePath;
    std::string workingDir;
    std::string arguments;
    std::string iconLocation;

    // EnvironmentVariableDataBlock target, such as %USERPROFILE%\plans\a.dxf.
    std::string environmentTarget;

    // LocalBasePath followed by CommonPathSuffix: C:\plans\a.dxf. Empty without a
    // local base path.
    std::string LocalPath() const;
    // NetName followed by CommonPathSuffix: \\server\share\plans\a.dxf. Empty
    // without a net name.
    std::string NetworkPath() const;
    // The target as the link itself names it, for messages: the local path, else
    // the network path, else the relative path, else the environment target.
    std::string TargetText() const;
};

// Reads a link from its bytes. Throws ShellLinkError.
ShellLink ParseShellLink(std::span<const std::uint8_t> bytes);

// Reads a link file. Anything but a regular file of at most kMaxLinkFileBytes
// is refused without being read (a pipe named a.lnk would block). Throws
// ShellLinkError whose message names the file.
ShellLink ReadShellLinkFile(const std::string& fileName);

}  // namespace tovrin::shelllink
