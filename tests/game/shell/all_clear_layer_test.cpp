// The all-clear screen, the game-over screen in its second layout: smaller buttons standing
// from the middle of the frame (restart, exit; never a continue), no sound, and leaving through
// restart, exit and the back key.
#include "game/screens/all_clear_layer.h"

#include <gtest/gtest.h>

#include "game/level/level_manager.h"
#include "game/screens/play_layer.h"
#include "game/state/game_manager.h"
#include "tests/game/shell/main_scene_fixture.h"

using engine::Vec2;

namespace {

// Shared set-up for the all-clear tests: prepare() fixes the number of continues, open() brings
// the screen up and empties the logs, and screen() finds the layer again on each call.
class AllClearTest : public MainSceneFixture {
  protected:
    void prepare() override {
        GameManager::getInstance()->resetContinueCount();
        // The reset gives one continue, so one decrease brings the count to 0.
        if (!withContinue) GameManager::getInstance()->decreaseContinueCount();
    }
    // Null while there is no scene or no all-clear screen, which is how the tests see that the
    // screen has been removed.
    AllClearLayer* screen() const { return mainScene ? mainScene->getAllClearLayer() : nullptr; }
    // Opens the screen by its notification, waits until its buttons can be pressed, then empties
    // both logs so that later counts hold only what the test itself causes.
    void open() {
        engine::NotificationCenter::getInstance()->postNotification("SHOW_ALLCLEAR");
        seconds(1.3);
        ASSERT_NE(screen(), nullptr);
        posted.clear();
        services.clear();
    }

