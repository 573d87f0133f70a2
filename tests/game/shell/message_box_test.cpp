// The yes/no boxes as the main scene asks them: layout, the back key, the one decision a box
// takes, and the box swallowing every touch while it is on display.
#include <gtest/gtest.h>

#include "engine/core/user_defaults.h"
#include "game/state/game_manager.h"
#include "tests/game/shell/main_scene_fixture.h"

using engine::Vec2;

namespace {

// The tests drive a real main scene through simulated key presses and touches, then read the
// result from the box's nodes, the counts of posted events, the stored settings and the Director's
// ending flag. Simulated time moves through seconds(), so each wait has to outlast the animation
// the next check depends on. box() is asked again after each step, because it turns null once the
// box has left the scene.
class MessageBoxTest : public MainSceneFixture {
  protected:
    /// The back key on the main menu, then the box's slide-in (0.3 s) and its own animation
    /// (0.3 s frame, 0.55 s buttons).
    void openQuitBox() {
        backKey();
        // Even if the three animations ran one after another, 0.3 + 0.3 + 0.55 = 1.15 s fits into
        // this wait, so the buttons are at rest when a test reads their positions.
        seconds(1.2);
    }
    static engine::UserDefaults* store() { return engine::UserDefaults::getInstance(); }
};

// The expected values are fractions of the 640-wide screen: the right edges lie at 0.95 * 640 =
// 608, and with a width of 384 the No button starts at x = 224. Y grows upwards, so Yes having its
// lower edge on the upper edge of No puts it directly above, without a gap.
TEST_F(MessageBoxTest, YesSitsAboveNoBothRightAlignedInTheFrame) {
    openQuitBox();
    ASSERT_NE(box(), nullptr);
    TextButtonNode* yes = box()->getFirstButton();
    TextButtonNode* no = box()->getSecondButton();
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->getButtonType(), TextButtonNode::TEXT_YES);
    EXPECT_EQ(no->getButtonType(), TextButtonNode::TEXT_NO);
    EXPECT_FLOAT_EQ(yes->getBoundingBox().getMaxX(), 0.95f * 640.f);
    EXPECT_FLOAT_EQ(no->getBoundingBox().getMaxX(), 0.95f * 640.f);
    EXPECT_FLOAT_EQ(yes->getBoundingBox().getMinY(), no->getBoundingBox().getMaxY());
    EXPECT_NEAR(no->getBoundingBox().size.width, 384.f, 1e-3f);
    EXPECT_NEAR(no->getBoundingBox().size.height, 76.8f, 1e-3f);

    // The frame: 640 x 448, slanted by 30 degrees, back at the middle of the screen.
    engine::Sprite* frame = box()->getFrameNode();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isNineSlice());
    EXPECT_FLOAT_EQ(frame->getSkewY(), -30.f);
    EXPECT_NEAR_VEC(frame->getPosition(), 320.f, 480.f, 1e-3f);
    EXPECT_EQ(frame->getOpacity(), 200);
    const engine::Rect f = frame->getBoundingBox();
    // Button and message heights are measured from the lower edge of the frame's bounding box, as
    // 0.2 and 0.4 of its height, so the expectations follow the box the frame reports.
    EXPECT_NEAR(no->getPositionY(), f.origin.y + 0.2f * f.size.height, 1e-3f);

    engine::Label* message = box()->getMessageNode();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Do you want to quit the game?");
    EXPECT_NEAR_VEC(message->getPosition(), f.origin.x + 416.f, f.origin.y + 0.4f * f.size.height,
                    0.5f);
    EXPECT_EQ(message->getOpacity(), 255);
    EXPECT_TRUE(yes->getReady());
    EXPECT_TRUE(no->getReady());
}

