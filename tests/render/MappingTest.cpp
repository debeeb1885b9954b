#include <gtest/gtest.h>

#include <cmath>

#include "Mapping.h"

using namespace tovrin;
using namespace tovrin::render;

TEST(Mapping, RoundHalfAwayTable) {
    struct Case {
        double v;
        int64_t expected;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {0.49, 0}, {0.5, 1}, {-0.5, -1}, {0, 0}, {1e300, kMaxDeviceCoord},
                 {-1e300, -kMaxDeviceCoord}, {NAN, 0}, {7.4999, 7}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.v), c.expected) << c.v;
}

TEST(Mapping, MapPointFlipsYFromTheWindowTop) {
    const PaintFrame f{0, 10, 1, 1};
    EXPECT_EQ(MapPoint(f, 0, 10), (DevicePoint{0, 0}));
    EXPECT_EQ(MapPoint(f, 3, 4), (DevicePoint{3, 6}));
    const PaintFrame g{-3, 51.5f, 2, 4};
    EXPECT_EQ(MapPoint(g, -3, 51.5), (DevicePoint{0, 0}));
    EXPECT_EQ(MapPoint(g, 0, 50), (DevicePoint{6, 6}));
}

TEST(Mapping, MapInsertPointScalesThenRotates) {
    const PaintFrame f{0, 100, 1, 1};
    dxf::Insert ins;
    ins.x = 50;
    ins.y = 50;
    ins.scaleX = 2;
    ins.scaleY = 1;
    ins.rotation = float(kDrawingPi / 2);
    // Block-local (1, 0) lands 2 world units above the insertion point.
    EXPECT_EQ(MapInsertPoint(f, ins, 1, 0), MapPoint(f, 50, 52));
    // (0, 1) scaled to (0, 1), turned a quarter: 1 unit to the left.
    EXPECT_EQ(MapInsertPoint(f, ins, 0, 1), MapPoint(f, 49, 50));
}

TEST(Mapping, ArcPathPieceCounts) {
    struct Case {
        double a1, a2;
        int last;
    } cases[] = {{0, 360, 11}, {45, 45, 11}, {350, 370, 2}, {0, 90, 2}, {0, 90.5, 5}, {10, 5, 11},
                 {0, 1000, 11}, {-720, 720, 11}};
    for (const auto& c : cases) {
        BezierPath p = BuildArcPath('r', 0, 0, 10, c.a1, c.a2);
        EXPECT_EQ(p.last, c.last) << c.a1 << ".." << c.a2;
    }
    // A span of several turns is one turn: the path ends back at its start.
    BezierPath p = BuildArcPath('r', 0, 0, 10, 30, 30 + 3 * 360 + 0.0);
    EXPECT_NEAR(p.points[11].u, 10 * std::cos(ToRadians(30)), 1e-4);
    EXPECT_NEAR(p.points[11].v, -10 * std::sin(ToRadians(30)), 1e-4);
    EXPECT_EQ(BuildArcPath('r', 0, 0, NAN, 0, 90).last, -1);
    EXPECT_EQ(BuildArcPath('r', 0, 0, 1, 0, INFINITY).last, -1);
}

TEST(Mapping, ArcPieceControlArms) {
    // Exactly 90 degrees uses the circle constant; the arm is k·r.
    BezierPath p;
    AppendArcPiece(p, 0, 90, 0, 0, 100, false);
    ASSERT_EQ(p.last, 2);
    EXPECT_NEAR(p.points[0].u, 100, 1e-4);
    EXPECT_NEAR(p.points[0].v, -55.22847498303, 1e-3);
    EXPECT_NEAR(p.points[2].u, 0, 1e-4);
    EXPECT_NEAR(p.points[2].v, -100, 1e-4);
    // 45 degrees: k from the polynomial, about 0.53037.
    BezierPath q;
    AppendArcPiece(q, 0, 45, 0, 0, 90, false);
    const double k = 3.94332e-06 * 45 * 45 - 4.52854e-05 * 45 + 0.52442;
    EXPECT_NEAR(k, 0.53037, 1e-4);
    EXPECT_NEAR(q.points[0].v, -k * 45, 1e-3);
    // Reverse appends C2, C1, P0.
    BezierPath r;
    AppendArcPiece(r, 0, 90, 0, 0, 100, true);
    EXPECT_NEAR(r.points[0].u, p.points[1].u, 1e-4);
    EXPECT_NEAR(r.points[1].v, p.points[0].v, 1e-4);
    EXPECT_NEAR(r.points[2].u, 100, 1e-4);
    EXPECT_NEAR(r.points[2].v, 0, 1e-4);
}

TEST(Mapping, BulgeArcBothWays) {
    // World (1, 0) to (-1, 0) in the window with left edge -10 and top 10.
    const double ua = 11, va = 10, ub = 9, vb = 10;
    BezierPath ccw = BuildArcPath('b', ua, va, ub, vb, 1);
    ASSERT_EQ(ccw.last, 5);
    // The first piece ends at world (0, 1): u 10, v 9.
    EXPECT_NEAR(ccw.points[2].u, 10, 1e-4);
    EXPECT_NEAR(ccw.points[2].v, 9, 1e-4);
    EXPECT_NEAR(ccw.points[5].u, ub, 1e-4);
    EXPECT_NEAR(ccw.points[5].v, vb, 1e-4);

    // acos(-1) in degrees comes out a hair below 180 with the drawing's pi, so the
    // clockwise half turn gets a third, vanishing piece.
    BezierPath cw = BuildArcPath('b', ua, va, ub, vb, -1);
    ASSERT_GE(cw.last, 5);
    EXPECT_NEAR(cw.points[2].u, 10, 1e-4);
    EXPECT_NEAR(cw.points[2].v, 11, 1e-4);  // world (0, -1)
    EXPECT_NEAR(cw.points[size_t(cw.last)].u, ub, 1e-4);  // still ends at the second point
    EXPECT_NEAR(cw.points[size_t(cw.last)].v, vb, 1e-4);

    DevicePath px = PathToPixels(PaintFrame{0, 0, 2, 2}, ccw);
    EXPECT_EQ(px.points[5], (DevicePoint{18, 20}));

    // Both points on the centre: the radius falls back to a tiny value, no NaN.
    BezierPath dot = BuildArcPath('b', 5, 5, 5, 5, 1);
    for (int i = 0; i <= dot.last; ++i) EXPECT_TRUE(std::isfinite(dot.points[size_t(i)].u));
}

TEST(Mapping, InsertPathFollowsInsertScaleAndRotation) {
    const PaintFrame f{0, 100, 1, 1};
    dxf::Insert ins;
    ins.x = 50;
    ins.y = 50;
    ins.scaleX = 2;
    ins.scaleY = 1;
    ins.rotation = float(kDrawingPi / 2);
    // Block-local circle of radius 10 around the origin, first quarter: ends at
    // local (0, 10), i.e. down-plane (0, -10).
    BezierPath p = BuildArcPath('r', 0, 0, 10, 0, 90);
    DevicePath px = InsertPathToPixels(f, p, ins);
    // Local (0, 10) -> scaled (0, 10) -> rotated a quarter -> (-10, 0) from the insert.
    EXPECT_EQ(px.points[2], MapPoint(f, 40, 50));
    EXPECT_EQ(px.points[2], MapInsertPoint(f, ins, 0, 10));
}
