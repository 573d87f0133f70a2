// The heads-up display on its own: the two score labels of the infinite mode waiting outside
// the display and sliding in after the screen, their updates and the best score's pop, the
// level-up banner with its sound and its "LEVELUP_DONE", and a display that takes no touches.
#include "game/screens/hud_layer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/user_defaults.h"
#include "game/state/game_manager.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;

namespace {

constexpr float kW = 640.f;
constexpr float kH = 960.f;

class HudTest : public ScreenFixture {
  protected:
    void TearDown() override {
        // The mode lives on in the game state: the next test starts with none, as a new
        // process would.
        GameManager::getInstance()->setGameMod(GAMEMODE_NONE);
        ScreenFixture::TearDown();
    }
    /// A display made as the main scene makes it, over the whole 640 × 960 screen, for a run
    /// in `mode`.
    HudLayer* makeHud(GAMEMODETYPE mode) {
        GameManager::getInstance()->setGameMod(mode);
        HudLayer* hud = HudLayer::create();
        if (!hud) return nullptr;
        hud->setAnchorPoint(Vec2(0.f, 0.f));
        hud->setContentSize(engine::Size(kW, kH));
        hud->setPosition(Vec2(0.f, 0.f));
        hud->onInitialize(LayerBase::LAYER_HUD);
        scene_->addChild(hud);
        posted.clear();
        audio().records.clear();
        return hud;
    }
    /// An infinite-mode display whose labels have slid into place.
    HudLayer* settledHud() {
        HudLayer* hud = makeHud(GAMEMODE_INFINITE);
        if (!hud) return nullptr;
        hud->showLayerFromUp(0.5f);
        seconds(1.1);
        return hud;
    }
    static void storeBest(int best) {
        engine::UserDefaults::getInstance()->setIntegerForKey("BEST_CH_0", best);
    }
};

// ----- what each mode holds -----

struct LabelCase {
    const char* label;
    engine::Label* (*get)(const HudLayer& hud);
    float fontSize;
    Vec2 anchor;
    engine::Size box;
    engine::TextHAlignment hAlign;
    Vec2 start;
    Vec2 rest;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

const LabelCase kLabelCases[] = {
    {"BestScoreAtTheTopLeft",
     [](const HudLayer& h) { return h.getBestScoreLabel(); },
     0.05f * kW,
     {0.f, 1.f},
     {kW, 0.1f * kW},
     engine::TextHAlignment::Left,
     {-kW, kH - 0.05f * kW},
     {0.05f * kW, kH - 0.05f * kW}},
    {"ScoreAtTheTopCentre",
     [](const HudLayer& h) { return h.getScoreLabel(); },
     0.125f * kW,
     {0.5f, 0.5f},
     {kW, 0.3f * kW},
     engine::TextHAlignment::Center,
     {0.5f * kW, kH + 0.3f * kW},
     {0.5f * kW, 0.875f * kH}},
};

class HudLabels : public HudTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(HudLabels, WaitOutsideTheDisplayInTheNumberFontAndSlideToTheirPlaces) {
    const LabelCase& c = GetParam();
    HudLayer* hud = makeHud(GAMEMODE_INFINITE);
    ASSERT_NE(hud, nullptr);
    engine::Label* label = c.get(*hud);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), hud);
    EXPECT_TRUE(endsWith(label->getStyle().font, "res/fonts/number.ttf")) << label->getStyle().font;
    EXPECT_TRUE(label->getStyle().isFontFile);
    EXPECT_FLOAT_EQ(label->getFontSize(), c.fontSize);
    EXPECT_EQ(label->getAnchorPoint(), c.anchor);
    EXPECT_EQ(label->getDimensions(), c.box);
    EXPECT_EQ(label->getHorizontalAlignment(), c.hAlign);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Center);
    EXPECT_FLOAT_EQ(label->getLineSpacing(), 9.f);
    EXPECT_EQ(label->getTextColor(), engine::Color4B(235, 235, 235, 255));
    EXPECT_NEAR_VEC(label->getPosition(), c.start.x, c.start.y, 1e-3f);

    // The screen's own slide comes first: the labels stay out until it has ended.
    hud->showLayerFromUp(0.5f);
    seconds(0.45);
    EXPECT_NEAR_VEC(label->getPosition(), c.start.x, c.start.y, 1e-3f);
    seconds(0.35);  // half way through their own slide
    EXPECT_NE(label->getPosition(), c.start);
    EXPECT_NE(label->getPosition(), c.rest);
    seconds(0.3);
    EXPECT_NEAR_VEC(label->getPosition(), c.rest.x, c.rest.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Infinite, HudLabels, ::testing::ValuesIn(kLabelCases),
                         [](const ::testing::TestParamInfo<LabelCase>& param) {
                             return std::string(param.param.label);
                         });

