// Parsers: fields, defaults and the box each entity reports.

#include <gtest/gtest.h>

#include "DxfReader.h"
#include "DxfTestSupport.h"

using namespace tovrin::dxf;
using namespace tovrin::dxf::test;

namespace {

// Loads one entity of the ENTITIES section; the box is the one it reported.
struct Loaded {
    Drawing d;
    explicit Loaded(const Pairs& entity) { LoadDxfText(d, EntitiesFile(entity), "e.dxf"); }
    Box box() const { return CurrentBox(d); }
};

// Loads a BLOCKS section with one block (base point bx, by) around `body`.
struct InBlock {
    Drawing d;
    InBlock(const char* bx, const char* by, const Pairs& body, const Pairs& entities = {}) {
        const Pairs head = {{"0", "BLOCK"}, {"2", "B"}, {"8", "BL"}, {"10", bx}, {"20", by}};
        const Pairs tail = {{"0", "ENDBLK"}};
        LoadDxfText(d, BlocksAndEntities(Concat({head, body, tail}), entities), "b.dxf");
    }
};

}  // namespace

TEST(LineRecord, FieldsDefaultsAndBox) {
    Loaded l({{"0", "LINE"}, {"10", "1"}, {"20", "2"}, {"11", "4"}, {"21", "-3"}});
    const Line& r = *l.d.LineList.current;
    EXPECT_EQ(r.x2, 4);
    EXPECT_EQ(r.color, 0);
    EXPECT_EQ(r.layer, "0");
    EXPECT_EQ(r.linetype, "BYLAYER");
    EXPECT_EQ(r.ownerBlock, "NOBLOCK");
    EXPECT_BOX_NEAR(l.box(), 1, -3, 4, 2, 0);

    // A repeated group widens by both values and stores the last one; codes are
    // trimmed, other codes passed over.
    Loaded twice({{"0", "LINE"}, {"  10", "9"}, {"10", "5"}, {"20", "0"}, {"11", "6"}, {"21", "1"},
                  {"39", "x"}, {"62", "3"}, {"8", "WALLS"}, {"6", "DASHED"}});
    const Line& t = *twice.d.LineList.current;
    EXPECT_EQ(t.x1, 5);
    EXPECT_EQ(t.color, 3);
    EXPECT_EQ(t.layer, "WALLS");
    EXPECT_EQ(t.linetype, "DASHED");
    EXPECT_BOX_NEAR(twice.box(), 5, 0, 9, 1, 0);
}

TEST(CircleRecord, BoxInsideABlockIsRelativeToTheBasePoint) {
    InBlock b("5", "5", {{"0", "CIRCLE"}, {"10", "10"}, {"20", "10"}, {"40", "2"}});
    const Circle& c = *b.d.CircleList.current;
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 5);
    EXPECT_EQ(c.ownerBlock, "B");
    const Block& blk = *b.d.BlockList.current;
    EXPECT_EQ(blk.layer, "BL");
    EXPECT_BOX_NEAR((Box{blk.minX, blk.minY, blk.maxX, blk.maxY}), 3, 3, 7, 7, 0);
}

