#pragma once
// Shell link files built byte by byte in the tests, laid out as [MS-SHLLINK]
// describes them, with the place of every length and offset field noted so a
// test can break each one on purpose.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tovrin::test {

// What goes into a link. Code-page strings are raw bytes (Windows-1252 for the
// tests); Unicode strings are UTF-8 here and written as UTF-16LE.
// The items of a LinkTargetIDList, each without its size field.
using IdItems = std::vector<std::vector<std::uint8_t>>;

// Every member has an initializer, so tables can name only what they need.
struct LinkSpec {
    std::uint32_t extraFlags = 0;  // added to the flags the contents imply
    bool unicodeStrings = true;    // IsUnicode: StringData as UTF-16
    std::optional<IdItems> idList = {};
    // LinkInfo, present with a local base path or a net name.
    std::optional<std::string> localBasePath = {};
    std::optional<std::string> localBasePathUnicode = {};  // header of 0x24 bytes
    std::optional<std::string> netName = {};
    std::optional<std::string> netNameUnicode = {};  // NetNameOffset past 0x14
    std::optional<std::string> deviceName = {};      // sets ValidDevice
    std::string suffix = {};
    std::optional<std::string> suffixUnicode = {};
    // StringData.
    std::optional<std::string> name = {};
    std::optional<std::string> relativePath = {};
    std::optional<std::string> workingDir = {};
    std::optional<std::string> arguments = {};
    std::optional<std::string> iconLocation = {};
    // ExtraData.
    std::optional<std::string> environmentTarget = {};  // EnvironmentVariableDataBlock
    bool terminalBlock = true;
};

// A length or offset field of a built link.
struct LinkField {
    std::string name;
    std::size_t at = 0;
    int width = 4;
    // Whether the reader always uses it (a huge value must then fail the read);
    // false for fields the reader may pass over, such as the extra data.
    bool used = true;
    // For an offset: the size of the structure it points into (0 for a length).
    std::size_t within = 0;
};

struct BuiltLink {
    std::vector<std::uint8_t> bytes;
    std::vector<LinkField> fields;
    std::size_t stringDataEnd = 0;  // where the extra data starts
};

namespace linkbuilder {

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
inline void Set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (v >> (8 * i)) & 0xFF;
}

// UTF-8 to UTF-16 code units (the tests' strings are valid UTF-8).
inline std::u16string Utf16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        int n;
        if (c < 0x80) {
            cp = c, n = 1;
        } else if (c < 0xE0) {
            cp = c & 0x1F, n = 2;
        } else if (c < 0xF0) {
            cp = c & 0x0F, n = 3;
        } else {
            cp = c & 0x07, n = 4;
        }
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

inline void PutUtf16(std::vector<std::uint8_t>& b, const std::u16string& s, bool terminate) {
    for (char16_t u : s) Put16(b, u);
    if (terminate) Put16(b, 0);
}
inline void PutAnsi(std::vector<std::uint8_t>& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

}  // namespace linkbuilder

