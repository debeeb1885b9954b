#pragma once
// Input files for the engine tests: DXF drawings built pair by pair and pictures
// written with our own writers.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "Bitmap.h"
#include "ImageIO.h"

namespace tovrin::batchengine::test {

class DxfBuilder {
public:
    // `separator` is written between the integer and the fraction of numbers.
    explicit DxfBuilder(char separator = '.') : separator_(separator) {}

    DxfBuilder& Pair(int code, std::string_view value) {
        out_ += std::to_string(code);
        out_ += '\n';
        out_ += value;
        out_ += '\n';
        return *this;
    }
    DxfBuilder& Num(int code, double v) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.3f", v);
        for (char* p = buf; *p; ++p)
            if (*p == '.') *p = separator_;
        return Pair(code, buf);
    }
    DxfBuilder& Int(int code, int v) { return Pair(code, std::to_string(v)); }
    const std::string& str() const { return out_; }

private:
    char separator_;
    std::string out_;
};

// Small deterministic generator, so the drawings are the same on every run.
struct Lcg {
    uint64_t s;
    explicit Lcg(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    double Next() {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(s >> 11) / double(1ULL << 53);
    }
    double In(double lo, double hi) { return lo + (hi - lo) * Next(); }
};

// A floor plan of `rooms` rooms, 100 × 160 units each, four to a row: walls as wide
// polylines, a label per room (some turned, several alignments), hatches of the
// five pattern kinds, doors and chairs as block references, circles, arcs, dashed
// lines, an old-style polyline, a 3D face and one entity type the reader skips.
inline std::string PlanDxf(int rooms, uint64_t seed, char separator = '.') {
    Lcg r(seed);
    DxfBuilder b(separator);
    b.Pair(0, "SECTION").Pair(2, "HEADER");
    b.Pair(9, "$EXTMIN").Num(10, 0).Num(20, 0);
    const int columns = rooms < 4 ? rooms : 4, rows = (rooms + 3) / 4;
    b.Pair(9, "$EXTMAX").Num(10, columns * 100.0).Num(20, rows * 160.0);
    b.Pair(0, "ENDSEC");
    b.Pair(0, "SECTION").Pair(2, "TABLES").Pair(0, "TABLE").Pair(2, "LAYER");
    const char* const layers[][3] = {{"WALLS", "7", "CONTINUOUS"},
                                     {"DOORS", "3", "DASHED"},
                                     {"NOTES", "5", "CONTINUOUS"},
                                     {"HATCH", "8", "CONTINUOUS"},
                                     {"FURN", "30", "DASHDOT"}};
    for (const auto& l : layers)
        b.Pair(0, "LAYER").Pair(2, l[0]).Pair(70, "0").Pair(62, l[1]).Pair(6, l[2]);
    b.Pair(0, "ENDTAB").Pair(0, "ENDSEC");

    b.Pair(0, "SECTION").Pair(2, "BLOCKS");
    b.Pair(0, "BLOCK").Pair(8, "0").Pair(2, "DOOR").Num(10, 0).Num(20, 0);
    b.Pair(0, "LINE").Pair(8, "DOORS").Num(10, 0).Num(20, 0).Num(11, 0).Num(21, 30);
    b.Pair(0, "ARC").Pair(8, "DOORS").Num(10, 0).Num(20, 0).Num(40, 30).Num(50, 0).Num(51, 90);
    b.Pair(0, "ENDBLK");
    b.Pair(0, "BLOCK").Pair(8, "0").Pair(2, "CHAIR").Num(10, 5).Num(20, 5);
    b.Pair(0, "CIRCLE").Pair(8, "FURN").Num(10, 5).Num(20, 5).Num(40, 4);
    b.Pair(0, "LWPOLYLINE").Pair(8, "FURN").Int(90, 4).Int(70, 1);
    b.Num(10, 0).Num(20, 0).Num(10, 10).Num(20, 0).Num(10, 10).Num(20, 10).Num(10, 0).Num(20, 10);
    b.Pair(0, "ENDBLK");
    b.Pair(0, "ENDSEC");

    b.Pair(0, "SECTION").Pair(2, "ENTITIES");
    const double angles[] = {0, 45, 90, 135, 30};
    for (int i = 0; i < rooms; ++i) {
        const double x = i % 4 * 100.0, y = i / 4 * 160.0;
        b.Pair(0, "LWPOLYLINE").Pair(8, "WALLS").Int(90, 4).Int(70, 1).Num(43, 2);
        b.Num(10, x)
            .Num(20, y)
            .Num(10, x + 100)
            .Num(20, y)
            .Num(10, x + 100)
            .Num(20, y + 160)
            .Num(10, x);
        b.Num(20, y + 160);

        b.Pair(0, "TEXT").Pair(8, "NOTES").Num(10, x + 10).Num(20, y + 140).Num(40, 8 + i % 3 * 4);
        b.Pair(1, i % 2 ? "Küche " + std::to_string(i) : "Room " + std::to_string(i));
        if (i % 3 == 1) b.Num(50, 90);
        if (i % 4 == 2) b.Int(72, 1).Int(73, 2).Num(11, x + 50).Num(21, y + 120);

        const double hx = x + r.In(10, 30), hy = y + r.In(20, 40), hs = r.In(30, 50);
        b.Pair(0, "HATCH")
            .Pair(8, "HATCH")
            .Pair(2, i % 5 == 4 ? "SOLID" : "ANSI31")
            .Int(70, 0)
            .Int(71, 0)
            .Int(91, 1);
        b.Int(92, 7).Int(72, 1).Int(73, 1).Int(93, 4);
        b.Num(10, hx).Num(20, hy).Num(10, hx + hs).Num(20, hy);
        if (i % 2) b.Num(42, 0.3);
        b.Num(10, hx + hs).Num(20, hy + hs).Num(10, hx).Num(20, hy + hs);
        b.Int(97, 0).Int(75, 0).Int(76, 1).Num(52, 0).Num(41, 1).Int(77, 0).Int(78, 1);
        b.Num(53, angles[i % 5]).Int(98, 0);
        if (i % 3 == 0) b.Int(62, 1 + i);

        b.Pair(0, "INSERT").Pair(8, "DOORS").Pair(2, "DOOR").Num(10, x + 100).Num(20, y + 60);
        b.Num(50, 90 * (i % 4));
        b.Pair(0, "INSERT").Pair(8, "FURN").Pair(2, "CHAIR").Num(10, x + 60).Num(20, y + 20);
        b.Num(41, 1 + i % 2).Num(42, 1).Num(50, 15.0 * i);
        b.Pair(0, "CIRCLE").Pair(8, "FURN").Num(10, x + r.In(20, 80)).Num(20, y + r.In(60, 100));
        b.Num(40, r.In(3, 12));
        b.Pair(0, "ARC").Pair(8, "FURN").Num(10, x + 50).Num(20, y + 80).Num(40, r.In(5, 25));
        b.Num(50, r.In(0, 180)).Num(51, r.In(180, 360)).Int(62, 200 - i);
        b.Pair(0, "LINE").Pair(8, "DOORS").Num(10, x + 5).Num(20, y + r.In(5, 155)).Num(11, x + 95);
        b.Num(21, y + r.In(5, 155));
    }
    b.Pair(0, "POLYLINE").Pair(8, "WALLS").Int(66, 1).Int(70, 0).Num(40, 1);
    for (int v = 0; v < 6; ++v)
        b.Pair(0, "VERTEX")
            .Pair(8, "WALLS")
            .Num(10, v * columns * 100.0 / 5)
            .Num(20, v % 2 ? 150 : 10);
    b.Pair(0, "SEQEND");
    b.Pair(0, "3DFACE")
        .Pair(8, "HATCH")
        .Num(10, 5)
        .Num(20, 5)
        .Num(11, 25)
        .Num(21, 5)
        .Num(12, 25)
        .Num(22, 25);
    b.Num(13, 5).Num(23, 25);
    b.Pair(0, "DIMENSION").Pair(8, "NOTES").Num(10, 0).Num(20, 0);
    b.Pair(0, "ENDSEC").Pair(0, "EOF");
    return b.str();
}

// Entities with no section around them: the reader gives them the block name
// left by the previous load, so what is drawn depends on that load unless every
// file starts from a fresh reader.
inline std::string LooseEntitiesDxf() {
    DxfBuilder b;
    b.Pair(0, "LINE").Pair(8, "0").Num(10, 0).Num(20, 0).Num(11, 100).Num(21, 60);
    b.Pair(0, "CIRCLE").Pair(8, "0").Num(10, 50).Num(20, 30).Num(40, 25);
    b.Pair(0, "EOF");
    return b.str();
}

// A photo-like picture with more than 256 colours.
inline Bitmap PhotoBitmap(int w, int h) {
    Bitmap bmp(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp.setPixel(x, y,
                         Rgb{uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x * y) % 251)});
    return bmp;
}

// A scanned-drawing-like black-and-white picture.
inline Bitmap ScanBitmap(int w, int h) {
    Bitmap bmp(w, h, PixelFormat::Mono1);
    bmp.fill(Rgb{255, 255, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x % 37 == 0 || y % 23 == 0 || (x - y) % 51 == 0) bmp.setPixel(x, y, Rgb{0, 0, 0});
    return bmp;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline void WritePicture(const std::string& path, Bitmap bmp) {
    TImageIO io;
    io.AttachBitmap(&bmp);
    io.SaveToFile(path);
}

}  // namespace tovrin::batchengine::test
