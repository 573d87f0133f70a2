// The title screen: where its parts are, its entry animation, the press protocol over the two
// start buttons and the timing of the leaving animation up to "START_GAME".
#include <gtest/gtest.h>

#include "engine/core/texture.h"
#include "game/state/game_manager.h"
#include "tests/game/shell/main_scene_fixture.h"

using engine::Vec2;

namespace {

// One step at 60 frames per second. Times are compared within three of these, 0.05 s, since events
// can only fall on a frame.
constexpr double kFrame = 1.0 / 60.0;

// Adds a complete choice of a start button to the scene fixture. Most tests wait 3 s first, well
// past the entry animation, which has ended by about 1.65 s.
class MainMenuTest : public MainSceneFixture {
  protected:
    /// Presses and releases on `button`, returning the clock at the release.
    double choose(StartButtonNode* button) {
        const Vec2 c = centre(button);
        press(c.x, c.y);
        // The release is injected rather than sent through the helper, so the clock can be read
        // before the frame that handles it. That frame has already passed when the caller gets the
        // time, so callers subtract the elapsed part from their waits.
        platform_->inject({0.0, engine::InputEvent::Kind::Up, c});
        const double at = platform_->getClock();
        frames(1);
        return at;
    }
    static std::string picture(engine::Sprite* s) {
        // A missing sprite or texture gives an empty path, so a comparison fails cleanly instead
        // of dereferencing null.
        return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    }
};

TEST_F(MainMenuTest, PartsAreLaidOutFromTheTitle) {
    seconds(3.0);
    MainMenuLayer* m = menu();
    ASSERT_NE(m, nullptr);
    const engine::Rect t = m->getTitleNode()->getBoundingBox();
    // On the 640 by 960 screen the title is 288 wide and centred on 320, so it spans 176 to 464,
    // with its lower edge at 624. The checks below measure the other parts from this box.
    EXPECT_NEAR(t.size.width, 0.45f * 640.f, 1e-3f);
    EXPECT_NEAR(t.getMidX(), 320.f, 1e-3f);
    EXPECT_NEAR(t.getMinY(), 0.65f * 960.f, 1e-3f);
    EXPECT_EQ(m->getTitleNode()->getColor(), (engine::Color3B{210, 210, 190}));
    EXPECT_EQ(m->getTitleNode()->getOpacity(), 255);

    const engine::Rect under = m->getUnderLine()->getBoundingBox();
    EXPECT_NEAR(under.getMinX(), t.getMinX(), 1e-3f);
    // The underline lies inside the title's box along its lower edge and takes 5% of its height.
    EXPECT_NEAR(under.getMinY(), t.getMinY(), 1e-3f);
    EXPECT_NEAR(under.size.width, t.size.width, 1e-3f);
    EXPECT_NEAR(under.size.height, 0.05f * t.size.height, 1e-3f);
    const engine::Rect side = m->getSideLine()->getBoundingBox();
    EXPECT_NEAR(side.getMinX(), t.getMinX(), 1e-3f);
    // The side line starts where the title ends and is a full screen height long, so it runs off
    // the bottom.
    EXPECT_NEAR(side.getMaxY(), t.getMinY(), 1e-3f);
    EXPECT_NEAR(side.size.height, 960.f, 1e-3f);
    EXPECT_EQ(m->getUnderLine()->getLocalZOrder(), -100);
    EXPECT_EQ(m->getSideLine()->getLocalZOrder(), -100);
    EXPECT_EQ(m->getUnderLine()->getLineType(), LineNode::LINE_MENU);

    // Each point is centred on the title's left edge, where the side line hangs.
    StartButtonNode* basic = m->getBasicButton();
    StartButtonNode* infinite = m->getInfiniteButton();
    for (StartButtonNode* b : {basic, infinite}) {
        const engine::Rect p = b->getPointNode()->getBoundingBox();
        // The point's box is in the button's coordinates, so the button's position is added before
        // comparing it with the title's edge.
        EXPECT_NEAR(b->getPositionX() + p.getMidX(), t.getMinX(), 1e-3f);
        EXPECT_NEAR(b->getBoundingBox().getMaxX(), t.getMaxX(), 1e-3f);
        EXPECT_NEAR(b->getContentSize().height, t.size.height, 1e-3f);
        EXPECT_EQ(b->getPointNode()->getOpacity(), 255);
        EXPECT_FLOAT_EQ(b->getLineNode()->getScaleX(), 1.f);
        EXPECT_EQ(b->getTextNode()->getOpacity(), 255);
        EXPECT_TRUE(b->getPlayerNode()->isVisible());
    }
    EXPECT_NEAR(basic->getPositionY(), t.getMinY() - 2.f * t.size.height, 1e-2f);
    // The gap is measured from the lower edge of the first button, not from its position, so the
    // two buttons do not sit at equal steps from the title.
    EXPECT_NEAR(infinite->getPositionY(), basic->getBoundingBox().getMinY() - 2.f * t.size.height,
                1e-2f);
    EXPECT_EQ(basic->getTextNode()->getString(), "Basic");
    EXPECT_EQ(infinite->getTextNode()->getString(), "Infinite");
}

TEST_F(MainMenuTest, TheStartButtonsRiseIntoPlaceAfterTheirWaits) {
    MainMenuLayer* m = menu();
    StartButtonNode* basic = m->getBasicButton();
    // The resting height, worked out from the title in the same way as in the layout test, because
    // the button itself is still below it.
    const float home = m->getTitleNode()->getBoundingBox().getMinY() -
                       2.f * m->getTitleNode()->getBoundingBox().size.height;
    // Before any time passes the button waits one of its own heights below its place, visible,
    // while the title is transparent and both lines are scaled to nothing.
    EXPECT_NEAR(basic->getPositionY(), home - basic->getContentSize().height, 1e-3f);
    EXPECT_TRUE(basic->isVisible());
    EXPECT_EQ(m->getTitleNode()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(m->getUnderLine()->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(m->getSideLine()->getScaleY(), 0.f);
    // Still unmoved after 0.15 s, which shows that the rise begins with a wait.
    seconds(0.15);
    EXPECT_NEAR(basic->getPositionY(), home - basic->getContentSize().height, 1e-3f);
    // The piece rises out of the ring last: after the point (0.3 s) and the ring (0.3 s).
    engine::Sprite* piece = basic->getPlayerNode();
    // A piece lowered by its own height lies wholly under the zero line of its clip node, so
    // nothing of it shows.
    const float below = -piece->getBoundingBox().size.height;
    seconds(0.9);  // 1.05 s
    // The piece starts to rise at about 1.1 s, so 1.05 s is the last look at it at rest, and 1.25
    // s catches it on the way.
    EXPECT_FLOAT_EQ(piece->getPositionY(), below);
    EXPECT_GT(basic->getSpawnNode()->getScaleX(), 0.f) << "the ring is growing";
    seconds(0.2);  // 1.25 s
    EXPECT_NEAR(basic->getPositionY(), home, 1e-2f);
    EXPECT_GT(piece->getPositionY(), below);
    seconds(0.4);  // 1.65 s
    EXPECT_NEAR(piece->getPositionY(), basic->getSpawnNode()->getBoundingBox().getMinY(), 1e-3f);
}

TEST_F(MainMenuTest, ShowingTheMenuClearsTheModeAndTheScore) {
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_NONE);
    EXPECT_EQ(GameManager::getInstance()->getScore(), 0);
    // Clearing the score is announced once, with no wait needed, because the menu was already
    // shown by the fixture.
    EXPECT_EQ(postedCount("UPDATE_SCORE"), 1);
}

TEST_F(MainMenuTest, StartGameComesOnce17SecondsAfterTheRelease) {
    seconds(3.0);
    // Read inside the notification itself: a look afterwards could not show that the mode was in
    // place when START_GAME went out.
    GAMEMODETYPE modeAtStart = GAMEMODE_NONE;
    onPost = [&modeAtStart](const std::string& name) {
        if (name == "START_GAME") modeAtStart = GameManager::getInstance()->getGameMod();
    };
    const double released = choose(menu()->getBasicButton());
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_BASIC) << "stored at once";
    // Stops three frames short, at 1.65 s after the release, counting the frame that choose
    // already ran. The six frames that follow reach 1.75 s, so the notification must fall within
    // that tenth of a second.
    seconds(1.7 - 3 * kFrame - (platform_->getClock() - released));
    EXPECT_EQ(postedCount("START_GAME"), 0);
    seconds(6 * kFrame);
    ASSERT_EQ(postedCount("START_GAME"), 1);
    EXPECT_NEAR(firstPostTime("START_GAME") - released, 1.7, 3 * kFrame);
    EXPECT_EQ(modeAtStart, GAMEMODE_BASIC);
    // Long enough for a second notification to turn up if the animation were to fire twice, and
    // for the scene to drop the menu.
    seconds(3.0);
    EXPECT_EQ(postedCount("START_GAME"), 1);
    EXPECT_EQ(postedCount("REMOVE_MAINMENU"), 1) << "the scene slid the menu out";
    EXPECT_EQ(menu(), nullptr);
}

TEST_F(MainMenuTest, InfiniteModeLeavesTheSameWay) {
    seconds(3.0);
    const double released = choose(menu()->getInfiniteButton());
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_INFINITE);
    // The wait ends after the expected 1.7 s, so the time of the first post can be read back from
    // the record.
    seconds(2.0);
    ASSERT_EQ(postedCount("START_GAME"), 1);
    EXPECT_NEAR(firstPostTime("START_GAME") - released, 1.7, 3 * kFrame);
}

