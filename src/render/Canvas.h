#pragma once
// The drawing surface the painters speak to. The raster canvas draws into the
// view's bitmap; a printer page can implement the same interface.
//
// Device coordinates are 64-bit so that points far outside the surface (a
// drawing zoomed far in) never overflow; implementations clip them.

#include <cstdint>
#include <string>
#include <string_view>

#include "Bitmap.h"

namespace tovrin::render {

struct DevicePoint {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const DevicePoint&) const = default;
};

// The numbers are those of the classic pen styles PS_SOLID .. PS_DASHDOTDOT.
enum class PenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4 };

struct Pen {
    Rgb color{0, 0, 0};
    // Pixels; 0 and 1 draw the thinnest line and honour the style, wider pens draw
    // solid with round ends and joins.
    int width = 1;
    PenStyle style = PenStyle::Solid;
    bool operator==(const Pen&) const = default;
};

// Clear, solid, or one of the classic line-pattern brushes (HS_HORIZONTAL,
// HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_DIAGCROSS). A pattern brush paints
// only its lines; between them the surface keeps what was there.
enum class BrushStyle : int {
    Clear,
    Solid,
    Horizontal,   // HS_HORIZONTAL
    Vertical,     // HS_VERTICAL
    FDiagonal,    // HS_FDIAGONAL, lines falling to the right
    BDiagonal,    // HS_BDIAGONAL, lines rising to the right
    DiagCross,    // HS_DIAGCROSS
};

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Rgb color{255, 255, 255};
    bool operator==(const Brush&) const = default;
};

// A font description in the layout of the classic LOGFONT record.
struct LogFont {
    int32_t height = 0;        // > 0: cell height in pixels; < 0: character height
    int32_t width = 0;         // 0: the face's own proportions
    int32_t escapement = 0;    // tenths of a degree, counter-clockwise
    int32_t orientation = 0;   // tenths of a degree, counter-clockwise
    int32_t weight = 0;        // 400 normal, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;       // 1: default character set
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName;      // at most kMaxFaceName characters
    static constexpr size_t kMaxFaceName = 31;
    bool operator==(const LogFont&) const = default;
};

// Text alignment flags: one horizontal and one vertical flag added together.
namespace TextAlign {
inline constexpr unsigned Left = 0;
inline constexpr unsigned Right = 2;
inline constexpr unsigned Center = 6;
inline constexpr unsigned Top = 0;
inline constexpr unsigned Bottom = 8;
inline constexpr unsigned Baseline = 24;
inline constexpr unsigned HorizontalMask = 6;
inline constexpr unsigned VerticalMask = 24;
}  // namespace TextAlign

class Canvas {
public:
    virtual ~Canvas() = default;

    // Size of the surface in device pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // False when nothing drawn wholly between device rows top and bottom, with the
    // current pen, can change a pixel this surface writes; painters then skip the
    // work of such a record. A surface writing only some rows answers false for
    // the others; values that are not finite must not be asked about.
    virtual bool rowsMayShow(double /*top*/, double /*bottom*/) const { return true; }

    virtual void setPen(const Pen& pen) = 0;
    virtual const Pen& pen() const = 0;
    virtual void setBrush(const Brush& brush) = 0;
    virtual const Brush& brush() const = 0;

    virtual void moveTo(DevicePoint p) = 0;
    // A line from the current position to p without p's own pixel; p becomes the
    // current position.
    virtual void lineTo(DevicePoint p) = 0;
    virtual DevicePoint currentPosition() const = 0;
    // Cubic Bezier curves from the current position: each takes three points (two
    // control points and an end point); count is a multiple of 3. The last point
    // becomes the current position.
    virtual void polyBezierTo(const DevicePoint* points, int count) = 0;
    // The ellipse inscribed in the box; right and bottom are outside it. Outlined
    // with the pen, filled with the brush unless the brush is clear.
    virtual void ellipse(int64_t left, int64_t top, int64_t right, int64_t bottom) = 0;
    // Solid rectangle, right and bottom excluded; the pen is not used.
    virtual void fillRect(int64_t left, int64_t top, int64_t right, int64_t bottom, Rgb color) = 0;

    // Between beginPath and endPath the move, line, curve and ellipse calls only
    // record a path instead of drawing. fillPath fills the recorded path with the
    // brush (alternate rule: inside where a ray crosses the boundary an odd number
    // of times; open figures are closed) and discards it.
    virtual void beginPath() = 0;
    virtual void endPath() = 0;
    virtual void fillPath() = 0;

    virtual void setFont(const LogFont& font) = 0;
    virtual void setTextColor(Rgb color) = 0;
    virtual void setTextAlign(unsigned flags) = 0;
    // Draws text (UTF-8) at p, placed by the alignment flags, transparent background.
    virtual void textOut(DevicePoint p, std::string_view text) = 0;
};

}  // namespace tovrin::render
