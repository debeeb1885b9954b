#include "IniFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace tovrin {

namespace {

// A hand-edited file can be anything; a settings file is never near this size.
constexpr std::streamoff kMaxIniBytes = 16 * 1024 * 1024;

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return true;
}

// "[name]" gives name; any other line nothing.
std::optional<std::string> SectionName(const std::string& line) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

bool IsComment(const std::string& t) { return !t.empty() && (t[0] == ';' || t[0] == '#'); }

// Key of a "key=value" line, nothing for other lines.
std::optional<std::string> KeyOf(const std::string& line) {
    std::string t = Trim(line);
    if (t.empty() || IsComment(t) || t[0] == '[') return std::nullopt;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return Trim(t.substr(0, eq));
}

// Line index range [begin, end) of the body of the first section with that name;
// begin is the header line's index.
struct SectionRange {
    size_t header = 0;
    size_t end = 0;
};

std::optional<SectionRange> FindSection(const std::vector<std::string>& lines, const std::string& section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(lines[i]);
        if (!name || !EqualNoCase(*name, section)) continue;
        size_t j = i + 1;
        while (j < lines.size() && !SectionName(lines[j])) ++j;
        return SectionRange{i, j};
    }
    return std::nullopt;
}

}  // namespace

std::optional<int32_t> ParseInt32(const std::string& text) {
    std::string t = Trim(text);
    const char* b = t.data();
    const char* e = t.data() + t.size();
    if (b != e && *b == '+') ++b;
    if (b == e) return std::nullopt;
    int32_t v = 0;
    auto [p, ec] = std::from_chars(b, e, v, 10);
    if (ec != std::errc() || p != e) return std::nullopt;
    return v;
}

std::vector<std::string> IniFile::readLines() const {
    std::vector<std::string> lines;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return lines;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxIniBytes) return lines;
    in.seekg(0, std::ios::beg);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

void IniFile::writeLines(const std::vector<std::string>& lines) const {
    // Temporary file next to the target, renamed over it once complete.
    std::string tmp = path_ + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw IniFileError("Cannot create file " + path_);
        for (const auto& l : lines) out << l << "\r\n";
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            throw IniFileError("Cannot write file " + path_);
        }
    }
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
        std::string why = std::strerror(errno);
        std::remove(tmp.c_str());
        throw IniFileError("Cannot write file " + path_ + ": " + why);
    }
}

std::optional<std::string> IniFile::ReadValue(const std::string& section, const std::string& key) const {
    auto lines = readLines();
    auto range = FindSection(lines, section);
    if (!range) return std::nullopt;
    for (size_t i = range->header + 1; i < range->end; ++i) {
        auto k = KeyOf(lines[i]);
        if (k && EqualNoCase(*k, key)) {
            const std::string& l = lines[i];
            return Trim(l.substr(l.find('=') + 1));
        }
    }
    return std::nullopt;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& def) const {
    auto v = ReadValue(section, key);
    return v ? *v : def;
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t def) const {
    auto v = ReadValue(section, key);
    if (!v) return def;
    auto n = ParseInt32(*v);
    return n ? *n : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    auto lines = readLines();
    std::string entry = key + "=" + value;
    auto range = FindSection(lines, section);
    if (!range) {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
        writeLines(lines);
        return;
    }
    for (size_t i = range->header + 1; i < range->end; ++i) {
        auto k = KeyOf(lines[i]);
        if (k && EqualNoCase(*k, key)) {
            lines[i] = entry;
            writeLines(lines);
            return;
        }
    }
    // New key after the section's last non-blank line.
    size_t at = range->end;
    while (at > range->header + 1 && Trim(lines[at - 1]).empty()) --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
    writeLines(lines);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace tovrin
