#include "LinkInfoReader.h"

#include <cstdint>

#include "LinkText.h"

namespace tovrin::shelllink {
namespace {

// LinkInfoHeaderSize: 0x1C without the Unicode offsets, at least 0x24 with them.
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t kLinkInfoUnicodeHeaderSize = 0x24;
// VolumeIDSize must be greater than its 16-byte fixed part.
constexpr std::uint32_t kVolumeIdFixedSize = 0x10;
// CommonNetworkRelativeLink: 0x14 bytes of fixed fields, 0x1C with the Unicode
// offsets, which are present exactly when NetNameOffset is above 0x14.
constexpr std::uint32_t kNetworkLinkFixedSize = 0x14;
constexpr std::uint32_t kNetworkLinkUnicodeSize = 0x1C;
constexpr std::uint32_t kValidDevice = 1u << 0;

std::string Hex(std::uint32_t v) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v);
    return "0x" + s;
}

// One structure inside the file, [begin, end): the LinkInfo or the network link
// inside it. Its offsets count from `begin` and must land past its fixed fields
// and before its end; its strings must end before its end.
struct Extent {
    const LinkBytes& bytes;
    std::size_t begin;
    std::size_t end;
    std::size_t fixedSize;
    const char* name;

    // The absolute offset for a stored offset, read from the field at `field`.
    std::size_t locate(std::uint32_t offset, std::size_t field, const char* what) const {
        if (offset < fixedSize || offset >= end - begin) {
            FailAt(field, std::string("the ") + what + " offset " + Hex(offset) +
                              " lies outside the " + std::to_string(end - begin) + "-byte " + name +
                              " (its fields take " + std::to_string(fixedSize) + " bytes)");
        }
        return begin + offset;
    }

    // A NUL-terminated string of `unit` bytes per character at `at`.
    std::span<const std::uint8_t> terminated(std::size_t at, std::size_t unit,
                                             const char* what) const {
        std::span<const std::uint8_t> rest = bytes.bytes(at, end - at, name);
        for (std::size_t i = 0; i + unit <= rest.size(); i += unit) {
            if (rest[i] == 0 && (unit == 1 || rest[i + 1] == 0)) return rest.first(i);
        }
        FailAt(at, std::string("the ") + what + " has no terminating NUL inside the " + name);
    }

    std::string codePage(std::size_t at, const char* what) const {
        return DecodeCodePage(terminated(at, 1, what));
    }
    std::string unicode(std::size_t at, const char* what) const {
        return DecodeUtf16(terminated(at, 2, what));
    }
};

void ReadVolumeId(const Extent& info, std::size_t at) {
    std::uint32_t size = info.bytes.u32(at, "VolumeID");
    if (size <= kVolumeIdFixedSize || size > info.end - at) {
        FailAt(at, "the VolumeID size " + std::to_string(size) + " does not fit the " +
                       std::to_string(info.end - at) + " bytes left in the LinkInfo");
    }
    // The volume's type, serial number and label do not help to find the file
    // on another machine; the size is checked so a broken one is not passed over.
}

