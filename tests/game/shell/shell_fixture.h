#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/user_defaults.h"
#include "engine/headless/headless_platform.h"
#include "game/level/level_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/string_manager.h"
#include "game/shell/app_delegate.h"
#include "game/shell/main_scene.h"
#include "game/state/game_manager.h"
#include "platform/plugins/plugins.h"
#include "tests/support/game_test.h"

/// Everything the fakes and probes of a test see, in order.
using EventLog = std::vector<std::string>;

/// A game-services plug-in that is signed out unless told otherwise and writes its
/// initialisation and sign-ins to the log.
class FakeGameServices : public plugins::GameServicesPlugin {
  public:
    explicit FakeGameServices(EventLog& log) : log_(log) {}

    bool signedIn = false;

    void initialize() override { log_.push_back("services.initialize"); }
    void setListener(plugins::GameServicesListener*) override {}
    bool isSignedIn() override { return signedIn; }
    void signIn() override { log_.push_back("services.signIn"); }
    void showLeaderboards() override {}
    void showLeaderboard(const std::string&) override {}
    void submitScore(const std::string& board, long score) override {
        log_.push_back("services.submitScore " + board + " " + std::to_string(score));
    }
    void showAchievements() override {}
    void unlockAchievement(const std::string&) override {}
    void incrementAchievement(const std::string&, double) override {}
    void setAchievementSteps(const std::string&, double) override {}
    void saveGameData(const std::string&, const std::string&) override {}
    void loadGameData(const std::string&) override {}

  private:
    EventLog& log_;
};

/// An ads plug-in that only writes its initialisation to the log.
class FakeAds : public plugins::AdsPlugin {
  public:
    explicit FakeAds(EventLog& log) : log_(log) {}

    void initialize() override { log_.push_back("ads.initialize"); }
    void setListener(plugins::AdsListener*) override {}
    void load(const std::string&) override {}
    void show(const std::string&) override {}

  private:
    EventLog& log_;
};

/// A fresh settings store in a temporary directory, the game's resources, fake plug-ins and
/// the run state of a new process; `launch` starts the application delegate on the headless
/// backend. Every settings write and every post goes to `log`. After each test nothing the
/// test made may still be alive.
class ShellFixture : public GameTest {
  protected:
    ShellFixture() : GameTest(world(log)) {}

    void setUpWorld() override {
        GameTest::setUpWorld();
        plugins::setGameServices(&gameServices);
        plugins::setAds(&ads);
        // The rest of a new process's state: the texts of the device's language, the level
        // catalogue, the music not paused.
        StringManager::getInstance()->initManager();
        LevelManager::getInstance()->initManager();
        AudioManager::getInstance()->resumeMusic(false);
    }

    void TearDown() override {
        app_.reset();
        GameTest::TearDown();
    }

    /// Starts the delegate on a pretend screen of `frame` pixels; `beforeLaunch` runs once the
    /// backend is installed (probes, the device's language).
    void launch(engine::Size frame = {640.f, 960.f},
                const std::function<void()>& beforeLaunch = nullptr) {
        engine::HeadlessRunOptions options;
        options.frameSize = frame;
        makePlatform(options);
        if (beforeLaunch) beforeLaunch();
        app_ = std::make_unique<AppDelegate>();
        ASSERT_TRUE(platform_->launch(*app_));
    }

    /// The game's main scene, the one child of the running scene.
    static MainScene* mainScene() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildrenCount() != 1) return nullptr;
        return dynamic_cast<MainScene*>(scene->getChildren().front());
    }

    static engine::UserDefaults* store() { return engine::UserDefaults::getInstance(); }
    static GameManager* game() { return GameManager::getInstance(); }

    /// Stores a value as an earlier run of the game would have.
    void preset(const std::string& key, int value) { store()->setIntegerForKey(key, value); }
    void presetBool(const std::string& key, bool value) { store()->setBoolForKey(key, value); }

    /// How many log lines begin with `prefix`.
    int logged(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : log) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    /// How many sounds whose path ends with `suffix` were started (looping or not).
    int plays(const std::string& suffix, bool loop) { return soundPlays(suffix, loop); }

    EventLog log;
    FakeGameServices gameServices{log};
    FakeAds ads{log};
    std::unique_ptr<AppDelegate> app_;

  private:
    static GameWorld world(EventLog& into) {
        GameWorld w;
        w.dataDirectory = true;
        w.searchPaths = std::vector<std::string>{};  // the delegate chooses them
        w.platformAtSetUp = false;
        w.runsScene = false;
        w.log = &into;
        return w;
    }
};
