// The play screen on its own: the run it plays (chapter, start level, kept within the
// catalogue), the field it builds when its slide-in ends and the view on the piece, the touch
// band, the scrolls it does for the field, the failure's shake, the score position it hands on
// and the leave.
#include "game/screens/play_layer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/user_defaults.h"
#include "game/level/level_manager.h"
#include "game/state/game_manager.h"
#include "tests/game/screens/screen_fixture.h"

using engine::Vec2;

namespace {

constexpr float kW = 640.f;
constexpr float kH = 960.f;

class PlayLayerTest : public ScreenFixture {
  protected:
    void prepare() override { LevelManager::getInstance()->initManager(); }
    void TearDown() override {
        GameManager::getInstance()->setGameMod(GAMEMODE_NONE);
        ScreenFixture::TearDown();
    }
    /// A play screen made as the main scene makes it, for a run in `mode` with `cleared`
    /// levels stored as cleared, not slid in yet.
    PlayLayer* makePlay(GAMEMODETYPE mode, int cleared = 0) {
        engine::UserDefaults::getInstance()->setIntegerForKey("LEVEL_1", cleared);
        GameManager::getInstance()->setGameMod(mode);
        PlayLayer* play = PlayLayer::create();
        if (!play) return nullptr;
        play->setAnchorPoint(Vec2(0.f, 0.f));
        play->setContentSize(engine::Size(kW, kH));
        play->setPosition(Vec2(0.f, 0.f));
        play->onInitialize(LayerBase::LAYER_PLAY);
        scene_->addChild(play);
        return play;
    }
    /// The same, slid in at once, its field built and revealed.
    PlayLayer* readyPlay(GAMEMODETYPE mode, int cleared = 0) {
        PlayLayer* play = makePlay(mode, cleared);
        if (!play) return nullptr;
        play->showLayerFromDown(0.f);
        // The reveal is done and the piece has risen out of its ring.
        seconds(1.1);
        return play;
    }
    static bool levelBuilt(const GroundNode* ground, int level) {
        for (const PointNode* p : ground->getPointNodes())
            if (p->getLevel() == level) return true;
        return false;
    }
};

TEST_F(PlayLayerTest, TheFieldIsBuiltWhenTheSlideInEnds) {
    PlayLayer* play = makePlay(GAMEMODE_BASIC);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getLayerType(), LayerBase::LAYER_PLAY);
    EXPECT_EQ(play->getChapter(), 1);
    EXPECT_EQ(play->getLevel(), 1);
    play->showLayerFromDown(0.3f);
    seconds(0.1);
    EXPECT_EQ(play->getGroundNode(), nullptr) << "not while the screen slides in";
    // Now 0.4 s have passed since the start of a 0.3 s slide, so its end, and with it the build,
    // lies behind.
    seconds(0.3);
    GroundNode* ground = play->getGroundNode();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getParent(), play);
    EXPECT_EQ(ground->getHost(), play);
    EXPECT_EQ(ground->getContentSize(), engine::Size(kW, kH));
    EXPECT_EQ(ground->getAnchorPoint(), Vec2(0.f, 0.f));
    EXPECT_FALSE(ground->isInfinite());
    EXPECT_TRUE(play->isUpdateScheduled());
    EXPECT_EQ(plays("spawnobject.mp3"), 1);
}

TEST_F(PlayLayerTest, ARunResumedAfterLevelTwelveBuildsThirteenToFifteenAndRevealsThirteen) {
    PlayLayer* play = readyPlay(GAMEMODE_BASIC, 12);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getLevel(), 13);
    GroundNode* ground = play->getGroundNode();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getCurrentLevel(), 13);
    // The field holds the start level and the two after it. Checking 12 and 16 as well pins both
    // ends of that window.
    for (const int level : {13, 14, 15}) EXPECT_TRUE(levelBuilt(ground, level)) << level;
    for (const int level : {12, 16}) EXPECT_FALSE(levelBuilt(ground, level)) << level;
    for (const PointNode* p : ground->getPointNodes()) {
        // Levels are built ahead but kept hidden. Beside the current level only the start point of
        // the next one shows; the rest of 14 and the whole of 15 must stay invisible.
        const bool revealed =
            p->getLevel() == 13 || (p->getLevel() == 14 && p->pointType == PointNode::POINT_START);
        EXPECT_EQ(p->isVisible(), revealed) << p->getLevel() << " " << p->slotX << "," << p->slotY;
    }
    ASSERT_NE(ground->getPlayerNode(), nullptr);
    EXPECT_EQ(ground->getPlayerNode()->getCurPointNode(), ground->getBeginPointNode(13));
}