TEST_F(HudTest, AnInfiniteRunShowsTheStoredBestAndAScoreOfZero) {
    storeBest(37);
    GameManager::getInstance()->setGameMod(GAMEMODE_INFINITE);
    GameManager::getInstance()->updateScore(0, 12);  // what an earlier run left behind
    HudLayer* hud = makeHud(GAMEMODE_INFINITE);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->getBestScoreLabel(), nullptr);
    ASSERT_NE(hud->getScoreLabel(), nullptr);
    EXPECT_EQ(hud->getBestScoreLabel()->getString(), "Best 37");
    EXPECT_EQ(hud->getScoreLabel()->getString(), "0");
    EXPECT_EQ(hud->getLayerType(), LayerBase::LAYER_HUD);
}

TEST_F(HudTest, TheBannerLiesTurnedAndSlantedAcrossTheMiddle) {
    for (GAMEMODETYPE mode : {GAMEMODE_BASIC, GAMEMODE_INFINITE}) {
        HudLayer* hud = makeHud(mode);
        ASSERT_NE(hud, nullptr);
        LevelUpNode* banner = hud->getLevelUpNode();
        ASSERT_NE(banner, nullptr) << mode;
        EXPECT_EQ(banner->getParent(), hud);
        EXPECT_EQ(banner->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(banner->getContentSize(), engine::Size(2.f * kW, 0.25f * kW));
        EXPECT_NEAR_VEC(banner->getPosition(), 0.5f * kW, 0.65f * kH, 1e-3f);
        EXPECT_FLOAT_EQ(banner->getRotation(), -30.f);
        EXPECT_FLOAT_EQ(banner->getSkewX(), -30.f);
        EXPECT_FLOAT_EQ(banner->getSkewY(), 0.f);
        // Built from the banner's own size, and hidden until a level is reached.
        ASSERT_NE(banner->getFrameSprite(), nullptr);
        EXPECT_EQ(banner->getFrameSprite()->getContentSize(), banner->getContentSize());
        EXPECT_FALSE(banner->getFrameSprite()->isVisible());
        hud->removeFromParentAndCleanup(true);
    }
}

TEST_F(HudTest, ABasicRunHoldsOnlyTheBannerAndItsScoresChangeNothing) {
    HudLayer* hud = makeHud(GAMEMODE_BASIC);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->getScoreLabel(), nullptr);
    EXPECT_EQ(hud->getBestScoreLabel(), nullptr);
    EXPECT_EQ(hud->getChildrenCount(), 1u);
    hud->showLayerFromUp(0.5f);
    hud->updateScore(8);
    hud->updateBestScore(9);
    seconds(1.1);
    EXPECT_EQ(hud->getChildrenCount(), 1u);
    EXPECT_EQ(hud->getHudScorePos(), Vec2(0.f, 0.f));
    EXPECT_EQ(hud->getPosition(), Vec2(0.f, 0.f));
}

// ----- the score position the play screen aims at -----

