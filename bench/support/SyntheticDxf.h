#pragma once
// A synthetic DXF drawing for the benchmarks: all nine entity kinds the reader
// reads, weighted roughly like a floor plan over a 10000 x 10000 unit area, 24
// layers and 60 blocks, in the group-code layout AutoCAD 2000 writes.
//
//   GenerateSyntheticDxf(bytes, seed)   about `bytes` of DXF text; the same seed
//                                       gives the same drawing

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

namespace tovrin::bench {

namespace synthetic_detail {

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void Pair(int code, std::string_view value) {
        char buf[8];
        const int n = std::snprintf(buf, sizeof buf, "%3d\n", code);
        out_.append(buf, size_t(n));
        out_.append(value);
        out_.push_back('\n');
    }
    void Num(int code, double v) {
        char buf[32];
        const int n = std::snprintf(buf, sizeof buf, "%.6f", v);
        Pair(code, std::string_view(buf, size_t(n)));
    }
    void Int(int code, long v) { Pair(code, std::to_string(v)); }
    void Handle() {
        char buf[16];
        const int n = std::snprintf(buf, sizeof buf, "%lX", ++handle_);
        Pair(5, std::string_view(buf, size_t(n)));
    }

private:
    std::string& out_;
    long handle_ = 0x100;
};

inline constexpr int kLayers = 24;
inline constexpr int kBlocks = 60;

inline std::string LayerName(int i) {
    return "LAYER-" + std::to_string(i);
}
inline std::string BlockName(int i) {
    return "BLK_" + std::to_string(i);
}

inline void Entity(Writer& w, std::mt19937& rng, const char* name, const char* subclass) {
    w.Pair(0, name);
    w.Handle();
    w.Pair(330, "1F");
    w.Pair(100, "AcDbEntity");
    w.Pair(8, LayerName(int(rng() % kLayers)));
    if (rng() % 5 == 0) w.Int(62, long(rng() % 255 + 1));
    w.Pair(100, subclass);
}

// One random entity of the nine kinds, weighted roughly like a floor plan.
inline void RandomEntity(Writer& w, std::mt19937& rng, bool allowInsert) {
    std::uniform_real_distribution<double> coord(0, 10000), small(0.5, 50), ang(0, 360);
    const unsigned pick = rng() % 100;
    if (pick < 34) {
        Entity(w, rng, "LINE", "AcDbLine");
        const double x = coord(rng), y = coord(rng);
        w.Num(10, x), w.Num(20, y), w.Num(30, 0);
        w.Num(11, x + small(rng)), w.Num(21, y + small(rng)), w.Num(31, 0);
    } else if (pick < 49) {
        Entity(w, rng, "LWPOLYLINE", "AcDbPolyline");
        const int n = 3 + int(rng() % 10);
        w.Int(90, n), w.Int(70, rng() % 2), w.Num(43, 0);
        double x = coord(rng), y = coord(rng);
        for (int i = 0; i < n; ++i) {
            w.Num(10, x), w.Num(20, y);
            if (rng() % 4 == 0) w.Num(42, 0.4142);
            x += small(rng), y += small(rng) - 25;
        }
    } else if (pick < 59) {
        Entity(w, rng, "ARC", "AcDbCircle");
        w.Num(10, coord(rng)), w.Num(20, coord(rng)), w.Num(30, 0), w.Num(40, small(rng));
        w.Pair(100, "AcDbArc");
        w.Num(50, ang(rng)), w.Num(51, ang(rng));
    } else if (pick < 67) {
        Entity(w, rng, "CIRCLE", "AcDbCircle");
        w.Num(10, coord(rng)), w.Num(20, coord(rng)), w.Num(30, 0), w.Num(40, small(rng));
    } else if (pick < 77) {
        Entity(w, rng, "TEXT", "AcDbText");
        w.Num(10, coord(rng)), w.Num(20, coord(rng)), w.Num(30, 0), w.Num(40, 2.5);
        w.Pair(1, "Room " + std::to_string(rng() % 500));
        w.Num(50, 0);
        w.Pair(7, "STANDARD");
        w.Pair(100, "AcDbText");
    } else if (pick < 87) {
        if (!allowInsert) return RandomEntity(w, rng, allowInsert);
        Entity(w, rng, "INSERT", "AcDbBlockReference");
        w.Pair(2, BlockName(int(rng() % kBlocks)));
        w.Num(10, coord(rng)), w.Num(20, coord(rng)), w.Num(30, 0);
        w.Num(41, 1), w.Num(42, 1), w.Num(50, ang(rng));
    } else if (pick < 92) {
        Entity(w, rng, "POLYLINE", "AcDb2dPolyline");
        w.Int(66, 1), w.Num(10, 0), w.Num(20, 0), w.Num(30, 0), w.Int(70, 1);
        const int n = 4 + int(rng() % 6);
        double x = coord(rng), y = coord(rng);
        for (int i = 0; i < n; ++i) {
            Entity(w, rng, "VERTEX", "AcDbVertex");
            w.Pair(100, "AcDb2dVertex");
            w.Num(10, x), w.Num(20, y), w.Num(30, 0);
            x += small(rng), y += small(rng);
        }
        w.Pair(0, "SEQEND");
        w.Handle();
        w.Pair(100, "AcDbEntity");
        w.Pair(8, LayerName(0));
    } else if (pick < 96) {
        Entity(w, rng, "HATCH", "AcDbHatch");
        w.Num(10, 0), w.Num(20, 0), w.Num(30, 0);
        w.Pair(2, "ANSI31"), w.Int(70, 0), w.Int(71, 0), w.Int(91, 1);
        w.Int(92, 7), w.Int(72, 1), w.Int(73, 1), w.Int(93, 4);
        const double x = coord(rng), y = coord(rng), s = small(rng);
        w.Num(10, x), w.Num(20, y), w.Num(10, x + s), w.Num(20, y);
        w.Num(42, 0.2), w.Num(10, x + s), w.Num(20, y + s), w.Num(10, x), w.Num(20, y + s);
        w.Int(97, 0), w.Int(75, 0), w.Int(76, 1), w.Num(52, 0), w.Num(41, 1), w.Int(77, 0);
        w.Int(78, 1), w.Num(53, 45), w.Num(43, 0), w.Num(44, 0), w.Num(45, -2.2), w.Num(46, 2.2);
        w.Int(79, 0), w.Int(98, 1), w.Num(10, x + 1), w.Num(20, y + 1);
    } else {
        Entity(w, rng, "3DFACE", "AcDbFace");
        const double x = coord(rng), y = coord(rng);
        for (int c = 0; c < 4; ++c)
            w.Num(10 + c, x + c * 3), w.Num(20 + c, y + (c % 2) * 4), w.Num(30 + c, 0);
    }
}

}  // namespace synthetic_detail

