#include "ScanFill.h"

#include <algorithm>
#include <cmath>

namespace tovrin::render {

namespace {

struct Edge {
    double x = 0;       // x at the edge's upper end
    double y = 0;       // y of the upper end
    double slope = 0;   // dx / dy
    int64_t first = 0;  // first scan line crossed (top end included)
    int64_t last = 0;   // last scan line crossed (bottom end excluded)
};

// The residues of x modulo 8 that the pattern lights on row y; count 0 for a row
// the pattern leaves alone, -1 for a solid row.
int PatternResidues(BrushStyle style, int64_t y, int (&res)[2]) {
    const int ry = int(y & 7);
    switch (style) {
        case BrushStyle::Solid: return -1;
        case BrushStyle::Horizontal: return ry == 0 ? -1 : 0;
        case BrushStyle::Vertical: res[0] = 0; return 1;
        case BrushStyle::FDiagonal: res[0] = ry; return 1;          // x - y ≡ 0
        case BrushStyle::BDiagonal: res[0] = (8 - ry) & 7; return 1;  // x + y ≡ 0
        case BrushStyle::DiagCross:
            res[0] = ry;
            res[1] = (8 - ry) & 7;
            return res[0] == res[1] ? 1 : 2;
        default: return 0;
    }
}

void PaintSpan(Bitmap& bitmap, int64_t y, int64_t x0, int64_t x1, const Brush& brush) {
    // x0 <= x <= x1, already inside the bitmap.
    int res[2];
    const int n = PatternResidues(brush.style, y, res);
    if (n == 0) return;
    uint8_t* row = bitmap.row(int(y));
    const Rgb c = brush.color;
    if (n < 0) {
        for (uint8_t* p = row + x0 * 3; p <= row + x1 * 3; p += 3) {
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
        return;
    }
    for (int k = 0; k < n; ++k) {
        int64_t x = x0 + ((res[k] - x0) & 7);
        for (; x <= x1; x += 8) {
            uint8_t* p = row + x * 3;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
}

}  // namespace

bool BrushCovers(BrushStyle style, int64_t x, int64_t y) {
    int res[2];
    const int n = PatternResidues(style, y, res);
    if (n < 0) return true;
    for (int k = 0; k < n; ++k)
        if ((x & 7) == res[k]) return true;
    return false;
}

void ScanFill(Bitmap& bitmap, const std::vector<PathFigure>& figures, const Brush& brush, int64_t rowTop,
              int64_t rowBottom) {
    if (brush.style == BrushStyle::Clear || bitmap.empty() || bitmap.format() != PixelFormat::Bgr24) return;
    // An edge's crossing on a row is worked out from that row alone, so rows
    // outside the band are simply never visited.
    const int64_t w = bitmap.width(), h = std::min<int64_t>(bitmap.height(), rowBottom);
    rowTop = std::max<int64_t>(rowTop, 0);
    if (rowTop >= h) return;

    std::vector<Edge> edges;
    for (const PathFigure& fig : figures) {
        const size_t n = fig.size();
        for (size_t i = 0; i < n; ++i) {
            PathPoint a = fig[i], b = fig[(i + 1) % n];  // the last edge closes the figure
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
            if (a.y == b.y) continue;  // horizontal edges cross no scan line
            if (a.y > b.y) std::swap(a, b);
            Edge e;
            e.first = std::max<int64_t>(int64_t(std::ceil(a.y)), rowTop);
            e.last = std::min<int64_t>(int64_t(std::ceil(b.y)) - 1, h - 1);
            if (e.first > e.last) continue;
            e.x = a.x;
            e.y = a.y;
            e.slope = (b.x - a.x) / (b.y - a.y);
            edges.push_back(e);
        }
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.first < q.first; });

    std::vector<const Edge*> active;
    std::vector<double> xs;
    size_t next = 0;
    for (int64_t y = edges.front().first; y < h; ++y) {
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->last < y; }),
                     active.end());
        while (next < edges.size() && edges[next].first <= y) active.push_back(&edges[next++]);
        if (active.empty()) {
            if (next == edges.size()) break;
            y = edges[next].first - 1;  // skip rows no edge crosses
            continue;
        }
        xs.clear();
        for (const Edge* e : active) xs.push_back(e->x + (double(y) - e->y) * e->slope);
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Centres x with xl <= x < xr: the left edge includes, the right excludes.
            const double xl = std::max(std::ceil(xs[i]), 0.0);
            const double xr = std::min(std::ceil(xs[i + 1]) - 1, double(w - 1));
            if (xl <= xr) PaintSpan(bitmap, y, int64_t(xl), int64_t(xr), brush);
        }
    }
}

}  // namespace tovrin::render
