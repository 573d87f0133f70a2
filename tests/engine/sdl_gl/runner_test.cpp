// The desktop run loop: launch order, services, frames, ending, background, screenshots,
// and the message when there is no display.
#include <SDL.h>
#include <SDL_image.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/frame_stepper.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/sdl_gl/desktop_device.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/mixer_audio_engine.h"
#include "engine/sdl_gl/sdl_runner.h"
#include "tests/support/gl_test.h"

namespace {

/// Counts its frames and may end the run or stop the loop at a given frame; notes each frame
/// the renderer ended before it, and whether it found it unchanged.
class FrameCounter : public engine::Node {
  public:
    std::vector<float>* dts = nullptr;
    std::map<std::uint64_t, bool>* unchanged = nullptr;
    std::optional<std::size_t> endAt;
    std::optional<std::size_t> stopAt;
    void update(float dt) override {
        dts->push_back(dt);
        auto* r = dynamic_cast<engine::GlRenderer*>(engine::Director::getInstance()->getRenderer());
        if (r && r->getStatsLastFrame().frame > 0)
            (*unchanged)[r->getStatsLastFrame().frame] = r->getStatsLastFrame().unchanged;
        if (endAt && dts->size() == *endAt) engine::Director::getInstance()->end();
        if (stopAt && dts->size() == *stopAt) engine::Director::getInstance()->stopAnimation();
    }
};

class RunnerApp : public engine::Application {
  public:
    bool makeView = true;
    bool launchResult = true;
    std::optional<std::size_t> endAt;
    std::optional<std::size_t> stopAt;

    std::vector<std::string> calls;
    std::vector<float> dts;
    std::map<std::uint64_t, bool> unchanged;  // by the renderer's frame
    bool servicesInstalled = false;
    /// When set, played looping at launch; the id the audio engine gave back.
    std::string music;
    int playedId = 0;

    void initGLContextAttrs() override {
        calls.push_back("attrs");
        setGLContextAttrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8});
    }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        engine::Director* d = engine::Director::getInstance();
        servicesInstalled =
            dynamic_cast<engine::GlRenderer*>(d->getRenderer()) &&
            dynamic_cast<engine::GlTextureFactory*>(d->getTextureCache().getFactory()) &&
            dynamic_cast<engine::TtfTextRasterizer*>(d->getTextRasterizer()) &&
            dynamic_cast<engine::MixerAudioEngine*>(d->getAudioEngine()) &&
            dynamic_cast<engine::DesktopDevice*>(d->getDevice());
        if (!launchResult) return false;
        if (!music.empty()) playedId = d->getAudioEngine()->play2d(music, true);
        if (makeView) {
            engine::View* v = d->createView("runner test");
            if (v) v->setDesignResolutionSize(200.f, 300.f, engine::ResolutionPolicy::NoBorder);
        }
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create({0, 0, 255, 255}, 4000.f, 4000.f));
        auto* counter = engine::makeAutoreleased<FrameCounter>();
        counter->dts = &dts;
        counter->unchanged = &unchanged;
        counter->endAt = endAt;
        counter->stopAt = stopAt;
        scene->addChild(counter);
        counter->scheduleUpdate();
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
};

/// Sets an environment variable for one scope (unset when `value` is null).
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

/// Whether a real (on-screen) display is there, as the runner requires.
std::string realDisplayMissing() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return SDL_GetError();
    const std::string driver = SDL_GetCurrentVideoDriver();
    SDL_Quit();
    if (driver == "offscreen" || driver == "dummy") return "only the " + driver + " video driver";
    return "";
}

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The run needs no sound card.
        audio_ = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "dummy");
        if (const std::string why = realDisplayMissing(); !why.empty()) LL_NO_DISPLAY(why);
        dir_ = std::filesystem::temp_directory_path() /
               ("ll_runner_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        baseline_ = engine::Ref::liveObjectCount();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        engine::AutoreleasePool::current().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), baseline_);
    }
    /// Size and centre colour of a PNG.
    static std::optional<std::pair<engine::Size, gltest::Rgb>> readPng(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) return std::nullopt;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!s) return std::nullopt;
        const auto* p =
            static_cast<const std::uint8_t*>(s->pixels) + (s->h / 2) * s->pitch + (s->w / 2) * 4;
        std::pair<engine::Size, gltest::Rgb> r{
            engine::Size(static_cast<float>(s->w), static_cast<float>(s->h)),
            gltest::Rgb{p[0], p[1], p[2]}};
        SDL_FreeSurface(s);
        return r;
    }

    std::filesystem::path dir_;
    std::size_t baseline_ = 0;
    std::unique_ptr<ScopedEnv> audio_;
};

