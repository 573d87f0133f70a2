// The game-over screen as the main scene opens it: layout with and without a continue, the
// order and timing of its animation, the press protocol, the continue video through the
// desktop stand-in, and closing it early or twice.
#include "game/screens/game_over_layer.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/screens/play_layer.h"
#include "game/state/game_manager.h"
#include "platform/desktop/rewarded_video_substitute.h"
#include "tests/game/shell/main_scene_fixture.h"

using engine::Vec2;

namespace {

/// The main scene with the desktop rewarded video installed and one continue left.
class GameOverTest : public MainSceneFixture {
  protected:
    void prepare() override {
        GameManager::getInstance()->resetContinueCount();
        if (!withContinue) GameManager::getInstance()->decreaseContinueCount();
    }
    engine::Scene* makeScene() override {
        ads = std::make_unique<desktop::RewardedVideoSubstitute>();
        plugins::setAds(ads.get());
        HelperManager::getInstance()->initManager();
        return MainSceneFixture::makeScene();
    }
    void TearDown() override {
        plugins::clear();
        ads.reset();  // takes its advertisement off the scene
        MainSceneFixture::TearDown();
    }

    GameOverLayer* screen() const { return mainScene ? mainScene->getGameOverLayer() : nullptr; }
    /// Opens the screen and waits for its slide-in (0.3 s), the frame (0.3 s) and the buttons
    /// (0.5 s after up to 0.1 s of delay).
    void open() {
        mainScene->showGameOver();
        seconds(1.3);
        ASSERT_NE(screen(), nullptr);
        posted.clear();
        services.clear();
        audio().records.clear();
    }
    /// Starts an infinite run, lets it fail once its field is revealed and waits for the
    /// game-over screen it opens.
    void failInfiniteRun() {
        GameManager::getInstance()->setGameMod(GAMEMODE_INFINITE);
        engine::NotificationCenter::getInstance()->postNotification("START_GAME");
        seconds(1.5);
        ASSERT_NE(field(), nullptr);
        field()->gameOver(false);
        seconds(1.3);
        ASSERT_NE(screen(), nullptr);
        posted.clear();
        services.clear();
        audio().records.clear();
    }
    GroundNode* field() const {
        PlayLayer* play = mainScene ? mainScene->getPlayLayer() : nullptr;
        return play ? play->getGroundNode() : nullptr;
    }
    void tapButton(const TextButtonNode* button) {
        ASSERT_NE(button, nullptr);
        tapNode(button);  // the screen sits at the origin once it has slid in
    }

    bool withContinue = true;
    std::unique_ptr<desktop::RewardedVideoSubstitute> ads;
};

class GameOverWithoutContinueTest : public GameOverTest {
  protected:
    void prepare() override {
        withContinue = false;
        GameOverTest::prepare();
    }
};

constexpr float kW = 640.f;
constexpr float kButtonHeight = 0.105f * kW;  // 67.2

TEST_F(GameOverTest, WithAContinueThreeButtonsStandContinueExitRestartAgainstTheFrame) {
    open();
    GameOverLayer* s = screen();
    EXPECT_EQ(s->getLocalZOrder(), 20);
    EXPECT_EQ(s->getLayerType(), LayerBase::LAYER_GAMEOVER);
    engine::Sprite* frame = s->getFrameNode();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isNineSlice());
    EXPECT_FLOAT_EQ(frame->getSkewY(), -30.f);
    EXPECT_EQ(frame->getColor(), engine::Color3B(50, 50, 50));
    EXPECT_NEAR_VEC(frame->getPosition(), 320.f, 480.f, 1e-3f);
    EXPECT_EQ(frame->getOpacity(), 200);
    const engine::Rect f = frame->getBoundingBox();
    const float right = f.getMaxX() - 0.05f * 0.7f * kW;

    TextButtonNode* cont = s->getContinueButton();
    TextButtonNode* exit = s->getExitButton();
    TextButtonNode* restart = s->getRestartButton();
    ASSERT_TRUE(cont && exit && restart);
    EXPECT_EQ(cont->getButtonType(), TextButtonNode::TEXT_SHOWVIDEO);
    EXPECT_EQ(exit->getButtonType(), TextButtonNode::TEXT_EXIT);
    EXPECT_EQ(restart->getButtonType(), TextButtonNode::TEXT_RESTART);
    for (TextButtonNode* b : {cont, exit, restart}) {
        EXPECT_NEAR(b->getBoundingBox().getMaxX(), right, 1e-3f);
        EXPECT_NEAR(b->getBoundingBox().size.width, 448.f, 1e-3f);
        EXPECT_NEAR(b->getBoundingBox().size.height, kButtonHeight, 1e-3f);
        EXPECT_TRUE(b->getReady());
    }
    EXPECT_NEAR(cont->getBoundingBox().getMaxY(), f.origin.y + 0.45f * f.size.height, 1e-3f);
    EXPECT_NEAR(exit->getBoundingBox().getMaxY(), cont->getBoundingBox().getMinY(), 1e-3f);
    EXPECT_NEAR(restart->getBoundingBox().getMaxY(), exit->getBoundingBox().getMinY(), 1e-3f);