TEST_F(PlayLayerTest, TheStartLevelStaysWithinTheCatalogue) {
    // The start level is the cleared count plus one, held within 1 to 90. So -5 gives -4 and is
    // raised to 1, 89 gives 90 as it is, and 90 gives 91 and is lowered to 90.
    const std::pair<int, int> table[] = {{-5, 1},  {-1, 1},  {0, 1},    {1, 2},
                                         {89, 90}, {90, 90}, {1000, 90}};
    for (const auto& [cleared, start] : table) {
        PlayLayer* play = makePlay(GAMEMODE_BASIC, cleared);
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->getLevel(), start) << cleared;
        // Builds the field directly, without a slide-in, so no time has to pass for each row of
        // the table.
        play->updateLevel();
        ASSERT_NE(play->getGroundNode(), nullptr);
        EXPECT_TRUE(levelBuilt(play->getGroundNode(), start)) << cleared << ": a real level";
        ASSERT_NE(play->getGroundNode()->getPlayerNode(), nullptr) << cleared;
        // Takes this row's screen out of the scene, so the next one is not added on top of it.
        play->removeFromParentAndCleanup(true);
    }
}

TEST_F(PlayLayerTest, AnInfiniteRunPlaysChapterZeroFromLevelOne) {
    // The stored chapter 1 and the 30 cleared levels are there to be ignored: a run that used them
    // would report chapter 1 or level 31 instead of 0 and 1.
    engine::UserDefaults::getInstance()->setIntegerForKey("CHAPTER", 1);
    PlayLayer* play = readyPlay(GAMEMODE_INFINITE, 30);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getChapter(), 0);
    EXPECT_EQ(play->getLevel(), 1);
    ASSERT_NE(play->getGroundNode(), nullptr);
    EXPECT_TRUE(play->getGroundNode()->isInfinite());
    EXPECT_EQ(play->getGroundNode()->getChapter(), 0);
}

TEST_F(PlayLayerTest, TheViewKeepsThePieceAtAFifthOfTheScreenAfterTheBuild) {
    PlayLayer* play = readyPlay(GAMEMODE_BASIC);
    ASSERT_NE(play, nullptr);
    GroundNode* ground = play->getGroundNode();
    ASSERT_NE(ground, nullptr);
    // Level 1's piece stands on (6, 7): 129.472 up the field, so the field sits 86.528 up.
    const float pieceY = ground->getPlayerPosition().y;
    EXPECT_NEAR(pieceY, 3.5f * 36.992f, 1e-3f);
    // The piece is held at 0.225 of the height, 216 of 960. The field is shifted by what the piece
    // lacks to reach that line: 216 - 129.472 = 86.528.
    EXPECT_NEAR(ground->getPositionY(), 0.225f * kH - pieceY, 1e-3f);
    EXPECT_NEAR(ground->convertToWorldSpace(ground->getPlayerPosition()).y, 216.f, 1e-3f);
}

TEST_F(PlayLayerTest, TouchesAreTakenOnlyInThePlayBand) {
    PlayLayer* play = readyPlay(GAMEMODE_BASIC);
    ASSERT_NE(play, nullptr);
    const std::pair<float, bool> table[] = {{72.f, true},   {888.f, true},   {480.f, true},
                                            {71.9f, false}, {888.1f, false}, {0.f, false},
                                            {960.f, false}};
    for (const auto& [y, taken] : table) {
        EXPECT_EQ(play->touchBegan(Vec2(320.f, y)), taken) << y;
        EXPECT_EQ(play->getGroundNode()->isTouching(), taken) << y;
        play->touchCancel();
        EXPECT_FALSE(play->getGroundNode()->isTouching());
    }
    // Before the field shows the piece, a press in the band is the screen's but does not
    // charge: it waits, and charges from the frame the piece shows if it is still down.
    PlayLayer* early = makePlay(GAMEMODE_BASIC);
    EXPECT_TRUE(early->touchBegan(Vec2(320.f, 480.f))) << "no field yet";
    early->touchEnd(Vec2(320.f, 480.f));
    early->updateLevel();
    EXPECT_TRUE(early->touchBegan(Vec2(320.f, 480.f)));
    EXPECT_FALSE(early->getGroundNode()->isTouching()) << "the reveal is not done";
    seconds(0.8);
    EXPECT_FALSE(early->getGroundNode()->isTouching()) << "the piece is still a ring";
    seconds(0.3);
    EXPECT_TRUE(early->getGroundNode()->isTouching()) << "the held press charges";
    early->touchEnd(Vec2(320.f, 480.f));
    EXPECT_EQ(early->getGroundNode()->getJumpPhase(), GroundNode::JumpPhase::FLYING);
}