// Nothing moves: the picture goes to the screen once (and again when the window asks), yet
// every step runs, and the screenshot at the end is the picture.
TEST_F(RunnerTest, AStillSceneIsDrawnOnceWhileEveryStepRuns) {
    RunnerApp app;
    engine::SdlRunOptions o;
    o.windowWidth = 100;
    o.windowHeight = 150;
    o.maxFrames = 30;
    o.screenshotPath = (dir_ / "still.png").string();
    engine::FrameCounts counts;
    o.frameCounts = &counts;
    ASSERT_EQ(engine::runSdlApplication(app, o), 0);
    EXPECT_EQ(app.dts.size(), 30u);
    // Every step counted; every pass's picture presented or found on screen; none dropped,
    // since no step changed the picture.
    EXPECT_EQ(counts.stepped, 30u);
    EXPECT_GE(counts.presented, 1u);
    EXPECT_LE(counts.presented + counts.unchanged, 30u);
    EXPECT_EQ(counts.dropped, 0u);
    // A pass draws once whatever steps it ran (at most four): at least 7 frames were ended
    // and seen by a step after them.
    ASSERT_GE(app.unchanged.size(), 7u);
    EXPECT_FALSE(app.unchanged.begin()->second) << "the first frame is drawn";
    const auto drawn = std::count_if(app.unchanged.begin(), app.unchanged.end(),
                                     [](const auto& f) { return !f.second; });
    EXPECT_LE(drawn, 3) << "the first, and again when the window showed or was uncovered";
    const auto png = readPng(o.screenshotPath);
    ASSERT_TRUE(png.has_value());
    EXPECT_TRUE(gltest::near(png->second, {0, 0, 255}));
}

TEST_F(RunnerTest, LaunchesRunsTheFramesAndSavesTheLastOne) {
    RunnerApp app;
    engine::SdlRunOptions o;
    o.windowWidth = 200;
    o.windowHeight = 300;
    o.maxFrames = 5;
    o.screenshotPath = (dir_ / "last.png").string();
    EXPECT_EQ(engine::runSdlApplication(app, o), 0);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch"}));
    EXPECT_TRUE(app.servicesInstalled);
    ASSERT_EQ(app.dts.size(), 5u);
    // Every step lasts exactly the frame interval, however long the frames took.
    for (float dt : app.dts) EXPECT_EQ(dt, static_cast<float>(1.0 / 60.0));
    const auto png = readPng(o.screenshotPath);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->first, engine::Size(200.f, 300.f));
    EXPECT_TRUE(gltest::near(png->second, {0, 0, 255}));
    // Everything is taken down afterwards.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getView(), nullptr);
}

TEST_F(RunnerTest, OpensAPortraitWindowWhenTheGameDidNot) {
    RunnerApp app;
    app.makeView = false;
    engine::SdlRunOptions o;
    o.maxFrames = 2;
    o.screenshotPath = (dir_ / "default.png").string();
    EXPECT_EQ(engine::runSdlApplication(app, o), 0);
    const auto png = readPng(o.screenshotPath);
    ASSERT_TRUE(png.has_value());
    EXPECT_NEAR(png->first.width / png->first.height, 2.f / 3.f, 0.01f);
    EXPECT_TRUE(gltest::near(png->second, {0, 0, 255}));
}

TEST_F(RunnerTest, TheGameEndingStopsTheLoop) {
    RunnerApp app;
    app.endAt = 3;
    engine::SdlRunOptions o;
    o.windowWidth = 100;
    o.windowHeight = 150;
    o.maxFrames = 1000;
    EXPECT_EQ(engine::runSdlApplication(app, o), 0);
    EXPECT_EQ(app.dts.size(), 3u);
}

TEST_F(RunnerTest, NoFramesRunWhileTheLoopIsStopped) {
    RunnerApp app;
    app.stopAt = 2;
    engine::SdlRunOptions o;
    o.windowWidth = 100;
    o.windowHeight = 150;
    o.maxSeconds = 0.3;
    EXPECT_EQ(engine::runSdlApplication(app, o), 0);
    EXPECT_EQ(app.dts.size(), 2u);
}

TEST_F(RunnerTest, AFailedLaunchEndsTheRun) {
    RunnerApp app;
    app.launchResult = false;
    engine::SdlRunOptions o;
    o.maxFrames = 10;
    EXPECT_EQ(engine::runSdlApplication(app, o), 1);
    EXPECT_TRUE(app.dts.empty());
}