void ReadNetworkLink(const Extent& info, std::size_t at, ShellLink& link) {
    const LinkBytes& b = info.bytes;
    std::uint32_t size = b.u32(at, "CommonNetworkRelativeLink");
    if (size < kNetworkLinkFixedSize || size > info.end - at) {
        FailAt(at, "the CommonNetworkRelativeLink size " + std::to_string(size) +
                       " does not fit the " + std::to_string(info.end - at) +
                       " bytes left in the LinkInfo");
    }
    std::uint32_t flags = b.u32(at + 4, "CommonNetworkRelativeLink");
    std::uint32_t netNameOffset = b.u32(at + 8, "CommonNetworkRelativeLink");
    std::uint32_t deviceNameOffset = b.u32(at + 12, "CommonNetworkRelativeLink");
    const bool hasUnicode = netNameOffset > kNetworkLinkFixedSize;
    if (hasUnicode && size < kNetworkLinkUnicodeSize) {
        FailAt(at, "the CommonNetworkRelativeLink is " + std::to_string(size) +
                       " bytes, too small for its Unicode offsets");
    }
    Extent net{b, at, at + size, hasUnicode ? kNetworkLinkUnicodeSize : kNetworkLinkFixedSize,
               "CommonNetworkRelativeLink"};

    link.netName = net.codePage(net.locate(netNameOffset, at + 8, "NetName"), "NetName");
    const bool hasDevice = (flags & kValidDevice) != 0;
    if (hasDevice) {
        link.deviceName =
            net.codePage(net.locate(deviceNameOffset, at + 12, "DeviceName"), "DeviceName");
    }
    if (hasUnicode) {
        std::uint32_t netNameUnicode = b.u32(at + 20, "CommonNetworkRelativeLink");
        std::uint32_t deviceNameUnicode = b.u32(at + 24, "CommonNetworkRelativeLink");
        if (netNameUnicode != 0) {
            link.netName = net.unicode(net.locate(netNameUnicode, at + 20, "NetNameUnicode"),
                                       "NetNameUnicode");
        }
        if (hasDevice && deviceNameUnicode != 0) {
            link.deviceName = net.unicode(
                net.locate(deviceNameUnicode, at + 24, "DeviceNameUnicode"), "DeviceNameUnicode");
        }
    }
}

}  // namespace

std::size_t ReadLinkInfo(const LinkBytes& b, std::size_t at, bool keep, ShellLink& link) {
    std::uint32_t size = b.u32(at, "LinkInfo");
    if (size < kLinkInfoHeaderSize) {
        FailAt(at, "the LinkInfo size " + std::to_string(size) + " is smaller than its " +
                       std::to_string(kLinkInfoHeaderSize) + "-byte header");
    }
    b.need(at, size, "LinkInfo");
    const std::size_t end = at + size;
    if (!keep) return end;

    std::uint32_t headerSize = b.u32(at + 4, "LinkInfo");
    const bool hasUnicode = headerSize >= kLinkInfoUnicodeHeaderSize;
    if ((headerSize != kLinkInfoHeaderSize && !hasUnicode) || headerSize > size) {
        FailAt(at + 4, "the LinkInfo header size " + Hex(headerSize) +
                           " is neither 0x1C nor from 0x24 up to the LinkInfo size " +
                           std::to_string(size));
    }
    std::uint32_t flags = b.u32(at + 8, "LinkInfo");
    Extent info{b, at, end, headerSize, "LinkInfo"};

    if (flags & kVolumeIdAndLocalBasePath) {
        ReadVolumeId(info, info.locate(b.u32(at + 12, "LinkInfo"), at + 12, "VolumeID"));
        link.localBasePath = info.codePage(
            info.locate(b.u32(at + 16, "LinkInfo"), at + 16, "LocalBasePath"), "LocalBasePath");
    }
    if (flags & kCommonNetworkRelativeLinkAndPathSuffix) {
        ReadNetworkLink(
            info, info.locate(b.u32(at + 20, "LinkInfo"), at + 20, "CommonNetworkRelativeLink"),
            link);
    }
    // Always written, as an empty string when the base path is the whole path;
    // an offset of 0 is taken as no suffix rather than refused.
    if (std::uint32_t suffix = b.u32(at + 24, "LinkInfo"); suffix != 0) {
        link.commonPathSuffix =
            info.codePage(info.locate(suffix, at + 24, "CommonPathSuffix"), "CommonPathSuffix");
    }
    if (hasUnicode) {
        std::uint32_t baseUnicode = b.u32(at + 28, "LinkInfo");
        std::uint32_t suffixUnicode = b.u32(at + 32, "LinkInfo");
        if ((flags & kVolumeIdAndLocalBasePath) && baseUnicode != 0) {
            link.localBasePath = info.unicode(
                info.locate(baseUnicode, at + 28, "LocalBasePathUnicode"), "LocalBasePathUnicode");
        }
        if (suffixUnicode != 0) {
            link.commonPathSuffix =
                info.unicode(info.locate(suffixUnicode, at + 32, "CommonPathSuffixUnicode"),
                             "CommonPathSuffixUnicode");
        }
    }
    link.hasLinkInfo = true;
    return end;
}

}  // namespace tovrin::shelllink
