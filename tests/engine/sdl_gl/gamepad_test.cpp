// Game pads through SDL's game controller API, driven by SDL's virtual controller (no device
// needed): the press and its hold, the back buttons, pads coming and going during a run, and
// the rumble of a vibration.
#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine/core/node.h"
#include "engine/sdl_gl/desktop_device.h"
#include "engine/sdl_gl/sdl_input.h"
#include "tests/support/gl_test.h"

namespace {

using engine::KeyCode;

/// A virtual pad that SDL takes for a game controller; it counts the rumbles asked of it.
class VirtualPad {
  public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->rumbles.push_back({low, high});
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
        // Triggers at rest (a virtual axis starts in the middle of its range).
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~VirtualPad() { detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    [[nodiscard]] bool ok() const { return joystick_ != nullptr; }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, a, value);
    }
    /// The rumbles asked for (a rumble of nothing is SDL stopping one).
    [[nodiscard]] std::size_t felt() const {
        std::size_t n = 0;
        for (const Rumble& r : rumbles) n += r.low > 0 || r.high > 0 ? 1 : 0;
        return n;
    }
    void detach() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

    struct Rumble {
        Uint16 low;
        Uint16 high;
    };
    std::vector<Rumble> rumbles;

  private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class GamepadTest : public gltest::GlFixture {
  protected:
    void SetUp() override {
        gltest::GlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // SDL drops a pad's events while no window of the program has the keyboard, and the
        // window of a test on a shared X server (other tests' windows come and go) may not.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
            GTEST_SKIP() << "no game controller subsystem: " << SDL_GetError();
        engine::Node* n = engine::Node::create();
        scene_->addChild(n);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k) { heard_.push_back("+" + name(k)); };
        keys->onKeyReleased = [this](KeyCode k) { heard_.push_back("-" + name(k)); };
        keys->onKeysCancelled = [this] { heard_.push_back("cancelled"); };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(keys, n);
    }
    void TearDown() override {
        input_.gamepads().closeAll();
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        gltest::GlFixture::TearDown();
    }

    static std::string name(KeyCode k) {
        switch (k) {
            case KeyCode::ENTER:
                return "enter";
            case KeyCode::BACK:
                return "back";
            case KeyCode::UP:
                return "up";
            case KeyCode::DOWN:
                return "down";
            default:
                return std::to_string(static_cast<int>(k));
        }
    }
    /// Lets SDL read the pads and hands their events to the input (the window's own, such as
    /// a focus taken by another test's window on a shared X server, stay out).
    void pump() {
        for (int i = 0; i < 3; ++i) {
            SDL_PumpEvents();
            SDL_Event e;
            while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                                  SDL_CONTROLLERDEVICEREMAPPED) == 1)
                input_.handleEvent(e);
        }
    }

    engine::SdlInput input_;
    std::vector<std::string> heard_;
};

TEST_F(GamepadTest, TheSouthButtonAndTheTriggersAreOneHeldPress) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pump();
    ASSERT_EQ(input_.gamepads().getCount(), 1u);
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    EXPECT_EQ(heard_, (std::vector<std::string>{"+enter"}));
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pump();
    EXPECT_EQ(heard_, (std::vector<std::string>{"+enter"})) << "the trigger still holds";
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    pump();
    EXPECT_EQ(heard_, (std::vector<std::string>{"+enter", "-enter"}));
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
    pump();
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    pump();
    EXPECT_EQ(heard_, (std::vector<std::string>{"+enter", "-enter", "+enter", "-enter"}));
}

TEST_F(GamepadTest, StartAndEastAreTheBackKeyAndTheDpadTheArrows) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pump();
    for (SDL_GameControllerButton b :
         {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_DPAD_UP,
          SDL_CONTROLLER_BUTTON_DPAD_DOWN}) {
        pad.button(b, true);
        pump();
        pad.button(b, false);
        pump();
    }
    EXPECT_EQ(heard_, (std::vector<std::string>{"+back", "-back", "+back", "-back", "+up", "-up",
                                                "+down", "-down"}));
}

TEST_F(GamepadTest, APadThatGoesAwayWhileHeldLetsTheKeysGoAndCanComeBack) {
    testing::internal::CaptureStderr();
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.ok()) << SDL_GetError();
        pump();
        pad.button(SDL_CONTROLLER_BUTTON_A, true);
        pump();
        pad.detach();
        pump();
    }
    EXPECT_EQ(input_.gamepads().getCount(), 0u);
    EXPECT_EQ(heard_, (std::vector<std::string>{"+enter", "cancelled"}));
    VirtualPad again;
    ASSERT_TRUE(again.ok()) << SDL_GetError();
    pump();
    EXPECT_EQ(input_.gamepads().getCount(), 1u);
    again.button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    EXPECT_EQ(heard_.back(), "+enter") << "nothing is held over from the pad that went";
    const std::string err = testing::internal::GetCapturedStderr();
    // One line a connection and one a disconnection.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    EXPECT_NE(err.find("game pad connected: Test Pad"), std::string::npos) << err;
    EXPECT_NE(err.find("game pad disconnected: Test Pad"), std::string::npos) << err;
}

TEST_F(GamepadTest, EachVibrationRumblesThePadUsedLastForItsDuration) {
    VirtualPad first;
    VirtualPad second;
    ASSERT_TRUE(first.ok() && second.ok()) << SDL_GetError();
    pump();
    engine::DesktopDevice device;
    device.setRumble([this](float s) { input_.gamepads().rumble(s); });
    second.button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    device.vibrate(0.1f);
    EXPECT_EQ(first.felt(), 0u);
    EXPECT_EQ(second.felt(), 1u);
    first.button(SDL_CONTROLLER_BUTTON_B, true);
    pump();
    device.vibrate(0.1f);
    EXPECT_EQ(first.felt(), 1u);
    // Once its time is up SDL stops it; the next vibration is a rumble of its own.
    SDL_Delay(150);
    pump();
    EXPECT_EQ(first.rumbles.size(), 2u) << "stopped after its 0.1 s";
    device.vibrate(0.1f);
    EXPECT_EQ(first.felt(), 2u);
    EXPECT_EQ(second.felt(), 1u);
    EXPECT_EQ(device.vibrations.size(), 3u);
}

TEST_F(GamepadTest, WithoutAVibrationNothingRumbles) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    pump();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pump();
    EXPECT_TRUE(pad.rumbles.empty());
    EXPECT_FALSE(engine::SdlGamepads().rumble(0.1f)) << "no pad, no rumble";
}

}  // namespace
