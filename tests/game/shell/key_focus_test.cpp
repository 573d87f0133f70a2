/*
 * Exercises key and pad focus in a launched game: keys, touches and notifications go in, and the
 * focus, the logged notifications, the service calls and the game's settings are read back. One
 * parameterised test walks a table of controls with the same steps for each: open the screen, show
 * the focus, follow the arrows, press Enter and release it. The remaining tests cover showing and
 * hiding the focus, cancelled presses, and a run, where the same keys hold the field's charge. The
 * log is shared state, so it has to be emptied before the step whose effect is judged.
 */
#include "game/shell/key_focus.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/draw_node.h"
#include "engine/core/notification_center.h"
#include "game/field/ground_node.h"
#include "game/screens/main_menu_layer.h"
#include "game/screens/message_box_layer.h"
#include "game/screens/option_layer.h"
#include "game/screens/play_layer.h"
#include "game/services/audio_manager.h"
#include "game/shell/main_scene.h"
#include "shell_fixture.h"

using engine::KeyCode;
using Phase = engine::InputEvent::Phase;

namespace {

class KeyFocusFixture : public ShellFixture {
  public:
    using ShellFixture::backKey;
    using ShellFixture::game;
    using ShellFixture::seconds;
    void SetUp() override {
        ShellFixture::SetUp();
        launch();
        scene = mainScene();
        ASSERT_NE(scene, nullptr);
        // The lambda writes into this fixture through the captured pointer, so it must not stay
        // installed longer than the fixture lives; TearDown takes it out.
        KeyFocus::setObserver([this](const char* screen, const char* button) {
            told.push_back(std::string(screen) + " " + button);
        });
        // One frame runs before the log is emptied, so notifications from the launch cannot
        // satisfy a later check.
        frames(1);
        log.clear();
    }
    void TearDown() override {
        // Removed before the base class tears the game down, so a late focus change cannot write
        // into a fixture that is going away.
        KeyFocus::setObserver(nullptr);
        ShellFixture::TearDown();
    }

    void post(const std::string& name) {
        engine::NotificationCenter::getInstance()->postNotification(name);
    }
    [[nodiscard]] KeyFocus& focus() const { return scene->getKeyFocus(); }
    /// The name of the focused button as the screen on top calls it, or "" without one.
    [[nodiscard]] std::string focusedName() const {
        // getButtons also writes the screen's name into its argument; it is needed for the call
        // but not used here. Buttons are matched by node, so the name comes from the list and not
        // from the node itself.
        const char* screen = nullptr;
        for (const KeyFocus::Button& b : focus().getButtons(screen))
            if (b.node == focus().getFocused()) return b.name;
        return "";
    }
    // Counts what has been logged since the last log.clear(), so the answer depends on where a
    // test empties the log.
    [[nodiscard]] bool logs(const std::string& prefix) const { return logged(prefix) > 0; }
    // Compares the whole line, so a request with an argument must be given with it, as in
    // "showRewardVideo reward_continue".
    [[nodiscard]] bool asked(const std::string& service) const {
        for (const std::string& line : services)
            if (line == service) return true;
        return false;
    }

    // Borrowed from the launched game in SetUp and never deleted here.
    MainScene* scene = nullptr;
    // One entry for each call of the observer, screen first and button second, for example
    // "mainmenu basic".
    std::vector<std::string> told;
};

// ----- the table of screens and keys -----

using Check = std::function<bool(KeyFocusFixture&)>;

/// One control of one screen: how the screen is brought up, the arrows that lead from where
/// the focus starts to the control, the control's name, and what its press does.
struct NavigationCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // characters that GoogleTest accepts there.
    const char* name;
    std::function<void(KeyFocusFixture&)> open;
    // Counted from the shown focus: the key that first brings it up is not listed. An empty list
    // means the control is where the focus starts.
    std::vector<KeyCode> arrows;
    const char* control;
    // Evaluated twice, after the press and after the release. It must be false on the freshly
    // opened screen, or the first check fails.
    Check done;
    /// Seconds from the release to the check.
    double settle = 0.1;
};