inline BuiltLink BuildLink(const LinkSpec& spec) {
    using namespace linkbuilder;
    BuiltLink out;
    std::vector<std::uint8_t>& b = out.bytes;
    auto field = [&](std::string name, int width, bool used = true, std::size_t within = 0,
                     std::size_t at = SIZE_MAX) {
        out.fields.push_back(
            {std::move(name), at == SIZE_MAX ? b.size() : at, width, used, within});
    };

    const bool hasLinkInfo = spec.localBasePath || spec.netName;
    std::uint32_t flags = spec.extraFlags;
    if (spec.idList) flags |= 1u << 0;
    if (hasLinkInfo) flags |= 1u << 1;
    if (spec.name) flags |= 1u << 2;
    if (spec.relativePath) flags |= 1u << 3;
    if (spec.workingDir) flags |= 1u << 4;
    if (spec.arguments) flags |= 1u << 5;
    if (spec.iconLocation) flags |= 1u << 6;
    if (spec.unicodeStrings) flags |= 1u << 7;

    // ShellLinkHeader: size, CLSID, flags, attributes (FILE_ATTRIBUTE_ARCHIVE),
    // three FILETIMEs, file size, icon index, SW_SHOWNORMAL, hot key, reserved.
    field("HeaderSize", 4);
    Put32(b, 0x4C);
    const std::uint8_t clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    b.insert(b.end(), clsid, clsid + 16);
    Put32(b, flags);
    Put32(b, 0x20);
    b.insert(b.end(), 24, 0);
    Put32(b, 1234);
    Put32(b, 0);
    Put32(b, 1);
    Put16(b, 0);
    b.insert(b.end(), 10, 0);

    if (spec.idList) {
        std::size_t sizeAt = b.size();
        field("IDListSize", 2);
        Put16(b, 0);
        for (const auto& item : *spec.idList) {
            field("ItemIDSize", 2, false);
            Put16(b, static_cast<std::uint32_t>(item.size() + 2));
            b.insert(b.end(), item.begin(), item.end());
        }
        Put16(b, 0);  // TerminalID
        std::uint32_t size = static_cast<std::uint32_t>(b.size() - sizeAt - 2);
        b[sizeAt] = size & 0xFF;
        b[sizeAt + 1] = size >> 8;
    }

    if (hasLinkInfo) {
        const std::size_t start = b.size();
        const bool unicode = spec.localBasePathUnicode || spec.suffixUnicode;
        const std::uint32_t headerSize = unicode ? 0x24 : 0x1C;
        std::uint32_t infoFlags = (spec.localBasePath ? 1u : 0u) | (spec.netName ? 2u : 0u);
        Put32(b, 0);  // LinkInfoSize, set below
        Put32(b, headerSize);
        Put32(b, infoFlags);
        b.insert(b.end(), headerSize - 12, 0);  // offsets, set below
        auto setOffset = [&](std::size_t fieldAt) {
            Set32(b, fieldAt, static_cast<std::uint32_t>(b.size() - start));
        };

        if (spec.localBasePath) {
            setOffset(start + 12);
            Put32(b, 0x11);  // VolumeIDSize: fixed part and an empty label
            Put32(b, 3);     // DRIVE_FIXED
            Put32(b, 0x1234ABCD);
            Put32(b, 0x10);
            b.push_back(0);
            setOffset(start + 16);
            PutAnsi(b, *spec.localBasePath);
        }
        if (spec.netName) {
            setOffset(start + 20);
            const std::size_t net = b.size();
            const bool netUnicode = spec.netNameUnicode.has_value();
            const std::uint32_t fixed = netUnicode ? 0x1C : 0x14;
            Put32(b, 0);
            Put32(b, spec.deviceName ? 3 : 2);  // ValidDevice, ValidNetType
            Put32(b, fixed);                    // NetNameOffset
            Put32(b, 0);                        // DeviceNameOffset
            Put32(b, 0x00020000);               // WNNC_NET_SMB
            if (netUnicode) b.insert(b.end(), 8, 0);
            PutAnsi(b, *spec.netName);
            if (spec.deviceName) {
                Set32(b, net + 12, static_cast<std::uint32_t>(b.size() - net));
                PutAnsi(b, *spec.deviceName);
            }
            if (netUnicode) {
                Set32(b, net + 20, static_cast<std::uint32_t>(b.size() - net));
                PutUtf16(b, Utf16(*spec.netNameUnicode), true);
            }
            const std::size_t netSize = b.size() - net;
            Set32(b, net, static_cast<std::uint32_t>(netSize));
            field("CommonNetworkRelativeLinkSize", 4, true, 0, net);
            field("NetNameOffset", 4, true, netSize, net + 8);
            field("DeviceNameOffset", 4, spec.deviceName.has_value(), netSize, net + 12);
            if (netUnicode) {
                field("NetNameOffsetUnicode", 4, true, netSize, net + 20);
                field("DeviceNameOffsetUnicode", 4, spec.deviceName.has_value(), netSize, net + 24);
            }
        }
        setOffset(start + 24);
        PutAnsi(b, spec.suffix);
        if (spec.localBasePathUnicode) {
            setOffset(start + 28);
            PutUtf16(b, Utf16(*spec.localBasePathUnicode), true);
        }
        if (spec.suffixUnicode) {
            setOffset(start + 32);
            PutUtf16(b, Utf16(*spec.suffixUnicode), true);
        }
        const std::size_t size = b.size() - start;
        Set32(b, start, static_cast<std::uint32_t>(size));
        field("LinkInfoSize", 4, true, 0, start);
        field("LinkInfoHeaderSize", 4, true, 0, start + 4);
        if (spec.localBasePath) {
            field("VolumeIDOffset", 4, true, size, start + 12);
            field("LocalBasePathOffset", 4, true, size, start + 16);
            std::size_t volume = start + (b[start + 12] | (b[start + 13] << 8));
            field("VolumeIDSize", 4, true, 0, volume);
        }
        if (spec.netName) field("CommonNetworkRelativeLinkOffset", 4, true, size, start + 20);
        field("CommonPathSuffixOffset", 4, true, size, start + 24);
        if (unicode) {
            field("LocalBasePathOffsetUnicode", 4, spec.localBasePath.has_value(), size,
                  start + 28);
            field("CommonPathSuffixOffsetUnicode", 4, true, size, start + 32);
        }
    }

    const std::pair<const std::optional<std::string>*, const char*> strings[] = {
        {&spec.name, "NAME_STRING"},
        {&spec.relativePath, "RELATIVE_PATH"},
        {&spec.workingDir, "WORKING_DIR"},
        {&spec.arguments, "COMMAND_LINE_ARGUMENTS"},
        {&spec.iconLocation, "ICON_LOCATION"}};
    for (const auto& [text, name] : strings) {
        if (!*text) continue;
        field(std::string(name) + " CountCharacters", 2);
        if (spec.unicodeStrings) {
            std::u16string units = Utf16(**text);
            Put16(b, static_cast<std::uint32_t>(units.size()));
            PutUtf16(b, units, false);
        } else {
            Put16(b, static_cast<std::uint32_t>((*text)->size()));
            b.insert(b.end(), (*text)->begin(), (*text)->end());
        }
    }
    out.stringDataEnd = b.size();

    if (spec.environmentTarget) {
        field("EnvironmentVariableDataBlock BlockSize", 4, false);
        Put32(b, 0x314);
        Put32(b, 0xA0000001);
        std::vector<std::uint8_t> ansi(260, 0), wide;
        for (std::size_t i = 0; i < spec.environmentTarget->size() && i < 259; ++i) {
            ansi[i] = static_cast<std::uint8_t>((*spec.environmentTarget)[i]);
        }
        PutUtf16(wide, Utf16(*spec.environmentTarget), true);
        wide.resize(520, 0);
        b.insert(b.end(), ansi.begin(), ansi.end());
        b.insert(b.end(), wide.begin(), wide.end());
    }
    if (spec.terminalBlock) Put32(b, 0);
    return out;
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline void WriteLink(const std::string& path, const LinkSpec& spec) {
    WriteBytes(path, BuildLink(spec).bytes);
}

}  // namespace tovrin::test
