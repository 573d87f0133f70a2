// The shared triangle test, direction angle and rotation.
#include "game/common/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec2;

namespace {

TEST(Geometry, PointInTriangleIsStrict) {
    const Vec2 a(0.f, 0.f), b(10.f, 0.f), c(0.f, 10.f);
    struct Case {
        Vec2 p;
        bool inside;
        const char* what;
    };
    const Case table[] = {
        {{1.f, 1.f}, true, "well inside"},
        {{4.9f, 4.9f}, true, "just inside the long edge"},
        {{0.001f, 0.001f}, true, "just inside the right-angle corner"},
        {{5.f, 0.f}, false, "on the bottom edge"},
        {{0.f, 5.f}, false, "on the left edge"},
        {{5.f, 5.f}, false, "on the long edge"},
        {{0.f, 0.f}, false, "corner a"},
        {{10.f, 0.f}, false, "corner b"},
        {{0.f, 10.f}, false, "corner c"},
        {{6.f, 6.f}, false, "beyond the long edge"},
        {{-1.f, 1.f}, false, "left of the triangle"},
        {{1.f, -0.001f}, false, "just below"},
        {{20.f, 0.f}, false, "on the bottom edge's line, past b"},
    };
    for (const Case& t : table) {
        EXPECT_EQ(isPointInTriangle(t.p, a, b, c), t.inside) << t.what;
        // The winding of the corners does not matter.
        EXPECT_EQ(isPointInTriangle(t.p, a, c, b), t.inside) << t.what << " (reversed)";
        EXPECT_EQ(isPointInTriangle(t.p, b, c, a), t.inside) << t.what << " (rotated)";
    }
}

TEST(Geometry, PointInDiamondIsTheOpenInterior) {
    // A point's success diamond on a 640-wide field: uneven numbers, as the game has them.
    const Vec2 left(-54.4f, 18.496f), top(32.f, 68.4352f), right(118.4f, 18.496f),
        bottom(32.f, -31.4432f);
    const Vec2 centre(32.f, 18.496f);
    struct Case {
        Vec2 p;
        bool inside;
        const char* what;
    };
    const Case table[] = {
        {centre, true, "the centre"},
        {{-54.3f, 18.496f}, true, "on the left-right diagonal near the left corner"},
        {{118.3f, 18.496f}, true, "on the left-right diagonal near the right corner"},
        {{32.f, 68.4f}, true, "on the top-bottom diagonal near the top"},
        {left, false, "the left corner"},
        {top, false, "the top corner"},
        {right, false, "the right corner"},
        {bottom, false, "the bottom corner"},
        {(left + top) * 0.5f, false, "the middle of an edge"},
        {(top + right) * 0.5f - Vec2(0.05f, 0.05f), true, "just inside an edge"},
        {(right + bottom) * 0.5f + Vec2(0.05f, -0.05f), false, "just outside an edge"},
        {{200.f, 18.496f}, false, "on the diagonal's line, past the corner"},
    };
    for (const Case& t : table)
        EXPECT_EQ(isPointInDiamond(t.p, left, top, right, bottom), t.inside) << t.what;
    // A flat diamond holds nothing, not even its centre.
    EXPECT_FALSE(isPointInDiamond(centre, left, centre, right, centre));
    EXPECT_FALSE(isPointInDiamond(centre, centre, top, centre, bottom));
}

TEST(Geometry, HorizontalEdgeWithUnevenCoordinatesIsOutside) {
    // The two halves of a point's diamond meet on a horizontal diagonal whose ends are no
    // round numbers; a point on that line belongs to neither half.
    const Vec2 left(-54.4f, 18.496f), top(32.f, 68.4352f), right(118.4f, 18.496f),
        bottom(32.f, -31.4432f);
    for (const float x : {-54.3f, -22.4f, 0.f, 0.1f, 31.9f, 32.f, 77.77f, 118.3f}) {
        const Vec2 p(x, 18.496f);
        EXPECT_FALSE(isPointInTriangle(p, left, top, right)) << x << " upper half";
        EXPECT_FALSE(isPointInTriangle(p, right, bottom, left)) << x << " lower half";
        EXPECT_TRUE(isPointInTriangle(p + Vec2(0.f, 0.01f), left, top, right)) << x;
        EXPECT_TRUE(isPointInTriangle(p - Vec2(0.f, 0.01f), right, bottom, left)) << x;
    }
}

TEST(Geometry, DegenerateTriangleContainsNothing) {
    const Vec2 o(0.f, 0.f), m(5.f, 5.f), e(10.f, 10.f);
    for (const Vec2& p : {Vec2(5.f, 5.f), Vec2(2.f, 2.f), Vec2(0.f, 0.f), Vec2(3.f, 1.f)}) {
        EXPECT_FALSE(isPointInTriangle(p, o, m, e)) << p.x << "," << p.y << " collinear";
        EXPECT_FALSE(isPointInTriangle(p, o, o, e)) << p.x << "," << p.y << " two equal";
        EXPECT_FALSE(isPointInTriangle(p, m, m, m)) << p.x << "," << p.y << " one point";
    }
}

TEST(Geometry, AngleDegreeRunsFromAboveZeroToThreeSixty) {
    struct Case {
        Vec2 from;
        Vec2 to;
        float degrees;
    };
    const Case table[] = {
        {{0.f, 0.f}, {1.f, 0.f}, 360.f},    // along +x: 0 becomes 360
        {{0.f, 0.f}, {1.f, 1.f}, 45.f},     //
        {{0.f, 0.f}, {0.f, 1.f}, 90.f},     //
        {{0.f, 0.f}, {-1.f, 0.f}, 180.f},   //
        {{0.f, 0.f}, {-1.f, -0.f}, 180.f},  // a negative zero does not give -180 + 360 wrongly
        {{0.f, 0.f}, {0.f, -1.f}, 270.f},   //
        {{0.f, 0.f}, {1.f, -1.f}, 315.f},   //
        {{5.f, 5.f}, {5.f, 5.f}, 360.f},    // zero vector
        {{5.f, 5.f}, {5.f, 9.f}, 90.f},     // only the difference counts
        {{2.f, 3.f}, {-1.f, 0.f}, 225.f},   //
    };
    for (const Case& t : table) {
        EXPECT_NEAR(getAngleDegree(t.from, t.to), t.degrees, 1e-4f)
            << "(" << t.from.x << "," << t.from.y << ") to (" << t.to.x << "," << t.to.y << ")";
    }
}

TEST(Geometry, AngleDegreeNeverLeavesTheRange) {
    // A direction a hair below the x axis wraps to just under 360, which rounds to 360 in a
    // float, never to 0 or below.
    for (const float dy : {-1e-7f, -1e-3f, 1e-7f, 0.f}) {
        const float a = getAngleDegree(Vec2(0.f, 0.f), Vec2(1.f, dy));
        EXPECT_GT(a, 0.f) << dy;
        EXPECT_LE(a, 360.f) << dy;
    }
    EXPECT_NEAR(getAngleDegree(Vec2(0.f, 0.f), Vec2(64.f, 36.992f)), 30.0281f, 1e-3f);
}

struct RotationCase {
    const char* name;
    Vec2 point, pivot;
    float angle;
    Vec2 expected;
};

class RotatedPointTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotatedPointTest, TurnsCounterClockwise) {
    const RotationCase& c = GetParam();
    const Vec2 r = getRotatedPoint(c.point, c.pivot, c.angle);
    EXPECT_NEAR(r.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(r.y, c.expected.y, 1e-5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RotatedPointTest,
    ::testing::Values(RotationCase{"quarter left", {1, 0}, {0, 0}, 90.f, {0, 1}},
                      RotationCase{"quarter right", {1, 0}, {0, 0}, -90.f, {0, -1}},
                      RotationCase{"half turn", {1, 0}, {0, 0}, 180.f, {-1, 0}},
                      RotationCase{"full turn", {3, 4}, {0, 0}, 360.f, {3, 4}},
                      RotationCase{"about a pivot", {6, 5}, {5, 5}, 90.f, {5, 6}},
                      RotationCase{"thirty degrees", {2, 0}, {0, 0}, 30.f, {1.7320508f, 1.f}},
                      RotationCase{"the pivot itself", {5, 5}, {5, 5}, 73.f, {5, 5}}));

TEST(RotatedPointTest, NoTurnIsExact) {
    const Vec2 point(123.456f, -78.9f);
    const Vec2 r = getRotatedPoint(point, Vec2(10.f, 20.f), 0.f);
    EXPECT_EQ(r.x, point.x);
    EXPECT_EQ(r.y, point.y);
}

TEST(RotatedPointTest, DegreesUseTheShortConstant) {
    // The angle becomes radians in floats with the factor 0.017453292: after 250 half turns
    // the float product falls about 6e-5 radians short of 500 π, so the point ends 0.062
    // below the axis (0.047 with the product in doubles, on the axis with the exact π / 180).
    const Vec2 r = getRotatedPoint(Vec2(1000.f, 0.f), Vec2(0.f, 0.f), 90000.f);
    const double a = static_cast<double>(90000.f * 0.017453292f);
    EXPECT_NEAR(r.x, 1000.0 * std::cos(a), 1e-3);
    EXPECT_NEAR(r.y, 1000.0 * std::sin(a), 1e-3);
    EXPECT_LT(r.y, -0.055f);
}

}  // namespace