TEST_F(MainMenuTest, TheLeavingAnimationTakesEveryPartAway) {
    seconds(3.0);
    MainMenuLayer* m = menu();
    // Holds a reference so the menu and its parts can still be read even if the scene lets go of
    // it.
    engine::RefPtr<MainMenuLayer> keep(m);
    choose(m->getBasicButton());
    seconds(0.55);  // both pieces have sunk
    for (StartButtonNode* b : {m->getBasicButton(), m->getInfiniteButton()}) {
        // The top of the piece is at or under the clip node's zero line, so it is completely
        // hidden. The small margin absorbs rounding.
        EXPECT_LE(b->getPlayerNode()->getBoundingBox().getMaxY(), 0.f + 1e-3f);
    }
    // Together with the wait above this comes to just under 1.7 s: the parts must be gone before
    // the run is started, not merely by the time the menu is removed.
    seconds(1.1);
    EXPECT_EQ(m->getTitleNode()->getOpacity(), 0);
    EXPECT_NEAR(m->getTitleNode()->getPositionX(), 0.f, 1e-3f);
    EXPECT_FLOAT_EQ(m->getUnderLine()->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(m->getSideLine()->getScaleY(), 0.f);
    for (StartButtonNode* b : {m->getBasicButton(), m->getInfiniteButton()}) {
        EXPECT_EQ(b->getPointNode()->getOpacity(), 0);
        EXPECT_EQ(b->getTextNode()->getOpacity(), 0);
        EXPECT_FLOAT_EQ(b->getSpawnNode()->getScaleX(), 0.f);
        EXPECT_FLOAT_EQ(b->getLineNode()->getScaleX(), 0.f);
    }
}

TEST_F(MainMenuTest, ReleasingOutsideOrOnTheOtherButtonStartsNothing) {
    seconds(3.0);
    const Vec2 basic = centre(menu()->getBasicButton());
    const Vec2 infinite = centre(menu()->getInfiniteButton());
    // Three ways to miss: from one button to the other, from a button to an empty place, and back
    // the other way. None may store a mode, and the 2.5 s wait outlasts the leaving animation.
    drag(basic.x, basic.y, infinite.x, infinite.y);
    drag(infinite.x, infinite.y, 600.f, 100.f);
    drag(infinite.x, infinite.y, basic.x, basic.y);
    seconds(2.5);
    EXPECT_EQ(postedCount("START_GAME"), 0);
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_NONE);
    EXPECT_EQ(menu()->getPressedButton(), 0);
    // A press that hits no button is not taken by the menu.
    EXPECT_FALSE(menu()->touchBegan(Vec2(600.f, 100.f)));
}

