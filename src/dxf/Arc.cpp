#include "Arc.h"

#include <cmath>

#include "ParserSupport.h"

namespace tovrin::dxf {

namespace detail {

void WidenByAxisPoints(DrawingExtents& box, double cx, double cy, double radius, double from,
                       double to) {
    if (!(to > from)) return;
    // The four axis points repeat every full turn, so at most four consecutive
    // quarter turns matter; start near `from` instead of counting up from 90
    // degrees, which keeps absurd angles from looping for long.
    double k = std::floor(from / kQuarterTurn) - 1;
    if (k < 1) k = 1;
    while (k * kQuarterTurn <= from) k += 1;
    for (int step = 0; step < 4; ++step, k += 1) {
        const double q = k * kQuarterTurn;
        if (!(q < to)) break;
        switch (int(std::fmod(k, 4.0))) {
            case 1: box.Widen(float(cx), float(cy + radius)); break;  // top
            case 2: box.Widen(float(cx - radius), float(cy)); break;  // left
            case 3: box.Widen(float(cx), float(cy - radius)); break;  // bottom
            default: box.Widen(float(cx + radius), float(cy)); break; // right
        }
    }
}

}  // namespace detail

void ParseArc(DxfReader& r) {
    Arc1 rec;
    detail::PendingText layer, linetype;
    DrawingExtents& box = r.extents;
    box.EmptyCurrent();
    for (;;) {
        r.ReadPair();
        const std::string_view c = r.GroupCode;
        if (c == "10") rec.x = r.Coord(r.BlockBaseX);
        else if (c == "20") rec.y = r.Coord(r.BlockBaseY);
        else if (c == "40") rec.radius = r.Float();
        else if (c == "50") rec.startAngle = r.Float();
        else if (c == "51") rec.endAngle = r.Float();
        else if (c == "62") rec.color = r.Int();
        else if (c == "8") layer.Set(r.GroupValue);
        else if (c == "6") linetype.Set(r.GroupValue);
        else if (c == "0") break;
    }
    r.StepBack();
    rec.startAngle = float(double(rec.startAngle) * kPi / 180);
    rec.endAngle = float(double(rec.endAngle) * kPi / 180);
    if (rec.endAngle < rec.startAngle) rec.endAngle = float(double(rec.endAngle) + kTwoPi);
    detail::WidenByAxisPoints(box, rec.x, rec.y, rec.radius, rec.startAngle, rec.endAngle);
    const double x = rec.x, y = rec.y, radius = rec.radius;
    box.WidenX(float(x + radius * std::cos(double(rec.startAngle))));
    box.WidenX(float(x + radius * std::cos(double(rec.endAngle))));
    box.WidenY(float(y + radius * std::sin(double(rec.startAngle))));
    box.WidenY(float(y + radius * std::sin(double(rec.endAngle))));
    detail::SetCommonFields(r, rec, layer, linetype);
    r.drawing.ArcList.Append(std::move(rec));
}

}  // namespace tovrin::dxf
