/*
 * Launches the application through its delegate on a headless platform and checks the start-up
 * order, the choice of picture set, the stored settings, backgrounding and shutdown. The launch
 * hook runs once the platform exists but before the delegate creates its view, so tests use it to
 * replace the view factory, audio engine or texture factory, or to set the language. The probes
 * write to the same log as the platform services, so the order of its lines is the order of the
 * start-up steps. Tests that compare the log therefore clear it first and keep their own
 * preparations out of it.
 */
#include "game/shell/app_delegate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/plist.h"
#include "engine/core/view.h"
#include "engine/headless/headless_texture_factory.h"
#include "shell_fixture.h"

namespace {

/// "res/HDR/title.png" from a full path below the resources.
std::string belowResources(const std::string& path) {
    // The slash belongs to the prefix, so "<root>/res/HD/a.png" becomes "res/HD/a.png". A path
    // that does not begin with the root comes back unchanged.
    const std::string root = std::string(LL_SOURCE_DIR) + "/";
    return path.rfind(root, 0) == 0 ? path.substr(root.size()) : path;
}

// Joins the current search paths with commas. With none set the result is empty, which is why a
// log line can end in "paths=".
std::string searchPaths() {
    std::string joined;
    for (const std::string& p : engine::FileUtils::getInstance()->getSearchPaths())
        joined += (joined.empty() ? "" : ",") + p;
    return joined;
}

std::string number(double value) {
    char text[32];
    // Six significant digits hide the rounding error of a float: a scale of 2.4f is written as
    // 2.4, and an interval of 1/40 as 0.025.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

/// Hands every call to the headless audio engine, and writes each sound started to the log
/// with the display settings in force at that moment.
class ProbeAudio : public engine::AudioEngine {
  public:
    ProbeAudio(engine::AudioEngine& inner, EventLog& log) : inner_(inner), log_(log) {}

    int play2d(const std::string& path, bool loop, float volume) override {
        engine::Director* d = engine::Director::getInstance();
        // Written before the sound is passed on, so the line shows the settings the sound was
        // started under, for example "audio res/sounds/muted.mp3 paths=res/HDR scale=2.4
        // interval=0.025".
        log_.push_back("audio " + belowResources(path) + (loop ? " loop" : "") +
                       " paths=" + searchPaths() + " scale=" + number(d->getContentScaleFactor()) +
                       " interval=" + number(d->getAnimationInterval()));
        // The id is the inner engine's own, so the calls below can pass ids through without
        // translating them.
        return inner_.play2d(path, loop, volume);
    }
    void stop(int id) override { inner_.stop(id); }
    void stopAll() override { inner_.stopAll(); }
    void pause(int id) override { inner_.pause(id); }
    void resume(int id) override { inner_.resume(id); }
    void setFinishCallback(int id, FinishCallback cb) override {
        inner_.setFinishCallback(id, std::move(cb));
    }
    void preload(const std::string& path) override { inner_.preload(path); }
    void uncache(const std::string& path) override { inner_.uncache(path); }
    void uncacheAll() override { inner_.uncacheAll(); }
    void update() override { inner_.update(); }
    void end() override { inner_.end(); }

  private:
    // Not owned; the wrapped engine and the log both have to outlive the probe.
    engine::AudioEngine& inner_;
    EventLog& log_;
};

/// Loads pictures as the headless backend does and writes each load to the log.
class ProbeTextures : public engine::TextureFactory {
  public:
    explicit ProbeTextures(EventLog& log) : log_(log) {}

    engine::Texture* loadFromFile(const std::string& path, float scale) override {
        // Logged before the load, so a picture that fails to load still appears. The path shows
        // which picture set was chosen.
        log_.push_back("texture " + belowResources(path));
        return inner_.loadFromFile(path, scale);
    }
    // Left out of the log because no file is read; the texture lines count picture files only.
    engine::Texture* createFromPixels(int w, int h, const std::uint8_t* rgba,
                                      float scale) override {
        return inner_.createFromPixels(w, h, rgba, scale);
    }

  private:
    engine::HeadlessTextureFactory inner_;
    EventLog& log_;
};

// Fixture that can launch with probes in place and search the log they write.
class AppDelegateTest : public ShellFixture {
  protected:
    void TearDown() override {
        // The director holds a plain pointer to the probe, so the probe has to live through the
        // base tear-down and is freed only afterwards.
        ShellFixture::TearDown();
        probeAudio_.reset();
    }

    /// Launches with probes on the view, the audio engine and the texture factory.
    void launchWithProbes(engine::Size frame = {640.f, 960.f}) {
        launch(frame, [this, frame] {
            engine::Director* d = engine::Director::getInstance();
            d->setViewFactory([this, frame](const std::string& title) {
                // Logged when the delegate asks for the view, which pins down both the title and
                // the search paths at that moment.
                log.push_back("view " + title + " paths=" + searchPaths());
                auto view = std::make_unique<engine::View>();
                view->setFrameSize(frame.width, frame.height);
                return view;
            });
            // Wraps the platform's own engine, so audio() still records everything played through
            // the probe.
            probeAudio_ = std::make_unique<ProbeAudio>(platform_->audio(), log);
            d->setAudioEngine(probeAudio_.get());
            d->setTextureFactory(&textures_);
        });
    }

    // Keeps the log's order, so front() and back() of the result are the first and last such
    // steps.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    // Position of the first equal line, or -1. A missing line then fails the "greater than"
    // checks, since -1 is never greater than another position.
    std::ptrdiff_t indexOf(const std::string& line) const {
        for (std::size_t i = 0; i < log.size(); ++i)
            if (log[i] == line) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }

    std::unique_ptr<ProbeAudio> probeAudio_;
    // Safe to bind here because the log belongs to the base fixture, which is constructed before
    // this member.
    ProbeTextures textures_{log};
};

TEST_F(AppDelegateTest, StartsTheGameInItsFixedOrder) {
    // Stored before the launch, which gives the interval of 0.025 in the expected lines instead of
    // 1/60.
    presetBool("ENABLE_BATTERY", true);
    // A record left over from before: the catalogue's start-up drops it and adds the 90 levels.
    const std::int32_t noCodes[] = {0};
    ASSERT_NE(LevelManager::getInstance()->addDataList(9, 1, 0, noCodes), nullptr);
    // 90 records were there already and the extra one makes 91, so a count of 90 after the launch
    // means the extra is gone and no level was added twice.
    ASSERT_EQ(LevelManager::getInstance()->getCount(), 91);
    // The head of the log is compared from its first line, so nothing from the preparation may
    // remain.
    log.clear();
    launchWithProbes({1080.f, 1920.f});

    // Platform services first, then the view (its title already localised, no search path
    // yet); the muted sound of the audio start-up comes after the frame interval and the
    // resolution are set; the game state's pictures come from the chosen set after it; the
    // scene signs in and starts the music last.
    const std::vector<std::string> expectedHead = {
        "services.initialize",
        "ads.initialize",
        "view Lattice Leap paths=",
        "audio res/sounds/muted.mp3 paths=res/HDR scale=2.4 interval=0.025",
        "texture res/HDR/gauge_frame.png",
    };
    // Stops the test on a short log, where begin() + 5 would run past the end.
    ASSERT_GE(log.size(), expectedHead.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), expectedHead);

    const std::vector<std::string> textures = linesStartingWith("texture ");
    ASSERT_EQ(textures.size(), 25u);
    EXPECT_EQ(textures.back(), "texture res/HDR/title.png");

    const std::ptrdiff_t lastTexture = indexOf(textures.back());
    const std::ptrdiff_t signIn = indexOf("services.signIn");
    const std::ptrdiff_t music =
        indexOf("audio res/sounds/music_track_01.mp3 loop paths=res/HDR scale=2.4 interval=0.025");
    EXPECT_GT(signIn, lastTexture);
    EXPECT_GT(music, signIn);
    // The music is the very last line, so nothing that is logged happens after it.
    EXPECT_EQ(music, static_cast<std::ptrdiff_t>(log.size()) - 1);

    EXPECT_EQ(LevelManager::getInstance()->getCount(), 90);
    EXPECT_NE(mainScene(), nullptr);
}

// A frame size with the picture directory and content scale expected for it.
struct ResolutionCase {
    float width;
    float height;
    const char* directory;
    float contentScale;
};

class ResolutionRule : public AppDelegateTest,
                       public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(ResolutionRule, OnlyTheFrameWidthChoosesThePictures) {
    const ResolutionCase& c = GetParam();
    launch({c.width, c.height});
    engine::Director* d = engine::Director::getInstance();
    ASSERT_NE(d->getView(), nullptr);
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              std::vector<std::string>{c.directory});
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), c.contentScale);
    // The design size and policy are the same in each case; only the directory and the scale
    // depend on the frame.
    EXPECT_EQ(d->getView()->getDesignResolutionSize(), engine::Size(640.f, 960.f));
    EXPECT_EQ(d->getView()->getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
}