TEST_F(MainMenuTest, APressIsTakenDuringTheEntryAnimation) {
    seconds(0.3);
    StartButtonNode* infinite = menu()->getInfiniteButton();
    // The button is kept alive because its menu may be removed during the waits below.
    engine::RefPtr<StartButtonNode> keep(infinite);
    choose(infinite);
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_INFINITE);
    // The piece had not started to rise (1.1 s after the show); its rise is called off.
    seconds(1.2);
    EXPECT_LE(infinite->getPlayerNode()->getBoundingBox().getMaxY(), 0.f + 1e-3f);
    // Adds up to about 2 s after the release, past the 1.7 s of the leaving animation, so an early
    // press is neither lost nor repeated.
    seconds(0.8);
    EXPECT_EQ(postedCount("START_GAME"), 1);
}

TEST_F(MainMenuTest, BackFromARunItTakesPressesOnceItHasComeIn) {
    // After a run the menu slides in from above (0.3 s) and only then starts its entry
    // animation and clears the mode; a choice before that would start a run of no mode.
    mainScene->exitGameProcess();
    // Three frames are 0.05 s, well inside the 0.3 s slide.
    frames(3);
    MainMenuLayer* m = menu();
    const Vec2 c = centre(m->getBasicButton());  // the screen's own coordinates
    // The menu is called directly, so its own refusal is tested and not the scene's routing of
    // touches.
    EXPECT_FALSE(m->touchBegan(c));
    // An end without an accepted beginning must not count as a choice either.
    m->touchEnd(c);
    EXPECT_FALSE(m->isChosen());
    seconds(3.0);
    EXPECT_EQ(postedCount("START_GAME"), 0);

    GAMEMODETYPE modeAtStart = GAMEMODE_NONE;
    onPost = [&modeAtStart](const std::string& name) {
        if (name == "START_GAME") modeAtStart = GameManager::getInstance()->getGameMod();
    };
    EXPECT_TRUE(m->touchBegan(c));
    m->touchEnd(c);
    seconds(2.0);
    EXPECT_EQ(postedCount("START_GAME"), 1);
    EXPECT_EQ(modeAtStart, GAMEMODE_BASIC);
}