TEST_F(MessageBoxTest, BackKeyOpensTheQuitBoxAndClosesItAgain) {
    backKey();
    ASSERT_NE(box(), nullptr);
    // The dark overlay sits right under the box but above the options, which have z order 20.
    // Opening the options puts the same overlay at 10 instead, below them.
    EXPECT_EQ(box()->getLocalZOrder(), 50);
    EXPECT_EQ(mainScene->getOverlay()->getLocalZOrder(), 40);
    seconds(1.0);
    backKey();
    EXPECT_NE(box(), nullptr) << "the box leaves with its animation";
    // The event marks the end of the leaving animation, not the key press: none is posted right
    // after the key, and exactly one 0.75 s later, when the box is gone too.
    EXPECT_EQ(postedCount("REMOVE_MESSAGEBOX"), 0);
    seconds(0.75);
    EXPECT_EQ(postedCount("REMOVE_MESSAGEBOX"), 1);
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    EXPECT_EQ(mainScene->getOverlay()->getOpacity(), 0);
}

TEST_F(MessageBoxTest, YesOnTheQuitBoxEndsTheApplication) {
    openQuitBox();
    // The ending flag is checked without any wait, so the action has to run on the release itself
    // and not after the box has slid away.
    tapNode(box()->getFirstButton());
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

TEST_F(MessageBoxTest, NoClosesTheBoxAndNothingElse) {
    openQuitBox();
    tapNode(box()->getSecondButton());
    seconds(0.8);
    EXPECT_EQ(box(), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
}

// A button runs its action only when press and release both fall on it. The first drag goes from
// one button to the other, the second from a button to the empty corner at (10, 10), and the box
// has to survive both.
TEST_F(MessageBoxTest, PressOnYesReleasedOnNoRunsNeither) {
    openQuitBox();
    const Vec2 yes = centre(box()->getFirstButton());
    const Vec2 no = centre(box()->getSecondButton());
    drag(yes.x, yes.y, no.x, no.y);
    seconds(1.0);
    ASSERT_NE(box(), nullptr) << "no action ran, so nothing closed the box";
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    drag(no.x, no.y, 10.f, 10.f);  // released outside: cancelled too
    seconds(1.0);
    EXPECT_NE(box(), nullptr);
}

TEST_F(MessageBoxTest, TouchesOutsideTheButtonsReachNoScreenBelow) {
    openQuitBox();
    // The gear and the infinite-mode button lie under the box.
    tapNode(options()->getOptionButton());
    tapNode(menu()->getInfiniteButton());
    // Starting a game or opening the options may take a while to show, so the checks wait long
    // enough for a leaked touch to have had its effect.
    seconds(2.0);
    EXPECT_EQ(postedCount("SHOW_OPTION"), 0);
    EXPECT_EQ(postedCount("START_GAME"), 0);
    EXPECT_EQ(GameManager::getInstance()->getGameMod(), GAMEMODE_NONE);
    // No layer may be left holding the touch after the release, or the next touch would go to the
    // wrong one.
    EXPECT_EQ(mainScene->getTouchTarget(), LayerBase::LAYER_NONE);
}

TEST_F(MessageBoxTest, ResetFromTheOptionsAsksAndResetsOnYes) {
    // Both values differ from what a reset writes (chapter 1, level 0), so the checks after Yes
    // can't pass on untouched data. The default of -1 there also tells a missing key from a stored
    // 0.
    store()->setIntegerForKey("CHAPTER", 2);
    store()->setIntegerForKey("LEVEL_1", 37);
    openOptions();
    {
        const engine::Rect reset = options()->getResetButton()->getBoundingBox();
        // The tap lands near the right end of the button, at 608 - 20 = 588, because the left part
        // of the text column overlaps the switches, which are tested first.
        tap(reset.getMaxX() - 20.f, reset.getMidY());
    }
    EXPECT_EQ(postedCount("RESET_CONFIRM"), 1);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getMessageNode()->getString(),
              "Reset your progress? Basic mode will start over from the first level.");
    seconds(1.0);
    EXPECT_FALSE(options()->getDisplay()) << "the options close when the question is asked";

    tapNode(box()->getFirstButton());
    EXPECT_EQ(store()->getIntegerForKey("LEVEL_1", -1), 0);
    EXPECT_EQ(store()->getIntegerForKey("CHAPTER", -1), 1);
    seconds(0.8);
    EXPECT_EQ(box(), nullptr);
    EXPECT_NE(menu(), nullptr) << "on the main menu nothing else changes";
    EXPECT_EQ(postedCount("EXIT_PROCESS"), 0);
}

TEST_F(MessageBoxTest, ASecondYesWhileTheBoxLeavesDoesNothing) {
    openOptions();
    {
        const engine::Rect reset = options()->getResetButton()->getBoundingBox();
        tap(reset.getMaxX() - 20.f, reset.getMidY());
    }
    seconds(1.0);
    // The position is taken while the button is at rest, since later taps must hit the same spot
    // on the screen while the button moves.
    const Vec2 yes = centre(box()->getFirstButton());
    tap(yes.x, yes.y);
    EXPECT_EQ(store()->getIntegerForKey("LEVEL_1", -1), 0);
    // The 12 is a marker: a second run of the reset would write 0 over it. Clearing the audio
    // records likewise leaves just the sounds of the taps that follow.
    store()->setIntegerForKey("LEVEL_1", 12);
    audio().clear();
    tap(yes.x, yes.y);  // the button is still under the finger while it slides away
    seconds(0.1);
    tap(yes.x, yes.y);
    EXPECT_EQ(store()->getIntegerForKey("LEVEL_1", -1), 12) << "the box took its one decision";
    EXPECT_EQ(plays("res/sounds/button.mp3"), 0) << "and hears no more presses";
    seconds(0.8);
    EXPECT_EQ(postedCount("REMOVE_MESSAGEBOX"), 1);
    EXPECT_EQ(box(), nullptr);
}

TEST_F(MessageBoxTest, NoPressIsTakenOnceTheBackKeyClosedTheBox) {
    openQuitBox();
    const Vec2 yes = centre(box()->getFirstButton());
    backKey();
    // The tap comes in the same moment as the closing key, with the button still in place, so only
    // the decision already taken can keep Yes from ending the application.
    tap(yes.x, yes.y);
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    // This key must neither restart the leaving animation, which would delay the removal or post
    // it twice, nor reach the menu, which would open a new quit box.
    backKey();  // a second back key on the leaving box
    seconds(0.75);
    EXPECT_EQ(postedCount("REMOVE_MESSAGEBOX"), 1);
    EXPECT_EQ(box(), nullptr);
}

TEST_F(MessageBoxTest, BackKeyWhileTheBoxSlidesInStillClosesIt) {
    backKey();
    seconds(0.1);  // the box is still sliding in (0.3 s)
    backKey();
    // Now 0.4 s have passed since the box was opened, so the slide-in would have ended at 0.3 s.
    // Its end must not start the frame and button animations of a box that is already closing.
    seconds(0.3);
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->getFrameNode()->getOpacity(), 0) << "the end of the slide shows nothing";
    EXPECT_FALSE(box()->getFirstButton()->getReady());
    seconds(0.5);
    EXPECT_EQ(postedCount("REMOVE_MESSAGEBOX"), 1);
    EXPECT_EQ(box(), nullptr);
    EXPECT_EQ(mainScene->getOverlay()->getOpacity(), 0);
    backKey();
    EXPECT_NE(box(), nullptr) << "the menu takes the back key again";
}