// The limit is 640, which itself counts as wide, and the width is not rounded: 639.9 still takes
// the small set. The 320 x 4000 and 2000 x 100 frames show that neither height nor area matters.
INSTANTIATE_TEST_SUITE_P(Frames, ResolutionRule,
                         ::testing::Values(ResolutionCase{639.f, 960.f, "res/HD", 1.0f},
                                           ResolutionCase{640.f, 960.f, "res/HDR", 2.4f},
                                           ResolutionCase{1536.f, 2048.f, "res/HDR", 2.4f},
                                           ResolutionCase{320.f, 4000.f, "res/HD", 1.0f},
                                           ResolutionCase{639.9f, 960.f, "res/HD", 1.0f},
                                           ResolutionCase{2000.f, 100.f, "res/HDR", 2.4f}));

// In a window the game area has the design's proportions, with bars beside it: its width, not
// the window's, chooses the pictures (an 800 x 480 window has a game area of 320 x 480).
TEST_F(AppDelegateTest, AWideWindowsGameAreaChoosesThePictures) {
    // The design is 640 x 960, so a height of 480 gives a width of 480 * 640 / 960 = 320. That is
    // below 640 and picks the small set, although the window's 800 would pick the large one.
    launch({800.f, 480.f}, [] {
        engine::Director::getInstance()->setViewFactory([](const std::string&) {
            auto view = std::make_unique<engine::View>();
            view->setFrameSize(800.f, 480.f);
            view->setFitsDesignAspect(true);  // as a window does
            return view;
        });
    });
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              std::vector<std::string>{"res/HD"});
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getContentScaleFactor(), 1.0f);
}

