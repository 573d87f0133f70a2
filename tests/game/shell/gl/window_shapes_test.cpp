// The game in windows of every shape, as a player sees it on the desktop: in each, every
// control of the title and of the options lies inside the window, is drawn where the design
// puts it (inside the game area, between the bars) and takes a press of the mouse at that
// place, through the window's own input handling; a live resize or F11, during a run too,
// keeps it so. Needs a display (run under xvfb-run; LL_REQUIRE_GL=1 turns a missing display into a
// failure); the full-screen case starts a 1920 x 1080 X server of its own. With
// LL_SCREENSHOT_DIR set, the title is saved there as window-1280x720.png and
// fullscreen-1920x1080.png.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/user_defaults.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/gl_view.h"
#include "engine/sdl_gl/screenshot.h"
#include "engine/sdl_gl/sdl_input.h"
#include "engine/text/ttf_text_rasterizer.h"
#include "game/screens/main_menu_layer.h"
#include "game/screens/option_layer.h"
#include "game/screens/play_layer.h"
#include "game/shell/app_delegate.h"
#include "game/shell/main_scene.h"
#include "tests/support/gl_test.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

/// An X server of our own with a screen of the size asked for, for as long as it lives; the
/// process's DISPLAY points at it meanwhile. Not running when Xvfb cannot be started.
class OwnXServer {
  public:
    OwnXServer(int width, int height) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(fds[1]).c_str(), "-screen", "0",
                     screen.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return;
        if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        running_ = true;
    }
    ~OwnXServer() {
        if (oldDisplay_)
            ::setenv("DISPLAY", oldDisplay_->c_str(), 1);
        else if (running_)
            ::unsetenv("DISPLAY");
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;
    [[nodiscard]] bool running() const { return running_; }

  private:
    pid_t pid_ = -1;
    bool running_ = false;
    std::optional<std::string> oldDisplay_;
};

/// A change of the window while the game runs: a resize by the player (to `size`), or F11.
struct Change {
    Size size;
    bool f11 = false;
};
const Change kF11{{}, true};

std::string nameOf(const Change& c) {
    if (c.f11) return "F11";
    return std::to_string(static_cast<int>(c.size.width)) + " x " +
           std::to_string(static_cast<int>(c.size.height));
}

/// One window shape: how the window opens and the changes it then goes through.
struct Shape {
    const char* name;
    int width;
    int height;
    bool fullscreen = false;
    std::vector<Change> changes = {};
    const char* screenshot = nullptr;
};

std::ostream& operator<<(std::ostream& os, const Shape& s) { return os << s.name; }

/// The game as it starts (AppDelegate) in a window of the shape under test, with a fresh
/// settings store, driven as the window's frame loop drives it: the window's events through
/// SdlInput, steps of 1/60 s, and the frames drawn presented (unchanged ones skipped). The
/// game's singletons live on, so there is no leak check.
class WindowShapesTest : public ::testing::TestWithParam<Shape> {
  protected:
    /// Lighter than any background, as the controls' texts and pictures are (0 to 255).
    static constexpr int kBright = 160;

