// The jump cycle on real levels: a press charges, a release jumps, a landing settles and the
// next jump can begin, a miss fails and the piece comes back on the level's start.
#include <algorithm>
#include <string>
#include <vector>

#include "game/obstacles/obstacle_deadcount.h"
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

// The jump's plan says where the piece is at every moment of its flight, and the field moves
// it there: whoever predicts a jump (the autoplay) reads the same motion.
TEST_F(JumpControlTest, ThePieceFliesAsItsPlanSays) {
    GroundNode* ground = startRun(1);
    ASSERT_TRUE(ground->touchBegan(Vec2()));
    for (int i = 0; i < 100 && ground->getCharge().value() + 1e-4f < 8.f / 6.f; ++i) frames(1);
    const float charge = ground->getCharge().value();
    const Vec2 start = ground->getPlayerPosition();
    const JumpPlan plan = getStraightJump(start, {6, 7}, {2, 15}, ground->getSlotSize(), charge);
    ground->touchEnd(Vec2());
    const float dt = 1.f / 60.f;
    for (int f = 1; static_cast<float>(f) * dt < plan.totalSeconds(); ++f) {
        frames(1);
        expectNear(ground->getPlayerPosition(), plan.positionAt(start, static_cast<float>(f) * dt),
                   "in flight", 1e-2f);
    }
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

namespace {

class RunFaultTest : public RunFixture {
  protected:
    /// Level 1's two jumps: onto (2, 15), then onto level 2's start where level 1's goal was.
    void enterLevelTwo(GroundNode* ground) {
        jump(ground, chargeToNext(ground));
        seconds(2.0);
        jump(ground, chargeToNext(ground));
        seconds(2.0);
    }
};

TEST_F(RunFaultTest, ALevelEntryScoresPostsTheLevelAndRevealsOnlyOnTheBannersEnd) {
    GroundNode* ground = startRun(1);
    posted.clear();
    enterLevelTwo(ground);
    ASSERT_EQ(ground->getJumpPhase(), Phase::LEVEL_CHANGING);
    EXPECT_EQ(ground->getCurrentLevel(), 2);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 1);
    const std::vector<std::string> order(posted.begin(), posted.end());
    const auto score = std::find(order.begin(), order.end(), "UPDATE_SCORE");
    const auto level = std::find(order.begin(), order.end(), "UPDATE_LEVEL");
    ASSERT_NE(score, order.end());
    ASSERT_NE(level, order.end());
    EXPECT_LT(score, level) << "the score first, then the level";
    // The piece stands on level 2's start, the level behind is gone.
    PointNode* start = ground->getPlayerNode()->getCurPointNode();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getLevel(), 2);
    EXPECT_EQ(start->pointType, PointNode::POINT_START);
    for (const PointNode* point : ground->getPointNodes()) EXPECT_NE(point->getLevel(), 1);
    EXPECT_FALSE(ground->touchBegan(Vec2())) << "no press until the level shows";
    ground->levelUpDone();
    ground->levelUpDone();  // a second banner's end reveals nothing again
    seconds(1.0);
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_TRUE(ground->touchBegan(Vec2()));
    EXPECT_EQ(plays("spawnobject"), 2) << "the run's first reveal and level 2's";
}

TEST_F(RunFaultTest, StrayBannerEndsAndExactCentresDoNotUpsetTheCycle) {
    GroundNode* ground = startRun(1);
    const int reveals = plays("spawnobject");
    ground->levelUpDone();
    EXPECT_EQ(plays("spawnobject"), reveals) << "no level change: nothing revealed";
    // A piece put on the exact centre of the next point lands there.
    PointNode* second = ground->getPointNodes()[1];
    ground->getPlayerNode()->setPosition(standPos(second->slotX, second->slotY));
    EXPECT_EQ(ground->isPlayerContainPoint(), 2);
    EXPECT_EQ(ground->getPlayerContainPoint(), second);
}

TEST_F(RunFaultTest, AFailureDuringAFlightStopsTheJump) {
    GroundNode* ground = startRun(1);
    jump(ground, chargeToNext(ground));
    seconds(0.3);
    ground->gameOver(false);  // as a count reaching 0 does
    const Vec2 stopped = ground->getPlayerPosition();
    seconds(0.5);
    EXPECT_EQ(ground->getPlayerPosition(), stopped) << "the jump does not go on";
    seconds(1.5);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1) << "no ghost landing, no second failure";
    EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), ground->getPointNodes()[0]);
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_EQ(plays("success"), 0);
}

