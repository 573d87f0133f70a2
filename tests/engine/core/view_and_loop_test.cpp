/*
 * Checks how a view maps frame pixels to design points, how script text becomes input events, and
 * how a headless run keeps time. The view tests set a frame size and a design size, then read back
 * the scale, the visible area and converted points. Script text goes through parseInputScript,
 * which yields either time-sorted events or an error naming a line. The play tests feed those
 * events to an InputScriptPlayer, and a listener on the fixture's scene hears the result through
 * the director's dispatcher. The last test gives parsed events to a headless platform, which
 * drives a small application up to a time limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/input_script.h"
#include "engine/core/view.h"
#include "engine_fixture.h"

using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;
using engine::View;

namespace {

// Expected results for a 640 x 960 design. The scale is the larger of frame width / 640 and frame
// height / 960, visible is the frame divided by that scale, and origin is half of what is cropped
// on each axis.
struct NoBorderCase {
    Size frame;
    float scale;
    Size visible;
    Vec2 origin;
};

class NoBorder : public ::testing::TestWithParam<NoBorderCase> {};

TEST_P(NoBorder, FillsTheFrameAndCropsTheOverflow) {
    const NoBorderCase c = GetParam();
    View v;
    v.setFrameSize(c.frame.width, c.frame.height);
    v.setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    EXPECT_FLOAT_EQ(v.getScaleX(), c.scale);
    // The table holds sizes rounded to three decimals, hence a tolerance instead of float
    // equality.
    EXPECT_NEAR(v.getVisibleSize().width, c.visible.width, 1e-3);
    EXPECT_NEAR(v.getVisibleSize().height, c.visible.height, 1e-3);
    EXPECT_NEAR(v.getVisibleOrigin().x, c.origin.x, 1e-3);
    EXPECT_NEAR(v.getVisibleOrigin().y, c.origin.y, 1e-3);
    // The frame's centre is the design's centre.
    const Vec2 mid = v.frameToDesign(Vec2(c.frame.width / 2, c.frame.height / 2));
    EXPECT_NEAR(mid.x, 320, 1e-3);
    EXPECT_NEAR(mid.y, 480, 1e-3);
}

// The second frame is wider in shape than the design: 1536 / 640 = 2.4 beats 2048 / 960 = 2.133,
// so height is cropped to 2048 / 2.4 = 853.333 and the origin is (960 - 853.333) / 2 = 53.333. The
// third is taller: 2340 / 960 = 2.4375 wins, width is cropped to 1080 / 2.4375 = 443.077 and the
// origin moves to x = 98.462. The first and last have the design's own shape, so nothing is
// cropped.
INSTANTIATE_TEST_SUITE_P(
    Frames, NoBorder,
    ::testing::Values(NoBorderCase{{640, 960}, 1.f, {640, 960}, {0, 0}},
                      NoBorderCase{{1536, 2048}, 2.4f, {640, 853.333f}, {0, 53.333f}},
                      NoBorderCase{{1080, 2340}, 2.4375f, {443.077f, 960}, {98.462f, 0}},
                      NoBorderCase{{320, 480}, 0.5f, {640, 960}, {0, 0}}));

TEST(FrameToDesign, TopLeftPixelIsTheDesignTop) {
    View v;
    v.setFrameSize(640, 960);
    v.setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    // Frame y grows downwards and design y upwards, so the conversion flips y: frame row 0 is
    // design height 960, and row 960 is height 0.
    EXPECT_EQ(v.frameToDesign(Vec2(0, 0)), Vec2(0, 960));
    EXPECT_EQ(v.frameToDesign(Vec2(640, 960)), Vec2(640, 0));
}

// Neither size has a default: whichever is missing follows the other, one point a pixel.
TEST(ViewSizes, AMissingSizeFollowsTheOther) {
    View none;
    EXPECT_EQ(none.getFrameSize(), Size());
    EXPECT_EQ(none.getDesignResolutionSize(), Size());
    EXPECT_EQ(none.getVisibleSize(), Size());

    View window;  // a window the game never gave a design
    window.setFrameSize(300, 500);
    EXPECT_EQ(window.getDesignResolutionSize(), Size(300, 500));
    EXPECT_EQ(window.getVisibleSize(), Size(300, 500));
    EXPECT_EQ(window.frameToDesign(Vec2(10, 0)), Vec2(10, 500));
    window.setFrameSize(400, 600);  // resized: the design still follows
    EXPECT_EQ(window.getDesignResolutionSize(), Size(400, 600));
    // An explicit design ends the following: from here a new frame size changes the scale and
    // leaves the design alone. 800 / 200 and 1200 / 300 both give 4.
    window.setDesignResolutionSize(200, 300, ResolutionPolicy::NoBorder);
    window.setFrameSize(800, 1200);  // now the design stays
    EXPECT_EQ(window.getDesignResolutionSize(), Size(200, 300));
    EXPECT_FLOAT_EQ(window.getScaleX(), 4.f);

    View pretend;  // a headless screen the backend gave no size
    pretend.setDesignResolutionSize(640, 960, ResolutionPolicy::NoBorder);
    EXPECT_EQ(pretend.getFrameSize(), Size(640, 960));
    EXPECT_FLOAT_EQ(pretend.getScaleX(), 1.f);
    // A zero in one dimension rejects the whole call, so the 640 x 960 set before must survive.
    pretend.setDesignResolutionSize(0, 960, ResolutionPolicy::NoBorder);  // ignored
    EXPECT_EQ(pretend.getDesignResolutionSize(), Size(640, 960));
}

// One script and the start of the error it should give. Only the line number is pinned down, so
// the wording of the messages may change freely.
struct ScriptCase {
    const char* text;
    const char* error;  // "" when valid
};

class InputScriptParse : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(InputScriptParse, ReportsTheLineOfTheFirstFault) {
    std::string error;
    auto events = engine::parseInputScript(GetParam().text, error);
    if (*GetParam().error == '\0') {
        EXPECT_TRUE(events.has_value()) << error;
    } else {
        EXPECT_FALSE(events.has_value());
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // "starts with" test.
        EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
    }
}

// Valid scripts may hold comments, blank lines and trailing comments. Faults include a missing or
// extra word, a negative time, a time that is no number, a "nan" coordinate and an unknown key,
// button or command. The script with "abc" on its second line shows that good lines before the
// fault are counted.
INSTANTIATE_TEST_SUITE_P(
    Scripts, InputScriptParse,
    ::testing::Values(
        ScriptCase{"# nothing\n\n0.5 down 10 20 # press\n1 up 10 20\n", ""},
        ScriptCase{"1 key back\n2 background\n3 foreground\n", ""},
        ScriptCase{"0 down 1\n", "line 1:"}, ScriptCase{"0 up 1 2\nabc move 1 2\n", "line 2:"},
        ScriptCase{"-1 up 1 2\n", "line 1:"}, ScriptCase{"1 key home\n", "line 1:"},
        ScriptCase{"1 jump\n", "line 1:"}, ScriptCase{"1 down 1 2 3\n", "line 1:"},
        ScriptCase{"1 down nan 2\n", "line 1:"}, ScriptCase{"1 background now\n", "line 1:"},
        ScriptCase{"1 key up\n2 key down down\n3 key left up\n4 key right\n"
                   "5 key enter down\n6 key space up\n7 key back down\n",
                   ""},
        ScriptCase{"1 pad south\n2 pad east down\n3 pad start up\n"
                   "4 pad ltrigger down\n5 pad rtrigger up\n",
                   ""},
        ScriptCase{"1 key enter sideways\n", "line 1:"}, ScriptCase{"1 key\n", "line 1:"},
        ScriptCase{"1 key enter down up\n", "line 1:"}, ScriptCase{"1 pad north\n", "line 1:"},
        ScriptCase{"1 pad\n", "line 1:"}, ScriptCase{"1 pad south held\n", "line 1:"}));

/// Every key event a keyboard listener of the running scene hears, as "+KEY" (pressed) and
/// "-KEY" (released), while a script plays.
class InputScriptPlay : public EngineFixture {
  protected:
    // Parses the script, plays it to a listener bound to the fixture's scene and returns what was
    // heard, in order. A script that fails to parse marks the test as failed but goes on with an
    // empty event list, so the result is then empty.
    std::vector<std::string> playedKeys(const std::string& script) {
        std::string error;
        auto events = engine::parseInputScript(script, error);
        EXPECT_TRUE(events) << error;
        std::vector<std::string> heard;
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [&heard](engine::KeyCode k) {
            heard.push_back("+" + std::to_string(static_cast<int>(k)));
        };
        keys->onKeyReleased = [&heard](engine::KeyCode k) {
            heard.push_back("-" + std::to_string(static_cast<int>(k)));
        };
        engine::EventDispatcher& dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher.addEventListenerWithSceneGraphPriority(keys, scene_);
        engine::InputScriptPlayer player(events.value_or(std::vector<engine::InputEvent>{}));
        // The limit lies beyond every time used in these scripts (at most 10), so one call plays
        // each script to its end without waiting for real time.
        player.playUntil(100.0, nullptr);
        // The lambdas hold a reference to the local vector, so the listener must leave the
        // dispatcher before this function returns.
        dispatcher.removeEventListener(keys);
        return heard;
    }
};

// The first word after "key" is the key's name and an optional second word picks one half of the
// stroke. So "key up" presses and releases the up arrow, giving +8 and -8, while "key space up"
// only releases space, giving -7.
TEST_F(InputScriptPlay, KeysArePressedAndReleasedOrOnlyOneOfTheTwo) {
    using V = std::vector<std::string>;
    // up 8, down 9, left 10, right 11, enter 12, space 7, back 6
    EXPECT_EQ(
        playedKeys("1 key up\n2 key enter down\n3 key enter up\n4 key back\n5 key space up\n"),
        (V{"+8", "-8", "+12", "-12", "+6", "-6", "-7"}));
}

TEST_F(InputScriptPlay, PadButtonsArriveAsTheirKeysThePressButtonsAsOneEnter) {
    using V = std::vector<std::string>;
    // South and both triggers share Enter, pressed with the first one down and released with the
    // last one up. South gives +12; the left trigger then holds Enter, so south's release and the
    // right trigger's whole stroke add nothing until the left trigger's release gives -12. Start
    // is a full stroke of key 6. East gives +6 and -6 once, because the repeated down and the
    // repeated up change no state.
    EXPECT_EQ(playedKeys("1 pad south down\n2 pad ltrigger down\n3 pad south up\n"
                         "4 pad rtrigger\n5 pad ltrigger up\n6 pad start\n7 pad east down\n"
                         "8 pad east down\n9 pad east up\n10 pad east up\n"),
              (V{"+12", "-12", "+6", "-6", "+6", "-6"}));
}

// The text puts the latest event first. Down and move share time 1, so their order in the text has
// to decide, which calls for a stable sort: a swap would put the move before its touch began.
TEST(InputScriptParse, SortsByTimeKeepingEqualTimesInOrder) {
    std::string error;
    auto events = engine::parseInputScript("2 up 0 0\n1 down 0 0\n1 move 5 5\n", error);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[0].kind, engine::InputEvent::Kind::Down);
    EXPECT_EQ((*events)[1].kind, engine::InputEvent::Kind::Move);
    EXPECT_EQ((*events)[2].kind, engine::InputEvent::Kind::Up);
}

/// Goes to the background like the game does: the frame loop stops.
class PausingApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override {
        engine::Director::getInstance()->createView("t");
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
    }
};

// The run has 0.5 s in front, 1 s in the background and 0.5 s in front again. At 1/60 s a frame
// that makes 30 + 0 + 30 = 60 frames, while the clock still covers all 2 s; it must, or the
// foreground event at 1.5 s would never come due.
TEST(HeadlessRun, ClockKeepsRunningInTheBackgroundWithoutFrames) {
    std::string error;
    engine::HeadlessRunOptions opts;
    // Dereferencing without a check relies on this literal script being valid.
    opts.input = *engine::parseInputScript("0.5 background\n1.5 foreground\n", error);
    opts.maxSeconds = 2.0;
    PausingApp app;
    engine::HeadlessPlatform platform(opts);
    EXPECT_EQ(platform.run(app), 0);
    EXPECT_NEAR(platform.getClock(), 2.0, 1.0 / 60);
    EXPECT_NEAR(static_cast<double>(platform.getFramesRun()), 60.0, 1.0);  // 0.5 s + 0.5 s
}

}  // namespace
