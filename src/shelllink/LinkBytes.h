#pragma once
// Bounds-checked little-endian reads over a link file's bytes, by absolute
// offset. Every read checks what remains first; a read past the end fails with
// the offset and the name of the structure being read. Internal to the reader.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ShellLink.h"

namespace tovrin::shelllink {

// The one place that makes reader errors: "<what> (at byte N)".
[[noreturn]] void FailAt(std::size_t offset, const std::string& what);

class LinkBytes {
public:
    explicit LinkBytes(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t size() const { return data_.size(); }
    std::size_t left(std::size_t at) const { return at < data_.size() ? data_.size() - at : 0; }

    // Fails unless `n` bytes exist at `at`. `what` names the structure, for the message.
    void need(std::size_t at, std::size_t n, const char* what) const;

    std::uint16_t u16(std::size_t at, const char* what) const {
        need(at, 2, what);
        return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8));
    }
    std::uint32_t u32(std::size_t at, const char* what) const {
        need(at, 4, what);
        return std::uint32_t(data_[at]) | (std::uint32_t(data_[at + 1]) << 8) |
               (std::uint32_t(data_[at + 2]) << 16) | (std::uint32_t(data_[at + 3]) << 24);
    }
    std::span<const std::uint8_t> bytes(std::size_t at, std::size_t n, const char* what) const {
        need(at, n, what);
        return data_.subspan(at, n);
    }

private:
    std::span<const std::uint8_t> data_;
};

}  // namespace tovrin::shelllink
