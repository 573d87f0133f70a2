/*
 * Checks a rhombus obstacle that blinks as a whole: tests spawn it from slot codes 40 and 41, put
 * it on the field when it has to play, move time on and look at what is drawn and what kills.
 * Shown sides read as a string, "0123" for all and "...." for none. The touch points fit the
 * 1.5-slot rhombus only, so tests that use them spawn code 40 without a size. Time adds up within
 * a test, so the order of waits and calls matters.
 */
#include "game/obstacles/obstacle_outline.h"

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "game/level/level_data.h"
#include "game/obstacles/obstacle_geometry.h"
#include "obstacle_kind_fixture.h"

using engine::Vec2;

namespace {

// The small rhombus (1.5 slots) around the slot at (200, 300), in the field: its corners left,
// bottom, right, top, and the midpoints of its sides 0 (left to bottom) to 3 (top to left).
constexpr Vec2 kCorners[4] = {{152.f, 300.f}, {200.f, 272.256f}, {248.f, 300.f}, {200.f, 327.744f}};
// Halfway between corners 0 and 1: x is (152 + 200) / 2 = 176 and y is (300 + 272.256) / 2 =
// 286.128.
constexpr Vec2 kSide0{176.f, 286.128f};
constexpr Vec2 kSide2{224.f, 313.872f};

using ObstacleOutlineTest = ObstacleKindFixture;

struct OutlineSizeCase {
    std::int32_t slotType;
    std::int32_t sizeType;
    bool overSize;
    float factor;
};

TEST_F(ObstacleOutlineTest, SlotCodesGiveTheKindItsSizeAndOverSize) {
    // Code 41 adds a quarter slot to sizes 0 and 4 (1.5 to 1.75, 3 to 3.25), but size 3 stays at 1
    // either way, and size 9 comes out as 1 too.
    const OutlineSizeCase cases[] = {
        {40, 0, false, 1.5f}, {41, 0, true, 1.75f}, {40, 1, false, 2.5f},
        {41, 2, true, 3.75f}, {40, 4, false, 3.f},  {41, 4, true, 3.25f},
        {40, 3, false, 1.f},  {41, 3, true, 1.f},   {41, 9, true, 1.f},
    };
    for (const OutlineSizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slotType << " size " << c.sizeType);
        auto* outline = static_cast<ObstacleOutline*>(spawnKind(spawnFor(c.slotType, c.sizeType)));
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->getType(), ObstacleBase::OBSTACLE_OUTLINE);
        EXPECT_EQ(outline->getOverSize(), c.overSize);
        EXPECT_TRUE(outline->getAutoPlay());
        EXPECT_FALSE(outline->getReversePlay());
        EXPECT_TRUE(outline->getEnableCollision());
        EXPECT_EQ(outline->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(outline->getPosition(), kSlotCentre);
        EXPECT_NEAR(outline->getBound().size.width, kSlotSize.width * c.factor, 1e-3f);
        EXPECT_NEAR(outline->getBound().size.height, kSlotSize.height * c.factor, 1e-3f);
        EXPECT_EQ(outline->getPieceNodes().size(), 4u);
    }
}

TEST_F(ObstacleOutlineTest, EachSideIsDrawnOnItsSideOfTheRhombus) {
    ObstacleBase* outline = onField(spawnKind(spawnFor(40)));
    for (std::size_t i = 0; i < 4; ++i) {
        const ObstaclePiece* piece = outline->getPieceNodes()[i];
        EXPECT_EQ(piece->getPlaceIndex(), static_cast<std::int32_t>(i));
        EXPECT_EQ(piece->getColorType(), ObstaclePiece::COLOR_PINK);
        const CollideSegment s = getPieceFieldSegment(piece);
        EXPECT_NEAR(s.start.x, kCorners[i].x, 1e-3f) << i;
        EXPECT_NEAR(s.start.y, kCorners[i].y, 1e-3f) << i;
        // Side i ends where side i + 1 starts; the % 4 brings side 3 from the top back to corner 0
        // at the left.
        EXPECT_NEAR(s.end.x, kCorners[(i + 1) % 4].x, 1e-3f) << i;
        EXPECT_NEAR(s.end.y, kCorners[(i + 1) % 4].y, 1e-3f) << i;
    }
}