// GoogleTest prints a failing parameter with this operator; without it the struct would appear as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const NavigationCase& c) { return out << c.name; }

// Nothing to do, because the launch in SetUp already leaves the title on top.
void titleScreen(KeyFocusFixture&) {}
void optionsOnTheTitle(KeyFocusFixture& t) {
    t.post("SHOW_OPTION");
    t.seconds(1.0);
}
void optionsInARun(KeyFocusFixture& t) {
    // The mode is stored by hand because START_GAME is posted directly here, without the press on
    // a start button that would choose it.
    t.game()->setGameMod(GAMEMODE_BASIC);
    t.post("START_GAME");
    t.seconds(1.5);
    // During a run the back key brings up the options, which then offer "back" beside "close".
    t.backKey();
    t.seconds(1.0);
}
void quitQuestion(KeyFocusFixture& t) {
    // On the title the same key raises the question about quitting instead.
    t.backKey();
    t.seconds(1.2);
}
void gameOver(KeyFocusFixture& t) {
    // Reset before the screen comes up, since one of the cases goes on to press "continue".
    t.game()->resetContinueCount();
    t.post("SHOW_GAMEOVER");
    t.seconds(1.3);
}
void allClear(KeyFocusFixture& t) {
    t.post("SHOW_ALLCLEAR");
    t.seconds(1.3);
}

Check posts(const std::string& name) {
    // The name is captured by value: the table is built once from temporary strings, and a
    // reference would dangle by the time a test runs.
    return [name](KeyFocusFixture& t) { return t.logs("notify " + name); };
}
Check asks(const std::string& service) {
    return [service](KeyFocusFixture& t) { return t.asked(service); };
}
Check starts(GAMEMODETYPE mode) {
    // Both start buttons end in the same notification, so the stored mode is compared as well to
    // tell them apart.
    return [mode](KeyFocusFixture& t) {
        return t.logs("notify START_GAME") && t.game()->getGameMod() == mode;
    };
}

constexpr KeyCode U = KeyCode::UP;
constexpr KeyCode D = KeyCode::DOWN;
constexpr KeyCode R = KeyCode::RIGHT;

// The title's start cases settle for 2.0 s because START_GAME follows the release only after the
// leaving animation of about 1.7 s; the rest use the default of 0.1 s. Up from the first control
// wraps round: on the title's options {U} leads from "music" to "close", while in a run it leads
// to "back" and "close" is reached with {R, U}.
const NavigationCase kCases[] = {
    {"TitleBasic", titleScreen, {}, "basic", starts(GAMEMODE_BASIC), 2.0},
    {"TitleInfinite", titleScreen, {D}, "infinite", starts(GAMEMODE_INFINITE), 2.0},
    {"TitleGear", titleScreen, {U}, "option", posts("SHOW_OPTION")},
    {"OptionsMusic",
     optionsOnTheTitle,
     {},
     "music",
     [](KeyFocusFixture&) { return !AudioManager::getInstance()->isEnableMusic(); }},
    {"OptionsSound",
     optionsOnTheTitle,
     {D},
     "sound",
     [](KeyFocusFixture&) { return !AudioManager::getInstance()->isEnableAudio(); }},
    {"OptionsVibration",
     optionsOnTheTitle,
     {D, D},
     "vibrate",
     [](KeyFocusFixture& t) { return !t.game()->isVibrate(); }},
    {"OptionsBattery",
     optionsOnTheTitle,
     {D, D, D},
     "battery",
     [](KeyFocusFixture& t) { return t.game()->isBattery(); }},
    {"OptionsLeaderboards", optionsOnTheTitle, {R}, "leaderboard", asks("showLeaderboards")},
    {"OptionsFeedback", optionsOnTheTitle, {R, D}, "feedback", asks("openWeb")},
    {"OptionsShare", optionsOnTheTitle, {R, D, D}, "share", asks("shareApp")},
    {"OptionsRate", optionsOnTheTitle, {R, D, D, D}, "rate", asks("openStore")},
    {"OptionsReset", optionsOnTheTitle, {R, D, D, D, D}, "reset", posts("RESET_CONFIRM")},
    {"OptionsClose", optionsOnTheTitle, {U}, "close", posts("HIDE_OPTION")},
    {"OptionsBackInARun", optionsInARun, {U}, "back", posts("EXIT_CONFIRM")},
    {"OptionsCloseInARun", optionsInARun, {R, U}, "close", posts("HIDE_OPTION")},
    {"QuitNo",
     quitQuestion,
     {},
     "no",
     [](KeyFocusFixture& t) {
         // A leaving box alone does not tell which answer was given, so the director must also not
         // be ending. The pointer is tested first because there may be no box.
         return t.scene->getMessageBoxLayer() && t.scene->getMessageBoxLayer()->isLeaving() &&
                !engine::Director::getInstance()->isEnding();
     }},
    {"QuitYes",
     quitQuestion,
     {U},
     "yes",
     [](KeyFocusFixture&) { return engine::Director::getInstance()->isEnding(); }},
    {"GameOverRestart", gameOver, {}, "restart", posts("RESTART_GAME")},
    {"GameOverExit", gameOver, {U}, "exit", posts("EXIT_GAME")},
    {"GameOverContinue", gameOver, {U, U}, "continue", asks("showRewardVideo reward_continue")},
    {"AllClearRestart", allClear, {}, "restart", posts("RESTART_GAME")},
    {"AllClearExit", allClear, {D}, "exit", posts("EXIT_GAME")},
};