TEST_F(AppDelegateTest, PicturesLoadFromTheSmallSetOnANarrowFrame) {
    launchWithProbes({480.f, 800.f});
    const std::vector<std::string> textures = linesStartingWith("texture ");
    ASSERT_FALSE(textures.empty());
    EXPECT_EQ(textures.front(), "texture res/HD/gauge_frame.png");
}

TEST_F(AppDelegateTest, FrameIntervalIsOneSixtiethOnFirstStart) {
    launch();
    engine::Director* d = engine::Director::getInstance();
    EXPECT_NEAR(d->getAnimationInterval(), 1.0 / 60.0, 1e-7);
    EXPECT_FALSE(d->isDisplayStats());
}

TEST_F(AppDelegateTest, BatterySavingStoredGivesFortyFramesASecond) {
    presetBool("ENABLE_BATTERY", true);
    // Switched on first, so that finding it off afterwards proves the launch turned it off.
    engine::Director::getInstance()->setDisplayStats(true);
    launch();
    engine::Director* d = engine::Director::getInstance();
    // 1/40 s is 0.025.
    EXPECT_NEAR(d->getAnimationInterval(), 0.025, 1e-7);
    EXPECT_FALSE(d->isDisplayStats());
}

TEST_F(AppDelegateTest, ContextAttributesAreEightBitColourDepth24Stencil8) {
    // Everything starts at zero, so the values checked below can only come from the launch and not
    // from the defaults.
    engine::GLContextAttrs zero;
    zero.redBits = zero.greenBits = zero.blueBits = zero.alphaBits = 0;
    zero.depthBits = zero.stencilBits = 0;
    engine::Application::setGLContextAttrs(zero);
    launch();
    const engine::GLContextAttrs& attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

TEST_F(AppDelegateTest, WindowTitleFollowsTheLanguage) {
    const std::string root = std::string(LL_SOURCE_DIR) + "/res/locales/";
    const std::string english = engine::readPlistDictionary(root + "en.xml")["gamename"];
    const std::string korean = engine::readPlistDictionary(root + "kr.xml")["gamename"];
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(korean.empty());
    // With equal names the test could not tell one language from the other.
    ASSERT_NE(english, korean);

    // A full locale name with region and encoding has to lead to the Korean table.
    launch({640.f, 960.f}, [this] { platform_->device().setLanguageCode("ko_KR.UTF-8"); });
    EXPECT_EQ(engine::Director::getInstance()->getView()->getTitle(), korean);
    // The delegate goes before the platform, because its destruction shuts down the audio engine
    // the platform holds. The second launch then starts afresh.
    app_.reset();
    platform_.reset();

    // A language without a table of its own here falls back to English.
    launch({640.f, 960.f}, [this] { platform_->device().setLanguageCode("de"); });
    EXPECT_EQ(engine::Director::getInstance()->getView()->getTitle(), english);
}

TEST_F(AppDelegateTest, AnExistingViewIsKept) {
    launch({640.f, 960.f}, [] {
        engine::Director* d = engine::Director::getInstance();
        // The view exists before the delegate starts; its title surviving the launch shows that it
        // was not replaced.
        d->createView("made by the platform");
        d->getView()->setFrameSize(1536.f, 2048.f);
    });
    engine::View* view = engine::Director::getInstance()->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), "made by the platform");
    // The resolution set-up still runs on it.
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              std::vector<std::string>{"res/HDR"});
}

