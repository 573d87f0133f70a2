// The endless path on the field: a run's first ten points, a point more at each landing, the
// oldest dropped with the line leaving it and the obstacles below it, and the bounds that keep
// a long run's field small.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/device.h"
#include "field_fixture.h"
#include "game/field/ground_node.h"
#include "game/state/game_manager.h"

using engine::Vec2;

namespace {

class InfiniteRunTest : public FieldFixture {
  protected:
    GroundNode* makeField() {
        GroundNode* ground = GroundNode::create();
        ground->setAnchorPoint(Vec2(0.f, 0.f));
        ground->setContentSize({640.f, 960.f});
        ground->setPosition(0.f, 0.f);
        ground->initialize(0, 1, GAMEMODE_INFINITE);
        scene_->addChild(ground);
        return ground;
    }
    /// A run's first ten points, revealed.
    GroundNode* startRun() {
        GroundNode* ground = makeField();
        ground->updateInfinite();
        ground->updateLevelNodes(1);
        seconds(1.);
        return ground;
    }
    /// A jump that ends with the piece on the next point's disc (where it has slid to).
    void land(GroundNode* ground) {
        PlayerNode* piece = ground->getPlayerNode();
        ASSERT_NE(piece, nullptr);
        PointNode* next = ground->getNextPointNode(piece->getCurPointNode());
        ASSERT_NE(next, nullptr);
        // The field's frame keeps a sliding disc's areas where the disc is.
        ground->updateTick(0.f);
        piece->setPosition(next->getPosition() + next->getBaseOffset());
        ground->randomMoveDone();
        ASSERT_FALSE(ground->isGameOver());
        // A moving point glides home with the piece on it.
        if (piece->getCurPointNode() != next) seconds(PointNode::kMoveDuration + 0.1);
        ASSERT_EQ(piece->getCurPointNode(), next);
    }
};

// Every draw at its lowest: the start is (1, 9); points 4 and 8 draw the first type of the
// schedule (a half outline on the new point); the others bring nothing.
TEST_F(InfiniteRunTest, TheFirstTenPointsWithThePieceOnTheStart) {
    GroundNode* ground = makeField();
    ground->getInfinitePath() = InfinitePath([](int low, int) { return low; });
    ground->updateInfinite();

    EXPECT_EQ(ground->getGeneratedCount(), 10);
    const auto& points = ground->getPointNodes();
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(points[0]->pointType, PointNode::POINT_START);
    EXPECT_EQ(points[0]->slotX, 1);
    EXPECT_EQ(points[0]->slotY, 9);
    ASSERT_NE(ground->getPlayerNode(), nullptr);
    EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), points[0]);
    EXPECT_EQ(ground->getLineNodes().size(), 9u);
    for (const PointNode* p : points) {
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->getLevel(), 1);
    }
    ASSERT_EQ(ground->getObstacleNodes().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const ObstacleBase* o = ground->getObstacleNodes()[i];
        const PointNode* on = points[i == 0 ? 4 : 8];
        EXPECT_EQ(o->getSlotX(), on->slotX);
        EXPECT_EQ(o->getSlotY(), on->slotY);
        EXPECT_EQ(ground->getTargetPoint(o), on);
        EXPECT_FALSE(o->isVisible());
    }
    // Each stretch rises the least it may, 8 rows.
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_EQ(points[i]->slotY - points[i - 1]->slotY, 8) << "point " << i;
}

TEST_F(InfiniteRunTest, APointWithoutPointsBuildsTheRunsFirstTen) {
    GroundNode* ground = makeField();
    ground->updateRandomNewNode();
    EXPECT_EQ(ground->getPointNodes().size(), 10u);
    EXPECT_EQ(ground->getGeneratedCount(), 10);
}

// Nine points stay ahead of the piece; from the sixth landing on the oldest goes with the line
// leaving it, so 15 points stay on the field, five of them behind the piece.
TEST_F(InfiniteRunTest, TheOldestPointGoesAtTheSixthLanding) {
    engine::Random::seed(12);
    GroundNode* ground = startRun();
    const PointNode* first = ground->getPointNodes()[0];
    for (int i = 1; i <= 5; ++i) {
        land(ground);
        EXPECT_EQ(ground->getPointNodes().size(), 10u + static_cast<std::size_t>(i));
    }
    EXPECT_EQ(ground->getPointNodes()[0], first);
    const PointNode* second = ground->getPointNodes()[1];
    land(ground);
    EXPECT_EQ(ground->getPointNodes().size(), 15u);
    EXPECT_EQ(ground->getLineNodes().size(), 14u);
    EXPECT_EQ(ground->getPointNodes()[0], second);
    EXPECT_EQ(ground->getLineNodebyEndNode(second), nullptr);
    EXPECT_EQ(ground->getGeneratedCount(), 16);
    const auto& points = ground->getPointNodes();
    EXPECT_EQ(points.indexOf(ground->getPlayerNode()->getCurPointNode()), 5);
    // What a landing adds is shown at once.
    const PointNode* newest = points.back();
    EXPECT_TRUE(newest->isVisible());
    ASSERT_NE(ground->getLineNodebyEndNode(newest), nullptr);
    EXPECT_TRUE(ground->getLineNodebyEndNode(newest)->isVisible());
}