TEST_F(PlayLayerTest, TheFieldScrollsForMovesAndRespawns) {
    PlayLayer* play = readyPlay(GAMEMODE_BASIC);
    ASSERT_NE(play, nullptr);
    GroundNode* ground = play->getGroundNode();
    // The field reaches the screen through this interface. Calling it here plays the field's part
    // without having to make a real move.
    PlayFieldHost* host = ground->getHost();
    ASSERT_EQ(host, play);
    // A move of 1 s toward y 500: the view glides for 1.5 s.
    host->syncPlayerPos(1.f, 500.f);
    seconds(1.0);
    // The move's own second is over, yet the view is still above its target of 216 - 500 = -284;
    // it arrives after the move has ended.
    EXPECT_GT(ground->getPositionY(), 216.f - 500.f);
    seconds(0.55);
    EXPECT_NEAR(ground->getPositionY(), 216.f - 500.f, 1e-3f);
    // A respawn stops a glide under way and takes its own time.
    host->syncPlayerPos(2.f, 900.f);
    seconds(0.5);
    // Comes 0.5 s into a glide toward 216 - 900 = -684. The view must turn back and stand at 216 -
    // 100 = 116 once the respawn's second is over.
    host->respawnPlayerPos(1.f, 100.f);
    seconds(1.05);
    EXPECT_NEAR(ground->getPositionY(), 216.f - 100.f, 1e-3f);
    // The right position alone would not show that the earlier glide was stopped; an action left
    // running would drag the field away again later.
    EXPECT_EQ(ground->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(ground->getPositionX(), 0.f, 1e-6f);
}

TEST_F(PlayLayerTest, AFailureShakesTheScreenAndVibratesOnlyWhenVibrationIsOn) {
    for (const bool vibrate : {true, false}) {
        GameManager::getInstance()->setVibrate(vibrate);
        // Drops the vibration recorded in the first round, which would otherwise be counted in the
        // round with vibration off.
        services.clear();
        PlayLayer* play = readyPlay(GAMEMODE_BASIC);
        ASSERT_NE(play, nullptr);
        play->gameoverEvent();
        // Checked before any time runs, so the vibration has to be requested within the call
        // itself. The shake below is expected in both rounds.
        EXPECT_EQ(serviceCount("vibrate 0.1"), vibrate ? 1 : 0) << vibrate;
        EXPECT_EQ(play->getNumberOfRunningActions(), 1u) << "the shake";
        seconds(0.35);
        EXPECT_EQ(play->getNumberOfRunningActions(), 0u);
        // The shake moves the screen itself, so it must end exactly where it began; a leftover
        // offset would shift everything on the screen.
        EXPECT_EQ(play->getPosition(), Vec2(0.f, 0.f)) << "back in place";
        play->removeFromParentAndCleanup(true);
    }
}

TEST_F(PlayLayerTest, TheDisplaysScorePositionIsHandedOnInTheFieldsCoordinates) {
    PlayLayer* play = makePlay(GAMEMODE_BASIC);
    ASSERT_NE(play, nullptr);
    play->setHudScoreSource([] { return Vec2(320.f, 900.f); });
    EXPECT_EQ(play->getHudScorePos(), Vec2(0.f, 0.f)) << "no field yet";
    play->updateLevel();
    // The field sits 86.528 above the screen's origin: the display's point lies that much
    // lower on the field.
    const float fieldY = play->getGroundNode()->getPositionY();
    ASSERT_GT(fieldY, 0.f);
    EXPECT_NEAR(play->getHudScorePos().x, 320.f, 1e-4f);
    // With the field at 86.528 the expected height is 900 - 86.528 = 813.472. Converting it back
    // to world space below must return the display's 900.
    EXPECT_NEAR(play->getHudScorePos().y, 900.f - fieldY, 1e-3f);
    const Vec2 onScreen = play->getGroundNode()->convertToWorldSpace(play->getHudScorePos());
    EXPECT_NEAR(onScreen.y, 900.f, 1e-3f);
    // An empty source takes the place of the old one. The field exists by now, so the zero result
    // can come only from having no source to call.
    play->setHudScoreSource({});
    EXPECT_EQ(play->getHudScorePos(), Vec2(0.f, 0.f)) << "no one to ask";
}

TEST_F(PlayLayerTest, LeavingTheRunFadesTheFieldAndPostsTheExit) {
    PlayLayer* play = readyPlay(GAMEMODE_BASIC);
    ASSERT_NE(play, nullptr);
    posted.clear();
    play->exitEvent();
    // The exit may be posted only after the fade: nothing at 0.9 s, exactly one notification by
    // 1.1 s.
    seconds(0.9);
    EXPECT_EQ(postedCount("EXIT_PROCESS"), 0);
    seconds(0.2);
    EXPECT_EQ(postedCount("EXIT_PROCESS"), 1);
    // Its slide-out leads to the removal notification.
    play->hideLayerToDown(0.2f);
    seconds(0.3);
    EXPECT_EQ(postedCount("REMOVE_PLAY"), 1);
}

TEST_F(PlayLayerTest, ARestartBuildsAFreshField) {
    PlayLayer* play = readyPlay(GAMEMODE_BASIC, 4);
    ASSERT_NE(play, nullptr);
    // This reference keeps the old field alive after the screen lets go of it, so its parent and
    // host can still be read. It also stops the new field from getting the same address, which
    // would spoil the comparison.
    const engine::RefPtr<GroundNode> before = play->getGroundNode();
    play->restartEvent();
    ASSERT_NE(play->getGroundNode(), nullptr);
    EXPECT_NE(play->getGroundNode(), before.get());
    EXPECT_EQ(before->getParent(), nullptr);
    EXPECT_EQ(before->getHost(), nullptr) << "the old field no longer reaches the screen";
    EXPECT_TRUE(levelBuilt(play->getGroundNode(), 5));
}

}  // namespace