    // Read by prepare(), so a subclass has to change it before calling the base version.
    bool withContinue = true;
};

class AllClearWithoutContinueTest : public AllClearTest {
  protected:
    void prepare() override {
        // Has to come before the base call, which reads the flag; the other way round the run
        // would keep its continue.
        withContinue = false;
        AllClearTest::prepare();
    }
};

constexpr float kW = 640.f;
constexpr float kButtonHeight = 0.075f * kW;  // 48

// A cleared catalogue offers no continue, even while the run has one left.
TEST_F(AllClearTest, RestartAndExitStandFromTheMiddleOfTheFrameWithoutAContinue) {
    open();
    AllClearLayer* s = screen();
    EXPECT_EQ(s->getLocalZOrder(), 20);
    EXPECT_EQ(s->getLayerType(), LayerBase::LAYER_ALLCLEAR);
    EXPECT_EQ(mainScene->getOverlay()->getLocalZOrder(), 10);
    EXPECT_EQ(GameManager::getInstance()->getContinueCount(), 1);
    EXPECT_EQ(s->getContinueButton(), nullptr);
    const engine::Rect f = s->getFrameNode()->getBoundingBox();
    TextButtonNode* restart = s->getRestartButton();
    TextButtonNode* exit = s->getExitButton();
    ASSERT_TRUE(restart && exit);
    for (TextButtonNode* b : {restart, exit}) {
        // Half of kW: 0.5 * 640 = 320.
        EXPECT_NEAR(b->getBoundingBox().size.width, 320.f, 1e-3f);
        EXPECT_NEAR(b->getBoundingBox().size.height, kButtonHeight, 1e-3f);
        EXPECT_TRUE(b->getReady());
        // Anchored at the upper left corner.
        EXPECT_NEAR(b->getBoundingBox().getMinX(), b->getPositionX(), 1e-3f);
        // The y axis points up, so the upper edge is getMaxY() and the position of a button is its
        // top left corner.
        EXPECT_NEAR(b->getBoundingBox().getMaxY(), b->getPositionY(), 1e-3f);
    }
    // The upper edge of restart lies half a button, 24 units, below the middle line of the frame,
    // and its left edge a fifth of the frame's width in.
    EXPECT_NEAR_VEC(restart->getPosition(), f.origin.x + 0.2f * f.size.width,
                    f.origin.y + 0.5f * f.size.height - 0.5f * kButtonHeight, 1e-3f);
    // A gap of a quarter button, 12 units, separates the two, so exit starts 24 + 48 + 12 = 84
    // units below the middle line.
    EXPECT_NEAR_VEC(exit->getPosition(), restart->getPositionX(),
                    restart->getBoundingBox().getMinY() - 0.25f * kButtonHeight, 1e-3f);
    EXPECT_EQ(s->getIconNode()->getOpacity(), 255);
    EXPECT_EQ(s->getFrameNode()->getOpacity(), 200);
    // open() empties only the notification and service logs, so a sound started during the opening
    // would still be counted here.
    EXPECT_EQ(plays("gameover.mp3"), 0) << "the all-clear screen is silent";
}

// With no continue left the layout has to match the one with a continue left: the same 24 units to
// restart and the same 12 unit gap to exit.
TEST_F(AllClearWithoutContinueTest, RestartHangsBelowAPointOnTheMiddleLine) {
    open();
    AllClearLayer* s = screen();
    EXPECT_EQ(s->getContinueButton(), nullptr);
    const engine::Rect f = s->getFrameNode()->getBoundingBox();
    ASSERT_TRUE(s->getRestartButton() && s->getExitButton());
    EXPECT_NEAR_VEC(s->getRestartButton()->getPosition(), f.origin.x + 0.2f * f.size.width,
                    f.origin.y + 0.5f * f.size.height - 0.5f * kButtonHeight, 1e-3f);
    EXPECT_NEAR(s->getExitButton()->getPositionY(),
                s->getRestartButton()->getBoundingBox().getMinY() - 0.25f * kButtonHeight, 1e-3f);
}

// Where a continue would stand there is nothing to press: no video, the screen stays usable.
TEST_F(AllClearTest, NothingIsBoughtAndTheScreenStaysUsable) {
    open();
    // Above the restart button, where a continue would stand.
    tap(screen()->getRestartButton()->getPositionX() + 10.f,
        screen()->getRestartButton()->getPositionY() + 20.f);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(serviceCount("showRewardVideo"), 0);
    EXPECT_FALSE(screen()->isLeaving());
    // The exit button must still answer after the tap beside it; a screen that had begun to leave
    // would post nothing.
    tapNode(screen()->getExitButton());
    EXPECT_EQ(postedCount("EXIT_GAME"), 1);
}

// One way of leaving the screen; the label becomes part of the test's name.
struct LeaveCase {
    const char* label;
    /// How the screen is left; the notification its button posts, or none.
    const char* button;
};

class AllClearLeaves : public AllClearTest, public ::testing::WithParamInterface<LeaveCase> {};

// Whichever way it is left, the all-clear screen goes with its own animation and asks to be
// removed 0.7 s later; nothing is chosen twice.
TEST_P(AllClearLeaves, ClosesOnceAndIsRemoved) {
    open();
    const std::string button = GetParam().button;
    if (button == "RESTART_GAME") {
        tapNode(screen()->getRestartButton());
        // The second tap lands while the screen is already leaving and must not post the
        // notification again.
        tapNode(screen()->getRestartButton());
    } else if (button == "EXIT_GAME") {
        tapNode(screen()->getExitButton());
        tapNode(screen()->getExitButton());
    } else {
        backKey();
        backKey();
    }
    // The back key has an empty name and so no notification to count; for it only the checks below
    // apply.
    if (!button.empty()) {
        EXPECT_EQ(postedCount(button), 1);
    }
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isLeaving());
    // The second back key must not raise a message box over the leaving screen.
    EXPECT_EQ(box(), nullptr);
    // The two waits bracket the removal: nothing is posted after 0.55 s, and at 0.55 + 0.15 = 0.7
    // s the layer is gone and the overlay is clear.
    seconds(0.55);
    EXPECT_EQ(postedCount("REMOVE_ALLCLEAR"), 0);
    seconds(0.15);
    EXPECT_EQ(postedCount("REMOVE_ALLCLEAR"), 1);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(mainScene->getOverlay()->getOpacity(), 0);
}

const LeaveCase kLeaves[] = {
    {"Restart", "RESTART_GAME"},
    {"Exit", "EXIT_GAME"},
    {"BackKey", ""},
};

INSTANTIATE_TEST_SUITE_P(Ways, AllClearLeaves, ::testing::ValuesIn(kLeaves),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) {
                             // The test framework accepts only letters, digits and underscores
                             // here and needs each name to be unique, so a new label must keep to
                             // that.
                             return std::string(p.param.label);
                         });

TEST_F(AllClearTest, ClosedWhileSlidingInItDoesNotComeBack) {
    engine::NotificationCenter::getInstance()->postNotification("SHOW_ALLCLEAR");
    // Short enough that the entrance is still running when the close arrives. The 0.75 s after it
    // cover the 0.7 s of leaving, so an entrance that carried on would show as a screen still
    // present.
    seconds(0.1);
    engine::NotificationCenter::getInstance()->postNotification("HIDE_ALLCLEAR");
    seconds(0.75);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(postedCount("REMOVE_ALLCLEAR"), 1);
}

}  // namespace