/// Notes when each frame's update ran, in wall-clock time and in the main thread's CPU time,
/// and changes the frame interval at a given frame, as the battery switch does.
class PacedFrames : public engine::Node {
  public:
    struct Mark {
        double wall;
        double cpu;
    };
    std::vector<Mark>* marks = nullptr;
    std::size_t changeAt = 0;
    double newInterval = 0.0;
    void update(float) override {
        timespec cpu{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        marks->push_back(
            {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                 .count(),
             static_cast<double>(cpu.tv_sec) + 1e-9 * static_cast<double>(cpu.tv_nsec)});
        if (marks->size() == changeAt)
            engine::Director::getInstance()->setAnimationInterval(newInterval);
    }
};

class PacedApp : public engine::Application {
  public:
    std::vector<PacedFrames::Mark> marks;
    bool applicationDidFinishLaunching() override {
        engine::Director* d = engine::Director::getInstance();
        d->setAnimationInterval(0.04);
        d->createView("pacing");
        engine::Scene* scene = engine::Scene::create();
        auto* frames = engine::makeAutoreleased<PacedFrames>();
        frames->marks = &marks;
        frames->changeAt = 8;
        frames->newInterval = 0.08;
        scene->addChild(frames);
        frames->scheduleUpdate();
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Frames come no faster than the director's interval, a new interval takes effect while the
// loop runs, and the loop sleeps between frames instead of spinning.
TEST_F(RunnerTest, FramesArePacedAtTheIntervalInForceAndTheLoopSleepsBetweenThem) {
    PacedApp app;
    engine::SdlRunOptions o;
    o.windowWidth = 100;
    o.windowHeight = 150;
    o.maxFrames = 16;
    ASSERT_EQ(engine::runSdlApplication(app, o), 0);
    const auto& m = app.marks;
    ASSERT_EQ(m.size(), 16u);
    // Deadlines are absolute, counted from the loop's first pass: a late frame (a slow first
    // draw, a busy machine) is made up by the ones after it, but no frame comes before its
    // time, less the tolerance of one step. Frames 1 to 8 are due every 0.04 s, the later ones
    // every 0.08 s (frame 8 sets the new interval). Frame 1 itself comes a little after the
    // moment its deadlines count from (the pass handles the window's first events before it:
    // 4 to 6 ms were seen in the sanitizer build on a busy machine), so the later frames may
    // come that much sooner after it; the slack is half the difference a missed interval
    // change makes at frame 9.
    constexpr double kFirstFrameLateSeconds = 0.02;
    double due = 0.0;  // seconds after frame 1
    for (std::size_t k = 1; k < m.size(); ++k) {
        const double interval = k < 8 ? 0.04 : 0.08;
        due += interval;
        EXPECT_GE(m[k].wall - m[0].wall,
                  due - engine::FrameStepper::kTolerance * interval - kFirstFrameLateSeconds)
            << "frame " << k + 1 << " came early"
            << (k >= 8 ? ": the new interval was not taken up" : "");
    }
    const double wall = m.back().wall - m[1].wall;
    const double cpu = m.back().cpu - m[1].cpu;
    EXPECT_LT(cpu, wall * 0.5) << "the loop kept the CPU busy between frames: " << cpu
                               << " s of CPU in " << wall << " s";
}

// No sound card: the game starts, asks for sounds and music, runs and draws all the same.
TEST_F(RunnerTest, WithoutAnAudioDeviceTheGameRunsSilently) {
    ScopedEnv noAudio("SDL_AUDIODRIVER", "nonexistent");
    RunnerApp app;
    engine::SdlRunOptions o;
    o.windowWidth = 100;
    o.windowHeight = 150;
    o.maxFrames = 4;
    o.screenshotPath = (dir_ / "silent.png").string();
    app.music = LL_SOURCE_DIR "/tests/fixtures/audio/tone_300ms.mp3";
    ::testing::internal::CaptureStderr();
    const int status = engine::runSdlApplication(app, o);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(app.dts.size(), 4u);
    // One line of the audio engine's (the display libraries may add their own).
    std::size_t lines = 0;
    for (auto at = err.find("audio:"); at != std::string::npos; at = err.find("audio:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
    EXPECT_NE(err.find("runs silently"), std::string::npos) << err;
    const auto png = readPng(o.screenshotPath);
    ASSERT_TRUE(png.has_value());
    EXPECT_TRUE(gltest::near(png->second, {0, 0, 255}));
    // −1, or an id that waited for the device and never plays.
    EXPECT_NE(app.playedId, 0);
}

TEST(RunnerWithoutDisplay, SaysSoInOneLineAndFails) {
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    RunnerApp app;
    ::testing::internal::CaptureStderr();
    const int status = engine::runSdlApplication(app, {});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(app.calls.empty()) << "the game is not launched without a display";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot open a display"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
}

}  // namespace