// The fixture's unnamed namespace is closed above, but its names remain visible in the rest of the
// file, so the test can still use it.
TEST_F(PlayLayerTest, TheSpaceBarAndATouchAreOneHold) {
    PlayLayer* play = readyPlay(GAMEMODE_BASIC);
    ASSERT_NE(play, nullptr);
    GroundNode* ground = play->getGroundNode();
    ASSERT_NE(ground, nullptr);
    using Phase = GroundNode::JumpPhase;
    // A key repeat is no second press; the touch joins the hold; the last to go jumps.
    play->keyPressed(engine::KeyCode::SPACE);
    EXPECT_TRUE(ground->isTouching());
    // The key is already a holder, so a second begin from the same source is refused. A touch is
    // another source and is accepted while the key is down.
    EXPECT_FALSE(play->beginHold(PlayLayer::HoldSource::KEY));
    EXPECT_TRUE(play->touchBegan(Vec2(320.f, 480.f)));
    play->keyReleased(engine::KeyCode::SPACE);
    EXPECT_TRUE(ground->isTouching()) << "the touch still holds";
    play->touchEnd(Vec2(320.f, 480.f));
    EXPECT_EQ(ground->getJumpPhase(), Phase::FLYING);
    // Gives the jump time to play out. The second half needs a piece at rest, so the check after
    // it is fatal.
    seconds(3.0);
    ASSERT_EQ(ground->getJumpPhase(), Phase::IDLE);
    // A lost focus drops the hold without a jump, and the key's later release does nothing.
    play->keyPressed(engine::KeyCode::SPACE);
    ASSERT_TRUE(ground->isTouching());
    play->cancelHold();
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
    // The key is no longer counted as a holder, so this release must not pass for the last one and
    // start a jump.
    play->keyReleased(engine::KeyCode::SPACE);
    EXPECT_EQ(ground->getJumpPhase(), Phase::IDLE);
}
