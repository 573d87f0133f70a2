// SDL events into the engine: one touch from the mouse or a finger, keys, background and
// foreground, and window coordinates to design points on ordinary and high-DPI screens.
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/node.h"
#include "engine/sdl_gl/sdl_input.h"
#include "tests/support/gl_test.h"

namespace {

using engine::KeyCode;
using engine::Vec2;

// One touch callback as it happened. The position is stored by value, so later moves of the same
// touch do not change it.
struct Heard {
    std::string what;
    int id;
    Vec2 at;
};

// Counts the calls instead of setting flags, so that a hook called twice for one change is
// noticed.
class RecordingApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    int backgrounds = 0;
    int foregrounds = 0;
};

// Listeners on a node in the scene write down whatever comes out of the dispatcher. Each test
// makes its own SdlInput and hands it events built by the static helpers, so no real mouse, finger
// or key is involved.
class InputTest : public gltest::GlFixture {
  protected:
    void SetUp() override {
        gltest::GlFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the scene is used.
        if (IsSkipped() || HasFatalFailure()) return;
        engine::Node* n = engine::Node::create();
        scene_->addChild(n);
        auto* touch = engine::EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](engine::Touch* t) {
            heard_.push_back({"began", t->getId(), t->getLocation()});
            // Returning true takes the touch; the tests count on the moved, ended and cancelled
            // callbacks that follow.
            return true;
        };
        touch->onTouchMoved = [this](engine::Touch* t) {
            heard_.push_back({"moved", t->getId(), t->getLocation()});
        };
        touch->onTouchEnded = [this](engine::Touch* t) {
            heard_.push_back({"ended", t->getId(), t->getLocation()});
        };
        touch->onTouchCancelled = [this](engine::Touch* t) {
            heard_.push_back({"cancelled", t->getId(), t->getLocation()});
        };
        auto* keys = engine::EventListenerKeyboard::create();
        // Kept as int so that the expected lists can mix named keys with codes computed from an
        // SDL keycode.
        keys->onKeyPressed = [this](KeyCode k) { pressed_.push_back(static_cast<int>(k)); };
        keys->onKeyReleased = [this](KeyCode k) { released_.push_back(static_cast<int>(k)); };
        keys->onKeysCancelled = [this] { ++keysCancelled_; };
        engine::EventDispatcher& d = engine::Director::getInstance()->getEventDispatcher();
        d.addEventListenerWithSceneGraphPriority(touch, n);
        d.addEventListenerWithSceneGraphPriority(keys, n);
    }

    // x and y are window coordinates with y counted down from the top. The which argument stands
    // for the source mouse; SDL_TOUCH_MOUSEID there marks an event SDL made from a touch.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                 Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        // Every motion built here claims that the left button is down. A motion refused after the
        // release is therefore refused because of the input's own record of the touch, not because
        // of this field.
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels. A device
    // of SDL_MOUSE_TOUCHID marks a touch made from the mouse.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y,
                            SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }

    std::vector<Heard> heard_;
    std::vector<int> pressed_;
    std::vector<int> released_;
    int keysCancelled_ = 0;
};

void expectHeard(const std::vector<Heard>& heard, const std::vector<Heard>& expected) {
    // The sizes must agree before the loop indexes both lists. A mismatch leaves this helper only,
    // and the calling test goes on.
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].what, expected[i].what) << i;
        EXPECT_EQ(heard[i].id, expected[i].id) << i;
        // Positions pass through float scaling, so they are compared with a small tolerance, not
        // for equality.
        EXPECT_NEAR(heard[i].at.x, expected[i].at.x, 0.01f) << i;
        EXPECT_NEAR(heard[i].at.y, expected[i].at.y, 0.01f) << i;
    }
}