    // The icon stands with its lower right corner on the frame's middle line.
    engine::Sprite* icon = s->getIconNode();
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->getBoundingBox().getMaxX(), 320.f, 1e-3f);
    EXPECT_NEAR(icon->getBoundingBox().getMinY(), f.origin.y + 0.45f * f.size.height, 1e-3f);
    EXPECT_NEAR(icon->getBoundingBox().size.width, 0.2f * kW, 1e-3f);
    EXPECT_EQ(icon->getColor(), engine::Color3B(210, 210, 190));
    EXPECT_EQ(icon->getOpacity(), 255);
}

TEST_F(GameOverWithoutContinueTest, TwoButtonsAndExitOneButtonBelowTheMiddleLine) {
    open();
    GameOverLayer* s = screen();
    EXPECT_EQ(s->getContinueButton(), nullptr);
    ASSERT_TRUE(s->getExitButton() && s->getRestartButton());
    const engine::Rect f = s->getFrameNode()->getBoundingBox();
    EXPECT_NEAR(s->getExitButton()->getPositionY(),
                f.origin.y + 0.5f * f.size.height - kButtonHeight, 1e-3f);
    EXPECT_NEAR(s->getExitButton()->getPositionX(), f.getMaxX() - 0.035f * kW, 1e-3f);
    EXPECT_NEAR(s->getRestartButton()->getBoundingBox().getMaxY(),
                s->getExitButton()->getBoundingBox().getMinY(), 1e-3f);
    EXPECT_TRUE(s->getRestartButton()->getReady());
}

TEST_F(GameOverTest, TheSoundPlaysWhenTheButtonsStartThreeTenthsAfterTheSlideIn) {
    mainScene->showGameOver();
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->getFrameNode()->getOpacity(), 0);
    EXPECT_EQ(screen()->getIconNode()->getOpacity(), 0);
    seconds(0.55);
    EXPECT_EQ(plays("gameover.mp3"), 0) << "the frame is still dropping in";
    EXPECT_FALSE(screen()->getExitButton()->getReady());
    seconds(0.1);
    EXPECT_EQ(plays("gameover.mp3"), 1);
    // Exit first, then restart 0.05 s and continue 0.1 s later, each over 0.5 s.
    seconds(0.5);
    EXPECT_TRUE(screen()->getExitButton()->getReady());
    EXPECT_FALSE(screen()->getContinueButton()->getReady());
    seconds(0.12);
    EXPECT_TRUE(screen()->getContinueButton()->getReady());
    EXPECT_EQ(plays("gameover.mp3"), 1);
}

TEST_F(GameOverTest, RestartIsPostedOnceAndTheScreenLeavesWithinSevenTenths) {
    open();
    TextButtonNode* restart = screen()->getRestartButton();
    const Vec2 c = centre(restart);
    tap(c.x, c.y);
    EXPECT_EQ(postedCount("RESTART_GAME"), 1);
    EXPECT_TRUE(screen()->isLeaving());
    tap(c.x, c.y);  // a second tap while it leaves
    EXPECT_EQ(postedCount("RESTART_GAME"), 1);
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 1);
    seconds(0.55);
    EXPECT_EQ(postedCount("REMOVE_GAMEOVER"), 0);
    EXPECT_TRUE(screen()->getDisplay()) << "it keeps swallowing touches while it leaves";
    seconds(0.15);
    EXPECT_EQ(postedCount("REMOVE_GAMEOVER"), 1);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(mainScene->getOverlay()->getOpacity(), 0);
}

TEST_F(GameOverTest, ExitIsPostedOnceAndNoOtherButtonAnswersAfterIt) {
    open();
    const Vec2 exit = centre(screen()->getExitButton());
    const Vec2 restart = centre(screen()->getRestartButton());
    const Vec2 cont = centre(screen()->getContinueButton());
    tap(exit.x, exit.y);
    tap(exit.x, exit.y);
    tap(restart.x, restart.y);
    tap(cont.x, cont.y);
    EXPECT_EQ(postedCount("EXIT_GAME"), 1);
    EXPECT_EQ(postedCount("RESTART_GAME"), 0);
    EXPECT_EQ(serviceCount("showRewardVideo"), 0);
}