struct BlinkCase {
    double at;  // seconds since it was made
    const char* shown;
    bool touchedOnSide;
};

TEST_F(ObstacleOutlineTest, BlinksAsAWholeTwoSecondsOnTwoOff) {
    ObstacleBase* outline = onField(spawnKind(spawnFor(40)));
    const BlinkCase cases[] = {
        {0.0, "0123", true},  {1.9, "0123", true}, {2.1, "....", false},
        {3.9, "....", false}, {4.1, "0123", true}, {6.1, "....", false},
    };
    double now = 0.0;
    for (const BlinkCase& c : cases) {
        // seconds() takes a span, not a moment: from 1.9 to 2.1 it waits 0.2 s, which crosses the
        // switch at 2 s.
        seconds(c.at - now);
        now = c.at;
        SCOPED_TRACE(c.at);
        EXPECT_EQ(shownPieces(outline), c.shown);
        EXPECT_EQ(touches(outline, kSide0), c.touchedOnSide);
        EXPECT_EQ(touches(outline, kSide2), c.touchedOnSide);
        // Standing inside, touching no side, and standing far off, are safe at any time.
        EXPECT_FALSE(touches(outline, kSlotCentre));
        EXPECT_FALSE(touches(outline, Vec2(400.f, 300.f)));
    }
}

TEST_F(ObstacleOutlineTest, DisabledHidesAllAndResetShowsAllAtOnce) {
    ObstacleBase* outline = onField(spawnKind(spawnFor(40)));
    seconds(1.0);
    outline->disableNode();
    EXPECT_EQ(shownPieces(outline), "....");
    seconds(3.0);  // no blinking while disabled
    EXPECT_EQ(shownPieces(outline), "....");
    EXPECT_FALSE(touches(outline, kSide0));

    // The reset begins a full shown period: still on 1.9 s from here, off at 2.1 s.
    outline->resetNodeAction();
    EXPECT_EQ(shownPieces(outline), "0123");
    EXPECT_TRUE(touches(outline, kSide0));
    seconds(1.9);
    EXPECT_EQ(shownPieces(outline), "0123");
    seconds(0.2);
    EXPECT_EQ(shownPieces(outline), "....");
}

TEST_F(ObstacleOutlineTest, StoppedStaysAsItIs) {
    ObstacleBase* outline = onField(spawnKind(spawnFor(40)));
    // 2.5 s lies in the hidden half of the blink, and the 0.5 s after the reset in the shown half,
    // so stopping is tried from both states.
    seconds(2.5);
    outline->stopNodeAction();
    seconds(4.0);
    EXPECT_EQ(shownPieces(outline), "....");
    outline->resetNodeAction();
    seconds(0.5);
    outline->stopNodeAction();
    seconds(4.0);
    EXPECT_EQ(shownPieces(outline), "0123");
}

TEST_F(ObstacleOutlineTest, SidesFollowTheObstacleWhenItScales) {
    // The field scales obstacles in and out; what kills shrinks with the drawing.
    ObstacleBase* outline = onField(spawnKind(spawnFor(40)));
    outline->setScale(0.5f);
    LethalShape shape;
    outline->collectLethalShape(shape);
    ASSERT_EQ(shape.segmentCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Scaling works about the centre, where the anchor is: the left corner goes from x = 152
        // to 200 + (152 - 200) * 0.5 = 176.
        const Vec2 half = kSlotCentre + (kCorners[i] - kSlotCentre) * 0.5f;
        EXPECT_NEAR(shape.segment(i).start.x, half.x, 1e-3f) << i;
        EXPECT_NEAR(shape.segment(i).start.y, half.y, 1e-3f) << i;
    }
    outline->setScale(0.f);
    // The same shape is filled again, so collecting has to drop the four earlier segments as well
    // as add none at scale 0.
    outline->collectLethalShape(shape);
    EXPECT_TRUE(shape.empty());
}

}  // namespace
