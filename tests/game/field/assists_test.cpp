// The assists as the play field plays them: each changes what it says and nothing else. Quick
// retry brings the piece back within 0.6 s, practice checkpoints on the last point stood on,
// the landing guide marks where the charge held would come to rest (the field's own plan),
// reduced motion shows a level at once, and the colour-blind cues stripe what kills.
#include <gtest/gtest.h>

#include "game/common/assist_settings.h"
#include "game/obstacles/obstacle_piece.h"
#include "game/state/game_manager.h"
#include "tests/game/field/run_fixture.h"

using engine::Vec2;
using Option = AssistSettings::Option;
using Phase = GroundNode::JumpPhase;

namespace {

class AssistFieldTest : public RunFixture {
  protected:
    /// The option stored before the run starts (the field reads the assists then).
    static void assist(Option option, int value) {
        GameManager::getInstance()->setAssist(option, value);
    }

    /// A miss from where the piece stands; returns once the failure is posted.
    void miss(GroundNode* ground) {
        const int before = postedCount("DEAD_LEVEL");
        jump(ground, 0.3f);
        for (int i = 0; i < 120 && postedCount("DEAD_LEVEL") == before; ++i) frames(1);
        ASSERT_EQ(postedCount("DEAD_LEVEL"), before + 1);
    }
    /// Seconds from now until the field takes a press (at most 4 s).
    float secondsUntilPresses(GroundNode* ground) {
        int f = 0;
        for (; f < 240 && !ground->takesPresses(); ++f) frames(1);
        return static_cast<float>(f) / 60.f;
    }
};

TEST_F(AssistFieldTest, QuickRetryTakesPressesWithinSixTenthsOfASecondOfAFailure) {
    struct Case {
        bool quick;
        float atLeast;
        float atMost;
    };
    // Without it the comeback takes its 1.8 s and more; with it at most 0.6 s.
    for (const Case c : {Case{false, 1.8f, 2.2f}, Case{true, 0.f, 0.6f}}) {
        SCOPED_TRACE(c.quick ? "quick retry" : "default");
        assist(Option::QUICK_RETRY, c.quick ? 1 : 0);
        GroundNode* ground = startRun(1);
        miss(ground);
        const float waited = secondsUntilPresses(ground);
        EXPECT_GE(waited, c.atLeast);
        EXPECT_LE(waited, c.atMost);
        EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), ground->getPointNodes()[0]);
        ground->removeFromParent();
    }
}

TEST_F(AssistFieldTest, PracticeComesBackOnTheLastPointStoodOnWithItsObstaclesReset) {
    struct Case {
        bool checkpoints;
        int expectedPoint;  // index in the points
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.checkpoints ? "checkpoints" : "default");
        assist(Option::CHECKPOINTS, c.checkpoints ? 1 : 0);
        GroundNode* ground = startRun(1);
        jump(ground, chargeToNext(ground));
        seconds(2.0);
        ASSERT_EQ(ground->getPlayerNode()->getCurPointNode(), ground->getPointNodes()[1]);
        miss(ground);
        secondsUntilPresses(ground);
        PointNode* back = ground->getPointNodes()[static_cast<std::size_t>(c.expectedPoint)];
        EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), back);
        EXPECT_NEAR(ground->getPlayerPosition().x, back->getPositionX(), 1e-3f);
        EXPECT_NEAR(ground->getPlayerPosition().y, back->getPositionY(), 1e-3f);
        // And the level goes on from there (from the checkpoint into level 2).
        const int failures = postedCount("DEAD_LEVEL");
        jump(ground, chargeToNext(ground));
        seconds(2.5);
        EXPECT_EQ(postedCount("DEAD_LEVEL"), failures);
        EXPECT_EQ(ground->getCurrentLevel(), c.checkpoints ? 2 : 1);
        ground->removeFromParent();
    }
}

TEST_F(AssistFieldTest, TheLandingGuideLiesWhereThePieceThenComesToRest) {
    assist(Option::GUIDE, 1);
    // Short, exact, long and full charges (from level 1's start toward (2, 15)).
    for (const float charge : {0.4f, 1.f, 8.f / 6.f, 2.f, 3.f}) {
        SCOPED_TRACE(charge);
        GroundNode* ground = startRun(1);
        ASSERT_TRUE(ground->touchBegan(Vec2()));
        for (int i = 0; i < 200 && ground->getCharge().value() + 1e-4f < charge; ++i) frames(1);
        ASSERT_NE(ground->getLandingGuide(), nullptr);
        EXPECT_TRUE(ground->getLandingGuide()->isVisible());
        const Vec2 marked = ground->getLandingGuide()->getPosition();
        const float held = ground->getCharge().value();
        ground->touchEnd(Vec2());
        EXPECT_FALSE(ground->getLandingGuide()->isVisible()) << "gone at the release";
        seconds(held + 0.05);
        EXPECT_NEAR(ground->getPlayerPosition().x, marked.x, 1e-2f);
        EXPECT_NEAR(ground->getPlayerPosition().y, marked.y, 1e-2f);
        ground->removeFromParent();
    }
}

TEST_F(AssistFieldTest, WithoutTheGuideNoMarkerIsMade) {
    GroundNode* ground = startRun(1);
    ASSERT_TRUE(ground->touchBegan(Vec2()));
    seconds(0.5);
    EXPECT_EQ(ground->getLandingGuide(), nullptr);
}

TEST_F(AssistFieldTest, ReducedMotionShowsALevelAtOnce) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        assist(Option::REDUCED_MOTION, reduced ? 1 : 0);
        GameManager::getInstance()->setGameMod(GAMEMODE_BASIC);
        auto* ground = engine::makeAutoreleased<RunGround>();
        ground->setContentSize({640.f, 960.f});
        ground->initialize(1, 1, GAMEMODE_BASIC);
        scene_->addChild(ground);
        ground->addLevelData(1);
        ground->addNextLevelData(2);
        ground->updateLevelNodes(1);
        // Before any frame: at once, or still to pop in one after another.
        const PointNode* last = ground->getPointNodes()[2];
        EXPECT_EQ(last->isVisible() && last->getScaleX() == 1.f, reduced);
        ground->removeFromParent();
    }
}

TEST_F(AssistFieldTest, ColourCuesStripeLethalPiecesOnlyAndOnlyWhenOn) {
    for (const bool cues : {false, true}) {
        SCOPED_TRACE(cues ? "colour cues" : "default");
        assist(Option::COLOUR_CUES, cues ? 1 : 0);
        // Level 2 has a bar that switches between lethal and harmless.
        GroundNode* ground = startRun(2);
        int lethal = 0;
        int harmless = 0;
        for (int f = 0; f < 300; ++f) {
            frames(1);
            for (ObstacleBase* obstacle : ground->getObstacleNodes()) {
                for (ObstaclePiece* piece : obstacle->getPieceNodes()) {
                    const engine::DrawNode* cue = piece->getLethalCue();
                    const bool striped = cue && cue->isVisible();
                    EXPECT_EQ(striped, cues && piece->isActive());
                    (piece->isActive() ? lethal : harmless) += 1;
                }
            }
        }
        EXPECT_GT(lethal, 0);
        EXPECT_GT(harmless, 0);
        ground->removeFromParent();
    }
}

}  // namespace
