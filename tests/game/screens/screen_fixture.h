#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/user_defaults.h"
#include "engine/core/view.h"
#include "engine/headless/headless_platform.h"
#include "game/services/audio_manager.h"
#include "game/services/helper_manager.h"
#include "game/services/string_manager.h"

/// A running 640 x 960 scene on the headless backend with the game's resources, the English
/// texts and a fresh settings store; every notification posted and every platform service
/// reached is recorded. After each test nothing the test made may still be alive.
class ScreenFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ll-screens-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        engine::UserDefaults::setDataDirectory(dataDir_);

        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(LL_SOURCE_DIR);
        files->setSearchPaths({"res/HD"});

        platform_ = std::make_unique<engine::HeadlessPlatform>();
        engine::Director* d = engine::Director::getInstance();
        d->createView("test");
        d->getView()->setDesignResolutionSize(640.f, 960.f, engine::ResolutionPolicy::NoBorder);
        d->setAnimationInterval(1.0 / 60.0);

        StringManager::getInstance()->updateString(LOCALE_EN);
        AudioManager::getInstance();  // the singleton lives on; it is no leak of a test

        engine::NotificationCenter::getInstance()->setPostObserver(
            [this](const std::string& name, engine::Ref*) {
                posted.push_back(name);
                postedTimes.push_back(platform_ ? platform_->getClock() : 0.0);
                if (onPost) onPost(name);
            });
        HelperManager::setServiceObserver([this](const std::string& op, const std::string& args) {
            services.push_back(op + (args.empty() ? "" : " " + args));
        });

        prepare();
        baseline_ = engine::Ref::liveObjectCount();
        scene_ = makeScene();
        ASSERT_NE(scene_, nullptr);
        d->runWithScene(scene_);
    }

    /// Runs before anything of the test is made (settings the screens read when built).
    virtual void prepare() {}
    /// The scene the test runs in: an empty one here.
    virtual engine::Scene* makeScene() { return engine::Scene::create(); }

    void TearDown() override {
        engine::NotificationCenter::getInstance()->setPostObserver({});
        HelperManager::setServiceObserver({});
        scene_ = nullptr;
        platform_.reset();  // resets the director
        engine::AutoreleasePool::current().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    /// A finger down at (x, y) and, one frame later, up at (ux, uy); then one more frame.
    void tap(float x, float y) { drag(x, y, x, y); }
    void drag(float x, float y, float ux, float uy) {
        press(x, y);
        release(ux, uy);
    }
    void press(float x, float y) {
        platform_->inject({0.0, engine::InputEvent::Kind::Down, engine::Vec2(x, y)});
        frames(1);
    }
    void release(float x, float y) {
        platform_->inject({0.0, engine::InputEvent::Kind::Up, engine::Vec2(x, y)});
        frames(1);
    }
    void backKey() {
        platform_->inject({0.0, engine::InputEvent::Kind::KeyBack, engine::Vec2()});
        frames(1);
    }
    static engine::Vec2 centre(const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    /// Taps the middle of a child of a screen at the origin.
    void tapNode(const engine::Node* node) {
        const engine::Vec2 c = centre(node);
        tap(c.x, c.y);
    }

    void frames(int n) { platform_->stepFrames(static_cast<std::uint64_t>(n)); }
    void seconds(double s) { platform_->stepSeconds(s); }

    engine::HeadlessAudioEngine& audio() { return platform_->audio(); }
    /// How many times `path` was played since the records were last cleared.
    int plays(const std::string& suffix) {
        int n = 0;
        for (const auto& r : audio().records)
            if (r.operation == engine::HeadlessAudioEngine::Operation::Play &&
                r.path.size() >= suffix.size() &&
                r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++n;
        return n;
    }
    int postedCount(const std::string& name) const {
        int n = 0;
        for (const auto& p : posted) n += p == name ? 1 : 0;
        return n;
    }
    /// The clock at the first post of `name`, −1 when it was not posted.
    double firstPostTime(const std::string& name) const {
        for (std::size_t i = 0; i < posted.size(); ++i)
            if (posted[i] == name) return postedTimes[i];
        return -1.0;
    }
    int serviceCount(const std::string& prefix) const {
        int n = 0;
        for (const auto& s : services) n += s.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    static bool endsWith(const std::string& s, const std::string& suffix) {
        return s.size() >= suffix.size() &&
               s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    std::unique_ptr<engine::HeadlessPlatform> platform_;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> posted;
    std::vector<double> postedTimes;                 ///< the clock at each post
    std::function<void(const std::string&)> onPost;  ///< called with every post
    std::vector<std::string> services;

  private:
    std::string dataDir_;
    std::size_t baseline_ = 0;
};

#define EXPECT_NEAR_VEC(actual, ex, ey, tol) \
    do {                                     \
        const engine::Vec2 v_ = (actual);    \
        EXPECT_NEAR(v_.x, (ex), (tol));      \
        EXPECT_NEAR(v_.y, (ey), (tol));      \
    } while (0)