TEST_F(InputTest, LeftMouseButtonIsTheTouchInDesignPoints) {
    engine::SdlInput input;
    // The window is 200 × 300 showing the 200 × 300 design: only y turns over.
    EXPECT_TRUE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 100)));
    // Design y counts up from the bottom: the press at 100 is heard at 300 - 100 = 200, and this
    // move to 110 at 300 - 110 = 190.
    EXPECT_TRUE(input.handleEvent(mouseMotion(60, 110)));
    EXPECT_TRUE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 70, 120)));
    // Moving without the button is nothing; a second press is a new touch.
    EXPECT_FALSE(input.handleEvent(mouseMotion(80, 130)));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 290));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 10, 290));
    // The ids show that the move and release belong to the first press, and that the second press
    // got a number of its own.
    expectHeard(heard_, {{"began", 1, {50.f, 200.f}},
                         {"moved", 1, {60.f, 190.f}},
                         {"ended", 1, {70.f, 180.f}},
                         {"began", 2, {10.f, 10.f}},
                         {"ended", 2, {10.f, 10.f}}});
}

TEST_F(InputTest, OtherButtonsAndEmulatedEventsAreIgnored) {
    engine::SdlInput input;
    // Without the filter on the two emulated sources below, one finger or one click could arrive
    // twice, once in each form.
    EXPECT_FALSE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 100, SDL_BUTTON_RIGHT)));
    // Mouse events SDL makes from a touch screen...
    EXPECT_FALSE(input.handleEvent(
        mouseButton(SDL_MOUSEBUTTONDOWN, 50, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    // ... and touches it makes from the mouse.
    EXPECT_FALSE(input.handleEvent(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    EXPECT_TRUE(heard_.empty());
}

TEST_F(InputTest, FirstFingerIsTheTouchAndOthersAreIgnoredMeanwhile) {
    engine::SdlInput input;
    // On the 200 × 300 window, 0.25 and 0.5 become x 50 and y 150, which is 150 from the bottom as
    // well. The listener hears id 1, not SDL's finger id 7.
    EXPECT_TRUE(input.handleEvent(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f)));
    EXPECT_FALSE(input.handleEvent(finger(SDL_FINGERDOWN, 8, 0.75f, 0.75f)));
    EXPECT_FALSE(input.handleEvent(finger(SDL_FINGERMOTION, 8, 0.7f, 0.7f)));
    // The mouse is shut out too while a finger holds the touch.
    EXPECT_FALSE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5)));
    EXPECT_TRUE(input.handleEvent(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)));
    // Lifting the ignored finger must not end the touch of finger 7, whose own release follows at
    // 0.25 of the height: 300 - 75 = 225.
    EXPECT_FALSE(input.handleEvent(finger(SDL_FINGERUP, 8, 0.7f, 0.7f)));
    EXPECT_TRUE(input.handleEvent(finger(SDL_FINGERUP, 7, 0.5f, 0.25f)));
    expectHeard(
        heard_,
        {{"began", 1, {50.f, 150.f}}, {"moved", 1, {100.f, 150.f}}, {"ended", 1, {100.f, 225.f}}});
}

TEST_F(InputTest, KeysReachTheKeyboardListeners) {
    engine::SdlInput input;
    input.handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE, true));  // held: not a second press
    input.handleEvent(key(SDL_KEYUP, SDLK_ESCAPE));
    // Escape and the Android back key both arrive as BACK, hence the two sixes in the pressed
    // list. This one gets no key-up event, so only one six is released.
    input.handleEvent(key(SDL_KEYDOWN, SDLK_AC_BACK));
    input.handleEvent(key(SDL_KEYDOWN, SDLK_a));
    input.handleEvent(key(SDL_KEYUP, SDLK_a));
    input.handleEvent(key(SDL_KEYDOWN, SDLK_F5));
    // The arrows and both Enter keys have codes of their own.
    for (SDL_Keycode k : {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN, SDLK_KP_ENTER})
        input.handleEvent(key(SDL_KEYDOWN, k));
    // Keys without a KeyCode of their own are passed on as this base plus the SDL keycode, as A
    // and F5 show. The arrows come out as 8 to 11, and both Enter keys as 12.
    const int base = static_cast<int>(KeyCode::KEY_OTHER_BASE);
    EXPECT_EQ(pressed_,
              (std::vector<int>{6, 6, base + SDLK_a, base + SDLK_F5, 8, 9, 10, 11, 12, 12}));
    EXPECT_EQ(released_, (std::vector<int>{6, base + SDLK_a}));
    EXPECT_EQ(engine::SdlInput::mapKey(SDLK_ESCAPE), KeyCode::BACK);
}

