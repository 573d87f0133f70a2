// The jump cycle on real levels: a press charges, a release jumps, a landing settles and the
// next jump can begin, a miss fails and the piece comes back on the level's start.
#include "game/services/audio_manager.h"
#include "run_fixture.h"

using engine::Vec2;
using Phase = GroundNode::JumpPhase;

namespace {

class JumpControlTest : public RunFixture {};

void expectNear(const Vec2& actual, const Vec2& expected, const char* what,
                float tolerance = 1e-2f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST_F(JumpControlTest, APressChargesAReleaseJumpsAndTheLandingSettles) {
    // Level 1: the start on (6, 7), a point on (2, 15), the goal on (7, 24).
    GroundNode* ground = startRun(1);
    PointNode* start = ground->getPointNodes()[0];
    PointNode* second = ground->getPointNodes()[1];
    ASSERT_EQ(ground->getPlayerNode()->getCurPointNode(), start);
    ASSERT_TRUE(ground->touchBegan(Vec2()));
    EXPECT_EQ(ground->getJumpPhase(), Phase::CHARGING);
    EXPECT_TRUE(ground->isTouching());
    seconds(0.5);
    EXPECT_NEAR(ground->getCharge().value(), 0.75f, 0.03f);
    // Up to 8 / 6 and let go: 4 slot widths to the left, 8 rows up.
    for (int i = 0; i < 100 && ground->getCharge().value() + 1e-4f < 8.f / 6.f; ++i) frames(1);
    const float charge = ground->getCharge().value();
    ground->touchEnd(Vec2());
    EXPECT_EQ(ground->getJumpPhase(), Phase::FLYING);
    EXPECT_EQ(ground->getCharge().value(), 0.f);
    EXPECT_FALSE(ground->getPlayerNode()->getAllowMove());
    EXPECT_FALSE(ground->touchBegan(Vec2())) << "no press during a flight";
    seconds(charge + 0.1);
    EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), second);
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_GE(ground->getMoveResult(), 1);
    // The piece stays where the jump put it, within a frame's charge of the centre.
    expectNear(ground->getPlayerPosition(), standPos(2, 15), "on the second point", 5.f);
    EXPECT_TRUE(ground->getPlayerNode()->getAllowMove());
    EXPECT_EQ(plays("success"), 1);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 0);

    // The next jump begins from there.
    jump(ground, chargeToNext(ground));
    EXPECT_EQ(ground->getJumpPhase(), Phase::FLYING);
}

TEST_F(JumpControlTest, AMissFailsAndThePieceComesBackOnTheStart) {
    GroundNode* ground = startRun(1);
    PointNode* start = ground->getPointNodes()[0];
    jump(ground, 0.5f);
    seconds(0.6);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
    EXPECT_EQ(plays("out"), 1);
    EXPECT_EQ(ground->getJumpPhase(), Phase::FAILED);
    EXPECT_TRUE(ground->isGameOver());
    EXPECT_FALSE(ground->touchBegan(Vec2())) << "no press while failed";
    seconds(1.0);
    expectNear(ground->getPlayerPosition(), standPos(6, 7), "shown on the start");
    EXPECT_FALSE(ground->getPlayerNode()->getDead());
    EXPECT_FALSE(ground->touchBegan(Vec2())) << "not yet";
    seconds(0.9);
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), start);
    EXPECT_TRUE(ground->getPlayerNode()->getAllowMove());
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
    jump(ground, chargeToNext(ground));
    seconds(2.0);
    EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), ground->getPointNodes()[1]);
}

}  // namespace
