/*
 * Checks how a player's polygon meets a LethalShape built from segments and regions. Each test
 * fills a shape, then hands isTouchedBy a diamond together with its centre, placed just on either
 * side of a limit. The limits differ: merely touching a segment counts as contact, while lying on
 * the border of a region does not.
 */
#include "game/obstacles/lethal_shape.h"

#include <gtest/gtest.h>

#include "engine/core/ref.h"
#include "game/common/point_array.h"
#include "obstacles_fixture.h"

namespace {

// A diamond of half-width 10 and half-height 6 around (cx, cy): left, top, right, bottom.
engine::RefPtr<PointArray> diamondAt(float cx, float cy) {
    // Callers pass .get() of the returned temporary, whose RefPtr keeps the array alive until the
    // whole expression ends.
    engine::RefPtr<PointArray> polygon(PointArray::create(4));
    polygon->addPoint({cx - 10.f, cy});
    polygon->addPoint({cx, cy + 6.f});
    polygon->addPoint({cx + 10.f, cy});
    polygon->addPoint({cx, cy - 6.f});
    return polygon;
}

using LethalShapeTest = ObstaclesFixture;

struct ContactCase {
    const char* what;
    float cx, cy;
    bool touched;
};

}  // namespace

TEST_F(LethalShapeTest, SegmentsKillWhenAnEdgeOfTheDiamondTouchesThem) {
    LethalShape shape;
    shape.addSegment({{0.f, 0.f}, {100.f, 0.f}});
    // The bar lies on y 0 from x 0 to 100. At cy 6 the bottom corner is exactly on it, at 6.5 it
    // is half a unit above; cx 110 puts the left corner on x 100, 111 puts it past the end.
    const ContactCase cases[] = {
        {"crossing the bar", 50.f, 3.f, true},        {"bottom corner on the bar", 50.f, 6.f, true},
        {"just above the bar", 50.f, 6.5f, false},    {"beyond its end", 111.f, 0.f, false},
        {"left corner on its end", 110.f, 0.f, true},
    };
    for (const ContactCase& c : cases) {
        EXPECT_EQ(shape.isTouchedBy(diamondAt(c.cx, c.cy).get(), {c.cx, c.cy}), c.touched)
            << c.what;
    }
}

TEST_F(LethalShapeTest, ABarOfNoWidthTakesNoPart) {
    LethalShape shape;
    shape.addSegment({{50.f, 0.f}, {50.f, 0.f}});
    // The diamond's edges pass around the point anyway, so empty() is what shows that the segment
    // was dropped.
    EXPECT_TRUE(shape.empty());
    EXPECT_FALSE(shape.isTouchedBy(diamondAt(50.f, 0.f).get(), {50.f, 0.f}));
}

TEST_F(LethalShapeTest, RegionsKillACornerOrTheCentreStrictlyInside) {
    LethalShape shape;
    LethalRegion box;
    box.corners = {engine::Vec2{0.f, 0.f}, {0.f, 100.f}, {100.f, 100.f}, {100.f, 0.f}};
    shape.addRegion(box);
    // The right corner is at cx + 10: x 5 for -5, and x 0, the border itself, for -10.
    const ContactCase cases[] = {
        {"right corner inside", -5.f, 50.f, true},
        {"right corner on the border", -10.f, 50.f, false},
        {"wholly outside", -30.f, 50.f, false},
        {"wholly inside", 50.f, 50.f, true},
    };
    for (const ContactCase& c : cases) {
        EXPECT_EQ(shape.isTouchedBy(diamondAt(c.cx, c.cy).get(), {c.cx, c.cy}), c.touched)
            << c.what;
    }
    // The centre alone counts only for a region that tests it.
    LethalShape small;
    LethalRegion dot;
    // This box of 2 by 2 lies inside the diamond, so no corner of the diamond can be in it.
    dot.corners = {engine::Vec2{49.f, 49.f}, {49.f, 51.f}, {51.f, 51.f}, {51.f, 49.f}};
    small.addRegion(dot);
    EXPECT_FALSE(small.isTouchedBy(diamondAt(50.f, 50.f).get(), {50.f, 50.f}));
    dot.includesCentre = true;
    // Without this the shape would still hold the region added before the flag was set.
    small.clear();
    small.addRegion(dot);
    EXPECT_TRUE(small.isTouchedBy(diamondAt(50.f, 50.f).get(), {50.f, 50.f}));
}

TEST_F(LethalShapeTest, APolygonOfFewerThanFourPointsTouchesNothing) {
    LethalShape shape;
    shape.addSegment({{0.f, 0.f}, {100.f, 0.f}});
    // The line between these points crosses the bar at its end, so only the point count can make
    // the answer false.
    engine::RefPtr<PointArray> polygon(PointArray::create(2));
    polygon->addPoint({0.f, -5.f});
    polygon->addPoint({0.f, 5.f});
    EXPECT_FALSE(shape.isTouchedBy(polygon.get(), {0.f, 0.f}));
    EXPECT_FALSE(shape.isTouchedBy(nullptr, {0.f, 0.f}));
}