TEST_F(InputTest, TheSpaceBarIsItsOwnKeyAndALostFocusLetsTheKeysGo) {
    engine::SdlInput input;
    input.handleEvent(key(SDL_KEYDOWN, SDLK_SPACE));
    input.handleEvent(key(SDL_KEYDOWN, SDLK_SPACE, true));  // held: not a second press
    EXPECT_EQ(pressed_, (std::vector<int>{static_cast<int>(KeyCode::SPACE)}));
    EXPECT_EQ(keysCancelled_, 0);
    // The space bar is still down and no key-up is sent. Listeners are told through the cancel
    // callback, once, so they can drop a held key without acting on a release.
    input.handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(keysCancelled_, 1);
    EXPECT_TRUE(released_.empty()) << "no release is made up";
}

TEST_F(InputTest, F11TogglesFullScreenAndIsNotPassedOn) {
    engine::SdlInput input;
    // The window must start out of full screen, otherwise the two toggles below would be expected
    // the wrong way round.
    ASSERT_FALSE(view_->isFullscreen());
    input.handleEvent(key(SDL_KEYDOWN, SDLK_F11));
    // The key-up is held back as well and must not toggle again, or the window would already be
    // out of full screen at the next check.
    input.handleEvent(key(SDL_KEYUP, SDLK_F11));
    EXPECT_TRUE(view_->isFullscreen());
    input.handleEvent(key(SDL_KEYDOWN, SDLK_F11));
    EXPECT_FALSE(view_->isFullscreen());
    EXPECT_TRUE(pressed_.empty());
    EXPECT_TRUE(released_.empty());
}

TEST_F(InputTest, MinimisingAndRestoringCallTheHooksOncePerChange) {
    // Declared before the input, which is given its address, so that the app is destroyed after
    // it.
    RecordingApp app;
    engine::SdlInput input(&app);
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 100));
    input.handleEvent(window(SDL_WINDOWEVENT_MINIMIZED));
    // Minimised and hidden can both be reported for one trip to the background. Only the first
    // changes the state, so the hook runs once; shown and restored pair up the same way below.
    input.handleEvent(window(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_TRUE(input.isInBackground());
    input.handleEvent(window(SDL_WINDOWEVENT_SHOWN));
    input.handleEvent(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_FALSE(input.isInBackground());
    input.handleEvent(window(SDL_WINDOWEVENT_RESTORED));  // no change: no second call
    EXPECT_EQ(app.foregrounds, 1);
    // A fresh trip after a return counts again, which shows that the hook is held back per change
    // and not for good.
    input.handleEvent(window(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_EQ(app.backgrounds, 2);
    // The touch held when the window went away was cancelled.
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_EQ(heard_[1].what, "cancelled");
    EXPECT_FALSE(engine::Director::getInstance()->getEventDispatcher().isTouchActive());
}

TEST_F(InputTest, ClosingTheWindowIsNoTripToTheBackground) {
    RecordingApp app;
    engine::SdlInput input(&app);
    // The same hidden event raises the background hook in the test above, so it is the closed view
    // that makes the difference here.
    view_->end();
    EXPECT_FALSE(view_->isOpen());
    input.handleEvent(window(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_EQ(app.backgrounds, 0);
}

TEST_F(InputTest, QuitEndsTheDirector) {
    engine::SdlInput input;
    SDL_Event e{};
    e.type = SDL_QUIT;
    // Quitting goes through the shared Director, which is asked afterwards; the input itself
    // reports nothing about it.
    input.handleEvent(e);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
}

// A window narrower than the design's proportions keeps its game area in the middle: a press
// on a bar is no touch, a touch that began inside goes on across it.
TEST_F(InputTest, APressOnABarIsOutsideTheGame) {
    // At scale 1 the 100-point design fills 100 of the 200 pixels, which leaves (200 - 100) / 2 =
    // 50 for the bar on each side.
    view_->setDesignResolutionSize(100.f, 300.f, engine::ResolutionPolicy::NoBorder);
    view_->setFitsDesignAspect(true);  // the area: x 50 to 150 of the 200 pixels
    engine::SdlInput input;
    // 49 and 150 are the bar pixels next to the area: x 50 is the first inside and 150 the first
    // outside. Releases are sent as well, since one without an accepted press must also be
    // refused.
    for (int x : {0, 49, 150, 199}) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, x, 100)));
        EXPECT_FALSE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, x, 100)));
        EXPECT_FALSE(input.handleEvent(finger(SDL_FINGERDOWN, 3, x / 200.f, 0.5f)));
        EXPECT_FALSE(input.handleEvent(finger(SDL_FINGERUP, 3, x / 200.f, 0.5f)));
    }
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 50, 100)));
    // The touch began on the area's left edge, so it keeps going over the bar and its design x
    // turns negative: 20 - 50 = -30.
    EXPECT_TRUE(input.handleEvent(mouseMotion(20, 100)));
    EXPECT_TRUE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 20, 100)));
    expectHeard(
        heard_,
        {{"began", 1, {0.f, 200.f}}, {"moved", 1, {-30.f, 200.f}}, {"ended", 1, {-30.f, 200.f}}});
}