TEST_F(RunFaultTest, NoJumpAfterAFailureAndACancelledChargeIsGone) {
    GroundNode* ground = startRun(1);
    ASSERT_TRUE(ground->touchBegan(Vec2()));
    seconds(0.5);
    ground->gameOver(true);
    EXPECT_EQ(ground->getCharge().value(), 0.f);
    EXPECT_FALSE(ground->isTouching());
    ground->touchEnd(Vec2());  // the finger lifts after the failure
    EXPECT_EQ(ground->getJumpPhase(), Phase::FAILED) << "no jump launched";
    seconds(2.0);
    ASSERT_EQ(ground->getJumpPhase(), Phase::IDLE);
    // A cancelled press leaves no charge behind; the next press starts from 0.
    ASSERT_TRUE(ground->touchBegan(Vec2()));
    seconds(0.5);
    ground->touchCancel();
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_EQ(ground->getCharge().value(), 0.f);
    EXPECT_TRUE(ground->getPlayerNode()->getAllowMove());
    ASSERT_TRUE(ground->touchBegan(Vec2()));
    EXPECT_EQ(ground->getCharge().value(), 0.f);
    ground->touchCancel();
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
}

TEST_F(RunFaultTest, AZeroChargeTowardAHiddenTurnIsAMissThatEnds) {
    // Level 61: the start on (1, 9), a hidden turn on (4, 15), the goal on (1, 21).
    GroundNode* ground = startRun(61);
    ASSERT_EQ(ground->getPointNodes()[1]->pointType, PointNode::POINT_HIDDEN);
    ASSERT_TRUE(ground->touchBegan(Vec2()));
    ground->touchEnd(Vec2());
    seconds(0.1);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
    seconds(2.0);
    // Through the turn with the right charge, the goal is reached.
    jump(ground, chargeToNext(ground));
    seconds(3.0);
    EXPECT_EQ(ground->getCurrentLevel(), 62);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
}

TEST_F(RunFaultTest, AMissLeavesNoStaleResultAndNoFillDrawn) {
    GroundNode* ground = startRun(1);
    jump(ground, chargeToNext(ground) + 0.5f);  // overshoots the second point
    seconds(3.0);
    ASSERT_EQ(postedCount("DEAD_LEVEL"), 1);
    EXPECT_EQ(ground->getMoveResult(), 0);
    for (const PointNode* point : ground->getPointNodes()) {
        EXPECT_FALSE(point->perfectDrawn) << point->slotX << "," << point->slotY;
        EXPECT_FALSE(point->successDrawn) << point->slotX << "," << point->slotY;
    }
}

TEST_F(RunFaultTest, ACountOnThePointAfterTheStartBeginsOnceItShowsAndEndsTheAttemptAtZero) {
    // Level 35: a count of 10 guards the point after the start.
    GroundNode* ground = startRun(35);
    ObstacleBase* found = ground->getNextDeadCountNode();
    ASSERT_NE(found, nullptr);
    auto* count = dynamic_cast<ObstacleDeadcount*>(found);
    ASSERT_NE(count, nullptr);
    EXPECT_LT(count->getCurCount(), count->getStartCount()) << "counting since the reveal";
    seconds(12.0);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
    seconds(2.0);
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_GT(count->getCurCount(), 0) << "counting again from the start";
    EXPECT_LT(count->getCurCount(), count->getStartCount());
}

TEST_F(RunFaultTest, LeavingTheRunStopsEveryStepAndNoPieceComesBack) {
    GroundNode* ground = startRun(1);
    jump(ground, 0.5f);
    seconds(0.6);
    ASSERT_EQ(postedCount("DEAD_LEVEL"), 1);
    ground->hideAllNodes();
    EXPECT_TRUE(ground->isRunOver());
    EXPECT_FALSE(ground->touchBegan(Vec2()));
    ground->gameOver(false);
    ground->levelUpDone();
    seconds(3.0);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
    EXPECT_EQ(postedCount("EXIT_PROCESS"), 1);
    EXPECT_TRUE(ground->getPlayerNode()->getDead()) << "the piece does not reappear";
    EXPECT_EQ(ground->getJumpPhase(), Phase::LEFT);
}

TEST_F(RunFaultTest, TheDeadLineOfLevelThirteenStartsOnTheFirstJumpAndFoldsOnAFailure) {
    GroundNode* ground = startRun(13);
    EXPECT_EQ(ground->getActiveDeadLine(), nullptr);
    jump(ground, chargeToNext(ground));
    seconds(2.0);
    ObstacleDeadline* line = ground->getActiveDeadLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getLevel(), 13);
    ground->gameOver(true);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 1);
    seconds(1.1);
    EXPECT_EQ(ground->getActiveDeadLine(), nullptr) << "forgotten a second later";
    expectNear(ground->getPlayerPosition(), standPos(7, 10), "shown on level 13's start");
    seconds(0.8);
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_FALSE(ground->takesPresses()) << "the piece is still a ring";
    seconds(0.25);
    EXPECT_TRUE(ground->takesPresses()) << "2 s after the failure the piece has risen";
    jump(ground, chargeToNext(ground));
    seconds(2.0);
    EXPECT_EQ(ground->getActiveDeadLine(), line) << "it starts again on the first jump";
}

}  // namespace

