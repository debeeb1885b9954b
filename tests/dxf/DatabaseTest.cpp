// Record lists, the vertex array, the lookups and RotatePoint.

#include <gtest/gtest.h>

#include <cmath>

#include "Drawing.h"

using namespace tovrin::dxf;

namespace {

Layer NamedLayer(const char* name, int color = 7) {
    Layer l;
    l.name = DxfString(name);
    l.color = color;
    return l;
}

}  // namespace

TEST(RecordList, RewindAndClearOnEmptyListDoNothing) {
    RecordList<Line> list;
    list.Rewind();
    EXPECT_EQ(list.current, nullptr);
    list.Clear();
    EXPECT_EQ(list.current, nullptr);
    EXPECT_TRUE(list.empty());
}

TEST(RecordList, AppendLinksAtTheEndEvenWhenCurrentStandsInTheMiddle) {
    RecordList<Line> list;
    for (int i = 0; i < 3; ++i) {
        Line l;
        l.x1 = float(i);
        list.Append(l);
    }
    list.Rewind();
    list.current = list.current->next;  // a lookup left current in the middle
    Line l;
    l.x1 = 9;
    list.Append(l);
    ASSERT_NE(list.current, nullptr);
    EXPECT_EQ(list.current->x1, 9);
    EXPECT_EQ(list.current->next, nullptr);
    EXPECT_EQ(list.current->prev->x1, 2);
    list.Rewind();
    std::vector<float> order;
    for (Line* p = list.current; p; p = p->next) order.push_back(p->x1);
    EXPECT_EQ(order, (std::vector<float>{0, 1, 2, 9}));
    EXPECT_EQ(list.first()->prev, nullptr);
    list.Clear();
    EXPECT_EQ(list.current, nullptr);
    EXPECT_EQ(list.count(), 0u);
}

TEST(RecordList, SingleRecordRewindsOntoItself) {
    RecordList<Circle> list;
    list.Append(Circle{});
    list.Rewind();
    ASSERT_NE(list.current, nullptr);
    EXPECT_EQ(list.current->next, nullptr);
    EXPECT_EQ(list.current->prev, nullptr);
}

TEST(DynamicArray, EmptyArrayReportsLastIndexZeroAndRefusesIndexZero) {
    DynamicArray<MyPoint> a;
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.lastIndex(), 0);
    try {
        (void)a[0];
        FAIL() << "no exception";
    } catch (const DynArrayOutOfRange& e) {
        EXPECT_EQ(e.index, 0);
        EXPECT_EQ(e.count, 0);
    }
    EXPECT_THROW((void)a[-1], DynArrayException);
}

TEST(DynamicArray, SetLengthKeepsVerticesAndZeroReleasesStorage) {
    DynamicArray<MyPoint> a;
    a.SetLength(2);
    a[0] = {1, 2, 0.5f};
    a[1] = {3, 4, 0};
    a.SetLength(5);
    EXPECT_EQ(a.count(), 5);
    EXPECT_EQ(a[0], (MyPoint{1, 2, 0.5f}));
    EXPECT_EQ(a[1], (MyPoint{3, 4, 0}));
    EXPECT_THROW((void)a[5], DynArrayOutOfRange);
    a.SetLength(1);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a[0].x, 1);
    a.SetLength(0);
    EXPECT_EQ(a.shareCount(), 0);
    a.SetLength(-4);
    EXPECT_EQ(a.count(), 0);
}

TEST(DynamicArray, SharedStorageLivesUntilTheLastOwnerAndIsNeverChangedThroughAnother) {
    DynamicArray<MyPoint> local;
    local.SetLength(2);
    local[0] = {7, 8, 0};
    {
        RecordList<Lwpoly> first, second;
        Lwpoly p;
        p.vertices = local;
        first.Append(p);
        second.Append(p);
        EXPECT_EQ(local.shareCount(), 4);  // local, p and the two records
        local.SetLength(3);                 // a parser growing its own value
        EXPECT_EQ(first.current->vertices.count(), 2);
        local.SetLength(0);
        first.Clear();
        EXPECT_EQ(second.current->vertices.shareCount(), 2);
        EXPECT_EQ(second.current->vertices[0].x, 7);
    }
}

TEST(FindLayer, FirstOfANameWinsAndAFailedLookupStopsOnTheLastLayer) {
    RecordList<Layer> layers;
    EXPECT_FALSE(FindLayer(layers, "0"));
    layers.Append(NamedLayer("0", 1));
    layers.Append(NamedLayer("WALLS", 2));
    layers.Append(NamedLayer("WALLS", 3));
    layers.Append(NamedLayer("0", 7));  // the fallback appended after a load
    EXPECT_TRUE(FindLayer(layers, "WALLS"));
    EXPECT_EQ(layers.current->color, 2);
    EXPECT_FALSE(FindLayer(layers, "walls"));
    EXPECT_EQ(layers.current, layers.last());
    EXPECT_TRUE(FindLayer(layers, "0"));
    EXPECT_EQ(layers.current->color, 1);
}

TEST(FindBlock, LeavesCurrentOnTheFoundOrTheLastBlock) {
    RecordList<Block> blocks;
    EXPECT_FALSE(FindBlock(blocks, "A"));
    Block a, b;
    a.name = DxfString("A");
    b.name = DxfString("B");
    blocks.Append(a);
    blocks.Append(b);
    EXPECT_TRUE(FindBlock(blocks, "A"));
    EXPECT_EQ(blocks.current->name, "A");
    EXPECT_FALSE(FindBlock(blocks, "C"));
    EXPECT_EQ(blocks.current->name, "B");
}

TEST(FindInsert, TheCallersLoopFindsEveryInsertOfABlockOnceInListOrder) {
    RecordList<Insert> inserts;
    EXPECT_FALSE(FindInsert(inserts, "DOOR"));
    const char* names[] = {"DOOR", "WIN", "DOOR", "WIN", "DOOR"};
    for (int i = 0; i < 5; ++i) {
        Insert ins;
        ins.blockName = DxfString(names[i]);
        ins.x = float(i);
        inserts.Append(ins);
    }
    std::vector<float> found;
    inserts.Rewind();
    while (FindInsert(inserts, "DOOR")) {
        found.push_back(inserts.current->x);
        if (!inserts.current->next) break;
        inserts.current = inserts.current->next;
    }
    EXPECT_EQ(found, (std::vector<float>{0, 2, 4}));
    inserts.Rewind();
    EXPECT_FALSE(FindInsert(inserts, "NONE"));
    EXPECT_EQ(inserts.current, inserts.last());
}

TEST(RotatePoint, PolarRotationCases) {
    const float halfPi = float(kPi / 2);
    struct Case {
        float x, y, angle, wantX, wantY;
    } cases[] = {
        {-1, 0, 0, -1, 0},          // theta is pi
        {0, 0, 1.234f, 0, 0},       // the origin stays
        {1, 0, halfPi, 0, 1},       // a quarter turn counter-clockwise
        {0, -2, halfPi, 2, 0},      // negative y gives a negative theta
        {3, 4, float(kPi), -3, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " by " << c.angle);
        EXPECT_NEAR(RotatePoint(c.x, c.y, c.angle, 'x'), c.wantX, 1e-5);
        EXPECT_NEAR(RotatePoint(c.x, c.y, c.angle, 'y'), c.wantY, 1e-5);
    }
    EXPECT_EQ(RotatePoint(0, 0, 2.0f, 'x'), 0.0f);
    EXPECT_EQ(RotatePoint(0, 0, 2.0f, 'y'), 0.0f);
}
