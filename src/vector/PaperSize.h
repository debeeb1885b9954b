#pragma once
// Paper sizes for vector pages: the usual names and "WIDTHxHEIGHTmm", and the
// orientation a page takes. No Qt, so the converter's option parsing and its
// tests need nothing else.

#include <optional>
#include <string>
#include <string_view>

namespace tovrin::vector {

struct PaperSize {
    std::string name;    // as the user wrote it: "A4", "letter", "420x297mm"
    double widthMm = 0;  // portrait for the named sizes
    double heightMm = 0;
    // True for "WxHmm": the sides stay as given unless an orientation is asked
    // for. Named sizes turn to landscape for a drawing wider than high.
    bool explicitSides = false;
};

// Sides of a "WxHmm" page: from 1 mm up to 5080 mm (200 inches), the largest
// page the PDF format's common readers accept.
inline constexpr double kMinPaperMm = 1;
inline constexpr double kMaxPaperMm = 5080;

struct PaperParse {
    std::optional<PaperSize> paper;
    std::string error;  // set when paper is empty
};

// "A0" to "A4", "Letter", "Legal", "Tabloid" (any case), or "WxHmm" with
// decimal sides ("210x297mm", "609.6x914.4mm").
PaperParse ParsePaperSize(std::string_view text);

enum class PageOrientation { Auto, Portrait, Landscape };

// "portrait" or "landscape", any case.
std::optional<PageOrientation> ParseOrientation(std::string_view text);

// The paper's sides in the order they lie on the page (width, height) for a
// drawing window of the given proportions: Auto turns a named size to landscape
// when the window is wider than high and keeps explicit sides as given.
struct PaperSides {
    double widthMm = 0;
    double heightMm = 0;
};
PaperSides OrientPaper(const PaperSize& paper, PageOrientation orientation,
                       bool windowWiderThanHigh);

// Millimetres to whole device pixels at `dpi`, rounded to nearest, at least 1.
int MillimetresToPixels(double mm, int dpi);

}  // namespace tovrin::vector