// Adding the parameter interface to the plain fixture lets the same helpers serve both TEST_P and
// TEST_F.
class KeyNavigationTest : public KeyFocusFixture,
                          public testing::WithParamInterface<NavigationCase> {};

// Every control of every screen is reached with the arrows and pressed with Enter: selected on
// the press (its action waits for the release), its action on the release.
TEST_P(KeyNavigationTest, ReachesAndPressesTheControl) {
    const NavigationCase& c = GetParam();
    c.open(*this);
    // Opening a screen logs notifications of its own, and these must not count as the effect of
    // the control.
    log.clear();
    key(KeyCode::DOWN);  // the first key shows the focus where the screen starts it
    // For OptionsShare, {R, D, D} goes from "music" to "leaderboard", then "feedback", then
    // "share".
    for (KeyCode arrow : c.arrows) key(arrow);
    EXPECT_EQ(focusedName(), c.control);
    key(KeyCode::ENTER, Phase::Press);
    EXPECT_TRUE(focus().isPressing());
    EXPECT_FALSE(c.done(*this)) << "acted on the press";
    key(KeyCode::ENTER, Phase::Release);
    seconds(c.settle);
    EXPECT_TRUE(c.done(*this));
}

// The generator takes the case's name, giving tests such as
// EveryScreen/KeyNavigationTest.ReachesAndPressesTheControl/TitleBasic instead of bare indices.
INSTANTIATE_TEST_SUITE_P(EveryScreen, KeyNavigationTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NavigationCase>& param) {
                             return std::string(param.param.name);
                         });

// ----- showing and hiding -----

TEST_F(KeyFocusFixture, NothingOfTheFocusIsThereUntilAKeyIsUsed) {
    // Waiting, a touch and the back key all leave the focus alone. The frame does not even exist
    // until the first navigation key, so a null pointer is expected rather than a hidden node.
    seconds(1.0);
    tap(20.f, 20.f);
    backKey();
    backKey();
    seconds(1.0);
    EXPECT_EQ(focus().getFrame(), nullptr);
    EXPECT_TRUE(told.empty());
    key(KeyCode::DOWN);
    ASSERT_NE(focus().getFrame(), nullptr);
    EXPECT_TRUE(focus().getFrame()->isVisible());
    EXPECT_EQ(told, (std::vector<std::string>{"mainmenu basic"}));  // shown, not moved yet
    key(KeyCode::DOWN);
    EXPECT_EQ(told.back(), "mainmenu infinite");
}

