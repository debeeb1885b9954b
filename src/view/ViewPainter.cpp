#include "ViewPainter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ViewMath.h"

namespace tovrin::view {

namespace {

void FillRect(ArgbSpan dst, int x0, int y0, int x1, int y1, uint32_t colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, dst.width);
    y1 = std::min(y1, dst.height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) std::fill(dst.row(y) + x0, dst.row(y) + x1, colour);
}

// Source index of each destination index along one axis.
void StepTable(int s0, int ss, int d, int count, int limit, std::vector<int>& out) {
    const int64_t step = Trunc(double(ss) / d * kStepOne);
    out.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        out[size_t(i)] = std::min(s0 + int((step * i) >> kStepShift), limit - 1);
}

}  // namespace

void FillOutside(ArgbSpan dst, int x, int y, int w, int h, uint32_t colour) {
    if (w <= 0 || h <= 0) {
        FillRect(dst, 0, 0, dst.width, dst.height, colour);
        return;
    }
    FillRect(dst, 0, 0, dst.width, y, colour);                  // above
    FillRect(dst, 0, y + h, dst.width, dst.height, colour);     // below
    FillRect(dst, 0, y, x, y + h, colour);                      // left
    FillRect(dst, x + w, y, dst.width, y + h, colour);          // right
}

void PaintNearest(const Bitmap& src, const PaintCoef& c, int ox, int oy, ArgbSpan dst) {
    if (c.DW <= 0 || c.DH <= 0 || c.SWs <= 0 || c.SHs <= 0 || src.empty()) return;
    const int x0 = std::max(ox, 0), y0 = std::max(oy, 0);
    const int w = std::min(ox + c.DW, dst.width) - x0;
    const int h = std::min(oy + c.DH, dst.height) - y0;
    if (w <= 0 || h <= 0) return;

    std::vector<int> cols, rows;
    StepTable(c.SX0, c.SWs, c.DW, x0 - ox + w, src.width(), cols);
    StepTable(c.SY0, c.SHs, c.DH, y0 - oy + h, src.height(), rows);

    const bool mono = src.format() == PixelFormat::Mono1;
    const uint32_t c0 = ToArgb(src.monoPalette[0]), c1 = ToArgb(src.monoPalette[1]);
    if (!mono) {
        for (int i = x0 - ox; i < int(cols.size()); ++i) cols[size_t(i)] *= 3;  // byte offsets
    }
    int prev = -1;
    for (int y = y0; y < y0 + h; ++y) {
        const int sr = rows[size_t(y - oy)];
        uint32_t* out = dst.row(y) + x0;
        if (sr == prev) {
            std::memcpy(out, dst.row(y - 1) + x0, size_t(w) * 4);
            continue;
        }
        prev = sr;
        const uint8_t* s = src.row(sr);
        const int* col = cols.data() + (x0 - ox);
        if (mono) {
            for (int x = 0; x < w; ++x) {
                const int bx = col[x];
                out[x] = ((s[bx >> 3] >> (7 - (bx & 7))) & 1) ? c1 : c0;
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = s + col[x];
                out[x] = 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            }
        }
    }
}

PaintKind PaintView(const Bitmap& src, const ImageViewModel& m, const PaintRequest& req,
                    ArgbSpan dst) {
    const PaintCoef c = m.CalcPaintCoef();
    const int ox = m.OX(), oy = m.OY();
    const int bw = src.width(), bh = src.height();
    if (c.DW <= 0 || c.DH <= 0 || src.empty() || src.format() == PixelFormat::None) {
        FillOutside(dst, 0, 0, 0, 0, req.background);
        return PaintKind::Background;
    }
    // The picture's part of the buffer; everything else is background.
    FillOutside(dst, ox, oy, std::min(c.DW, dst.width - ox), std::min(c.DH, dst.height - oy),
                req.background);

    if (req.filter == rfNone || !KernelFor(req.filter).weight) {
        if (bw == 1 && bh == 1) {  // a single pixel is not drawn
            FillOutside(dst, 0, 0, 0, 0, req.background);
            return PaintKind::Background;
        }
        PaintNearest(src, c, ox, oy, dst);
        return PaintKind::Nearest;
    }

    // The quick picture while the filter delay runs, at 100 percent, and where
    // the visible part is too small to resample.
    if (req.filterDelay > 0 || m.Zoom() == 100 || bw <= 1 || bh <= 1 || c.SWs <= 3 ||
        c.SHs <= 3) {
        PaintNearest(src, c, ox, oy, dst);
        return PaintKind::Nearest;
    }

    // Only the visible part is resampled, straight from the bitmap's rows.
    const ptrdiff_t stride = (ptrdiff_t(c.DW) * 3 + 3) & ~ptrdiff_t(3);
    std::vector<uint8_t> out(size_t(stride) * size_t(c.DH));
    Resample(src, c.SX0, c.SY0, c.SWs, c.SHs, BgrSpan{out.data(), c.DW, c.DH, stride}, req.filter);
    const int x0 = std::max(ox, 0), y0 = std::max(oy, 0);
    const int w = std::min(ox + c.DW, dst.width) - x0;
    const int h = std::min(oy + c.DH, dst.height) - y0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = out.data() + ptrdiff_t(y0 - oy + y) * stride + ptrdiff_t(x0 - ox) * 3;
        uint32_t* d = dst.row(y0 + y) + x0;
        for (int x = 0; x < w; ++x, s += 3)
            d[x] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
    }
    return PaintKind::Smoothed;
}

}  // namespace tovrin::view