TEST(ArcRecord, AnglesAndBoxes) {
    struct Case {
        const char* name;
        const char* start;
        const char* end;
        float minX, minY, maxX, maxY;  // centre (0, 0), radius 1
    } cases[] = {
        {"0 to 90", "0", "90", 0, 0, 1, 1},
        {"350 to 10 crosses the right point", "350", "10", 0.98481f, -0.17365f, 1, 0.17365f},
        {"300 to 290 passes every axis point", "300", "290", -1, -1, 1, 1},
        {"equal angles: the single end point", "45", "45", 0.70711f, 0.70711f, 0.70711f, 0.70711f},
        {"90 to 270 through the left point", "90", "270", -1, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l({{"0", "ARC"}, {"10", "0"}, {"20", "0"}, {"40", "1"}, {"50", c.start}, {"51", c.end}});
        EXPECT_BOX_NEAR(l.box(), c.minX, c.minY, c.maxX, c.maxY, 1e-4);
        const Arc1& a = *l.d.ArcList.current;
        EXPECT_GE(a.endAngle, a.startAngle);
    }
    Loaded wrap({{"0", "ARC"}, {"40", "1"}, {"50", "350"}, {"51", "10"}});
    const Arc1& a = *wrap.d.ArcList.current;
    EXPECT_EQ(a.startAngle, float(double(350.0f) * kPi / 180));
    EXPECT_EQ(a.endAngle, float(double(float(double(10.0f) * kPi / 180)) + kTwoPi));
}

TEST(ArcRecord, AbsurdAnglesFinishQuickly) {
    Loaded l({{"0", "ARC"}, {"40", "1"}, {"50", "-3e38"}, {"51", "3e38"}});
    EXPECT_BOX_NEAR(l.box(), -1, -1, 1, 1, 1e-6);
}

TEST(DfaceRecord, TriangleBoxAndEdgeFlags) {
    Loaded l({{"0", "3DFACE"}, {"10", "0"}, {"20", "0"}, {"11", "4"}, {"21", "0"}, {"12", "2"},
              {"22", "3"}, {"13", "2"}, {"23", "3"}, {"70", "5"}, {"33", "7"}});
    const Dface& f = *l.d.DfaceList.current;
    EXPECT_EQ(f.x4, 2);
    EXPECT_EQ(f.y4, 3);
    EXPECT_EQ(f.edgeFlags, 5);
    EXPECT_BOX_NEAR(l.box(), 0, 0, 4, 3, 0);
}

TEST(LayerRecord, FieldsAsReadAndDefaults) {
    Drawing d;
    LoadDxfText(d, Text({{"0", "TABLE"}, {"2", "LAYER"}, {"0", "LAYER"}, {"2", "0"}, {"62", "-7"},
                         {"6", "CONTINUOUS"}, {"370", "25"}, {"70", "1"}, {"0", "LAYER"},
                         {"2", "  INNER  SPACES  "}, {"0", "LAYER"}, {"2", "0"}, {"0", "ENDTAB"}, {"0", "EOF"}}),
                "l.dxf");
    ASSERT_EQ(d.LayerList.count(), 4u);  // three entries and the fallback
    d.LayerList.Rewind();
    const Layer& first = *d.LayerList.current;
    EXPECT_EQ(first.color, -7);
    EXPECT_EQ(first.flags, 1);
    EXPECT_EQ(first.lineweight, 25);
    EXPECT_EQ(first.linetype, "CONTINUOUS");
    const Layer& second = *first.next;
    EXPECT_EQ(second.name, "INNER  SPACES");
    EXPECT_EQ(second.linetype, "");
    EXPECT_TRUE(FindLayer(d.LayerList, "0"));
    EXPECT_EQ(d.LayerList.current, &first);
    EXPECT_TRUE(d.SkippedCodes.empty());
}

TEST(TextRecord, AlignmentPointDefaultsAndBox) {
    struct Case {
        const char* name;
        Pairs extra;
        float alignX, alignY;
        Box box;
    } cases[] = {
        {"no alignment point", {}, 2, 3, {2, 3, 2, 3}},
        {"alignment point", {{"11", "8"}, {"21", "1"}}, 8, 1, {2, 1, 8, 3}},
        {"group 11 only", {{"11", "8"}}, 8, 3, {2, 3, 8, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l(Concat({{{"0", "TEXT"}, {"10", "2"}, {"20", "3"}, {"40", "1"}, {"1", "x"}}, c.extra}));
        const Text1& t = *l.d.TextList.current;
        EXPECT_EQ(t.alignX, c.alignX);
        EXPECT_EQ(t.alignY, c.alignY);
        EXPECT_BOX_NEAR(l.box(), c.box.minX, c.box.minY, c.box.maxX, c.box.maxY, 0);
        EXPECT_EQ(t.style, "STANDARD");
        EXPECT_EQ(t.widthFactor, 1);
        EXPECT_EQ(t.rotation, 0);
        EXPECT_EQ(t.hAlign, 0);
    }
    InBlock b("10", "0", {{"0", "TEXT"}, {"10", "12"}, {"20", "5"}, {"50", "30"}});
    EXPECT_EQ(b.d.TextList.current->x, 2);
    EXPECT_EQ(b.d.TextList.current->y, 5);
    EXPECT_EQ(b.d.TextList.current->rotation, 30);  // degrees as read
}

TEST(LwpolyRecord, ClosingAndBulgeBoxes) {
    struct Case {
        const char* name;
        Pairs pairs;
        int count;
        Box box;
    } cases[] = {
        {"closed triangle",
         {{"90", "3"}, {"70", "1"}, {"10", "0"}, {"20", "0"}, {"10", "4"}, {"20", "0"}, {"10", "4"}, {"20", "3"}},
         4, {0, 0, 4, 3}},
        {"open", {{"90", "3"}, {"70", "0"}, {"10", "0"}, {"20", "0"}, {"10", "4"}, {"20", "0"}, {"10", "4"}, {"20", "3"}},
         3, {0, 0, 4, 3}},
        {"flag 129 stays open",
         {{"90", "3"}, {"70", "129"}, {"10", "0"}, {"20", "0"}, {"10", "4"}, {"20", "0"}, {"10", "4"}, {"20", "3"}},
         3, {0, 0, 4, 3}},
        {"bulge 1 runs below the chord", {{"90", "2"}, {"10", "0"}, {"20", "0"}, {"42", "1"}, {"10", "2"}, {"20", "0"}},
         2, {0, -1, 2, 0}},
        {"bulge -1 runs above the chord", {{"90", "2"}, {"10", "0"}, {"20", "0"}, {"42", "-1"}, {"10", "2"}, {"20", "0"}},
         2, {0, 0, 2, 1}},
        {"tiny bulge is straight", {{"90", "2"}, {"10", "0"}, {"20", "0"}, {"42", "0.0001"}, {"10", "2"}, {"20", "0"}},
         2, {0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l(Concat({{{"0", "LWPOLYLINE"}}, c.pairs}));
        const Lwpoly& p = *l.d.LwpolyList.current;
        ASSERT_EQ(p.vertices.count(), c.count);
        EXPECT_BOX_NEAR(l.box(), c.box.minX, c.box.minY, c.box.maxX, c.box.maxY, 1e-5);
        EXPECT_EQ(p.vertices.shareCount(), 1);  // the record is the only owner
    }
    Loaded closed({{"0", "LWPOLYLINE"}, {"90", "2"}, {"70", "1"}, {"10", "1"}, {"20", "1"}, {"42", "0.5"},
                   {"10", "3"}, {"20", "1"}, {"42", "0.25"}});
    const Lwpoly& p = *closed.d.LwpolyList.current;
    EXPECT_EQ(p.vertices[2], (MyPoint{1, 1, 0}));
    EXPECT_EQ(p.vertices[1].bulge, 0.25f);  // the closing segment keeps its arc

    Loaded single({{"0", "LWPOLYLINE"}, {"90", "1"}, {"10", "1"}, {"20", "1"}});
    EXPECT_TRUE(BoxUnset(EntityBox(single.d)));
}

TEST(PolylineRecord, VerticesFromVertexEntitiesOnly) {
    Loaded l({{"0", "POLYLINE"}, {"8", "A"}, {"10", "0"}, {"20", "0"}, {"70", "0"}, {"0", "VERTEX"},
              {"8", "B"}, {"10", "5"}, {"20", "5"}, {"70", "1"}, {"0", "VERTEX"}, {"10", "6"}, {"20", "5"},
              {"0", "VERTEX"}, {"8", "C"}, {"10", "6"}, {"20", "6"}, {"40", "2"}, {"0", "SEQEND"},
              {"0", "LINE"}, {"10", "100"}});
    const MPolyline& p = *l.d.PolylineList.current;
    EXPECT_EQ(p.vertices.count(), 3);  // the VERTEX flag 70 does not close it
    EXPECT_EQ(p.layer, "C");
    EXPECT_EQ(p.width, 2);
    EXPECT_BOX_NEAR(EntityBox(l.d), 5, 5, 100, 6, 0);  // the LINE after SEQEND is read normally
    EXPECT_EQ(l.d.LineList.count(), 1u);

    InBlock b("1", "1", {{"0", "POLYLINE"}, {"70", "1"}, {"0", "VERTEX"}, {"10", "2"}, {"20", "3"},
                         {"0", "VERTEX"}, {"10", "4"}, {"20", "3"}, {"0", "SEQEND"}});
    const MPolyline& q = *b.d.PolylineList.current;
    ASSERT_EQ(q.vertices.count(), 3);
    EXPECT_EQ(q.vertices[0], (MyPoint{1, 2, 0}));
    EXPECT_EQ(q.vertices[2], (MyPoint{1, 2, 0}));
}

TEST(HatchRecord, FirstBoundaryPathOnly) {
    const Pairs polylinePath = {{"91", "2"}, {"92", "2"}, {"72", "0"}, {"73", "1"}, {"93", "4"},
                                {"10", "0"}, {"20", "0"}, {"10", "4"}, {"20", "0"}, {"10", "4"},
                                {"20", "2"}, {"10", "0"}, {"20", "2"}};
    const Pairs secondPath = {{"92", "2"}, {"72", "0"}, {"73", "1"}, {"93", "3"}, {"10", "50"},
                              {"20", "50"}, {"10", "60"}, {"20", "50"}, {"10", "60"}, {"20", "60"}};
    const Pairs pattern = {{"53", "45"}, {"53", "90"}, {"53", "135"}, {"98", "1"}, {"10", "70"}, {"20", "70"}};
    Loaded l(Concat({{{"0", "HATCH"}, {"10", "-30"}, {"20", "-30"}}, polylinePath, secondPath, pattern}));
    const Hatch& h = *l.d.HatchList.current;
    ASSERT_EQ(h.vertices.count(), 5);
    EXPECT_EQ(h.vertices[4], (MyPoint{0, 0, 0}));
    EXPECT_EQ(h.pattern, "ANSI31");
    EXPECT_EQ(h.patternAngle, 135);
    EXPECT_BOX_NEAR(l.box(), 0, 0, 4, 2, 0);  // neither the elevation nor the seed point

    // Edge path: the first point of each edge, never closed.
    Loaded edges({{"0", "HATCH"}, {"2", "SOLID"}, {"91", "1"}, {"92", "1"}, {"93", "4"},
                  {"72", "1"}, {"10", "0"}, {"20", "0"}, {"11", "4"}, {"21", "0"},
                  {"72", "1"}, {"10", "4"}, {"20", "0"}, {"11", "4"}, {"21", "4"},
                  {"72", "1"}, {"10", "4"}, {"20", "4"}, {"11", "0"}, {"21", "4"},
                  {"72", "1"}, {"10", "0"}, {"20", "4"}, {"11", "0"}, {"21", "0"}, {"97", "0"}});
    EXPECT_EQ(edges.d.HatchList.current->vertices.count(), 4);
    EXPECT_EQ(edges.d.HatchList.current->pattern, "SOLID");

    Loaded none({{"0", "HATCH"}, {"10", "5"}, {"20", "5"}});
    EXPECT_EQ(none.d.HatchList.current->vertices.count(), 0);
    EXPECT_TRUE(BoxUnset(EntityBox(none.d)));

    InBlock b("2", "3", {{"0", "HATCH"}, {"93", "2"}, {"10", "2"}, {"20", "3"}, {"10", "5"}, {"20", "7"}});
    EXPECT_EQ(b.d.HatchList.current->vertices[1], (MyPoint{3, 4, 0}));
}

TEST(BlockRecord, DoorBlockAndItsInserts) {
    const Pairs door = {{"0", "BLOCK"}, {"2", "DOOR"}, {"10", "10"}, {"20", "10"}, {"0", "LINE"},
                        {"10", "10"}, {"20", "10"}, {"11", "12"}, {"21", "14"}, {"0", "ENDBLK"}};
    struct Case {
        const char* name;
        Pairs insert;
        Box box;
    } cases[] = {
        {"scaled and rotated", {{"10", "100"}, {"20", "50"}, {"41", "2"}, {"42", "1"}, {"50", "90"}}, {96, 50, 100, 54}},
        {"defaults at the origin", {}, {0, 0, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        LoadDxfText(d, BlocksAndEntities(door, Concat({{{"0", "INSERT"}, {"2", "DOOR"}}, c.insert})), "d.dxf");
        const Line& line = *d.LineList.current;
        EXPECT_EQ(line.ownerBlock, "DOOR");
        EXPECT_EQ(line.x1, 0);
        EXPECT_EQ(line.y2, 4);
        const Block& b = *d.BlockList.current;
        EXPECT_BOX_NEAR((Box{b.minX, b.minY, b.maxX, b.maxY}), 0, 0, 2, 4, 0);
        EXPECT_BOX_NEAR(EntityBox(d), c.box.minX, c.box.minY, c.box.maxX, c.box.maxY, 1e-4);
    }
}

TEST(BlockRecord, BlocksWithoutReadEntitiesAndUnknownInserts) {
    Drawing d;
    LoadDxfText(d, BlocksAndEntities({{"0", "BLOCK"}, {"2", "EMPTY"}, {"0", "ENDBLK"}, {"0", "BLOCK"},
                                      {"2", "NESTED"}, {"0", "INSERT"}, {"2", "EMPTY"}, {"0", "ENDBLK"}},
                                     {{"0", "INSERT"}, {"2", "NESTED"}, {"10", "5"}, {"20", "5"},
                                      {"0", "INSERT"}, {"2", "MISSING"}, {"10", "9"}, {"20", "9"}}),
                "b.dxf");
    EXPECT_EQ(d.BlockList.count(), 0u);
    EXPECT_EQ(d.InsertList.count(), 2u);  // the nested INSERT is passed over
    EXPECT_TRUE(BoxUnset(EntityBox(d)));
    EXPECT_TRUE(d.SkippedCodes.empty());

    // A block without a name: its entities are stored as the drawing's own.
    Drawing u;
    LoadDxfText(u, BlocksAndEntities({{"0", "BLOCK"}, {"10", "1"}, {"20", "1"}, {"0", "LINE"},
                                      {"10", "3"}, {"20", "3"}, {"0", "ENDBLK"}},
                                     {}),
                "u.dxf");
    EXPECT_EQ(u.LineList.current->ownerBlock, "NOBLOCK");
    EXPECT_EQ(u.LineList.current->x1, 2);

    // A block whose only entity gave no box: its INSERT places nothing.
    Drawing s;
    LoadDxfText(s, BlocksAndEntities({{"0", "BLOCK"}, {"2", "DOT"}, {"0", "LWPOLYLINE"}, {"90", "1"},
                                      {"10", "3"}, {"20", "3"}, {"0", "ENDBLK"}},
                                     {{"0", "INSERT"}, {"2", "DOT"}, {"10", "1"}, {"20", "1"}}),
                "s.dxf");
    EXPECT_EQ(s.BlockList.count(), 1u);
    EXPECT_TRUE(BoxUnset(EntityBox(s)));
}