TEST_F(GameOverTest, ARestartReleasedOutsideItDoesNothing) {
    open();
    const Vec2 c = centre(screen()->getRestartButton());
    press(c.x, c.y);
    EXPECT_EQ(screen()->getPressedButton(), 2);
    release(c.x, c.y + 3.f * kButtonHeight);
    EXPECT_EQ(screen()->getPressedButton(), 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(screen()->isLeaving());
    seconds(0.5);  // the press tint fades back
    EXPECT_EQ(screen()->getRestartButton()->getTextNode()->getColor(),
              engine::Color3B(210, 210, 190));
}

TEST_F(GameOverTest, ATouchOutsideTheButtonsIsSwallowed) {
    open();
    press(20.f, 20.f);
    EXPECT_EQ(mainScene->getTouchTarget(), LayerBase::LAYER_GAMEOVER);
    EXPECT_EQ(screen()->getPressedButton(), 0);
    release(20.f, 20.f);
    EXPECT_TRUE(posted.empty());
}

TEST_F(GameOverTest, TheContinueVideoRewardsAfterFiveSecondsAndClosesTheScreen) {
    failInfiniteRun();
    tapButton(screen()->getContinueButton());
    EXPECT_EQ(serviceCount("showRewardVideo reward_continue"), 1);
    ASSERT_TRUE(ads->isShowing());
    EXPECT_FALSE(screen()->isLeaving());
    seconds(4.8);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 0);
    seconds(0.3);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isLeaving());
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 0);
    seconds(0.75);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(postedCount("REMOVE_GAMEOVER"), 1);
}

TEST_F(GameOverTest, ARewardWhileTheScreenLeavesContinuesNothing) {
    ads->setDuration(0.3f);
    open();
    tapButton(screen()->getContinueButton());
    ASSERT_TRUE(ads->isShowing());
    mainScene->exitGame();  // the run is left while the video plays
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isLeaving());
    seconds(0.4);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 1);
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 1) << "the continue is kept";
    seconds(0.4);
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(GameOverTest, WithoutAVideoTheScreenStaysAndStaysUsable) {
    plugins::setAds(nullptr);
    open();
    tapButton(screen()->getContinueButton());
    tapButton(screen()->getContinueButton());
    EXPECT_EQ(serviceCount("showRewardVideo reward_continue"), 2);
    seconds(6.0);
    EXPECT_EQ(postedCount("CONTINUE_GAME"), 0);
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(screen()->isLeaving());
    tapButton(screen()->getRestartButton());
    EXPECT_EQ(postedCount("RESTART_GAME"), 1);
}

TEST_F(GameOverTest, TheBackKeyLeavesOnceEvenWhenPressedAgain) {
    open();
    backKey();
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isLeaving());
    backKey();
    EXPECT_EQ(box(), nullptr) << "no quit question over a leaving game over";
    EXPECT_FALSE(options()->getDisplay());
    seconds(0.75);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(postedCount("REMOVE_GAMEOVER"), 1);
    EXPECT_EQ(mainScene->getOverlay()->getOpacity(), 0);
}

struct EarlyCloseCase {
    const char* label;
    double openFor;  ///< seconds between the opening and the close
};

class GameOverEarlyClose : public GameOverTest,
                           public ::testing::WithParamInterface<EarlyCloseCase> {};

// Closed while sliding in or while the frame drops, the screen must neither come back nor
// stay: it leaves 0.7 s after the close, without its sound.
TEST_P(GameOverEarlyClose, LeavesAndDoesNotComeBack) {
    mainScene->showGameOver();
    seconds(GetParam().openFor);
    engine::NotificationCenter::getInstance()->postNotification("HIDE_GAMEOVER");
    seconds(0.5);
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(screen()->getExitButton()->getReady());
    EXPECT_LT(screen()->getFrameNode()->getOpacity(), 200);
    seconds(0.25);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(postedCount("REMOVE_GAMEOVER"), 1);
    EXPECT_EQ(plays("gameover.mp3"), 0);
    seconds(1.0);
    EXPECT_EQ(postedCount("REMOVE_GAMEOVER"), 1);
}

const EarlyCloseCase kEarlyCloses[] = {
    {"DuringTheSlideIn", 0.1},
    {"WhileTheFrameDrops", 0.45},
};