TEST_F(AppDelegateTest, BackgroundAndForegroundTwiceLeaveMusicAndFramesRunning) {
    launch();
    frames(3);
    // The music is the last sound the launch starts, so the newest record carries its id. It has
    // to be read before the records are cleared.
    const int music = audio().records.back().id;
    ASSERT_TRUE(audio().isPlaying(music));
    const std::int32_t score = game()->getScore();
    const GAMEMODETYPE mode = game()->getGameMod();
    audio().clear();
    log.clear();

    engine::Director* d = engine::Director::getInstance();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        app_->applicationDidEnterBackground();
        EXPECT_FALSE(d->isAnimating());
        EXPECT_TRUE(audio().isPaused(music));
        const std::uint64_t before = platform_->getFramesRun();
        frames(10);
        // Ten frames are asked for but none may run while in the background. After the return
        // exactly ten more are counted, so the missed ones are not made up.
        EXPECT_EQ(platform_->getFramesRun(), before);  // the frame loop is stopped

        app_->applicationWillEnterForeground();
        EXPECT_TRUE(d->isAnimating());
        EXPECT_FALSE(audio().isPaused(music));
        frames(10);
        EXPECT_EQ(platform_->getFramesRun(), before + 10);
    }
    EXPECT_TRUE(audio().isPlaying(music));
    // The audio manager's own pause flag must stay unset, since the pause came from the system and
    // not from the game.
    EXPECT_FALSE(AudioManager::getInstance()->isPausedMusic());

    // Only the pauses and resumes of the music: nothing played, stored or posted.
    using Op = engine::HeadlessAudioEngine::Operation;
    std::vector<Op> operations;
    for (const auto& r : audio().records) {
        // A sound running out is not a command from the game, so only the remaining operations are
        // compared.
        if (r.operation == Op::Finish) continue;
        operations.push_back(r.operation);
        EXPECT_EQ(r.id, music);
    }
    EXPECT_EQ(operations, (std::vector<Op>{Op::Pause, Op::Resume, Op::Pause, Op::Resume}));
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(game()->getScore(), score);
    EXPECT_EQ(game()->getGameMod(), mode);
}

TEST_F(AppDelegateTest, ForegroundKeepsAPauseTheGameMadeItself) {
    launch();
    const int music = audio().records.back().id;
    // The game's own pause comes before the trip to the background. Returning has to restart the
    // frame loop yet leave this music paused.
    AudioManager::getInstance()->pauseMusic(false);
    app_->applicationDidEnterBackground();
    app_->applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_TRUE(audio().isPaused(music));
}

TEST_F(AppDelegateTest, DestroyingTheDelegateShutsTheAudioDown) {
    launch();
    ASSERT_FALSE(audio().isEnded());
    // Only the delegate is destroyed; the platform stays, so its audio engine can still be asked
    // whether it has ended.
    app_.reset();
    EXPECT_TRUE(audio().isEnded());
}

}  // namespace