    void SetUp() override {
        const Shape& shape = GetParam();
        if (shape.fullscreen) {
            server_ = std::make_unique<OwnXServer>(shape.width, shape.height);
            if (!server_->running()) LL_NO_DISPLAY("Xvfb could not be started");
        }
        engine::UserDefaults::setDataDirectory(dataDir_.path());
        engine::FileUtils::getInstance()->setResourceRoot(LL_SOURCE_DIR);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) LL_NO_DISPLAY(SDL_GetError());
        videoUp_ = true;
        auto view = engine::SdlGlView::create("window shapes",
                                              {.width = shape.fullscreen ? 0 : shape.width,
                                               .height = shape.fullscreen ? 0 : shape.height,
                                               .fullscreen = shape.fullscreen});
        if (!view) LL_NO_DISPLAY("no OpenGL window with a stencil buffer");
        view_ = view.get();
        lastSize_ = Size(static_cast<float>(shape.width), static_cast<float>(shape.height));
        engine::Director* d = engine::Director::getInstance();
        d->setView(std::move(view));
        d->setRenderer(&renderer_);
        d->setTextureFactory(&textures_);
        d->setTextRasterizer(&text_);
        renderer_.setSkipsUnchangedFrames(true);
        ASSERT_TRUE(
            waitForFrame(Size(static_cast<float>(shape.width), static_cast<float>(shape.height))))
            << "the window did not get its size: " << view_->getFrameSize().width << " x "
            << view_->getFrameSize().height;
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(app_->applicationDidFinishLaunching());
        game_ = dynamic_cast<MainScene*>(d->getRunningScene()->getChildren().at(0));
        ASSERT_NE(game_, nullptr);
    }

    void TearDown() override {
        game_ = nullptr;
        renderer_.releaseGl();
        engine::Director::getInstance()->reset();
        app_.reset();
        engine::AutoreleasePool::current().drain();
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        server_.reset();
    }

    /// Runs the game for `seconds` in steps of 1/60 s, the window's events handled before
    /// each, and draws and presents the last (what is checked is the picture at the end).
    void run(double seconds) {
        engine::Director* d = engine::Director::getInstance();
        const int n = std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
        for (int i = 0; i < n; ++i) {
            input_.pollEvents();
            d->stepFrame(1.f / 60.f);
        }
        renderer_.beginFrame(view_);
        d->drawScene();
        renderer_.endFrame();
        view_->presentFrame(renderer_.drewLastFrame());
    }
    /// The frame as it is now, drawn once more and read back.
    engine::FrameImage picture() {
        renderer_.redrawNextFrame();
        renderer_.beginFrame(view_);
        engine::Director::getInstance()->drawScene();
        renderer_.endFrame();
        engine::FrameImage img = engine::readFramebuffer();
        view_->presentFrame(true);
        return img;
    }

    /// Waits for the frame to reach `size`, the window's events passed on as they come.
    bool waitForFrame(const Size& size) {
        for (int i = 0; i < 100 && view_->getFrameSize() != size; ++i) {
            input_.pollEvents();
            view_->swapBuffers();  // software GL takes on a new size at a swap
            if (view_->getFrameSize() != size) SDL_Delay(10);
        }
        return view_->getFrameSize() == size;
    }
    /// Makes the change and waits for the window to take it: the size asked for, or with F11
    /// the display's (full screen) or the size before it (back from full screen).
    bool apply(const Change& change) {
        Size size = change.size;
        if (change.f11) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_F11;
            input_.handleEvent(e);
            e.type = SDL_KEYUP;
            input_.handleEvent(e);
            SDL_Rect display{0, 0, 0, 0};
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(view_->getWindow()), &display);
            size = view_->isFullscreen()
                       ? Size(static_cast<float>(display.w), static_cast<float>(display.h))
                       : beforeFullscreen_;
            if (view_->isFullscreen()) beforeFullscreen_ = lastSize_;
        } else {
            SDL_SetWindowSize(view_->getWindow(), static_cast<int>(size.width),
                              static_cast<int>(size.height));
        }
        const bool reached = waitForFrame(size);
        lastSize_ = size;
        run(0.1);
        return reached;
    }

    /// A design point in window coordinates (origin top left), through the game area.
    Vec2 toWindow(const Vec2& design) const {
        const Rect& area = view_->getGameArea();
        const Size window = view_->getWindowSize();
        const Size& frame = view_->getFrameSize();
        const float px = area.origin.x + design.x * view_->getScaleX();
        const float pyUp = area.origin.y + design.y * view_->getScaleY();
        return Vec2(px * window.width / frame.width,
                    (frame.height - pyUp) * window.height / frame.height);
    }
    /// A control's box in world design points.
    static Rect worldBox(const engine::Node* control) {
        const Rect box = control->getBoundingBox();
        const engine::Node* parent = control->getParent();
        const Vec2 a = parent->convertToWorldSpace(box.origin);
        const Vec2 b = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                    std::abs(b.y - a.y));
    }

    void mouse(Uint32 type, const Vec2& windowPoint) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(std::floor(windowPoint.x));
        e.button.y = static_cast<int>(std::floor(windowPoint.y));
        input_.handleEvent(e);
    }
    void click(const engine::Node* control) {
        const Rect box = worldBox(control);
        const Vec2 at = toWindow(Vec2(box.getMidX(), box.getMidY()));
        mouse(SDL_MOUSEBUTTONDOWN, at);
        // One step between press and release, without the window's events: on a display
        // shared with other tests, a window of theirs may take the focus, which lets go of
        // the press.
        engine::Director::getInstance()->stepFrame(1.f / 60.f);
        mouse(SDL_MOUSEBUTTONUP, at);
    }

    /// `control` lies inside the window, is drawn there (something brighter than the
    /// backgrounds shows inside its box) and takes a press of the mouse where it is drawn
    /// (`pressed` then says it is the one pressed); the press is let go off the control, so
    /// it does nothing.
    template <typename Pressed>
    void expectReachable(const engine::Node* control, const char* what, const Pressed& pressed) {
        SCOPED_TRACE(what);
        ASSERT_NE(control, nullptr);
        const Rect box = worldBox(control);
        const Vec2 topLeft = toWindow(Vec2(box.getMinX(), box.getMaxY()));
        const Vec2 bottomRight = toWindow(Vec2(box.getMaxX(), box.getMinY()));
        const Size window = view_->getWindowSize();
        EXPECT_GE(topLeft.x, 0.f);
        EXPECT_GE(topLeft.y, 0.f);
        EXPECT_LE(bottomRight.x, window.width);
        EXPECT_LE(bottomRight.y, window.height);

        // Its drawn place: the middle of what is bright in its box (its text or picture,
        // lighter than any background).
        const engine::FrameImage img = picture();
        const float sx = view_->getFrameSize().width / window.width;
        const float sy = view_->getFrameSize().height / window.height;
        double sumX = 0.0;
        double sumY = 0.0;
        int bright = 0;
        for (float y = std::max(topLeft.y, 0.f); y < std::min(bottomRight.y, window.height);
             y += 1.f)
            for (float x = std::max(topLeft.x, 0.f); x < std::min(bottomRight.x, window.width);
                 x += 1.f) {
                const std::uint32_t p = img.at(static_cast<int>(x * sx), static_cast<int>(y * sy));
                const int level =
                    static_cast<int>((p >> 24) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF)) / 3;
                if (level <= kBright) continue;
                sumX += x;
                sumY += y;
                ++bright;
            }
        ASSERT_GT(bright, 0) << "nothing of it is drawn in its box";
        const Vec2 drawn(static_cast<float>(sumX / bright), static_cast<float>(sumY / bright));
        mouse(SDL_MOUSEBUTTONDOWN, drawn);
        EXPECT_TRUE(pressed()) << "a press at " << drawn.x << ", " << drawn.y;
        mouse(SDL_MOUSEBUTTONUP,
              toWindow(Vec2(box.getMaxX() + box.size.width, box.getMaxY() + box.size.height)));
        run(0.2);
    }

    void expectTitleReachable() {
        MainMenuLayer* menu = game_->getMainMenuLayer();
        OptionLayer* options = game_->getOptionLayer();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(options, nullptr);
        expectReachable(menu->getBasicButton(), "Basic",
                        [menu] { return menu->getPressedButton() == 1; });
        expectReachable(menu->getInfiniteButton(), "Infinite",
                        [menu] { return menu->getPressedButton() == 2; });
        expectGearReachable();
    }
    void expectGearReachable() {
        OptionLayer* options = game_->getOptionLayer();
        ASSERT_NE(options, nullptr);
        IconButtonNode* gear = options->getOptionButton();
        expectReachable(gear, "the gear",
                        [options, gear] { return options->getPressedButton() == gear; });
    }
    /// Opens the options with the gear, checks every control in them, and closes them again.
    void expectOptionsReachable() {
        OptionLayer* options = game_->getOptionLayer();
        ASSERT_NE(options, nullptr);
        click(options->getOptionButton());
        run(1.5);
        ASSERT_TRUE(options->getDisplay()) << "the gear opened nothing";
        std::vector<std::pair<ButtonBase*, const char*>> controls = {
            {options->getOptionButton(), "close"},
            {options->getMusicToggle(), "Music"},
            {options->getSoundToggle(), "Sound"},
            {options->getVibrateToggle(), "Vibration"},
            {options->getBatteryToggle(), "Battery Saver"},
            {options->getLeaderboardButton(), "Leaderboards"},
            {options->getFeedbackButton(), "Send Feedback"},
            {options->getShareButton(), "Share"},
            {options->getRateButton(), "Rate"},
            {options->getResetButton(), "Reset"},
        };
        if (game_->getPlayLayer()) controls.emplace_back(options->getBackButton(), "back");
        for (const auto& [control, what] : controls)
            expectReachable(control, what,
                            [options, c = control] { return options->getPressedButton() == c; });
        // A whole click flips a switch.
        ToggleButtonNode* music = options->getMusicToggle();
        const auto before = music->getButtonType();
        click(music);
        run(0.2);
        EXPECT_NE(music->getButtonType(), before) << "the music switch did not flip";
        click(music);
        click(options->getOptionButton());
        run(1.5);
        EXPECT_FALSE(options->getDisplay()) << "the cross did not close the options";
    }

    void save(const char* name) {
        const char* dir = std::getenv("LL_SCREENSHOT_DIR");
        if (!dir || !*dir || !name) return;
        const engine::FrameImage img = picture();
        EXPECT_TRUE(
            engine::savePng(std::string(dir) + "/" + name, img.width, img.height, img.rgba.data()));
    }

    std::unique_ptr<OwnXServer> server_;
    TempDir dataDir_{"ll-window-shapes"};
    engine::GlRenderer renderer_;
    engine::GlTextureFactory textures_;
    engine::TtfTextRasterizer text_;
    engine::SdlInput input_;
    engine::SdlGlView* view_ = nullptr;
    std::unique_ptr<AppDelegate> app_;
    MainScene* game_ = nullptr;
    bool videoUp_ = false;
    Size lastSize_;          // the window's size now
    Size beforeFullscreen_;  // and before it went full screen
};