INSTANTIATE_TEST_SUITE_P(Closes, GameOverEarlyClose, ::testing::ValuesIn(kEarlyCloses),
                         [](const ::testing::TestParamInfo<EarlyCloseCase>& p) {
                             return std::string(p.param.label);
                         });

}  // namespace

namespace {

// Restart from the game-over screen: the field fades and, a second after the choice, is
// replaced from inside its own timed step by a fresh run with the score back at 0 and one
// continue (kept under AddressSanitizer in the sanitizer build).
TEST_F(GameOverTest, RestartReplacesTheFieldWithAFreshRun) {
    failInfiniteRun();
    GameManager::getInstance()->updateScore(0, 7);
    GameManager::getInstance()->decreaseContinueCount();
    tapButton(screen()->getRestartButton());
    EXPECT_EQ(postedCount("RESTART_GAME"), 1);
    EXPECT_TRUE(field()->isRestarting());
    EXPECT_TRUE(field()->isGameOver());
    seconds(0.95);
    EXPECT_TRUE(field()->isRestarting()) << "the old field is still fading";
    seconds(0.1);
    ASSERT_NE(field(), nullptr);
    EXPECT_FALSE(field()->isRestarting());
    EXPECT_FALSE(field()->isGameOver());
    EXPECT_EQ(field()->getGeneratedCount(), 10);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 0);
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 1);
    seconds(1.);
    EXPECT_EQ(screen(), nullptr);
    // A reward that arrives now is too late: the new run plays on.
    engine::NotificationCenter::getInstance()->postNotification("CONTINUE_GAME");
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 1);
    EXPECT_FALSE(field()->isGameOver());
}

// After the reward the piece comes back on the point it had reached: hidden at once, shown a
// second later, free to jump 0.8 s after that, with the gauge beside it.
TEST_F(GameOverTest, AContinuePutsThePieceBackOnThePointItReached) {
    failInfiniteRun();
    const PointNode* reached = field()->getPlayerNode()->getCurPointNode();
    ASSERT_NE(reached, nullptr);
    const std::int32_t generated = field()->getGeneratedCount();
    engine::NotificationCenter::getInstance()->postNotification("CONTINUE_GAME");
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 0);
    EXPECT_TRUE(screen()->isLeaving());
    // A second reward spends nothing and does not start a second comeback.
    engine::NotificationCenter::getInstance()->postNotification("CONTINUE_GAME");
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 0);
    seconds(1.7);
    EXPECT_TRUE(field()->isGameOver());
    EXPECT_FALSE(field()->getPlayerNode()->getDead());
    seconds(0.2);
    EXPECT_FALSE(field()->isGameOver());
    EXPECT_EQ(field()->getPlayerNode()->getCurPointNode(), reached);
    EXPECT_EQ(field()->getPlayerNode()->getPosition(), reached->getPosition());
    EXPECT_TRUE(field()->getPlayerNode()->getAllowMove());
    EXPECT_EQ(field()->getGeneratedCount(), generated);
    EXPECT_EQ(screen(), nullptr);
}

// One continue a run: the next failure's screen offers none, and a reward then continues
// nothing.
TEST_F(GameOverTest, TheContinueIsOfferedOnlyWhileOneIsLeft) {
    failInfiniteRun();
    ASSERT_NE(screen()->getContinueButton(), nullptr);
    engine::NotificationCenter::getInstance()->postNotification("CONTINUE_GAME");
    seconds(2.);
    ASSERT_FALSE(field()->isGameOver());
    field()->gameOver(true);
    seconds(1.3);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->getContinueButton(), nullptr);
    ASSERT_NE(screen()->getExitButton(), nullptr);
    engine::NotificationCenter::getInstance()->postNotification("CONTINUE_GAME");
    EXPECT_TRUE(field()->isGameOver());
    EXPECT_FALSE(screen()->isLeaving());
}

// A reward during play (the run not over) neither spends the continue nor touches the piece.
TEST_F(GameOverTest, ARewardDuringPlayDoesNothing) {
    GameManager::getInstance()->setGameMod(GAMEMODE_INFINITE);
    engine::NotificationCenter::getInstance()->postNotification("START_GAME");
    seconds(1.5);
    ASSERT_NE(field(), nullptr);
    const engine::Vec2 at = field()->getPlayerNode()->getPosition();
    engine::NotificationCenter::getInstance()->postNotification("CONTINUE_GAME");
    seconds(2.);
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 1);
    EXPECT_FALSE(field()->isGameOver());
    EXPECT_EQ(field()->getPlayerNode()->getPosition(), at);
    EXPECT_EQ(field()->getPlayerNode()->getNumberOfRunningActions(), 0u);
}

}  // namespace
