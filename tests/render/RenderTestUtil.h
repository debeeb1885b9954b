#pragma once
// Small helpers shared by the render tests: drawings built record by record and
// pixel sets of painted bitmaps.

#include <set>
#include <string>
#include <utility>

#include "Bitmap.h"
#include "Drawing.h"
#include "PaintContext.h"
#include "ProgramSettings.h"
#include "RasterCanvas.h"

namespace tovrin::render::test {

using PixelSet = std::set<std::pair<int, int>>;  // (x, y)

inline Bitmap WhiteBitmap(int w, int h) {
    Bitmap b(w, h, PixelFormat::Bgr24);
    b.fill(Rgb{255, 255, 255});
    return b;
}

inline PixelSet Lit(const Bitmap& b, Rgb background = Rgb{255, 255, 255}) {
    PixelSet s;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (!(b.pixel(x, y) == background)) s.insert({x, y});
    return s;
}

// The picture as text, '#' for painted pixels, for failure messages.
inline std::string Ascii(const Bitmap& b, Rgb background = Rgb{255, 255, 255}) {
    std::string s = "\n";
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) s += b.pixel(x, y) == background ? '.' : '#';
        s += '\n';
    }
    return s;
}

inline const dxf::DxfString kNoBlock("NOBLOCK");

inline void AddLayer(dxf::Drawing& d, const char* name, int color, const char* linetype) {
    dxf::Layer l;
    l.name = dxf::DxfString(name);
    l.color = color;
    l.linetype = dxf::DxfString(linetype);
    d.LayerList.Append(l);
}

inline dxf::Line MakeLine(float x1, float y1, float x2, float y2, const char* owner = "NOBLOCK") {
    dxf::Line l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    l.layer = dxf::DxfString("0");
    l.linetype = dxf::DxfString("BYLAYER");
    l.ownerBlock = dxf::DxfString(owner);
    return l;
}

inline dxf::Insert MakeInsert(const char* block, float x, float y, float sx = 1, float sy = 1, float rot = 0) {
    dxf::Insert i;
    i.blockName = dxf::DxfString(block);
    i.x = x;
    i.y = y;
    i.scaleX = sx;
    i.scaleY = sy;
    i.rotation = rot;
    return i;
}

inline dxf::DynamicArray<dxf::MyPoint> Vertices(std::initializer_list<dxf::MyPoint> pts) {
    dxf::DynamicArray<dxf::MyPoint> v;
    v.SetLength(int(pts.size()));
    int i = 0;
    for (const auto& p : pts) v[i++] = p;
    return v;
}

// Window (0, 0)-(w, h) at scale s: world (x, y) lands on pixel (x·s, (h - y)·s).
inline PaintFrame Frame(float h, float s = 1) { return PaintFrame{0, h, s, s}; }

}  // namespace tovrin::render::test