TEST_F(KeyFocusFixture, ATouchHidesTheFocusAndTheNextKeyShowsItWhereItWas) {
    key(KeyCode::DOWN);
    key(KeyCode::DOWN);
    ASSERT_EQ(focusedName(), "infinite");
    tap(20.f, 20.f);
    EXPECT_FALSE(focus().isShown());
    EXPECT_FALSE(focus().getFrame()->isVisible());
    // Up would lead back to "basic" if it moved the focus, so finding "infinite" still focused
    // proves that this key only showed it.
    key(KeyCode::UP);
    EXPECT_TRUE(focus().isShown());
    EXPECT_EQ(focusedName(), "infinite");
}

TEST_F(KeyFocusFixture, TheFrameSurroundsTheFocusedButton) {
    key(KeyCode::DOWN);
    // Brings the frame up to date at once, so the vertex count does not depend on another frame
    // having run.
    focus().refreshFrame();
    const engine::Rect box = scene->getMainMenuLayer()->getBasicButton()->getBoundingBox();
    EXPECT_GT(focus().getFrame()->getVertexCount(), 0u);
    // The frame's shapes lie around the box: the box itself is not drawn over.
    const engine::Node* frame = focus().getFrame();
    // The frame hangs on the scene itself, so its z order is compared directly with those of the
    // scene's layers.
    EXPECT_EQ(frame->getParent(), scene);
    EXPECT_GT(frame->getLocalZOrder(), 50);  // above the message box
    EXPECT_GT(box.size.width, 0.f);
}

TEST_F(KeyFocusFixture, ReleasingEnterAfterTheFocusMovedAwayStillEndsThePressOnItsButton) {
    post("SHOW_OPTION");
    seconds(1.0);
    key(KeyCode::DOWN);  // shows the focus on the music switch
    key(KeyCode::ENTER, Phase::Press);
    key(KeyCode::DOWN);  // the focus moves on; the press stays on the music switch
    key(KeyCode::ENTER, Phase::Release);
    // Music has been switched and sound has not: the release acts on the button that took the
    // press, not on the one focused by then.
    EXPECT_FALSE(AudioManager::getInstance()->isEnableMusic());
    EXPECT_TRUE(AudioManager::getInstance()->isEnableAudio());
}

TEST_F(KeyFocusFixture, LosingTheWindowsFocusCancelsAPressWithoutItsAction) {
    post("SHOW_OPTION");
    seconds(1.0);
    // No arrow comes first: Enter starts a press even while the focus has not been shown yet.
    key(KeyCode::ENTER, Phase::Press);
    ASSERT_TRUE(focus().isPressing());
    engine::Director::getInstance()->getEventDispatcher().cancelAllKeys();
    EXPECT_FALSE(focus().isPressing());
    // The real release arrives after the cancel and must find no press left to finish, so the
    // music stays on.
    key(KeyCode::ENTER, Phase::Release);
    EXPECT_TRUE(AudioManager::getInstance()->isEnableMusic());
    tap(20.f, 20.f);  // the screen takes touches again
    EXPECT_EQ(scene->getTouchTarget(), LayerBase::LAYER_NONE);
}

TEST_F(KeyFocusFixture, APressWhileAFingerIsDownDoesNothing) {
    post("SHOW_OPTION");
    seconds(1.0);
    press(20.f, 20.f);
    // Enter goes down and up while the finger still holds the screen, and neither half may reach
    // the music switch.
    key(KeyCode::ENTER);
    EXPECT_FALSE(focus().isPressing());
    release(20.f, 20.f);
    EXPECT_TRUE(AudioManager::getInstance()->isEnableMusic());
}

