#pragma once
// Zoom, scroll and coordinate arithmetic of the image view, without a widget.
// The widget feeds it the bitmap, client and outer sizes and asks it where to
// scroll, what part of the bitmap is visible and how the scroll bars stand.

#include <array>
#include <optional>

namespace tovrin::view {

struct ViewPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ViewPoint&) const = default;
};

// The visible part of the bitmap, computed at each paint: the first visible
// column and row, the visible source width and height, and the destination size
// they are stretched to at (OX, OY).
struct PaintCoef {
    int SX0 = 0, SY0 = 0;
    int SWs = 0, SHs = 0;
    int DW = 0, DH = 0;
    bool operator==(const PaintCoef&) const = default;
};

// One managed scroll bar. The bar's range is 0..65535 (page included) and one
// unit of it stands for `scale` pixels of the zoomed picture.
struct ScrollBarState {
    bool visible = false;
    double scale = 1.0;
    int page = 0;
    int position = 0;
    bool operator==(const ScrollBarState&) const = default;
};

class ImageViewModel {
public:
    static constexpr int kScrollRange = 65536;
    // Zoom steps of mouse clicks below 100 percent.
    static constexpr std::array<double, 8> kClickZoomSteps{2, 5, 10, 25, 33, 50, 75, 100};
    // Largest zoom accepted (10000 times). The zoomed width of the largest
    // bitmap (65535 pixels) then stays near 6.6e8, so scroll positions and the
    // sizes derived from them fit 32-bit integers.
    static constexpr double kMaxZoom = 1e6;

    // --- inputs -----------------------------------------------------------
    void SetBitmapSize(int w, int h);
    // The client area (inside the scroll bars) and the control's outer size.
    void SetClientSize(int w, int h);
    void SetOuterSize(int w, int h);
    void SetCenter(bool on) { center_ = on; }

    int BitmapWidth() const { return bw_; }
    int BitmapHeight() const { return bh_; }
    int ClientWidth() const { return cw_; }
    int ClientHeight() const { return ch_; }
    int OuterWidth() const { return ow_; }
    int OuterHeight() const { return oh_; }
    bool Center() const { return center_; }

    // --- zoom and scroll ----------------------------------------------------
    double Zoom() const { return zoom_; }
    double Factor() const { return factor_; }
    double Inverse() const { return inverse_; }
    int ViewX() const { return viewX_; }
    int ViewY() const { return viewY_; }

    // Maximum scroll position at the current zoom (zoomed size truncated here).
    ViewPoint GetMaxViewXY() const;

    // The zoom that SetZoom(z) would store, or nothing when z is ignored (not
    // above 0, not a number, or equal to the current zoom). Zooms above
    // kMaxZoom are reduced to it.
    std::optional<double> AcceptedZoom(double z) const;
    // Sets the zoom keeping the bitmap point under the client centre; the new
    // position is clamped with the maximum of the old zoom. Returns false when
    // the zoom is ignored. Call Recompute (through the widget's Update) after.
    bool ApplyZoom(double z);

    // Clamps (x, y) to 0 and the maximum and stores it; true when the position changed.
    bool MoveView(int x, int y);
    // Clamps the current position to the maximum; true when it changed.
    bool ClampView() { return MoveView(viewX_, viewY_); }

    // Zoomed size (rounded), shown size and offsets from the current state.
    void Recompute();
    int ZW() const { return zw_; }
    int ZH() const { return zh_; }
    int SW() const { return sw_; }
    int SH() const { return sh_; }
    int OX() const { return ox_; }
    int OY() const { return oy_; }

    // The visible part for a paint.
    PaintCoef CalcPaintCoef() const;

    // Client to bitmap coordinates and back.
    int XScr2Bmp(int x) const;
    int YScr2Bmp(int y) const;
    int XBmp2Scr(int bx) const;
    int YBmp2Scr(int by) const;

    // --- scroll bars ---------------------------------------------------------
    ScrollBarState HorizontalBar() const;
    ScrollBarState VerticalBar() const;
    // Scroll position for a thumb position of a bar.
    static int ViewFromThumb(int thumb, const ScrollBarState& bar);
    // One bitmap row (or column) at the current zoom, at least one pixel.
    int LineStep() const;

    // --- zoom steps -------------------------------------------------------------
    static double ClickZoomIn(double zoom);
    static double ClickZoomOut(double zoom);
    // awayFromUser: the wheel turned away from the user (positive delta) zooms out.
    static double WheelZoom(double zoom, bool awayFromUser);
    // The zoom that fits a bitmap into an outer size; nothing for an empty bitmap.
    static std::optional<double> FitZoom(int outerW, int outerH, int bw, int bh);

    // Zoom to a rectangle of bitmap corners (x1, y1)-(x2, y2), x1 <= x2, y1 <= y2:
    // nothing for a rectangle starting in column or row 0 or less than 2 pixels wide
    // or high; otherwise the zoom that fits it into the outer size.
    std::optional<double> SelectionZoom(int x1, int y1, int x2, int y2) const;
    // The scroll position that centres that rectangle at the current zoom.
    ViewPoint SelectionView(int x1, int y1, int x2, int y2) const;
    // The scroll position that puts bitmap point (bx, by) at the client centre.
    ViewPoint CentreOn(int bx, int by) const;

private:
    int bw_ = 0, bh_ = 0;
    int cw_ = 0, ch_ = 0;
    int ow_ = 0, oh_ = 0;
    bool center_ = false;

    double zoom_ = 100.0;
    double factor_ = 1.0;
    double inverse_ = 1.0;
    int viewX_ = 0, viewY_ = 0;

    int zw_ = 0, zh_ = 0, sw_ = 0, sh_ = 0, ox_ = 0, oy_ = 0;

    static ScrollBarState Bar(int client, int maximum, int position);
};

}  // namespace tovrin::view
