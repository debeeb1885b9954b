#include "PaperSize.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tovrin::vector {

namespace {

struct NamedPaper {
    const char* name;
    double widthMm;
    double heightMm;
};

// ISO 216 A sizes and the ANSI sizes (inches × 25.4).
constexpr NamedPaper kNamedPapers[] = {
    {"A0", 841, 1189}, {"A1", 594, 841},         {"A2", 420, 594},        {"A3", 297, 420},
    {"A4", 210, 297},  {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"Tabloid", 279.4, 431.8},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// A whole token as a finite decimal number, without sign or exponent.
std::optional<double> ParseSide(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    double v = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

PaperParse ParsePaperSize(std::string_view text) {
    PaperParse out;
    for (const NamedPaper& p : kNamedPapers) {
        if (EqualNoCase(text, p.name)) {
            out.paper = PaperSize{std::string(text), p.widthMm, p.heightMm, false};
            return out;
        }
    }
    const size_t x = text.find_first_of("xX");
    if (text.size() > 2 && EqualNoCase(text.substr(text.size() - 2), "mm") &&
        x != std::string_view::npos) {
        const std::optional<double> w = ParseSide(text.substr(0, x));
        const std::optional<double> h = ParseSide(text.substr(x + 1, text.size() - 2 - (x + 1)));
        if (w && h) {
            if (*w < kMinPaperMm || *w > kMaxPaperMm || *h < kMinPaperMm || *h > kMaxPaperMm) {
                out.error = "page size " + Quoted(text) + ": width and height must be 1 to 5080 mm";
                return out;
            }
            out.paper = PaperSize{std::string(text), *w, *h, true};
            return out;
        }
    }
    out.error =
        "unknown page size " + Quoted(text) +
        "; use A0, A1, A2, A3, A4, Letter, Legal, Tabloid or WIDTHxHEIGHTmm such as 210x297mm";
    return out;
}

std::optional<PageOrientation> ParseOrientation(std::string_view text) {
    if (EqualNoCase(text, "portrait")) return PageOrientation::Portrait;
    if (EqualNoCase(text, "landscape")) return PageOrientation::Landscape;
    return std::nullopt;
}

PaperSides OrientPaper(const PaperSize& paper, PageOrientation orientation,
                       bool windowWiderThanHigh) {
    const double shortSide = std::min(paper.widthMm, paper.heightMm);
    const double longSide = std::max(paper.widthMm, paper.heightMm);
    switch (orientation) {
    case PageOrientation::Portrait:
        return {shortSide, longSide};
    case PageOrientation::Landscape:
        return {longSide, shortSide};
    case PageOrientation::Auto:
        break;
    }
    if (paper.explicitSides) return {paper.widthMm, paper.heightMm};
    return windowWiderThanHigh ? PaperSides{longSide, shortSide} : PaperSides{shortSide, longSide};
}

int MillimetresToPixels(double mm, int dpi) {
    const double px = std::round(mm / 25.4 * dpi);
    return px < 1 ? 1 : (px > 1e9 ? 1000000000 : int(px));
}

}  // namespace tovrin::vector
