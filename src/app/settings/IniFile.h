#pragma once
// A sectioned key=value settings file in the classic "INI" form.
//
// Section and key names compare without regard to ASCII case. Every write goes
// straight through to the file (read, change one line, write back through a
// temporary file), so other sections, keys, comments and blank lines stay as
// they are and a failed write never leaves a half-written file behind.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovrin {

class IniFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The value of a key with surrounding blanks removed, or nothing when the
    // file, the section or the key is missing. An unreadable file reads as missing.
    std::optional<std::string> ReadValue(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    // A missing key, or a value that is not a whole 32-bit decimal integer, gives def.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t def) const;
    // Read as an integer: 0 is false, any other number true.
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    // Creates the file, the section or the key where missing, replaces the value
    // where present. Throws IniFileError naming the file when it cannot be written.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

private:
    std::vector<std::string> readLines() const;
    void writeLines(const std::vector<std::string>& lines) const;

    std::string path_;
};

// Whole-token decimal integer with an optional sign; nothing on any other text
// or on a value outside 32 bits.
std::optional<int32_t> ParseInt32(const std::string& text);

}  // namespace tovrin
