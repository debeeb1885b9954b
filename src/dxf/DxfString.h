#pragma once
// An immutable, shared text for record fields. Layer, linetype and block names
// repeat across thousands of records; the reader hands every record a share of
// one copy instead of a string of its own.

#include <memory>
#include <string>
#include <string_view>

namespace tovrin::dxf {

class DxfString {
public:
    DxfString() = default;
    explicit DxfString(std::string_view text)
        : s_(text.empty() ? nullptr : std::make_shared<const std::string>(text)) {}
    DxfString(const char* text) : DxfString(std::string_view(text)) {}
    DxfString(const std::string& text) : DxfString(std::string_view(text)) {}

    const std::string& str() const { return s_ ? *s_ : Empty(); }
    operator const std::string&() const { return str(); }
    std::string_view view() const { return str(); }
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return !s_ || s_->empty(); }
    size_t size() const { return s_ ? s_->size() : 0; }

    friend bool operator==(const DxfString& a, const DxfString& b) {
        return a.s_ == b.s_ || a.view() == b.view();
    }
    friend bool operator==(const DxfString& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const DxfString& a, const char* b) { return a.view() == b; }
    friend bool operator==(const DxfString& a, const std::string& b) { return a.view() == b; }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const std::string> s_;
};

}  // namespace tovrin::dxf