// The point and the window size are in screen coordinates, the frame in pixels; their ratio is
// what a high-DPI screen changes.
struct MappingCase {
    const char* name;
    engine::Size frame;   // drawable pixels
    engine::Size window;  // screen coordinates
    Vec2 windowPoint;
    Vec2 design;
    bool fitsAspect = false;  // the game area between bars, as on the desktop
};

// In the cropped case the point (100, 100) is pixel (200, 200). Scale 2 shows 200 of the 300
// design points in height, cutting 50 at top and bottom, so the middle is y 150 and the top edge y
// 250. With bars on a 200 × 500 frame, (500 - 300) / 2 = 100 pixels lie above the area, so window
// y 100 is design y 300.
TEST(WindowToDesign, FollowsTheFrameScaleAndTheDrawableRatio) {
    const MappingCase cases[] = {
        {"one to one", {200.f, 300.f}, {200.f, 300.f}, {50.f, 100.f}, {50.f, 200.f}},
        {"high DPI: twice the pixels",
         {400.f, 600.f},
         {200.f, 300.f},
         {50.f, 100.f},
         {50.f, 200.f}},
        // A square frame crops the design's top and bottom (no border, scale 2).
        {"no border, cropped", {400.f, 400.f}, {200.f, 200.f}, {100.f, 100.f}, {100.f, 150.f}},
        {"no border, cropped, top left", {400.f, 400.f}, {200.f, 200.f}, {0.f, 0.f}, {0.f, 250.f}},
        // A wide frame with bars: the design whole, at scale 1, from x 100.
        {"bars, the area's top left",
         {400.f, 300.f},
         {400.f, 300.f},
         {100.f, 0.f},
         {0.f, 300.f},
         true},
        {"bars, the middle", {400.f, 300.f}, {400.f, 300.f}, {200.f, 150.f}, {100.f, 150.f}, true},
        {"bars, high DPI", {800.f, 600.f}, {400.f, 300.f}, {200.f, 150.f}, {100.f, 150.f}, true},
        {"bars above and below",
         {200.f, 500.f},
         {200.f, 500.f},
         {100.f, 100.f},
         {100.f, 300.f},
         true},
        {"bars, a 2:3 frame", {400.f, 600.f}, {400.f, 600.f}, {0.f, 0.f}, {0.f, 300.f}, true},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so no frame size or bar setting carries over from the one
        // before.
        engine::View v;
        v.setDesignResolutionSize(200.f, 300.f, engine::ResolutionPolicy::NoBorder);
        v.setFrameSize(c.frame.width, c.frame.height);
        v.setFitsDesignAspect(c.fitsAspect);
        // The view was told only the frame in pixels, so the window size goes in separately. For
        // "bars, high DPI", x 200 becomes pixel 400, less the 200-pixel bar, over scale 2, which
        // is 100.
        const Vec2 d = engine::SdlInput::windowToDesign(v, c.windowPoint, c.window);
        EXPECT_NEAR(d.x, c.design.x, 0.01f);
        EXPECT_NEAR(d.y, c.design.y, 0.01f);
    }
}

}  // namespace