TEST_F(MessageBoxTest, ASecondQuestionReplacesTheOpenBoxAtOnce) {
    openQuitBox();
    MessageBoxLayer* first = box();
    // The reference keeps the replaced box alive, so its parent can still be read below and its
    // address can't be reused by the new box, which would spoil the comparison of the two
    // pointers.
    engine::RefPtr<MessageBoxLayer> keep(first);
    mainScene->onShowResetConfirmMessage();
    ASSERT_NE(box(), nullptr);
    EXPECT_NE(box(), first);
    EXPECT_EQ(first->getParent(), nullptr) << "the old box left the scene at once";
    seconds(1.0);
    // A reverse search limited to position 0 yields 0 only if the text starts with the phrase, so
    // this is a prefix check.
    EXPECT_EQ(box()->getMessageNode()->getString().rfind("Reset your progress?", 0), 0u);
}

TEST_F(MessageBoxTest, ABoxSwallowsTouchesOnlyWhileOnDisplay) {
    MessageBoxLayer* layer = MessageBoxLayer::create();
    layer->setContentSize({640.f, 960.f});
    int runs = 0;
    // The layer is set up directly, without the scene's slide-in, so display and touches can be
    // tested apart from the animation. The lambda belongs to the first button; the second gets no
    // action.
    layer->onInitialize(
        LayerBase::LAYER_MESSAGEBOX, MessageBoxLayer::MESSAGEBOX_OKCANCEL, "?", [&runs] { ++runs; },
        nullptr);
    scene_->addChild(layer);
    EXPECT_FALSE(layer->touchBegan(Vec2(10.f, 900.f)));
    layer->setDisplay(true);
    EXPECT_TRUE(layer->touchBegan(Vec2(10.f, 900.f)));

    // The buttons take presses without being ready, and an empty action does nothing.
    const Vec2 cancel = centre(layer->getSecondButton());
    EXPECT_TRUE(layer->touchBegan(cancel));
    EXPECT_EQ(layer->getPressedButton(), 2);
    layer->touchEnd(cancel);
    EXPECT_EQ(layer->getPressedButton(), 0);
    // A button without an action leaves the decision open. If Cancel had counted as the decision,
    // the OK press below would be ignored and runs would stay 0.
    EXPECT_FALSE(layer->isDecided());
    const Vec2 ok = centre(layer->getFirstButton());
    EXPECT_TRUE(layer->touchBegan(ok));
    layer->touchEnd(ok);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(layer->getFirstButton()->getButtonType(), TextButtonNode::TEXT_OK);
    EXPECT_EQ(layer->getSecondButton()->getButtonType(), TextButtonNode::TEXT_CANCEL);
}