TEST_F(HudTest, TheScorePositionIsTheLowerLeftCornerOfTheScoreBox) {
    HudLayer* hud = makeHud(GAMEMODE_INFINITE);
    ASSERT_NE(hud, nullptr);
    // Waiting above the top: centre 960 + 192, half the 192-point box below it.
    EXPECT_NEAR_VEC(hud->getHudScorePos(), 0.f, kH + 0.3f * kW - 0.15f * kW, 1e-3f);
    hud->showLayerFromUp(0.5f);
    seconds(1.1);
    // In place: the 640-point box spans the width, centred on 0.875 H.
    EXPECT_NEAR_VEC(hud->getHudScorePos(), 0.f, 0.875f * kH - 0.15f * kW, 1e-3f);
    // A longer score does not move the box.
    hud->updateScore(12345);
    EXPECT_NEAR_VEC(hud->getHudScorePos(), 0.f, 0.875f * kH - 0.15f * kW, 1e-3f);
}

// ----- score updates -----

TEST_F(HudTest, ScoresAreShownInDecimal) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    for (int score : {1, 10, 204, 0}) {
        hud->updateScore(score);
        EXPECT_EQ(hud->getScoreLabel()->getString(), std::to_string(score));
    }
    EXPECT_EQ(hud->getBestScoreLabel()->getString(), "Best 0") << "the best is left alone";
    EXPECT_FLOAT_EQ(hud->getScoreLabel()->getScale(), 1.f) << "no pop for the score";
}

TEST_F(HudTest, ANewBestPopsFromOneAndAFifthBackToOneInAFifthOfASecond) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    engine::Label* best = hud->getBestScoreLabel();
    hud->updateBestScore(51);
    EXPECT_EQ(best->getString(), "Best 51");
    EXPECT_FLOAT_EQ(best->getScale(), 1.2f);
    seconds(0.1);
    EXPECT_NEAR(best->getScale(), 1.1f, 0.02f);
    seconds(0.15);
    EXPECT_FLOAT_EQ(best->getScale(), 1.f);
    // It pops where it stands.
    EXPECT_NEAR_VEC(best->getPosition(), 0.05f * kW, kH - 0.05f * kW, 1e-3f);
}

TEST_F(HudTest, ASecondBestWithinThePopStartsItAgainFromOneAndAFifth) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    engine::Label* best = hud->getBestScoreLabel();
    hud->updateBestScore(5);
    seconds(0.15);
    ASSERT_LT(best->getScale(), 1.1f);
    hud->updateBestScore(6);
    EXPECT_EQ(best->getString(), "Best 6");
    EXPECT_FLOAT_EQ(best->getScale(), 1.2f);
    EXPECT_EQ(best->getNumberOfRunningActions(), 1u) << "the first pop gave way";
    seconds(0.1);
    EXPECT_NEAR(best->getScale(), 1.1f, 0.02f) << "a whole new pop, not the rest of the old";
    seconds(0.15);
    EXPECT_FLOAT_EQ(best->getScale(), 1.f);
}

TEST_F(HudTest, ANewBestWhileTheLabelSlidesInStillLetsItArrive) {
    HudLayer* hud = makeHud(GAMEMODE_INFINITE);
    ASSERT_NE(hud, nullptr);
    engine::Label* best = hud->getBestScoreLabel();
    hud->showLayerFromUp(0.5f);
    seconds(0.6);  // the labels are under way
    ASSERT_LT(best->getPositionX(), 0.f);
    hud->updateBestScore(3);
    seconds(0.4);
    EXPECT_NEAR_VEC(best->getPosition(), 0.05f * kW, kH - 0.05f * kW, 1e-3f);
    EXPECT_FLOAT_EQ(best->getScale(), 1.f);
}

// ----- the level-up banner -----