namespace {

class MovingStartTest : public RunFixture,
                        public ::testing::WithParamInterface<std::pair<double, bool>> {};

// Level 24 begins on a moving disc. The piece lands on it as it slides, from the point before
// it; it is carried home while the banner plays and level 24 is revealed. Whichever of the
// carry and the reveal ends last opens the next jump, and the disc is never sent away under
// the piece.
TEST_P(MovingStartTest, WhicheverOfTheCarryAndTheRevealEndsLastOpensTheNextJump) {
    const auto [slideSeconds, revealFirst] = GetParam();
    GroundNode* ground = startRun(23);
    PointNode* start = ground->getBeginPointNode(24);
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isMovingPoint());
    PointNode* before = ground->getPrevPointNode(start);
    ASSERT_NE(before, nullptr);
    seconds(slideSeconds);
    PlayerNode* piece = ground->getPlayerNode();
    piece->setCurPointNode(before);
    piece->setPosition(start->getPosition() + start->getBaseOffset());
    ground->hidePowerNode();
    ground->movePlayerDone();
    ASSERT_EQ(ground->getJumpPhase(), Phase::LEVEL_CHANGING);
    EXPECT_EQ(piece->getCurPointNode(), start);
    EXPECT_TRUE(piece->getFixMoving());
    if (revealFirst) {
        ground->levelUpDone();
        seconds(0.5);
        EXPECT_EQ(ground->getJumpPhase(), Phase::SETTLING) << "the carry goes on";
        EXPECT_FALSE(ground->touchBegan(Vec2()));
        seconds(3.0);
    } else {
        seconds(0.5);
        EXPECT_FALSE(piece->getFixMoving()) << "carried home";
        EXPECT_EQ(ground->getJumpPhase(), Phase::LEVEL_CHANGING);
        EXPECT_FALSE(ground->touchBegan(Vec2()));
        ground->levelUpDone();
        seconds(1.0);
    }
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_FALSE(piece->getFixMoving());
    expectNear(start->getBaseOffset(), Vec2(), "the disc stays home under the piece");
    expectNear(piece->getPosition(), standPos(start->slotX, start->slotY), "on its home");
    EXPECT_TRUE(ground->touchBegan(Vec2()));
}

INSTANTIATE_TEST_SUITE_P(CarryOrRevealLast, MovingStartTest,
                         ::testing::Values(std::pair{2.5, true}, std::pair{0.05, false}));

}  // namespace

namespace {

bool isGreyed(const PointNode* point) {
    return point->getWayPoint() &&
           point->getWayPoint()->getOpacity() == PointNode::kDisabledOpacity;
}

// Level 9: the start on (1, 10), a point on (4, 17) and one on (8, 24), all on one diagonal.
TEST_F(RunFaultTest, ALandingBeyondTheNextPointGoesOnFromThereAndPassesThePointsFlownOver) {
    GroundNode* ground = startRun(9);
    PointNode* start = ground->getPointNode(1, 10);
    PointNode* over = ground->getPointNode(4, 17);
    PointNode* far = ground->getPointNode(8, 24);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_EQ(ground->getNextPointNode(start), over);
    const float charge = getChargeForStraightJump({1, 10}, {8, 24}).value_or(0.f);
    ASSERT_GT(charge, 0.f);
    jump(ground, charge);
    seconds(charge + 0.2);
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 0);
    EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), far) << "the point it rests in";
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    EXPECT_TRUE(isGreyed(start));
    EXPECT_TRUE(isGreyed(over)) << "flown over, passed";
    EXPECT_FALSE(isGreyed(far));
    // The gauge lies beside the piece, toward the point after it, and the next jump goes
    // from where the piece stands.
    const Vec2 gaugeFrom = far->getEdgePos(
        GroundNode::getEdgeDir(ground->getNextPointNode(far)->getPosition(), far->getPosition()));
    expectNear(ground->getPowerNode()->getPosition(), gaugeFrom, "the gauge at the piece");
    jump(ground, chargeToNext(ground));
    seconds(3.5);
    EXPECT_EQ(postedCount("UPDATE_LEVEL"), 1) << "on to level 10's start";
    EXPECT_EQ(postedCount("DEAD_LEVEL"), 0);
}

TEST_F(RunFaultTest, OnlyTheNextPointOrOneFurtherAlongIsReached) {
    GroundNode* ground = startRun(9);
    PointNode* start = ground->getPointNode(1, 10);
    PointNode* over = ground->getPointNode(4, 17);
    PointNode* far = ground->getPointNode(8, 24);
    EXPECT_EQ(ground->getReachedPoint(over), over);
    EXPECT_EQ(ground->getReachedPoint(far), far);
    EXPECT_EQ(ground->getReachedPoint(nullptr), nullptr);
    jump(ground, chargeToNext(ground));
    seconds(2.0);
    ASSERT_EQ(ground->getPlayerNode()->getCurPointNode(), over);
    EXPECT_EQ(ground->getReachedPoint(start), nullptr) << "a point behind is a miss";
}

}  // namespace
