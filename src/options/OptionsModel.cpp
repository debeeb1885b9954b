#include "OptionsModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "IniFile.h"

namespace tovrin::options {

namespace {

// The runtime's floating-point exception messages, for arithmetic the proportion
// rule cannot carry out.
constexpr char kZeroDivide[] = "Floating point division by zero";
constexpr char kInvalidOperation[] = "Invalid floating point operation";
constexpr char kOverflow[] = "Floating point overflow";

// 2^63: the first value the runtime's rounding to a 64-bit integer refuses.
constexpr long double kRoundLimit = 9223372036854775808.0L;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

std::string NotAFloatMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string NotAnIntegerMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

long double R(long double x) {
    if (x > 0) return std::trunc(x + 0.5L);
    if (x < 0) return std::trunc(x - 0.5L);
    return 0;
}

std::optional<long double> ParseDecimal(std::string_view text, char separator) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    size_t i = 0;
    const size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // Digits with at most one separator, copied with '.' for from_chars; the
    // significant digits' decimal magnitude is noted to tell overflow from
    // underflow should the conversion fall out of range.
    std::string plain;
    size_t digits = 0;
    bool seenSeparator = false;
    bool seenNonZero = false;
    int64_t magnitude = 0;  // position of the first significant digit
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            ++digits;
            if (c != '0' && !seenNonZero) seenNonZero = true;
            if (!seenSeparator && seenNonZero) ++magnitude;
            if (seenSeparator && !seenNonZero) --magnitude;
            plain += c;
        } else if (c == separator && !seenSeparator) {
            seenSeparator = true;
            plain += '.';
        } else {
            break;
        }
    }
    if (digits == 0) return std::nullopt;
    int64_t exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            plain += text[i++];
        }
        const size_t start = i;
        for (; i < n && IsDigit(text[i]); ++i) {
            plain += text[i];
            // Saturates: any exponent this large is out of range either way.
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == start) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != n) return std::nullopt;

    long double value = 0;
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ptr != last) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Values too small to hold read as 0; values too large do not convert.
        if (magnitude + exponent > 0) return std::nullopt;
        value = 0;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

Proportion ProportionalText(SizeField changed, std::string_view text, float ratio, char separator) {
    const std::optional<long double> number = ParseDecimal(text, separator);
    if (!number) return {{}, NotAFloatMessage(text)};
    const long double r = ratio;
    long double other = 0;
    if (changed == SizeField::Width) {
        if (r == 0) return {{}, *number == 0 ? kInvalidOperation : kZeroDivide};
        other = *number / r;
    } else {
        other = *number * r;
    }
    if (std::isnan(other)) return {{}, kInvalidOperation};
    if (std::isinf(other)) return {{}, kOverflow};
    const long double whole = R(other);
    if (whole >= kRoundLimit || whole < -kRoundLimit) return {{}, kInvalidOperation};
    return {std::to_string(static_cast<long long>(whole)), {}};
}

SizeModeRow SizeModeRule(int mode) {
    //                                    width  height aspect view size
    static constexpr SizeModeRow kRows[] = {{false, false, false, true},
                                            {true, false, false, false},
                                            {false, true, false, false},
                                            {true, true, false, false},
                                            {true, true, true, false}};
    if (mode >= 0 && mode < int(std::size(kRows))) return kRows[mode];
    return {true, true, false, false};
}

bool ModeUsesHeight(int mode) {
    return mode >= 2 && mode <= 4;
}

StepState StepEnabled(std::string_view text) {
    const std::optional<int32_t> v = ParseInt32(std::string(text));
    if (!v) return {};
    return {*v<kUpDownMax, *v> kUpDownMin};
}

std::optional<std::string> StepText(std::string_view text, int steps) {
    const StepState enabled = StepEnabled(text);
    if (steps == 0 || (steps > 0 && !enabled.up) || (steps < 0 && !enabled.down))
        return std::nullopt;
    int64_t v = *ParseInt32(std::string(text)) + int64_t(steps);
    v = steps > 0 ? std::min<int64_t>(v, kUpDownMax) : std::max<int64_t>(v, kUpDownMin);
    return std::to_string(v);
}

OptionsModel::OptionsModel(std::function<char()> decimalSeparator, FontSource installedFonts,
                           Reporter report)
    : decimalSeparator_(std::move(decimalSeparator)), installedFonts_(std::move(installedFonts)),
      report_(std::move(report)) {}

void OptionsModel::Load(const ProgramSettings& settings, const render::ViewTransform& view) {
    auto index = [](int32_t value, size_t count) {
        return value >= 0 && size_t(value) < count ? int(value) : -1;
    };
    targetWidth_ = settings.TargetWidth;
    targetHeight_ = settings.TargetHeight;
    viewWidth_ = view.ViewWidth;
    viewHeight_ = view.ViewHeight;
    aspectRatio_ = view.AspectRatio;

    state_.colorMode = index(settings.ColorMode, kColorModeCaptions.size());
    state_.sizeMode = index(settings.SizeMode, kSizeModeCaptions.size());
    state_.maintainAspect = settings.MaintainAspectRatio;
    if (state_.fonts.empty()) FillFonts(settings.FontName);
    state_.fontPlaceholder.clear();
    if (state_.fontIndex < 0 && !settings.FontName.empty())
        state_.fontPlaceholder = settings.FontName + " (not installed)";
    state_.showOnOpen = settings.ShowOptionsOnOpen;
    state_.dpiXText = std::to_string(settings.DpiX);
    state_.dpiYText = std::to_string(settings.DpiY);
    state_.extentsMode = index(settings.ExtentsMode, kExtentsCaptions.size());
    ApplySizeMode();
}