// A long run keeps a small field: the obstacles of the stretches left behind go with their
// points, and no obstacle keeps a point that has gone.
TEST_F(InfiniteRunTest, TwoThousandLandingsKeepTheFieldWithinItsBounds) {
    engine::Random::seed(2026);
    GroundNode* ground = startRun();
    std::size_t mostObstacles = 0;
    for (int i = 0; i < 2000; ++i) {
        land(ground);
        const auto& points = ground->getPointNodes();
        ASSERT_LE(points.size(), 15u);
        ASSERT_LE(ground->getLineNodes().size(), 14u);
        ASSERT_LE(ground->getObstacleNodes().size(), 16u);
        mostObstacles = std::max(mostObstacles, ground->getObstacleNodes().size());
        for (const ObstacleBase* o : ground->getObstacleNodes()) {
            ASSERT_GE(o->getSlotY(), points[0]->slotY);
            if (ground->getTargetPoint(o)) {
                ASSERT_TRUE(points.contains(ground->getTargetPoint(o)));
            }
        }
        for (const LineNode* line : ground->getLineNodes()) {
            ASSERT_TRUE(points.contains(line->getBeginPoint()));
            ASSERT_TRUE(points.contains(line->getEndPoint()));
        }
    }
    EXPECT_EQ(ground->getGeneratedCount(), 2010);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 2000) << "one point a landing";
    EXPECT_GT(mostObstacles, 5u) << "from point 50 on every second point brings one";
    // The field's children: the lists, the piece, the gauge's and action nodes and at most one
    // "Perfect" cue, no more.
    const std::size_t listed = ground->getPointNodes().size() + ground->getLineNodes().size() +
                               ground->getObstacleNodes().size();
    EXPECT_LE(ground->getChildrenCount(), listed + 5u);
}

// A landing scores one point, submitted to the infinite leaderboard, and sounds its success; a
// miss fails the run without a point, and a late end of a jump then does nothing.
TEST_F(InfiniteRunTest, ALandingScoresAndAMissEndsTheRun) {
    engine::Random::seed(5);
    GroundNode* ground = startRun();
    services.clear();
    land(ground);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 1);
    EXPECT_EQ(std::count(services.begin(), services.end(), "submitScore leaderboard_infinite 1"),
              1);
    EXPECT_EQ(plays("success"), 1);
    EXPECT_EQ(ground->getGeneratedCount(), 11);
    // Nowhere near a point.
    ground->getPlayerNode()->setPosition(Vec2(-500.f, -500.f));
    ground->randomMoveDone();
    EXPECT_TRUE(ground->isGameOver());
    EXPECT_EQ(plays("out"), 1);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
    ground->randomMoveDone();
    EXPECT_EQ(GameManager::getInstance()->getScore(), 1);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
    EXPECT_EQ(ground->getGeneratedCount(), 11);
}

// A jump that comes to rest two points on scores both and grows the path by both, so nine
// points still lie ahead; one that rests on the point behind is a miss.
TEST_F(InfiniteRunTest, ALandingTwoPointsOnScoresBothAndOneBehindIsAMiss) {
    engine::Random::seed(5);
    GroundNode* ground = startRun();
    // Plain points, so that nothing slides under the piece.
    ground->getInfinitePath() = InfinitePath([](int low, int) { return low; });
    land(ground);
    PlayerNode* piece = ground->getPlayerNode();
    PointNode* from = piece->getCurPointNode();
    PointNode* over = ground->getNextPointNode(from);
    PointNode* beyond = ground->getNextPointNode(over);
    ASSERT_NE(beyond, nullptr);
    ground->updateTick(0.f);
    piece->setPosition(beyond->getPosition() + beyond->getBaseOffset());
    ground->randomMoveDone();
    ASSERT_FALSE(ground->isGameOver());
    seconds(0.1);
    EXPECT_EQ(piece->getCurPointNode(), beyond);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 3) << "one point for each point passed";
    EXPECT_EQ(ground->getGeneratedCount(), 13);
    const auto& points = ground->getPointNodes();
    EXPECT_EQ(points.size() - 1 - static_cast<std::size_t>(points.indexOf(beyond)), 9u);
    EXPECT_EQ(over->getWayPoint()->getOpacity(), PointNode::kDisabledOpacity) << "passed";

    ground->updateTick(0.f);
    piece->setPosition(over->getPosition() + over->getBaseOffset());
    ground->randomMoveDone();
    EXPECT_TRUE(ground->isGameOver()) << "resting on a point behind is a miss";
    EXPECT_EQ(GameManager::getInstance()->getScore(), 3);
}

}  // namespace
