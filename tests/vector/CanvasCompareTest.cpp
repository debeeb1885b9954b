// The vector surface against the raster surface: the same drawing painted both
// ways must show the same elements in the same places, colours and styles.
#include <gtest/gtest.h>

#include <array>

#include "VectorTestUtil.h"

using namespace tovrin;
using namespace tovrin::vector;
using namespace tovrin::vector::test;

namespace {

ProgramSettings SettingsOfSize(int w, int h) {
    ProgramSettings s;
    s.TargetWidth = w;
    s.TargetHeight = h;
    return s;
}

// Raster and vector pictures of one drawing file, compared.
Comparison CompareFile(const std::string& path, const std::string& dumpName,
                       const ProgramSettings& settings) {
    dxf::Drawing drawing;
    dxf::LoadDrawing(drawing, path);
    const RasterPicture raster = RenderRaster(drawing, settings);
    const Bitmap vector = RenderVector(drawing, settings, raster.state, raster.bitmap.width(),
                                       raster.bitmap.height());
    DumpPair(dumpName, raster.bitmap, vector);
    return Compare(raster.bitmap, vector);
}

TEST(CanvasCompare, EveryEntityKindLooksTheSame) {
    const Comparison c = CompareFile(std::string(TOVRIN_VECTOR_TEST_DATA) + "/allkinds.dxf",
                                     "allkinds", SettingsOfSize(1000, 800));
    EXPECT_TRUE(Alike(c)) << c.report();
    EXPECT_GE(c.colours.size(), 8u) << c.report();  // every colour of the drawing took part
}

TEST(CanvasCompare, TheSampleLooksTheSameInColourAndBlackAndWhite) {
    ProgramSettings settings = SettingsOfSize(900, 700);
    Comparison c = CompareFile(std::string(TOVRIN_SAMPLES_DIR) + "/sample.dxf", "sample", settings);
    EXPECT_TRUE(Alike(c)) << c.report();
    settings.ColorMode = 0;
    c = CompareFile(std::string(TOVRIN_SAMPLES_DIR) + "/sample.dxf", "sample_bw", settings);
    EXPECT_TRUE(Alike(c)) << c.report();
    ASSERT_EQ(c.colours.size(), 1u) << c.report();
    EXPECT_EQ(c.colours[0].colour, (Rgb{0, 0, 0}));
}

// One element of each kind, and the same element with one fault: moved, in
// another style, colour, pattern or angle, or left out. The vector picture of
// the element must pass for the raster picture; that of the faulty one must not,
// which shows the comparison would notice such a fault in the vector surface.
struct ElementCase {
    const char* what;
    std::string element;
    std::string faulty;
    std::string blocks = "";
};

std::string Line(double x1, double y1, double x2, double y2, int color,
                 const char* linetype = "CONTINUOUS") {
    return Record("LINE", {{8, "0"},
                           {62, std::to_string(color)},
                           {6, linetype},
                           {10, std::to_string(x1)},
                           {20, std::to_string(y1)},
                           {11, std::to_string(x2)},
                           {21, std::to_string(y2)}});
}

std::string Text(double x, double y, double height, const char* text, double rotation, int h72,
                 int v73, int color) {
    return Record("TEXT", {{8, "0"},
                           {62, std::to_string(color)},
                           {10, std::to_string(x)},
                           {20, std::to_string(y)},
                           {40, std::to_string(height)},
                           {1, text},
                           {50, std::to_string(rotation)},
                           {72, std::to_string(h72)},
                           {73, std::to_string(v73)},
                           {11, std::to_string(x)},
                           {21, std::to_string(y)}});
}

std::string Lwpoly(std::initializer_list<std::array<double, 3>> vertices, double width, int closed,
                   int color) {
    std::string s = Record("LWPOLYLINE", {{8, "0"},
                                          {62, std::to_string(color)},
                                          {90, std::to_string(vertices.size())},
                                          {70, std::to_string(closed)},
                                          {43, std::to_string(width)}});
    for (const auto& v : vertices)
        s += "10\n" + std::to_string(v[0]) + "\n20\n" + std::to_string(v[1]) + "\n42\n" +
             std::to_string(v[2]) + "\n";
    return s;
}

std::string Hatch(std::initializer_list<std::array<double, 2>> boundary, double angle, int color) {
    std::string s = Record("HATCH", {{8, "0"},
                                     {62, std::to_string(color)},
                                     {2, "ANSI31"},
                                     {70, "0"},
                                     {91, "1"},
                                     {92, "2"},
                                     {72, "1"},
                                     {73, "1"},
                                     {93, std::to_string(boundary.size())}});
    for (const auto& p : boundary)
        s += "10\n" + std::to_string(p[0]) + "\n20\n" + std::to_string(p[1]) + "\n";
    return s + "97\n0\n75\n0\n76\n1\n53\n" + std::to_string(angle) + "\n98\n0\n";
}

std::string Circle(double x, double y, double r, int color, const char* linetype = "CONTINUOUS") {
    return Record("CIRCLE", {{8, "0"},
                             {62, std::to_string(color)},
                             {6, linetype},
                             {10, std::to_string(x)},
                             {20, std::to_string(y)},
                             {40, std::to_string(r)}});
}

std::string Arc(double x, double y, double r, double a1, double a2, int color) {
    return Record("ARC", {{8, "0"},
                          {62, std::to_string(color)},
                          {10, std::to_string(x)},
                          {20, std::to_string(y)},
                          {40, std::to_string(r)},
                          {50, std::to_string(a1)},
                          {51, std::to_string(a2)}});
}

std::string Face(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                 double y4) {
    return Record("3DFACE", {{8, "0"},
                             {62, "5"},
                             {10, std::to_string(x1)},
                             {20, std::to_string(y1)},
                             {11, std::to_string(x2)},
                             {21, std::to_string(y2)},
                             {12, std::to_string(x3)},
                             {22, std::to_string(y3)},
                             {13, std::to_string(x4)},
                             {23, std::to_string(y4)}});
}

std::string Insert(double x, double y, double sx, double sy, double rotation) {
    return Record("INSERT", {{8, "0"},
                             {2, "MARK"},
                             {10, std::to_string(x)},
                             {20, std::to_string(y)},
                             {41, std::to_string(sx)},
                             {42, std::to_string(sy)},
                             {50, std::to_string(rotation)}});
}

const std::string kMarkBlock =
    Record("BLOCK", {{8, "0"}, {2, "MARK"}, {70, "0"}, {10, "0"}, {20, "0"}}) +
    Line(-4, 0, 4, 0, 1) + Circle(0, 0, 3, 5) + Arc(0, 0, 5, 0, 120, 3) +
    Text(1, 1, 2, "B", 0, 0, 0, 6) + Hatch({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, 90, 1) +
    Record("ENDBLK", {{8, "0"}});

std::vector<ElementCase> ElementCases() {
    return {
        {"solid line, moved by a fifth of a unit (2 px)", Line(2, 10, 28, 20, 1),
         Line(2, 10.2, 28, 20.2, 1)},
        {"dashed line drawn solid", Line(2, 15, 28, 15, 3, "DASHED"), Line(2, 15, 28, 15, 3)},
        {"dotted line drawn dashed", Line(2, 15, 28, 15, 5, "DOT"),
         Line(2, 15, 28, 15, 5, "DASHED")},
        {"dash-dot line drawn dash-dot-dot", Line(2, 15, 28, 15, 6, "DASHDOT"),
         Line(2, 15, 28, 15, 6, "DIVIDE")},
        {"diagonal dash-dot-dot line in another colour", Line(2, 2, 28, 27, 1, "DIVIDE"),
         Line(2, 2, 28, 27, 30, "DIVIDE")},
        {"wide closed polyline with bulges, bulge turned the other way",
         Lwpoly({{5, 5, 0}, {20, 5, 0.6}, {20, 20, 0}, {5, 20, -0.4}}, 1.5, 1, 1),
         Lwpoly({{5, 5, 0}, {20, 5, -0.6}, {20, 20, 0}, {5, 20, -0.4}}, 1.5, 1, 1)},
        {"wide open polyline drawn thinner",
         Lwpoly({{3, 5, 0}, {12, 20, -1}, {22, 5, 0}, {27, 10, 0}}, 2, 0, 5),
         Lwpoly({{3, 5, 0}, {12, 20, -1}, {22, 5, 0}, {27, 10, 0}}, 0.5, 0, 5)},
        {"circle of another radius", Circle(15, 15, 10, 1), Circle(15, 15, 9.7, 1)},
        {"dotted circle drawn solid", Circle(15, 15, 10, 5, "DOT"), Circle(15, 15, 10, 5)},
        {"arc of other angles", Arc(15, 15, 10, 30, 250, 3), Arc(15, 15, 10, 40, 260, 3)},
        {"text in another colour", Text(3, 12, 3, "Plain text", 0, 0, 0, 5),
         Text(3, 12, 3, "Plain text", 0, 0, 0, 1)},
        {"centred text at 30 degrees turned to 35", Text(15, 15, 3, "Centre 30", 30, 1, 0, 1),
         Text(15, 15, 3, "Centre 30", 35, 1, 0, 1)},
        {"right-aligned text at 90 degrees aligned left", Text(20, 28, 3, "Right 90", 90, 2, 0, 5),
         Text(20, 28, 3, "Right 90", 90, 0, 0, 5)},
        {"top-left text at -45 degrees moved down", Text(3, 25, 3, "Top left", -45, 0, 3, 6),
         Text(3, 24.8, 3, "Top left", -45, 0, 3, 6)},
        {"upside-down text on its baseline (middle) placed by its bottom",
         Text(15, 15, 3, "Middle 180", 180, 4, 2, 3), Text(15, 15, 3, "Middle 180", 180, 4, 1, 3)},
        {"horizontal hatch drawn vertical", Hatch({{3, 3}, {27, 3}, {27, 27}, {3, 27}}, 0, 1),
         Hatch({{3, 3}, {27, 3}, {27, 27}, {3, 27}}, 90, 1)},
        {"hatch rising to the right drawn falling",
         Hatch({{3, 3}, {27, 3}, {27, 27}, {3, 27}}, 45, 3),
         Hatch({{3, 3}, {27, 3}, {27, 27}, {3, 27}}, 135, 3)},
        {"crossed hatch drawn with horizontal lines",
         Hatch({{3, 3}, {27, 3}, {27, 27}, {3, 27}}, 30, 30),
         Hatch({{3, 3}, {27, 3}, {27, 27}, {3, 27}}, 0, 30)},
        {"self-crossing boundary filled as a square",
         Hatch({{3, 3}, {27, 27}, {27, 3}, {3, 27}}, 45, 5),
         Hatch({{3, 3}, {27, 3}, {27, 27}, {3, 27}}, 45, 5)},
        {"3D face left out", Face(3, 3, 27, 5, 25, 27, 5, 20) + Line(2, 28, 28, 28, 1),
         Line(2, 28, 28, 28, 1)},
        {"insert scaled and rotated, turned further", Insert(15, 15, 2, 1.5, 30),
         Insert(15, 15, 2, 1.5, 40), kMarkBlock},
    };
}

TEST(CanvasCompare, EachElementAndItsFaults) {
    ProgramSettings settings = SettingsOfSize(300, 300);
    settings.ExtentsMode = 0;  // the header's window, the same for both drawings of a case
    for (const ElementCase& c : ElementCases()) {
        SCOPED_TRACE(c.what);
        dxf::Drawing drawing, faulty;
        dxf::LoadDxfText(drawing, DxfDocument(c.element, c.blocks), "element.dxf");
        dxf::LoadDxfText(faulty, DxfDocument(c.faulty, c.blocks), "faulty.dxf");
        const RasterPicture raster = RenderRaster(drawing, settings);
        const int w = raster.bitmap.width(), h = raster.bitmap.height();
        const Bitmap vector = RenderVector(drawing, settings, raster.state, w, h);
        const Comparison same = Compare(raster.bitmap, vector);
        EXPECT_TRUE(Alike(same)) << same.report();
        EXPECT_FALSE(same.colours.empty());
        const Comparison differs =
            Compare(raster.bitmap, RenderVector(faulty, settings, raster.state, w, h));
        EXPECT_FALSE(Alike(differs)) << differs.report();
    }
}

}  // namespace
