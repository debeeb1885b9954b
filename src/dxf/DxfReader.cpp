#include "DxfReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tovrin::dxf {

namespace {

// Lines are counted in 32-bit signed integers (Cursor, LineCount); a file with
// more lines cannot be walked.
constexpr int64_t kMaxLines = std::numeric_limits<int32_t>::max() - 4;

// Longest numeric text converted on the stack; longer values take a heap copy.
constexpr size_t kNumberBuffer = 96;

}  // namespace

int64_t CountLines(std::string_view text) {
    if (text.empty()) return 0;
    int64_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const void* nl = std::memchr(p, '\n', size_t(end - p));
        if (!nl) break;
        ++n;
        p = static_cast<const char*>(nl) + 1;
    }
    if (text.back() != '\n') ++n;
    return n;
}

std::string_view TrimDxf(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

DxfReader::DxfReader(Drawing& d, std::string_view text, std::string fileName)
    : drawing(d), extents(d.Extents), text_(text), fileName_(std::move(fileName)) {
    const int64_t lines = CountLines(text);
    if (lines > kMaxLines)
        throw LoadError(LoadErrorKind::TooLarge, "the file has too many lines to be read",
                        fileName_, 0);
    LineCount = int32_t(lines);
    vertexBudget_ = lines / 2 + 1;
    kLayerZero = Intern("0");
    kByLayer = Intern("BYLAYER");
    kNoBlock = Intern("NOBLOCK");
    kStandard = Intern("STANDARD");
    kAnsi31 = Intern("ANSI31");
    CurrentBlockName = d.CurrentBlockName.empty() ? DxfString() : Intern(d.CurrentBlockName.view());
    BlockBaseX = d.BlockBaseX;
    BlockBaseY = d.BlockBaseY;
    separator = d.DecimalSeparator;
}

void DxfReader::ReadPair() {
    auto readLine = [this]() -> std::string_view {
        if (Cursor < 0 || Cursor >= LineCount) {
            std::string msg = "unexpected end of file";
            if (!context_.empty())
                msg += " inside " + std::string(context_) + " (started at line " +
                       std::to_string(contextLine_) + ")";
            throw LoadError(LoadErrorKind::EndOfFile, msg, fileName_, LineCount);
        }
        const size_t start = pos_;
        const char* base = text_.data();
        const void* nl = std::memchr(base + start, '\n', text_.size() - start);
        const size_t end = nl ? size_t(static_cast<const char*>(nl) - base) : text_.size();
        pos_ = nl ? end + 1 : text_.size();
        ++Cursor;
        history_[Cursor % kHistory] = pos_;
        return TrimDxf(text_.substr(start, end - start));
    };
    GroupCode = readLine();
    GroupValue = readLine();
}

void DxfReader::StepBack() {
    SetCursor(Cursor - 2);
    GroupCode = {};
    GroupValue = {};
}

void DxfReader::SetCursor(int32_t line) {
    if (line <= 0) {
        Cursor = 0;
        pos_ = 0;
        history_[0] = 0;
        return;
    }
    // Only lines read within the last kHistory lines can be returned to.
    Cursor = line;
    pos_ = history_[line % kHistory];
}

void DxfReader::Enter(std::string_view what) {
    context_ = what;
    contextLine_ = Cursor - 1;
}

void DxfReader::Fail(LoadErrorKind kind, const std::string& message) const {
    throw LoadError(kind, message, fileName_, Cursor);
}

double DxfReader::Number() const {
    const std::string_view v = GroupValue;
    auto bad = [&]() {
        Fail(LoadErrorKind::Conversion,
             "'" + std::string(v) + "' is not a valid floating point value");
    };
    if (v.empty()) bad();
    char stack[kNumberBuffer];
    std::string heap;
    char* buf = stack;
    if (v.size() >= kNumberBuffer) {
        heap.assign(v);
        buf = heap.data();
    } else {
        std::memcpy(buf, v.data(), v.size());
    }
    size_t n = v.size();
    size_t i = 0;
    bool negative = false;
    if (buf[0] == '+' || buf[0] == '-') {
        negative = buf[0] == '-';
        i = 1;
    }
    // The mantissa starts with a digit or the separator; this also keeps out the
    // "inf" and "nan" spellings the library would accept.
    if (i >= n || !((buf[i] >= '0' && buf[i] <= '9') || buf[i] == separator)) bad();
    for (size_t k = i; k < n; ++k) {
        if (buf[k] == separator) buf[k] = '.';
        else if (buf[k] == '.' || buf[k] == ',') bad();
    }
    double d = 0;
    const char* first = buf + i;
    const char* last = buf + n;
    auto [ptr, ec] = std::from_chars(first, last, d, std::chars_format::general);
    if (ptr != last) bad();
    if (ec == std::errc::result_out_of_range) {
        // Tiny values become 0; huge ones do not convert.
        const char* e = static_cast<const char*>(std::memchr(first, 'e', size_t(last - first)));
        if (!e) e = static_cast<const char*>(std::memchr(first, 'E', size_t(last - first)));
        bool underflow;
        if (e) {
            underflow = e + 1 < last && e[1] == '-';
        } else {
            underflow = true;
            for (const char* p = first; p < last && *p != '.'; ++p)
                if (*p >= '1' && *p <= '9') underflow = false;
        }
        if (!underflow) bad();
        d = 0;
    } else if (ec != std::errc()) {
        bad();
    }
    return negative ? -d : d;
}

float DxfReader::ToSingle(double v) const {
    const float f = static_cast<float>(v);
    if (!std::isfinite(f))
        Fail(LoadErrorKind::Conversion,
             "'" + std::string(GroupValue) + "' is not a valid floating point value");
    return f;
}

float DxfReader::Float() const { return ToSingle(Number()); }

float DxfReader::Coord(float base) const { return ToSingle(Number() - double(base)); }

int DxfReader::Int() const {
    const std::string_view v = GroupValue;
    size_t i = (!v.empty() && v[0] == '+' && v.size() > 1 && v[1] != '-') ? 1 : 0;
    int value = 0;
    const char* first = v.data() + i;
    const char* last = v.data() + v.size();
    auto [ptr, ec] = std::from_chars(first, last, value, 10);
    if (v.empty() || ec != std::errc() || ptr != last)
        Fail(LoadErrorKind::Conversion, "'" + std::string(v) + "' is not a valid integer value");
    return value;
}

DxfString DxfReader::Intern(std::string_view s) {
    if (s.empty()) return kEmpty;
    auto it = pool_.find(s);
    if (it != pool_.end()) return it->second;
    DxfString shared(s);
    pool_.emplace(shared.view(), shared);
    return shared;
}

int DxfReader::VertexAllowance(int announced) {
    int64_t n = announced < 0 ? 0 : announced;
    n = std::min<int64_t>(n, (int64_t(LineCount) - Cursor) / 2);
    n = std::min<int64_t>(n, vertexBudget_);
    vertexBudget_ -= n;
    return int(n);
}

DxfString DxfReader::Text() { return Intern(GroupValue); }

}  // namespace tovrin::dxf