TEST_F(MainMenuTest, APressAtTheStartOfTheEntryLetsNoPartComeBack) {
    MainMenuLayer* m = menu();
    engine::RefPtr<MainMenuLayer> keep(m);
    // Chosen without any wait, while the entry's delayed steps are still pending. If they were not
    // called off, they would bring parts back in the middle of the leaving animation.
    const double released = choose(m->getBasicButton());
    // Subtracting the time already spent puts the check at 1.65 s after the release, whatever
    // choose has used up.
    seconds(1.65 - (platform_->getClock() - released));  // just before "START_GAME"
    ASSERT_EQ(postedCount("START_GAME"), 0);
    EXPECT_FLOAT_EQ(m->getUnderLine()->getScaleX(), 0.f);
    EXPECT_FLOAT_EQ(m->getSideLine()->getScaleY(), 0.f);
    for (StartButtonNode* b : {m->getBasicButton(), m->getInfiniteButton()}) {
        SCOPED_TRACE(b->getButtonType());
        EXPECT_FLOAT_EQ(b->getSpawnNode()->getScaleX(), 0.f);
        EXPECT_FLOAT_EQ(b->getLineNode()->getScaleX(), 0.f);
        EXPECT_EQ(b->getTextNode()->getOpacity(), 0);
        EXPECT_EQ(b->getPointNode()->getOpacity(), 0);
        EXPECT_LE(b->getPlayerNode()->getBoundingBox().getMaxY(), 0.f + 1e-3f);
    }
}

TEST_F(MainMenuTest, AfterAChoiceTheOtherButtonIsNoLongerTaken) {
    seconds(3.0);
    choose(menu()->getBasicButton());
    seconds(0.3);
    // The second choice comes 0.3 s into the leaving animation, while the other button still
    // exists. It must neither replace the stored mode nor add a second start.
    choose(menu()->getInfiniteButton());
    seconds(2.5);
    EXPECT_EQ(postedCount("START_GAME"), 1);
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_BASIC);
}

TEST_F(MainMenuTest, PressTintsTheNameAndPlaysTheButtonSound) {
    seconds(3.0);
    // Drops earlier sounds so the count below covers this press alone.
    audio().clear();
    const Vec2 c = centre(menu()->getBasicButton());
    press(c.x, c.y);
    // The number is the button's type, 1 for the basic one, and 0 stands for no button.
    EXPECT_EQ(menu()->getPressedButton(), 1);
    EXPECT_EQ(mainScene->getTouchTarget(), LayerBase::LAYER_MAINMENU);
    // The tint is given a moment to run, both here and when it is undone.
    seconds(0.15);
    EXPECT_EQ(menu()->getBasicButton()->getTextNode()->getColor(), (engine::Color3B{50, 50, 50}));
    EXPECT_EQ(plays("button.mp3"), 1);
    // Letting go far from the button cancels the press, and the name returns to the colour it
    // shares with the title.
    release(10.f, 10.f);
    seconds(0.15);
    EXPECT_EQ(menu()->getBasicButton()->getTextNode()->getColor(),
              (engine::Color3B{210, 210, 190}));
}