TEST_P(WindowShapesTest, EveryControlIsInsideAndAnswersAtItsPlace) {
    const Shape& shape = GetParam();
    run(3.0);
    save(shape.screenshot);
    {
        SCOPED_TRACE("as it opened");
        expectTitleReachable();
        expectOptionsReachable();
    }
    for (const Change& change : shape.changes) {
        SCOPED_TRACE(nameOf(change));
        ASSERT_TRUE(apply(change));
        expectTitleReachable();
        expectOptionsReachable();
    }

    // A run: the gear, and the options with their back button, stay reachable, through the
    // same changes.
    MainMenuLayer* menu = game_->getMainMenuLayer();
    ASSERT_NE(menu, nullptr);
    click(menu->getInfiniteButton());
    run(4.5);
    ASSERT_NE(game_->getPlayLayer(), nullptr) << "Infinite started no run";
    {
        SCOPED_TRACE("during a run");
        expectGearReachable();
        expectOptionsReachable();
    }
    for (const Change& change : shape.changes) {
        SCOPED_TRACE("during a run, " + nameOf(change));
        ASSERT_TRUE(apply(change));
        expectGearReachable();
        expectOptionsReachable();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowShapesTest,
    ::testing::Values(
        Shape{"portrait_640x960", 640, 960}, Shape{"portrait_480x720", 480, 720},
        Shape{"landscape_1280x720", 1280, 720, false, {}, "window-1280x720.png"},
        Shape{"fullscreen_1920x1080", 1920, 1080, true, {}, "fullscreen-1920x1080.png"},
        Shape{"small_320x480", 320, 480},
        Shape{"resized_to_16_9_and_back", 640, 960, false, {{{1280, 720}}, {{640, 960}}}},
        Shape{"f11_to_full_screen_and_back", 640, 960, false, {kF11, kF11}}),
    [](const ::testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

}  // namespace
