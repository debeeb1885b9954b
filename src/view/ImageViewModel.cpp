#include "ImageViewModel.h"

#include <algorithm>
#include <cmath>

#include "ViewMath.h"

namespace tovrin::view {

void ImageViewModel::SetBitmapSize(int w, int h) {
    bw_ = std::max(w, 0);
    bh_ = std::max(h, 0);
}

void ImageViewModel::SetClientSize(int w, int h) {
    cw_ = std::max(w, 0);
    ch_ = std::max(h, 0);
}

void ImageViewModel::SetOuterSize(int w, int h) {
    ow_ = std::max(w, 0);
    oh_ = std::max(h, 0);
}

ViewPoint ImageViewModel::GetMaxViewXY() const {
    const int zw = Trunc(bw_ * factor_);
    const int zh = Trunc(bh_ * factor_);
    if (zw < 1 || zh < 1 || (ow_ >= zw && oh_ >= zh)) return {};
    return {std::max(zw - cw_, 0), std::max(zh - ch_, 0)};
}

std::optional<double> ImageViewModel::AcceptedZoom(double z) const {
    if (!(z > 0)) return std::nullopt;  // also refuses NaN
    z = std::min(z, kMaxZoom);
    if (z == zoom_) return std::nullopt;
    return z;
}

bool ImageViewModel::ApplyZoom(double requested) {
    const std::optional<double> accepted = AcceptedZoom(requested);
    if (!accepted) return false;
    const double z = *accepted;
    const ViewPoint oldMax = GetMaxViewXY();

    // Keep the bitmap point under the client centre.
    const int hx = cw_ / 2, hy = ch_ / 2;
    const int bx = RoundEven((double(hx) + viewX_ - ox_) * inverse_);
    const int by = RoundEven((double(hy) + viewY_ - oy_) * inverse_);
    const int nx = Trunc(bx * z / 100.0 - hx);
    const int ny = Trunc(by * z / 100.0 - hy);
    // Clamped with the old zoom's limits: from a zoom at which the whole picture
    // fits, zooming in starts at the top left corner.
    viewX_ = std::clamp(nx, 0, oldMax.x);
    viewY_ = std::clamp(ny, 0, oldMax.y);

    zoom_ = z;
    factor_ = z / 100.0;
    inverse_ = 100.0 / z;
    return true;
}

bool ImageViewModel::MoveView(int x, int y) {
    const ViewPoint m = GetMaxViewXY();
    x = std::clamp(x, 0, m.x);
    y = std::clamp(y, 0, m.y);
    if (x == viewX_ && y == viewY_) return false;
    viewX_ = x;
    viewY_ = y;
    return true;
}

void ImageViewModel::Recompute() {
    zw_ = std::max(RoundEven(bw_ * factor_), 0);
    zh_ = std::max(RoundEven(bh_ * factor_), 0);
    sw_ = std::min(zw_, cw_);
    sh_ = std::min(zh_, ch_);
    ox_ = (center_ && zw_ < cw_) ? (cw_ - zw_) / 2 : 0;
    oy_ = (center_ && zh_ < ch_) ? (ch_ - zh_) / 2 : 0;
}

namespace {

// One axis of the visible part. Returns false when nothing is visible.
bool VisibleAxis(int bitmapSize, int zoomed, int shown, int view, double zoom, double factor,
                 int& s0, int& ss, int& d) {
    s0 = ss = d = 0;
    // A picture zoomed below one pixel, or an empty bitmap, shows nothing (and
    // would divide by zero below).
    if (bitmapSize < 1 || zoomed < 1 || shown < 1) return false;
    const double r = double(bitmapSize) / zoomed;
    s0 = RoundEven(view * r);
    ss = RoundEven(r * shown);
    if (s0 + ss > bitmapSize) --ss;
    // Positions are clamped before a paint, so these only guard rounding.
    s0 = std::clamp(s0, 0, bitmapSize - 1);
    ss = std::clamp(ss, 0, bitmapSize - s0);
    if (zoom <= 100) {
        d = shown;
    } else {
        d = Trunc(ss * factor);
        // Draw a partly visible last column (row) too.
        if (d < shown && s0 + ss < bitmapSize) {
            ++ss;
            d = Trunc(ss * factor);
        }
    }
    return ss > 0 && d > 0;
}

}  // namespace

PaintCoef ImageViewModel::CalcPaintCoef() const {
    PaintCoef c;
    const bool xs = VisibleAxis(bw_, zw_, sw_, viewX_, zoom_, factor_, c.SX0, c.SWs, c.DW);
    const bool ys = VisibleAxis(bh_, zh_, sh_, viewY_, zoom_, factor_, c.SY0, c.SHs, c.DH);
    if (!xs || !ys) {
        const int sx0 = c.SX0, sy0 = c.SY0;
        c = PaintCoef{};
        c.SX0 = sx0;
        c.SY0 = sy0;
    }
    return c;
}

int ImageViewModel::XScr2Bmp(int x) const {
    return Trunc((double(x) - ox_) * inverse_ + CalcPaintCoef().SX0);
}

int ImageViewModel::YScr2Bmp(int y) const {
    return Trunc((double(y) - oy_) * inverse_ + CalcPaintCoef().SY0);
}

int ImageViewModel::XBmp2Scr(int bx) const {
    return RoundEven((double(RoundEven(-double(viewX_) * inverse_)) + bx) * factor_ + ox_);
}

int ImageViewModel::YBmp2Scr(int by) const {
    return RoundEven((double(RoundEven(-double(viewY_) * inverse_)) + by) * factor_ + oy_);
}

ScrollBarState ImageViewModel::Bar(int client, int maximum, int position) {
    ScrollBarState s;
    if (maximum < 1) return s;
    s.visible = true;
    s.scale = (double(client) + maximum) / kScrollRange;
    s.page = Trunc(client / s.scale);
    s.position = Trunc(position / s.scale);
    return s;
}

ScrollBarState ImageViewModel::HorizontalBar() const {
    return Bar(cw_, GetMaxViewXY().x, viewX_);
}

ScrollBarState ImageViewModel::VerticalBar() const {
    return Bar(ch_, GetMaxViewXY().y, viewY_);
}

int ImageViewModel::ViewFromThumb(int thumb, const ScrollBarState& bar) {
    return Trunc(thumb * bar.scale);
}

int ImageViewModel::LineStep() const { return std::max(Trunc(factor_), 1); }

double ImageViewModel::ClickZoomIn(double zoom) {
    if (zoom >= 100) return zoom + 100;
    for (double s : kClickZoomSteps)
        if (s > zoom) return s;
    return 100;
}

double ImageViewModel::ClickZoomOut(double zoom) {
    if (zoom >= 200) return zoom - 100;
    for (auto it = kClickZoomSteps.rbegin(); it != kClickZoomSteps.rend(); ++it)
        if (*it < zoom) return *it;
    return 2;
}

double ImageViewModel::WheelZoom(double zoom, bool awayFromUser) {
    const int a = awayFromUser ? -1 : 1;
    return zoom + a * std::max(RoundEven(zoom * 8 / 100), 1);
}

std::optional<double> ImageViewModel::FitZoom(int outerW, int outerH, int bw, int bh) {
    if (bw <= 0 || bh <= 0) return std::nullopt;
    return std::min(outerH / (bh / 100.0), outerW / (bw / 100.0));
}

std::optional<double> ImageViewModel::SelectionZoom(int x1, int y1, int x2, int y2) const {
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (x1 < 1 || y1 < 1 || w < 2 || h < 2) return std::nullopt;
    return std::min(oh_ / (h / 100.0), ow_ / (w / 100.0));
}

ViewPoint ImageViewModel::SelectionView(int x1, int y1, int x2, int y2) const {
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    const double f = factor_;
    return {Trunc(x1 * f) - Div(cw_ - Trunc(w * f), 2), Trunc(y1 * f) - Div(ch_ - Trunc(h * f), 2)};
}

ViewPoint ImageViewModel::CentreOn(int bx, int by) const {
    return {Trunc(bx * factor_ - cw_ / 2), Trunc(by * factor_ - ch_ / 2)};
}

}  // namespace tovrin::view
