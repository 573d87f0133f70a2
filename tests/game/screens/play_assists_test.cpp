// The assists the play screen plays: game speed (the field's clock, its frame and its actions,
// slowed together), one-switch presses, and reduced motion (no shake, screens fade in place).
#include <gtest/gtest.h>

#include "engine/core/user_defaults.h"
#include "game/common/assist_settings.h"
#include "game/level/level_manager.h"
#include "game/screens/play_layer.h"
#include "game/state/game_manager.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;
using Option = AssistSettings::Option;
using Phase = GroundNode::JumpPhase;
using Hold = PlayLayer::HoldSource;

namespace {

class PlayAssistsTest : public ScreenFixture {
  protected:
    void prepare() override { LevelManager::getInstance()->initManager(); }
    void TearDown() override {
        GameManager::getInstance()->setGameMod(GAMEMODE_NONE);
        ScreenFixture::TearDown();
    }
    /// A basic run from level 1 with `option` stored at `value`, slid in at once, its piece
    /// free to jump.
    PlayLayer* readyPlay(Option option, int value) {
        GameManager::getInstance()->setAssist(option, value);
        GameManager::getInstance()->setGameMod(GAMEMODE_BASIC);
        PlayLayer* play = PlayLayer::create();
        if (!play) return nullptr;
        play->setContentSize(engine::Size(640.f, 960.f));
        play->onInitialize(LayerBase::LAYER_PLAY);
        scene_->addChild(play);
        play->showLayerFromDown(0.f);
        for (int i = 0;
             i < 600 && !(play->getGroundNode() && play->getGroundNode()->takesPresses()); ++i)
            frames(1);
        return play;
    }
    /// Frames until the field is past its flight (at most 10 s).
    int framesOfFlight(GroundNode* ground) {
        int f = 0;
        for (; f < 600 && ground->getJumpPhase() == Phase::FLYING; ++f) frames(1);
        return f;
    }
};

TEST_F(PlayAssistsTest, AtHalfSpeedAHoldTwiceAsLongMakesTheSameJumpLastingTwiceAsLong) {
    struct Result {
        float charge;
        int holdFrames;
        int flightFrames;
        Vec2 landing;
        const PointNode* reached;
    };
    auto play = [&](int speed, int holdFrames) {
        PlayLayer* layer = readyPlay(Option::SPEED, speed);
        GroundNode* ground = layer->getGroundNode();
        EXPECT_TRUE(layer->beginHold(Hold::TOUCH));
        frames(holdFrames);
        Result r{ground->getCharge().value(), holdFrames, 0, {}, nullptr};
        layer->endHold(Hold::TOUCH);
        r.flightFrames = framesOfFlight(ground);
        r.landing = ground->getPlayerPosition();
        r.reached = ground->getPlayerNode()->getCurPointNode();
        const std::size_t index = ground->getPointNodes().indexOf(r.reached);
        r.reached = index == 1 ? r.reached : nullptr;
        layer->removeFromParentAndCleanup(true);
        return r;
    };
    // 8 / 6 of a charge, level 1's first jump: 53 frames of a hold at full speed.
    const Result full = play(100, 53);
    const Result half = play(50, 106);
    EXPECT_NEAR(half.charge, full.charge, 1e-4f);
    EXPECT_NE(full.reached, nullptr) << "the jump lands on the second point";
    EXPECT_NE(half.reached, nullptr);
    EXPECT_NEAR(half.landing.x, full.landing.x, 1e-2f);
    EXPECT_NEAR(half.landing.y, full.landing.y, 1e-2f);
    EXPECT_NEAR(half.flightFrames, 2 * full.flightFrames, 2);
}

TEST_F(PlayAssistsTest, OneSwitchStartsTheChargeWithAPressAndReleasesWithTheNext) {
    PlayLayer* play = readyPlay(Option::ONE_SWITCH, 1);
    GroundNode* ground = play->getGroundNode();
    ASSERT_TRUE(play->beginHold(Hold::KEY));
    play->endHold(Hold::KEY);
    EXPECT_EQ(ground->getJumpPhase(), Phase::CHARGING) << "lifting the press keeps charging";
    seconds(0.5);
    EXPECT_NEAR(ground->getCharge().value(), 0.75f, 0.03f);
    // The mouse (a touch) releases it as well as the space bar would.
    ASSERT_TRUE(play->beginHold(Hold::TOUCH));
    EXPECT_EQ(ground->getJumpPhase(), Phase::FLYING);
    play->endHold(Hold::TOUCH);
    EXPECT_EQ(ground->getJumpPhase(), Phase::FLYING);
    // A press during the flight is dropped: it neither charges nor queues.
    ASSERT_TRUE(play->beginHold(Hold::TOUCH));
    framesOfFlight(ground);
    seconds(2.5);
    EXPECT_NE(ground->getJumpPhase(), Phase::CHARGING);
}

TEST_F(PlayAssistsTest, ReducedMotionLeavesNoShakeAndFadesTheScreenInPlace) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "default");
        PlayLayer* play = readyPlay(Option::REDUCED_MOTION, reduced ? 1 : 0);
        play->gameoverEvent();
        EXPECT_EQ(play->getNumberOfRunningActions(), reduced ? 0u : 1u) << "the shake";
        play->removeFromParentAndCleanup(true);

        PlayLayer* sliding = PlayLayer::create();
        sliding->setContentSize(engine::Size(640.f, 960.f));
        sliding->onInitialize(LayerBase::LAYER_PLAY);
        scene_->addChild(sliding);
        sliding->showLayerFromDown(0.3f);
        seconds(0.15);
        // Halfway: in place and half faded in, or still sliding up from below.
        EXPECT_EQ(sliding->getPositionY() == 0.f, reduced);
        EXPECT_EQ(sliding->getOpacity() < 255, reduced);
        seconds(0.3);
        EXPECT_EQ(sliding->getPosition(), Vec2(0.f, 0.f));
        EXPECT_EQ(sliding->getOpacity(), 255);
        sliding->removeFromParentAndCleanup(true);
    }
}

}  // namespace
