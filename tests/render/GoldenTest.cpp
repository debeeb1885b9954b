// Small drawings rendered through the whole pipeline and compared pixel for pixel
// with stored pictures. TOVRIN_UPDATE_GOLDEN=1 writes the pictures afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "RenderDrawing.h"
#include "RenderTestUtil.h"

using namespace tovrin;
using namespace tovrin::render;

namespace {

std::string Pairs(std::initializer_list<std::pair<int, std::string>> pairs) {
    std::string s;
    for (const auto& [code, value] : pairs) s += std::to_string(code) + "\n" + value + "\n";
    return s;
}

std::string Line(double x1, double y1, double x2, double y2, int color, const char* layer = "0",
                 const char* ltype = "BYLAYER") {
    return Pairs({{0, "LINE"}, {8, layer}, {6, ltype}, {62, std::to_string(color)}, {10, std::to_string(x1)},
                  {20, std::to_string(y1)}, {11, std::to_string(x2)}, {21, std::to_string(y2)}});
}

std::string Circle(double x, double y, double r, int color, const char* layer = "0") {
    return Pairs({{0, "CIRCLE"}, {8, layer}, {62, std::to_string(color)}, {10, std::to_string(x)},
                  {20, std::to_string(y)}, {40, std::to_string(r)}});
}

std::string Arc(double x, double y, double r, double a1, double a2, int color, const char* ltype = "BYLAYER") {
    return Pairs({{0, "ARC"}, {8, "0"}, {6, ltype}, {62, std::to_string(color)}, {10, std::to_string(x)},
                  {20, std::to_string(y)}, {40, std::to_string(r)}, {50, std::to_string(a1)},
                  {51, std::to_string(a2)}});
}

std::string Lwpoly(std::initializer_list<std::array<double, 3>> v, int closed, double width, int color,
                   const char* ltype = "BYLAYER") {
    std::string s = Pairs({{0, "LWPOLYLINE"}, {8, "0"}, {6, ltype}, {62, std::to_string(color)},
                           {90, std::to_string(v.size())}, {70, std::to_string(closed)},
                           {43, std::to_string(width)}});
    for (const auto& p : v)
        s += Pairs({{10, std::to_string(p[0])}, {20, std::to_string(p[1])}, {42, std::to_string(p[2])}});
    return s;
}

std::string Face(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, int color) {
    return Pairs({{0, "3DFACE"}, {8, "0"}, {62, std::to_string(color)}, {70, "15"},
                  {10, std::to_string(x1)}, {20, std::to_string(y1)}, {11, std::to_string(x2)},
                  {21, std::to_string(y2)}, {12, std::to_string(x3)}, {22, std::to_string(y3)},
                  {13, std::to_string(x4)}, {23, std::to_string(y4)}});
}

std::string Insert(const char* block, double x, double y, double sx, double sy, double rotDeg) {
    return Pairs({{0, "INSERT"}, {8, "0"}, {2, block}, {10, std::to_string(x)}, {20, std::to_string(y)},
                  {41, std::to_string(sx)}, {42, std::to_string(sy)}, {50, std::to_string(rotDeg)}});
}

std::string Drawing(const std::string& blocks, const std::string& entities) {
    std::string s = Pairs({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}});
    s += Pairs({{0, "LAYER"}, {2, "RED"}, {62, "1"}, {6, "DASHED"}});
    s += Pairs({{0, "LAYER"}, {2, "BLUE"}, {62, "5"}, {6, "DIVIDE"}});
    s += Pairs({{0, "ENDTAB"}, {0, "ENDSEC"}});
    s += Pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + Pairs({{0, "ENDSEC"}});
    s += Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + entities + Pairs({{0, "ENDSEC"}, {0, "EOF"}});
    return s;
}

struct Golden {
    const char* name;
    std::string dxf;
    int colorMode;
};

