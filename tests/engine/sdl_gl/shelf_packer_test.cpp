// Room on the shelves of an atlas page: handed out, given back, taken again.
#include "engine/sdl_gl/shelf_packer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::ShelfPacker;

TEST(ShelfPacker, FillsAShelfFromTheLeftThenOpensOneAbove) {
    ShelfPacker p(100, 100);
    const auto a = p.allocate(60, 10);
    const auto b = p.allocate(40, 12);  // similar height: the same shelf
    const auto c = p.allocate(10, 10);  // no room left on it
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(b->x, 60);
    EXPECT_EQ(b->y, 0);
    EXPECT_EQ(c->x, 0);
    EXPECT_EQ(c->y, 16);  // the first shelf's 12 rounded up to the step
    EXPECT_FALSE(p.allocate(101, 1));
    EXPECT_FALSE(p.allocate(1, 101));
    EXPECT_FALSE(p.allocate(0, 5));
}

TEST(ShelfPacker, AMuchLowerRectangleOpensItsOwnShelf) {
    ShelfPacker p(100, 100);
    ASSERT_TRUE(p.allocate(10, 64));
    const auto low = p.allocate(10, 8);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->y, 64);
}

TEST(ShelfPacker, RoomGivenBackIsTakenAgainAndEmptyTopShelvesClose) {
    ShelfPacker p(64, 64);
    std::vector<ShelfPacker::Place> taken;
    while (auto at = p.allocate(16, 16)) taken.push_back(*at);
    ASSERT_EQ(taken.size(), 16u);
    p.release(taken[5].x, taken[5].y, 16);
    const auto again = p.allocate(16, 16);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x, taken[5].x);
    EXPECT_EQ(again->y, taken[5].y);
    // Give everything back: the shelves close and a taller rectangle fits again.
    p.release(again->x, again->y, 16);
    for (std::size_t i = 0; i < taken.size(); ++i)
        if (i != 5) p.release(taken[i].x, taken[i].y, 16);
    EXPECT_TRUE(p.empty());
    EXPECT_TRUE(p.allocate(64, 64));
}

TEST(ShelfPacker, GivingBackWhatWasNotHandedOutChangesNothing) {
    ShelfPacker p(64, 64);
    const auto a = p.allocate(32, 16);
    ASSERT_TRUE(a);
    p.release(40, 0, 8);   // already free
    p.release(0, 50, 8);   // no shelf there
    p.release(60, 0, 16);  // beyond the edge
    EXPECT_FALSE(p.empty());
    const auto b = p.allocate(32, 16);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->x, 32);  // the first half is still taken
}

}  // namespace
