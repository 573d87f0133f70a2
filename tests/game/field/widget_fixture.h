#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/notification_center.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/core/view.h"
#include "engine/headless/headless_platform.h"
#include "game/services/string_manager.h"

/// A running 640 x 960 scene on the headless backend at 60 frames a second, with the game's
/// pictures and the English texts; every notification posted is recorded with the clock.
/// After each test nothing the test made may still be alive.
class WidgetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(LL_SOURCE_DIR);
        files->setSearchPaths({searchPath()});
        platform_ = std::make_unique<engine::HeadlessPlatform>();
        engine::Director* d = engine::Director::getInstance();
        d->createView("test");
        d->getView()->setDesignResolutionSize(640.f, 960.f, engine::ResolutionPolicy::NoBorder);
        d->setAnimationInterval(1.0 / 60.0);
        StringManager::getInstance()->updateString(LOCALE_EN);
        engine::NotificationCenter::getInstance()->setPostObserver(
            [this](const std::string& name, engine::Ref*) {
                posted.push_back(name);
                postedTimes.push_back(platform_ ? platform_->getClock() : 0.0);
            });
        baseline_ = engine::Ref::liveObjectCount();
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
    }
    void TearDown() override {
        engine::NotificationCenter::getInstance()->setPostObserver({});
        scene_ = nullptr;
        platform_.reset();
        engine::AutoreleasePool::current().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
    }

    /// Where the pictures are looked up.
    virtual std::string searchPath() const { return "res/HD"; }

    void frames(int n) { platform_->stepFrames(static_cast<std::uint64_t>(n)); }
    void seconds(double s) { platform_->stepSeconds(s); }
    double clock() const { return platform_->getClock(); }
    int postedCount(const std::string& name) const {
        int n = 0;
        for (const auto& p : posted) n += p == name ? 1 : 0;
        return n;
    }

    static std::string pictureOf(const engine::Node* node) {
        auto* s = dynamic_cast<const engine::Sprite*>(node);
        return s && s->getTexture() ? s->getTexture()->getPath() : std::string();
    }
    static bool endsWith(const std::string& s, const std::string& suffix) {
        return s.size() >= suffix.size() &&
               s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
    }

    std::unique_ptr<engine::HeadlessPlatform> platform_;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> posted;
    std::vector<double> postedTimes;

  private:
    std::size_t baseline_ = 0;
};

/// The same scene with no pictures to be found.
class NoPictureWidgetFixture : public WidgetFixture {
  protected:
    std::string searchPath() const override { return "res/no-such-directory"; }
};

#define EXPECT_RECT_NEAR(actual, ex, ey, ew, eh, tol) \
    do {                                              \
        const engine::Rect r_ = (actual);             \
        EXPECT_NEAR(r_.origin.x, (ex), (tol));        \
        EXPECT_NEAR(r_.origin.y, (ey), (tol));        \
        EXPECT_NEAR(r_.size.width, (ew), (tol));      \
        EXPECT_NEAR(r_.size.height, (eh), (tol));     \
    } while (0)