// The types are passed as plain numbers so that values on both sides of the range with buttons, 0
// and 5, can be tried: they give a box without buttons and not a failure. The layers are not added
// to a scene, so onInitialize alone has to create and place the buttons.
TEST_F(MessageBoxTest, BoxTypesChooseTheirButtons) {
    struct Case {
        int type;
        int first;   // -1: none
        int second;  // -1: none
    };
    const Case table[] = {
        {0, -1, -1},
        {1, TextButtonNode::TEXT_CLOSE, -1},
        {2, TextButtonNode::TEXT_OK, -1},
        {3, TextButtonNode::TEXT_YES, TextButtonNode::TEXT_NO},
        {4, TextButtonNode::TEXT_OK, TextButtonNode::TEXT_CANCEL},
        {5, -1, -1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.type);
        MessageBoxLayer* layer = MessageBoxLayer::create();
        layer->setContentSize({640.f, 960.f});
        layer->onInitialize(LayerBase::LAYER_MESSAGEBOX,
                            static_cast<MessageBoxLayer::MESSAGEBOXTYPE>(c.type), "", {}, {});
        TextButtonNode* first = layer->getFirstButton();
        TextButtonNode* second = layer->getSecondButton();
        // A missing button is a null pointer, mapped to the -1 of the table.
        EXPECT_EQ(first ? first->getButtonType() : -1, c.first);
        EXPECT_EQ(second ? second->getButtonType() : -1, c.second);
        if (first && !second) {
            // A single button takes the lower button's place.
            const engine::Rect f = layer->getFrameNode()->getBoundingBox();
            EXPECT_NEAR(first->getPositionY(), f.origin.y + 0.2f * f.size.height, 1e-3f);
        }
    }
}

}  // namespace