TEST_F(MainMenuTest, AStartButtonCallsItsMenuBackOnlyWhenAskedTo) {
    for (const bool notify : {false, true}) {
        SCOPED_TRACE(notify);
        StartButtonNode* b = StartButtonNode::create();
        b->setAnchorPoint(Vec2(0.f, 0.5f));
        // The size and place the button gets on the real title, 288 wide from x 176. They are set
        // before initialize, as the parts inside are laid out against the button's size.
        b->setContentSize({288.f, 60.f});
        b->setPosition(176.f, 504.f);
        b->initialize(StartButtonNode::START_BASIC);
        int calls = 0;
        b->setMenuCallback([&calls] { ++calls; });
        scene_->addChild(b);
        b->hideButton(notify);
        // Checked at 0.45 s and again at 0.55 s, on both sides of the moment the piece has sunk.
        // With notify false the count stays 0 throughout.
        seconds(0.45);
        EXPECT_EQ(calls, 0) << "not before the piece has sunk";
        seconds(0.1);
        EXPECT_EQ(calls, notify ? 1 : 0);
        // Taken out so the second round does not run beside the first one's button.
        b->removeFromParent();
    }
}

TEST_F(MainMenuTest, StartButtonTypesTable) {
    struct Case {
        int type;
        engine::Color3B point;
        LineNode::LINETYPE line;
        const char* piece;  // none: no piece and no name
        const char* name;
    };
    // Types 0 and 3 lie outside the two real modes: they fall back to the basic colour and line
    // but get neither a piece nor a name.
    const Case table[] = {
        {0, {245, 175, 16}, LineNode::LINE_BASIC, nullptr, nullptr},
        {1, {245, 175, 16}, LineNode::LINE_BASIC, "player_base.png", "Basic"},
        {2, {250, 121, 18}, LineNode::LINE_INFINITE, "player_blue.png", "Infinite"},
        {3, {245, 175, 16}, LineNode::LINE_BASIC, nullptr, nullptr},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.type);
        StartButtonNode* b = StartButtonNode::create();
        b->setAnchorPoint(Vec2(0.f, 0.5f));
        b->setContentSize({288.f, 60.f});
        b->setPosition(176.f, 504.f);
        // The cast lets the table pass numbers that name no button type.
        b->initialize(static_cast<StartButtonNode::BUTTONTYPE>(c.type));
        scene_->addChild(b);
        EXPECT_EQ(b->getPointNode()->getColor(), c.point);
        EXPECT_EQ(b->getLineNode()->getLineType(), c.line);
        EXPECT_NE(b->getSpawnNode(), nullptr);
        // The ring exists from the start but stays hidden until the button is shown.
        EXPECT_FALSE(b->getSpawnNode()->isVisible());
        if (!c.piece) {
            EXPECT_EQ(b->getPlayerNode(), nullptr);
            EXPECT_EQ(b->getTextNode(), nullptr);
            b->hideButton(true);  // no piece: nothing happens, nothing breaks
            continue;
        }
        ASSERT_NE(b->getPlayerNode(), nullptr);
        EXPECT_TRUE(endsWith(picture(b->getPlayerNode()), c.piece));
        // The piece is a child of the clip node, whose mask cuts it off below the ring; this is
        // what lets it seem to rise and sink.
        EXPECT_EQ(b->getPlayerNode()->getParent(), b->getClipNode());
        EXPECT_TRUE(endsWith(picture(static_cast<engine::Sprite*>(b->getClipNode()->getStencil())),
                             "player_mask.png"));
        EXPECT_EQ(b->getTextNode()->getString(), c.name);
        // The line runs from the point's right edge to the button's right end, behind it.
        const engine::Rect p = b->getPointNode()->getBoundingBox();
        EXPECT_NEAR(b->getLineNode()->getPositionX(), p.getMaxX(), 1e-3f);
        EXPECT_NEAR(b->getLineNode()->getPositionX() + b->getLineNode()->getContentSize().width,
                    b->getContentSize().width, 1e-3f);
        EXPECT_LT(b->getLineNode()->getLocalZOrder(), b->getPointNode()->getLocalZOrder());
        // The ring is three quarters of the point wide, the piece stands on its bottom.
        EXPECT_NEAR(b->getSpawnNode()->getBoundingBox().size.width, 0.75f * p.size.width, 1e-3f);
        EXPECT_NEAR(b->getPlayerNode()->getPositionY(),
                    b->getSpawnNode()->getBoundingBox().getMinY(), 1e-3f);
    }
}

}  // namespace