void OptionsModel::FillFonts(const std::string& fontName) {
    std::vector<std::string> families =
        installedFonts_ ? installedFonts_() : std::vector<std::string>{};
    // Names differing only in case keep a fixed order between them.
    std::sort(families.begin(), families.end(), [](const std::string& a, const std::string& b) {
        const int c = CompareNoCase(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    state_.fonts.clear();
    state_.fonts.reserve(families.size() + 1);
    state_.fonts.emplace_back(kDefaultFontEntry);
    for (std::string& f : families) state_.fonts.push_back(std::move(f));
    state_.fontIndex = -1;
    const auto found = std::find(state_.fonts.begin(), state_.fonts.end(), fontName);
    if (found != state_.fonts.end()) state_.fontIndex = int(found - state_.fonts.begin());
}

void OptionsModel::SelectSizeMode(int mode) {
    state_.sizeMode = mode;
    ApplySizeMode();
}

void OptionsModel::SelectFont(int index) {
    state_.fontIndex = index >= 0 && size_t(index) < state_.fonts.size() ? index : -1;
}

void OptionsModel::ApplySizeMode() {
    const SizeModeRow row = SizeModeRule(state_.sizeMode);
    // Enabled states first: whether the texts set next are kept in proportion
    // depends on them.
    state_.widthEnabled = row.widthEnabled;
    state_.heightEnabled = row.heightEnabled;
    state_.aspectEnabled = row.aspectEnabled;
    SetFieldText(SizeField::Width, std::to_string(row.showsViewSize ? viewWidth_ : targetWidth_));
    SetFieldText(SizeField::Height,
                 std::to_string(row.showsViewSize ? viewHeight_ : targetHeight_));
}

void OptionsModel::SetFieldText(SizeField field, std::string text) {
    if (FieldText(field) != text) EditField(field, text);
}

void OptionsModel::EditField(SizeField field, const std::string& text) {
    FieldText(field) = text;
    if (!state_.maintainAspect || !state_.aspectEnabled) return;
    const char separator = decimalSeparator_ ? decimalSeparator_() : '.';
    Proportion p = ProportionalText(field, text, aspectRatio_, separator);
    if (!p.error.empty()) {
        if (report_) report_(p.error);
        return;
    }
    // Written straight into the other field: it is not a change of its own, so
    // the two fields never recompute each other back and forth.
    FieldText(field == SizeField::Width ? SizeField::Height : SizeField::Width) = std::move(p.text);
}

AcceptResult OptionsModel::Accept(ProgramSettings& settings, render::ViewTransform& view) const {
    using Outcome = AcceptResult::Outcome;
    const int mode = state_.sizeMode >= 0 ? state_.sizeMode : settings.SizeMode;
    // Width / height needs a height; refused here, before anything is stored,
    // rather than dividing by zero halfway through the store.
    if (ModeUsesHeight(mode)) {
        const std::optional<int32_t> h = ParseInt32(state_.heightText);
        if (h && *h == 0) {
            return {Outcome::Refused,
                    "A height of 0 pixels cannot be used with \"" +
                        std::string(kSizeModeCaptions[size_t(mode)]) +
                        "\". Please enter a height other than 0.",
                    "EditHeight"};
        }
    }
    auto stopped = [](const std::string& text, const char* field) {
        return AcceptResult{Outcome::Stopped, NotAnIntegerMessage(text), field};
    };

    if (state_.colorMode >= 0) settings.ColorMode = state_.colorMode;
    if (state_.sizeMode >= 0) settings.SizeMode = state_.sizeMode;
    const std::optional<int32_t> width = ParseInt32(state_.widthText);
    if (!width) return stopped(state_.widthText, "EditWidth");
    settings.TargetWidth = *width;
    const std::optional<int32_t> height = ParseInt32(state_.heightText);
    if (!height) return stopped(state_.heightText, "EditHeight");
    settings.TargetHeight = *height;

    // A height of 0 gets here only in modes that do not use the height; the
    // ratio then falls back to 1 like a ratio of 0 does.
    float ratio = std::numeric_limits<float>::quiet_NaN();
    if (settings.TargetHeight != 0)
        ratio = static_cast<float>(static_cast<long double>(settings.TargetWidth) /
                                   settings.TargetHeight);
    if (!std::isfinite(ratio) || ratio == 0) ratio = 1.0f;
    view.AspectRatio = ratio;

    settings.MaintainAspectRatio = state_.maintainAspect;
    // With no entry selected (the stored face is not installed and none was
    // picked) the stored name stays: the text painter still finds a substitute.
    if (state_.fontIndex >= 0 && size_t(state_.fontIndex) < state_.fonts.size())
        settings.FontName = state_.fonts[size_t(state_.fontIndex)];
    settings.ShowOptionsOnOpen = state_.showOnOpen;

    const std::optional<int32_t> dpiX = ParseInt32(state_.dpiXText);
    if (!dpiX) return stopped(state_.dpiXText, "EditDpx");
    settings.DpiX = *dpiX;
    const std::optional<int32_t> dpiY = ParseInt32(state_.dpiYText);
    if (!dpiY) return stopped(state_.dpiYText, "EditDpy");
    settings.DpiY = *dpiY;

    if (state_.extentsMode >= 0) settings.ExtentsMode = state_.extentsMode;
    return {};
}

}  // namespace tovrin::options
