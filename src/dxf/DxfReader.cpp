#include "DxfReader.h"

#include <algorithm>
#include <bit>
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

// Word-at-a-time scanning: DXF lines are a few bytes long, too short for a
// library call per line to pay off.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;
constexpr uint64_t kNewlines = 0x0A0A0A0A0A0A0A0AULL;

inline uint64_t Load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// The first '\n' at or after p, or end.
inline const char* FindNewline(const char* p, const char* end) {
    while (end - p >= 8) {
        const uint64_t x = Load8(p) ^ kNewlines;
        // The lowest set bit marks the first zero byte exactly.
        const uint64_t t = (x - kOnes) & ~x & kHighs;
        if (t) return p + (std::countr_zero(t) >> 3);
        p += 8;
    }
    while (p < end && *p != '\n') ++p;
    return p;
}

}  // namespace

int64_t CountLines(std::string_view text) {
    if (text.empty()) return 0;
    int64_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (end - p >= 8) {
        const uint64_t x = Load8(p) ^ kNewlines;
        // Exact count of zero bytes (no carries between bytes).
        const uint64_t y = ~(((x & ~kHighs) + ~kHighs) | x | ~kHighs);
        // One bit (0x80) per newline byte; the multiply sums the eight bytes.
        n += int64_t((((y >> 7) * kOnes) >> 56) & 0xFF);
        p += 8;
    }
    for (; p < end; ++p) n += *p == '\n';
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

void DxfReader::FailEndOfFile() const {
    std::string msg = "unexpected end of file";
    if (!context_.empty())
        msg += " inside " + std::string(context_) + " (started at line " +
               std::to_string(contextLine_) + ")";
    throw LoadError(LoadErrorKind::EndOfFile, msg, fileName_, LineCount);
}

std::string_view DxfReader::NextLine() {
    if (Cursor >= LineCount || Cursor < 0) [[unlikely]]
        FailEndOfFile();
    const char* base = text_.data();
    const char* textEnd = base + text_.size();
    const char* b = base + pos_;
    const char* nl = FindNewline(b, textEnd);
    pos_ = nl < textEnd ? size_t(nl - base) + 1 : text_.size();
    ++Cursor;
    history_[unsigned(Cursor) & (kHistory - 1)] = pos_;
    const char* e = nl;
    while (b < e && static_cast<unsigned char>(*b) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(e[-1]) <= 32) --e;
    return std::string_view(b, size_t(e - b));
}

void DxfReader::ReadPair() {
    GroupCode = NextLine();
    GroupValue = NextLine();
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
    pos_ = history_[unsigned(line) & (kHistory - 1)];
}

void DxfReader::Enter(std::string_view what) {
    context_ = what;
    contextLine_ = Cursor - 1;
}

void DxfReader::Fail(LoadErrorKind kind, const std::string& message) const {
    throw LoadError(kind, message, fileName_, Cursor);
}

namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain decimals ([+-]digits[sep digits], at most 15 significant digits, no
// exponent) are exact as a 53-bit integer over an exact power of ten, so one
// division gives the correctly rounded value. Anything else returns false.
inline bool FastDecimal(std::string_view v, char sep, double& out) {
    const char* p = v.data();
    const char* const end = p + v.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    const char* const digitsStart = p;
    uint64_t m = 0;
    while (p < end && unsigned(*p - '0') < 10) m = m * 10 + unsigned(*p++ - '0');
    const char* intEnd = p;
    const char* fracStart = p;
    if (p < end && *p == sep) {
        fracStart = ++p;
        while (p < end && unsigned(*p - '0') < 10) m = m * 10 + unsigned(*p++ - '0');
    }
    const long intDigits = intEnd - digitsStart;
    const long fraction = p - fracStart;
    // 19 digits cannot overflow 64 bits; beyond 2^53 the mantissa is not exact.
    if (p != end || intDigits + fraction == 0 || intDigits + fraction > 19 || fraction > 22 ||
        m > (uint64_t(1) << 53))
        return false;
    const double d = double(m) / kPow10[fraction];
    out = negative ? -d : d;
    return true;
}

}  // namespace

double DxfReader::Number() const {
    const std::string_view v = GroupValue;
    if (double fast; FastDecimal(v, separator, fast)) return fast;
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
