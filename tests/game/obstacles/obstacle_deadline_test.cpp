#include "game/obstacles/obstacle_deadline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math.h"
#include "obstacle_kind_fixture.h"

using engine::Vec2;

namespace {

// A level band 640 wide and 384 high from y = 100 of the field: the bar rises at 38.4 a
// second, 10 s from the bottom to the top.
constexpr engine::Rect kBand{0.f, 100.f, 640.f, 384.f};
constexpr double kUnfoldSeconds = 0.9;  // flip 0.4 s, stretch 0.5 s
constexpr double kFullRiseSeconds = 10.0;

class ObstacleDeadlineTest : public ObstacleKindFixture {
  protected:
    ObstacleDeadline* make() { return onField(createObstacleDeadline(kBand, 13)); }
    static ObstaclePiece* barOf(const ObstacleDeadline* line) {
        return line->getPieceNodes().front();
    }
    /// Touched by the player's piece standing across the bar's height, at x.
    static bool touchedAt(ObstacleDeadline* line, float x, float heightInLevel) {
        return touches(line, Vec2(x, kBand.origin.y + heightInLevel));
    }
};

TEST_F(ObstacleDeadlineTest, MadeOverTheLevelAtRestWithNoWidth) {
    ObstacleDeadline* line = make();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getType(), ObstacleBase::OBSTACLE_DEAD_LINE);
    EXPECT_EQ(line->getLevel(), 13);
    EXPECT_EQ(line->getAnchorPoint(), Vec2(0.f, 0.f));
    EXPECT_EQ(line->getPosition(), kBand.origin);
    EXPECT_EQ(line->getContentSize(), kBand.size);
    EXPECT_FALSE(line->getOverSize());
    EXPECT_FALSE(line->getAutoPlay());
    EXPECT_FALSE(line->getReversePlay());
    EXPECT_TRUE(line->getEnableCollision());
    ASSERT_EQ(line->getPieceNodes().size(), 1u);
    ObstaclePiece* bar = barOf(line);
    EXPECT_EQ(bar->getContentSize().width, 640.f);
    EXPECT_NEAR(bar->getContentSize().height, 6.4f, 1e-4f);
    EXPECT_EQ(bar->getPosition(), Vec2(320.f, 0.f));
    EXPECT_EQ(bar->getColorType(), ObstaclePiece::COLOR_CYAN);

    // Active but of no width: nothing of it kills, not even at its one point.
    EXPECT_TRUE(bar->isActive());
    EXPECT_EQ(bar->getScaleX(), 0.f);
    LethalShape shape;
    line->collectLethalShape(shape);
    EXPECT_TRUE(shape.empty());
    EXPECT_FALSE(touchedAt(line, 320.f, 0.f));
    EXPECT_FALSE(touchedAt(line, 320.f, kSlotSize.height * 0.5f));  // a corner on its point
    seconds(5.0);
    EXPECT_FALSE(touchedAt(line, 320.f, 0.f));  // and it does not play by itself

    line->resetNodeAction();
    EXPECT_FALSE(bar->isActive());
    EXPECT_EQ(bar->getScaleX(), 0.f);
}

TEST_F(ObstacleDeadlineTest, ReleasedItFlipsIntoPlaceStretchesAcrossAndRises) {
    ObstacleDeadline* line = make();
    line->playNodeAction();
    EXPECT_TRUE(barOf(line)->isActive());
    EXPECT_TRUE(barOf(line)->isVisible());

    // Half-way through the flip the drawn bar stands upright, a twentieth of the level long,
    // and that is what kills.
    seconds(0.2);
    LethalShape shape;
    line->collectLethalShape(shape);
    ASSERT_EQ(shape.segmentCount(), 1u);
    const CollideSegment s = shape.segment(0);
    EXPECT_NEAR(s.start.x, 320.f, 0.5f);
    EXPECT_NEAR(s.end.x, 320.f, 0.5f);
    EXPECT_NEAR(std::fabs(s.end.y - s.start.y), 32.f, 0.5f);
    EXPECT_NEAR((s.start.y + s.end.y) * 0.5f, kBand.origin.y, 0.5f);
    EXPECT_FALSE(touchedAt(line, 100.f, 0.f));

    // Stretched across, at the bottom, just before it rises.
    seconds(kUnfoldSeconds - 0.2 - 0.02);
    EXPECT_GT(barOf(line)->getScaleX(), 0.9f);
    EXPECT_TRUE(touchedAt(line, 100.f, 0.f));
    EXPECT_FALSE(touchedAt(line, 100.f, 40.f));

    // Its rise, counted from when it begins, takes H × 50 ÷ (3 × W) seconds.
    seconds(0.02 + kFullRiseSeconds * 0.5);
    EXPECT_NEAR(barOf(line)->getPositionY(), 192.f, 1.f);
    EXPECT_TRUE(touchedAt(line, 600.f, 192.f));
    EXPECT_FALSE(touchedAt(line, 600.f, 150.f));
    seconds(kFullRiseSeconds * 0.5 - 0.05);
    EXPECT_LT(barOf(line)->getPositionY(), 384.f);
    seconds(0.1);
    EXPECT_EQ(barOf(line)->getPositionY(), 384.f);
}

TEST_F(ObstacleDeadlineTest, ItRisesAtTheSameSpeedFromWhereverItIsPut) {
    ObstacleDeadline* line = make();
    line->fixPosition(-5.f);
    EXPECT_EQ(barOf(line)->getPositionY(), 0.f);
    EXPECT_FLOAT_EQ(line->getRiseSeconds(0.f), 10.f);
    EXPECT_EQ(line->getRiseSeconds(500.f), 0.f);

    line->fixPosition(192.f);
    EXPECT_EQ(barOf(line)->getPositionY(), 192.f);
    line->playNodeAction();
    seconds(kUnfoldSeconds + 2.5);
    EXPECT_NEAR(barOf(line)->getPositionY(), 288.f, 1.f);
    seconds(2.55);
    EXPECT_EQ(barOf(line)->getPositionY(), 384.f);
}

TEST_F(ObstacleDeadlineTest, FoldedAwayItStopsRisingAndStopsHarming) {
    for (bool disable : {false, true}) {
        SCOPED_TRACE(disable ? "disabled" : "stopped");
        ObstacleDeadline* line = make();
        line->playNodeAction();
        seconds(kUnfoldSeconds + 2.0);
        const float height = barOf(line)->getPositionY();
        if (disable)
            line->disableNode();
        else
            line->stopNodeAction();
        seconds(0.25);  // still shrinking, still harmful
        EXPECT_TRUE(barOf(line)->isActive());
        EXPECT_TRUE(touchedAt(line, 320.f, height));
        seconds(0.3);
        EXPECT_FALSE(barOf(line)->isActive());
        EXPECT_FALSE(barOf(line)->isVisible());
        EXPECT_EQ(barOf(line)->getScaleX(), 0.f);
        EXPECT_FALSE(touchedAt(line, 320.f, height));
        seconds(2.0);
        EXPECT_EQ(barOf(line)->getPositionY(), height);

        // Put back at the bottom, released again it starts from there.
        line->resetNodeAction();
        line->fixPosition(0.f);
        line->playNodeAction();
        seconds(kUnfoldSeconds + 0.02);
        EXPECT_TRUE(touchedAt(line, 320.f, 1.f));
        line->removeFromParentAndCleanup(true);
    }
}

}  // namespace