TEST_F(HudTest, ALevelUpPlaysTheSoundAndTheBannerThenPostsLevelupDone) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    LevelUpNode* banner = hud->getLevelUpNode();
    posted.clear();
    audio().records.clear();
    const double start = platform_->getClock();

    hud->showLevelUp(4);
    EXPECT_EQ(plays("res/sounds/levelup.mp3"), 1);
    frames(2);
    EXPECT_TRUE(banner->getFrameSprite()->isVisible()) << "the banner unfolds";
    seconds(1.9);
    EXPECT_TRUE(banner->getFrameSprite()->isVisible());
    EXPECT_FLOAT_EQ(banner->getFrameSprite()->getScaleY(), 1.f) << "up for two seconds";
    EXPECT_EQ(postedCount("LEVELUP_DONE"), 0);
    seconds(0.6);
    EXPECT_FALSE(banner->getFrameSprite()->isVisible());
    EXPECT_FALSE(banner->getTextLabel()->isVisible());
    ASSERT_EQ(postedCount("LEVELUP_DONE"), 1);
    // Two seconds up, then 0.4 s to fold away (a frame or two for the steps to start).
    EXPECT_NEAR(firstPostTime("LEVELUP_DONE") - start, 2.4, 0.05);
    EXPECT_EQ(plays("res/sounds/levelup.mp3"), 1);
}

TEST_F(HudTest, ASecondLevelUpWithinTheBannerRunsBesideTheFirst) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    posted.clear();
    audio().records.clear();
    hud->showLevelUp(2);
    seconds(1.0);
    hud->showLevelUp(3);
    seconds(1.6);  // the first banner's fold is over
    EXPECT_EQ(postedCount("LEVELUP_DONE"), 1);
    seconds(1.0);  // and the second's
    EXPECT_EQ(postedCount("LEVELUP_DONE"), 2);
    EXPECT_EQ(plays("res/sounds/levelup.mp3"), 2);
}

TEST_F(HudTest, WithoutABannerALevelUpIsOnlyHeard) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    hud->removeLevelUpNode();
    EXPECT_EQ(hud->getLevelUpNode(), nullptr);
    hud->removeLevelUpNode();  // a second removal has nothing to do
    posted.clear();
    audio().records.clear();
    hud->showLevelUp(5);
    hud->showLevelUpNode();
    hud->hideLevelUpNode();
    seconds(3.0);
    EXPECT_EQ(plays("res/sounds/levelup.mp3"), 1);
    EXPECT_EQ(postedCount("LEVELUP_DONE"), 0);
}

// ----- touches and taking down -----

TEST_F(HudTest, TakesNoTouchAnywhere) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    for (const Vec2& p : {Vec2(320.f, 840.f), Vec2(32.f, 928.f), Vec2(320.f, 624.f), Vec2(0.f, 0.f),
                          Vec2(-5.f, 2000.f)}) {
        EXPECT_FALSE(hud->touchBegan(p));
        hud->touchMove(p);
        hud->touchEnd(p);
    }
    EXPECT_TRUE(posted.empty());
}

TEST_F(HudTest, RemovingTheLabelsForgetsThemAndLeavesTheBanner) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    engine::RefPtr<engine::Label> score(hud->getScoreLabel());
    hud->removeScoreNode();
    EXPECT_EQ(hud->getScoreLabel(), nullptr);
    EXPECT_EQ(hud->getBestScoreLabel(), nullptr);
    EXPECT_EQ(score->getParent(), nullptr);
    EXPECT_EQ(hud->getChildrenCount(), 1u);
    hud->updateScore(3);
    hud->updateBestScore(4);
    EXPECT_EQ(hud->getHudScorePos(), Vec2(0.f, 0.f));
    // Made again, they start over outside the display.
    hud->createScoreNode();
    ASSERT_NE(hud->getScoreLabel(), nullptr);
    EXPECT_EQ(hud->getScoreLabel()->getString(), "0");
    EXPECT_NEAR_VEC(hud->getScoreLabel()->getPosition(), 0.5f * kW, kH + 0.3f * kW, 1e-3f);
    EXPECT_EQ(hud->getChildrenCount(), 3u);
}

TEST_F(HudTest, ADisplayTakenDownMidBannerPostsNothingMore) {
    HudLayer* hud = settledHud();
    ASSERT_NE(hud, nullptr);
    hud->showLevelUp(2);
    seconds(2.1);  // folding away
    posted.clear();
    hud->removeFromParentAndCleanup(true);
    seconds(1.0);
    EXPECT_EQ(postedCount("LEVELUP_DONE"), 0);
}

}  // namespace
