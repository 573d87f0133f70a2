/*
 * Checks the three plane tests that segment collision is built from: which way three points turn,
 * whether a point lies in the box spanned by two others, and whether two segments touch. Each has
 * a table of named cases run through one parameterised test, and the case's name is printed on
 * failure. The tables fix the borders where float input could go either way: turns too small to
 * count, ends that just meet, flat boxes, and values that are huge, infinite or not a number.
 * Nothing is shared between the cases, so they can run in any order.
 */
#include "game/obstacles/obstacle_geometry.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/math.h"

using engine::Vec2;

namespace {

// The points are passed in the order p, q, r, and the answer depends on that order. Expected is 0
// for no turn, 1 for a right turn and 2 for a left turn. From (0,0) by (10,0) to (10,10) goes left
// and gives 2; ending at (10,-10) gives 1.
struct OrientationCase {
    const char* name;
    Vec2 p, q, r;
    int expected;
};

class OrientationTest : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(OrientationTest, TurnOfTheTriple) {
    const OrientationCase& c = GetParam();
    EXPECT_EQ(getOrientation(c.p, c.q, c.r), c.expected) << c.name;
}

// Turning such a float into an integer is undefined in C++, so the expected 0 has to come without
// relying on that conversion.
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// In the huge cases a product of two sides is 1e30 × 1e30 = 1e60, beyond the float range of about
// 3.4e38, so only its sign can decide the turn.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrientationTest,
    ::testing::Values(OrientationCase{"collinear", {0, 0}, {10, 0}, {20, 0}, 0},
                      OrientationCase{"collinear backwards", {20, 0}, {10, 0}, {0, 0}, 0},
                      // The cross value −0.9 is cut to 0.
                      OrientationCase{"nearly collinear above", {0, 0}, {10, 0}, {20, 0.09f}, 0},
                      OrientationCase{"nearly collinear below", {0, 0}, {10, 0}, {20, -0.09f}, 0},
                      OrientationCase{"just under one", {0, 0}, {10, 0}, {20, 0.099f}, 0},
                      // 10 × 0.1f rounds to exactly 1: a whole unit is a turn.
                      OrientationCase{"exactly one", {0, 0}, {10, 0}, {20, 0.1f}, 2},
                      OrientationCase{"exactly minus one", {0, 0}, {10, 0}, {20, -0.1f}, 1},
                      OrientationCase{"left turn", {0, 0}, {10, 0}, {10, 10}, 2},
                      OrientationCase{"right turn", {0, 0}, {10, 0}, {10, -10}, 1},
                      OrientationCase{"all the same point", {3, 3}, {3, 3}, {3, 3}, 0},
                      // Far beyond any integer: still the sign, no overflow.
                      OrientationCase{"huge left turn", {0, 0}, {1e30f, 0}, {2e30f, 1e30f}, 2},
                      OrientationCase{"huge right turn", {0, 0}, {1e30f, 0}, {2e30f, -1e30f}, 1},
                      OrientationCase{"infinite", {0, 0}, {kInf, 0}, {kInf, kInf}, 0},
                      OrientationCase{"not a number", {0, 0}, {kNaN, 0}, {1, 1}, 0}));

// Here q is the point under test, while p and r are opposite corners of the box, in either order.
struct OnSegmentCase {
    const char* name;
    Vec2 p, q, r;
    bool expected;
};

class OnSegmentTest : public ::testing::TestWithParam<OnSegmentCase> {};

TEST_P(OnSegmentTest, InsideTheBox) {
    const OnSegmentCase& c = GetParam();
    EXPECT_EQ(isOnSegment(c.p, c.q, c.r), c.expected) << c.name;
}

// The answer means "on the segment" only when q is already known to be collinear with p and r:
// (9,1) is well off the diagonal and still gives true. The borders belong to the box, and there is
// no tolerance: 0.01 off a flat box is already outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnSegmentTest,
    ::testing::Values(OnSegmentCase{"middle", {0, 0}, {5, 5}, {10, 10}, true},
                      OnSegmentCase{"end point", {0, 0}, {10, 10}, {10, 10}, true},
                      OnSegmentCase{"start point", {0, 0}, {0, 0}, {10, 10}, true},
                      OnSegmentCase{"on the box edge", {0, 0}, {10, 3}, {10, 10}, true},
                      OnSegmentCase{"box only, off the line", {0, 0}, {9, 1}, {10, 10}, true},
                      OnSegmentCase{"spanned backwards", {10, 10}, {5, 5}, {0, 0}, true},
                      OnSegmentCase{"past x", {0, 0}, {10.5f, 5}, {10, 10}, false},
                      OnSegmentCase{"below y", {0, 0}, {5, -0.5f}, {10, 10}, false},
                      OnSegmentCase{"flat box", {0, 0}, {5, 0}, {10, 0}, true},
                      OnSegmentCase{"off a flat box", {0, 0}, {5, 0.01f}, {10, 0}, false}));

// The first segment runs from p1 to q1, the second from p2 to q2.
struct CrossCase {
    const char* name;
    Vec2 p1, q1, p2, q2;
    bool expected;
};

class SegmentCrossTest : public ::testing::TestWithParam<CrossCase> {};

TEST_P(SegmentCrossTest, TouchesInAnyOrder) {
    const CrossCase& c = GetParam();
    EXPECT_EQ(isSegmentCross(c.p1, c.q1, c.p2, c.q2), c.expected) << c.name;
    // Neither the order of the segments nor of their ends changes the answer.
    EXPECT_EQ(isSegmentCross(c.p2, c.q2, c.p1, c.q1), c.expected) << c.name << " swapped";
    EXPECT_EQ(isSegmentCross(c.q1, c.p1, c.q2, c.p2), c.expected) << c.name << " reversed";
}

// In the nearly collinear case that touches, the second segment starts 0.05 above the first, a
// cross value of 0.5 in size, which is cut to 0. The end (10,0) then lies in the second box, x
// from 5 to 20 and y from -0.05 to 0.05. Starting at x = 11 leaves the boxes apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentCrossTest,
    ::testing::Values(
        CrossCase{"proper cross", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        CrossCase{"shared end point", {0, 0}, {10, 0}, {10, 0}, {10, 5}, true},
        CrossCase{"end on the other's middle", {0, 0}, {10, 0}, {5, 0}, {5, 5}, true},
        CrossCase{"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, true},
        CrossCase{"collinear, one inside the other", {0, 0}, {20, 0}, {5, 0}, {15, 0}, true},
        CrossCase{"collinear, ends meet", {0, 0}, {10, 0}, {10, 0}, {20, 0}, true},
        CrossCase{"collinear, no overlap", {0, 0}, {10, 0}, {11, 0}, {20, 0}, false},
        CrossCase{"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        CrossCase{"lines cross beyond the segments", {0, 0}, {10, 0}, {12, -5}, {12, 5}, false},
        CrossCase{"stops short of the other", {0, 0}, {10, 0}, {5, 1}, {5, 5}, false},
        // Nearly collinear counts as collinear and the boxes decide: the second segment passes
        // a hair above the end of the first, but that end lies in its box, so they touch.
        CrossCase{
            "nearly collinear inside the box", {0, 0}, {10, 0}, {5, 0.05f}, {20, -0.05f}, true},
        CrossCase{
            "nearly collinear outside the box", {0, 0}, {10, 0}, {11, 0.05f}, {20, 0.05f}, false},
        CrossCase{"diagonals of a diamond", {-5, 0}, {5, 0}, {0, -3}, {0, 3}, true}));

}  // namespace