inline std::string GenerateSyntheticDxf(size_t targetBytes, uint32_t seed = 12345) {
    using namespace synthetic_detail;
    std::string s;
    s.reserve(targetBytes + (1 << 16));
    Writer w(s);
    std::mt19937 rng(seed);
    w.Pair(0, "SECTION"), w.Pair(2, "HEADER");
    w.Pair(9, "$ACADVER"), w.Pair(1, "AC1015");
    w.Pair(9, "$EXTMIN"), w.Num(10, 0), w.Num(20, 0), w.Num(30, 0);
    w.Pair(9, "$EXTMAX"), w.Num(10, 10000), w.Num(20, 10000), w.Num(30, 0);
    w.Pair(0, "ENDSEC");
    w.Pair(0, "SECTION"), w.Pair(2, "TABLES"), w.Pair(0, "TABLE"), w.Pair(2, "LAYER");
    for (int i = 0; i < kLayers; ++i) {
        w.Pair(0, "LAYER"), w.Handle(), w.Pair(100, "AcDbSymbolTableRecord");
        w.Pair(100, "AcDbLayerTableRecord"), w.Pair(2, LayerName(i)), w.Int(70, 0);
        w.Int(62, 1 + i % 9), w.Pair(6, i % 3 ? "Continuous" : "DASHED"), w.Int(370, -3);
    }
    w.Pair(0, "ENDTAB"), w.Pair(0, "ENDSEC");
    w.Pair(0, "SECTION"), w.Pair(2, "BLOCKS");
    for (int b = 0; b < kBlocks; ++b) {
        w.Pair(0, "BLOCK"), w.Handle(), w.Pair(100, "AcDbEntity"), w.Pair(8, "0");
        w.Pair(100, "AcDbBlockBegin"), w.Pair(2, BlockName(b)), w.Int(70, 0);
        w.Num(10, 5000), w.Num(20, 5000), w.Num(30, 0), w.Pair(3, BlockName(b));
        for (int e = 0; e < 8; ++e) RandomEntity(w, rng, false);
        w.Pair(0, "ENDBLK"), w.Handle(), w.Pair(100, "AcDbEntity"), w.Pair(8, "0");
    }
    w.Pair(0, "ENDSEC");
    w.Pair(0, "SECTION"), w.Pair(2, "ENTITIES");
    while (s.size() < targetBytes) RandomEntity(w, rng, true);
    w.Pair(0, "ENDSEC");
    w.Pair(0, "SECTION"), w.Pair(2, "OBJECTS"), w.Pair(0, "DICTIONARY"), w.Handle();
    w.Pair(0, "ENDSEC"), w.Pair(0, "EOF");
    return s;
}

}  // namespace tovrin::bench