namespace {

/// A basic run resumed after level 89, played to the last goal by settling the piece on each
/// point in turn (as landings do).
class CatalogueEndTest : public MainSceneFixture {
  protected:
    // The catalogue outlives the test: it is made before the fixture counts what is alive.
    void prepare() override { LevelManager::getInstance()->initManager(); }
    // Ask again after a restart instead of keeping the pointer, because the restart replaces the
    // field.
    GroundNode* field() const {
        PlayLayer* play = mainScene ? mainScene->getPlayLayer() : nullptr;
        return play ? play->getGroundNode() : nullptr;
    }
    // Records level 89 as reached, starts the run on level 90 and settles the piece on one target
    // after another until the all-clear screen appears.
    void playToTheLastGoal() {
        GameManager* game = GameManager::getInstance();
        // Has to precede START_GAME, since the level the run starts on follows from this progress.
        game->updateProcess(1, 89);
        game->setGameMod(GAMEMODE_BASIC);
        engine::NotificationCenter::getInstance()->postNotification("START_GAME");
        seconds(2.);
        ASSERT_NE(field(), nullptr);
        ASSERT_EQ(field()->getCurrentLevel(), 90);
        scoreBefore = game->getScore();
        posted.clear();
        // The limit of 40 landings turns a level that never ends into a failed assertion below
        // instead of an endless loop.
        for (int i = 0; i < 40 && !mainScene->getAllClearLayer(); ++i) {
            GroundNode* ground = field();
            PlayerNode* piece = ground->getPlayerNode();
            PointNode* next = ground->getTargetPointNode(piece->getCurPointNode());
            ASSERT_NE(next, nullptr) << "the last goal is reached without the all-clear";
            // A jump or other action still running would move the piece off the position set next.
            piece->stopAllActions();
            piece->setPosition(next->getPosition() + next->getBaseOffset());
            // Reports the landing without a real jump; the run not being over afterwards shows
            // that the point was accepted.
            ground->movePlayerDone();
            ASSERT_FALSE(ground->isRunOver());
            // Lets the points finish their move, with 0.1 s to spare, before the next target's
            // position is read.
            seconds(PointNode::kMoveDuration + 0.1);
        }
        ASSERT_NE(mainScene->getAllClearLayer(), nullptr);
    }
    // Score once level 90 is running and before the first landing, for comparison at the end.
    std::int32_t scoreBefore = 0;
};

TEST_F(CatalogueEndTest, TheLastGoalOpensTheAllClearOnceWithoutAContinue) {
    playToTheLastGoal();
    GameManager* game = GameManager::getInstance();
    EXPECT_EQ(postedCount("SHOW_ALLCLEAR"), 1);
    EXPECT_EQ(postedCount("UPDATE_LEVEL"), 0) << "no level after the last";
    EXPECT_EQ(game->getScore(), scoreBefore) << "no point for the last goal";
    // The progress stays at 89: finishing the last level does not record a 90.
    EXPECT_EQ(game->getLastLevel(1), 89);
    // Lets the entrance finish so the buttons answer, and gives a second SHOW_ALLCLEAR time to
    // turn up.
    seconds(1.5);
    AllClearLayer* screen = mainScene->getAllClearLayer();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getContinueButton(), nullptr);
    EXPECT_EQ(postedCount("SHOW_ALLCLEAR"), 1);
    EXPECT_FALSE(field()->touchBegan(engine::Vec2())) << "nowhere to jump";

    // Restart replays the chapter from its first level; the progress stays.
    tapNode(screen->getRestartButton());
    // The old field fades for about a second before the new one takes its place.
    seconds(1.1);
    ASSERT_NE(field(), nullptr);
    EXPECT_EQ(field()->getCurrentLevel(), 1);
    EXPECT_FALSE(field()->isRunOver());
    EXPECT_EQ(game->getLastLevel(1), 89);
    EXPECT_EQ(game->getScore(), scoreBefore) << "a running total is kept";
    seconds(1.);
    EXPECT_EQ(mainScene->getAllClearLayer(), nullptr);
    EXPECT_EQ(mainScene->getOverlay()->getOpacity(), 0);
}

TEST_F(CatalogueEndTest, ExitLeavesForTheMenuWithNoScreenBehind) {
    playToTheLastGoal();
    seconds(1.5);
    tapNode(mainScene->getAllClearLayer()->getExitButton());
    // Covers both the screen's own leaving and the change to the menu, after which none of the
    // run's layers may remain.
    seconds(2.5);
    EXPECT_EQ(postedCount("EXIT_PROCESS"), 1);
    EXPECT_EQ(mainScene->getAllClearLayer(), nullptr);
    EXPECT_EQ(mainScene->getGameOverLayer(), nullptr);
    EXPECT_EQ(mainScene->getPlayLayer(), nullptr);
    EXPECT_EQ(mainScene->getHudLayer(), nullptr);
    ASSERT_NE(mainScene->getMainMenuLayer(), nullptr);
    EXPECT_EQ(mainScene->getOverlay()->getOpacity(), 0);
}

}  // namespace