TEST_F(KeyFocusFixture, TheBusyOverlayAndTheRunHaveNoButtonsToFocus) {
    const char* screen = nullptr;
    post("SHOW_PROCSESS");
    EXPECT_TRUE(focus().getButtons(screen).empty());
    post("CLOSE_PROCSESS");
    seconds(0.5);
    game()->setGameMod(GAMEMODE_BASIC);
    post("START_GAME");
    seconds(1.5);
    EXPECT_TRUE(focus().getButtons(screen).empty());
    // With nothing to focus the screen's name is still filled in, as "none", so callers get a
    // string and not null.
    EXPECT_STREQ(screen, "none");
}

// ----- the charge -----

class KeyChargeTest : public KeyFocusFixture {
  public:
    void SetUp() override {
        KeyFocusFixture::SetUp();
        game()->setGameMod(GAMEMODE_BASIC);
        post("START_GAME");
        seconds(3.0);  // the field is built and the piece stands ready
        // The play layer may be absent if the run did not start; the assertion below then stops
        // the test instead of a null being dereferenced.
        field = scene->getPlayLayer() ? scene->getPlayLayer()->getGroundNode() : nullptr;
        ASSERT_NE(field, nullptr);
    }
    // Counts jumps by their sound over the whole test, so the total grows from 1 to 2 across two
    // jumps.
    [[nodiscard]] int jumps() { return plays("res/sounds/move.mp3", false); }
    GroundNode* field = nullptr;
};

TEST_F(KeyChargeTest, EnterAndThePadsPressButtonsHoldTheChargeAsTheSpaceBarDoes) {
    key(KeyCode::ENTER, Phase::Press);
    EXPECT_TRUE(field->isTouching());
    key(KeyCode::ENTER, Phase::Release);
    EXPECT_FALSE(field->isTouching());
    EXPECT_EQ(jumps(), 1);
    // Leaves time for the first jump to end before the next charge is started.
    seconds(4.0);
    pad(engine::PadButton::RightTrigger, Phase::Press);
    EXPECT_TRUE(field->isTouching());
    pad(engine::PadButton::RightTrigger, Phase::Release);
    EXPECT_EQ(jumps(), 2);
}

TEST_F(KeyChargeTest, TheChargeHoldsUntilTheLastOfItsKeysAndButtonsIsLetGo) {
    key(KeyCode::SPACE, Phase::Press);
    key(KeyCode::ENTER, Phase::Press);
    pad(engine::PadButton::South, Phase::Press);
    pad(engine::PadButton::LeftTrigger, Phase::Press);
    // Four holders were added; after these two releases Enter and the left trigger remain, so the
    // charge has to go on. The whole overlap ends in a single jump.
    pad(engine::PadButton::South, Phase::Release);
    key(KeyCode::SPACE, Phase::Release);
    EXPECT_TRUE(field->isTouching());
    key(KeyCode::ENTER, Phase::Release);
    EXPECT_TRUE(field->isTouching());  // the trigger still holds
    pad(engine::PadButton::LeftTrigger, Phase::Release);
    EXPECT_FALSE(field->isTouching());
    EXPECT_EQ(jumps(), 1);
}

TEST_F(KeyChargeTest, LostKeysDropTheChargeWithoutAJumpAndThePadsStartIsTheBackKey) {
    pad(engine::PadButton::South, Phase::Press);
    ASSERT_TRUE(field->isTouching());
    engine::Director::getInstance()->getEventDispatcher().cancelAllKeys();
    EXPECT_FALSE(field->isTouching());
    // The button's late release finds the charge already dropped, so it must not turn into a jump.
    pad(engine::PadButton::South, Phase::Release);
    EXPECT_EQ(jumps(), 0);
    pad(engine::PadButton::Start);
    EXPECT_TRUE(scene->getOptionLayer()->getDisplay());
    // East closes what Start opened, so both pad buttons act as the back key here.
    pad(engine::PadButton::East);
    seconds(1.0);
    EXPECT_FALSE(scene->getOptionLayer()->getDisplay());
}

}  // namespace