std::vector<Golden> Goldens() {
    const std::string block = Pairs({{0, "BLOCK"}, {8, "0"}, {2, "SEAT"}, {10, "0"}, {20, "0"}}) +
                              Line(-4, -2, 4, -2, 0, "RED") + Circle(0, 1, 3, 3) + Arc(0, 0, 5, 20, 160, 6) +
                              Lwpoly({{-4, -4, 0}, {4, -4, 0.6}, {4, 4, 0}}, 0, 0, 5) +
                              Pairs({{0, "ENDBLK"}});
    return {
        {"shapes",
         Drawing("", Line(0, 0, 100, 0, 1) + Line(0, 10, 100, 70, 0, "RED") + Line(0, 20, 100, 20, 3, "0", "DOT") +
                         Line(0, 30, 100, 30, 0, "BLUE") + Line(0, 40, 100, 40, 4, "0", "DASHDOT") +
                         Circle(30, 60, 15, 0, "BLUE") + Arc(70, 55, 18, 350, 100, 2) +
                         Arc(70, 55, 12, 200, 160, 30, "DASHED") + Face(5, 45, 25, 48, 22, 75, 8, 70, 6)),
         1},
        {"polylines",
         Drawing("", Lwpoly({{5, 5, 0}, {40, 5, 1}, {60, 5, 0}, {60, 30, -0.5}, {20, 40, 0}}, 1, 0, 1) +
                         Lwpoly({{10, 60, 0}, {40, 75, 0}, {70, 60, 0.3}, {95, 80, 0}}, 0, 3, 3) +
                         Lwpoly({{70, 10, 0.0002}, {95, 12, -1}, {95, 40, 0}}, 0, 0, 5, "DASHED")),
         1},
        {"blocks",
         Drawing(block, Insert("SEAT", 20, 20, 1, 1, 0) + Insert("SEAT", 60, 25, 2, 1, 30) +
                            Insert("SEAT", 40, 60, 1.5, 1.5, 90) + Insert("NONE", 5, 5, 1, 1, 0) +
                            Line(0, 0, 90, 80, 8)),
         1},
        {"blocks_bw", Drawing(block, Insert("SEAT", 20, 20, 1, 1, 0) + Insert("SEAT", 60, 25, 2, 1, 30)), 0},
    };
}

void WritePpm(const std::string& path, const Bitmap& b) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << b.width() << " " << b.height() << "\n255\n";
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            Rgb c = b.pixel(x, y);
            out.put(char(c.r)).put(char(c.g)).put(char(c.b));
        }
}

bool ReadPpm(const std::string& path, Bitmap& b) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    if (!(in >> magic >> w >> h >> max) || magic != "P6" || max != 255) return false;
    in.get();
    b = Bitmap(w, h, PixelFormat::Bgr24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char rgb[3];
            if (!in.read(rgb, 3)) return false;
            b.setPixel(x, y, Rgb{uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])});
        }
    return true;
}

}  // namespace

TEST(Golden, RenderedDrawingsMatchStoredPictures) {
    const bool update = std::getenv("TOVRIN_UPDATE_GOLDEN") != nullptr;
    for (const Golden& g : Goldens()) {
        dxf::Drawing drawing;
        dxf::LoadDxfText(drawing, g.dxf, std::string(g.name) + ".dxf");
        ProgramSettings settings;
        settings.SizeMode = 3;
        settings.TargetWidth = 128;
        settings.TargetHeight = 128;
        settings.ColorMode = g.colorMode;
        RenderState state;
        Bitmap bitmap;
        RenderDrawing(drawing, settings, state, bitmap, 128, 128);
        const std::string path = std::string(TOVRIN_TEST_DATA_DIR) + "/golden/" + g.name + ".ppm";
        if (update) {
            WritePpm(path, bitmap);
            continue;
        }
        Bitmap expected;
        ASSERT_TRUE(ReadPpm(path, expected)) << path << " (TOVRIN_UPDATE_GOLDEN=1 writes it)";
        EXPECT_TRUE(bitmap == expected) << g.name << ": differs from " << path
                                        << test::Ascii(bitmap) << "expected:" << test::Ascii(expected);
    }
}
