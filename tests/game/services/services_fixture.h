#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/event_dispatcher.h"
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
#include "platform/plugins/plugins.h"

/// The headless backend with a running 640 x 960 scene, the game's resources and a fresh
/// settings store in a temporary data directory. Every notification and every platform
/// service the facade reaches is recorded ("NAME [int]" and "OP ARGS"). After each test no
/// engine object the test made may still be alive.
class ServicesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = makeTempDir("ll-services");
        ASSERT_FALSE(dataDir_.empty());
        engine::UserDefaults::setDataDirectory(dataDir_);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dataDir_);
        files->setResourceRoot(LL_SOURCE_DIR);
        files->setSearchPaths({"res/HD"});
        plugins::clear();

        platform_ = std::make_unique<engine::HeadlessPlatform>();
        engine::Director* d = engine::Director::getInstance();
        d->createView("test");
        d->getView()->setDesignResolutionSize(640.f, 960.f, engine::ResolutionPolicy::NoBorder);
        d->setAnimationInterval(1.0 / 60.0);

        // The singletons live on between tests; they are no leak of a test.
        AudioManager::getInstance();
        StringManager::getInstance()->setLanguageOverride("");
        StringManager::getInstance()->updateString(LOCALE_EN);

        engine::NotificationCenter::getInstance()->setPostObserver(
            [this](const std::string& name, engine::Ref* payload) {
                std::string line = name;
                if (auto* number = dynamic_cast<engine::Integer*>(payload))
                    line += " " + std::to_string(number->getValue());
                posted.push_back(line);
            });
        HelperManager::setServiceObserver([this](const std::string& op, const std::string& args) {
            services.push_back(op + (args.empty() ? "" : " " + args));
        });

        baseline_ = engine::Ref::liveObjectCount();
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
    }

    void TearDown() override {
        engine::NotificationCenter::getInstance()->setPostObserver({});
        HelperManager::setServiceObserver({});
        plugins::clear();
        scene_ = nullptr;
        platform_.reset();  // resets the director
        engine::AutoreleasePool::current().drain();
        // A test may drop the string table (one object fewer); it may not leave one behind.
        EXPECT_LE(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(LL_SOURCE_DIR);
        files->setSearchPaths({"res/HD"});
        std::error_code ec;
        for (const std::string& dir : tempDirs_) std::filesystem::remove_all(dir, ec);
    }

    /// A new empty directory, removed after the test.
    std::string makeTempDir(const std::string& stem) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) return {};
        tempDirs_.push_back(pattern);
        return pattern;
    }
    static void writeFile(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    void frames(int n) { platform_->stepFrames(static_cast<std::uint64_t>(n)); }
    void seconds(double s) { platform_->stepSeconds(s); }
    engine::HeadlessAudioEngine& audio() { return platform_->audio(); }
    engine::HeadlessDevice& device() { return platform_->device(); }

    int postedCount(const std::string& name) const {
        int n = 0;
        for (const auto& p : posted) n += p == name ? 1 : 0;
        return n;
    }
    int serviceCount(const std::string& line) const {
        int n = 0;
        for (const auto& s : services) n += s == line ? 1 : 0;
        return n;
    }

    /// A node under everything with a touch listener that claims and counts the touches it
    /// is offered.
    int* countTouchesBelow() {
        engine::Node* node = engine::Node::create();
        scene_->addChild(node, 0);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*) {
            ++touchesBelow_;
            return true;
        };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(listener, node);
        return &touchesBelow_;
    }
    /// The same for the back key, on a keyboard listener under everything.
    int* countBackKeysBelow() {
        engine::Node* node = engine::Node::create();
        scene_->addChild(node, 0);
        auto* listener = engine::EventListenerKeyboard::create();
        listener->onKeyReleased = [this](engine::KeyCode key) {
            if (key == engine::KeyCode::BACK) ++backKeysBelow_;
        };
        engine::Director::getInstance()
            ->getEventDispatcher()
            .addEventListenerWithSceneGraphPriority(listener, node);
        return &backKeysBelow_;
    }
    void tap(float x, float y) {
        using Kind = engine::InputEvent::Kind;
        platform_->inject(
            engine::InputEvent{platform_->getClock(), Kind::Down, engine::Vec2(x, y)});
        platform_->inject(engine::InputEvent{platform_->getClock(), Kind::Up, engine::Vec2(x, y)});
    }
    void pressBack() {
        platform_->inject(
            engine::InputEvent{platform_->getClock(), engine::InputEvent::Kind::KeyBack, {}});
    }

    std::string dataDir_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    engine::Scene* scene_ = nullptr;
    std::vector<std::string> posted;
    std::vector<std::string> services;

  private:
    std::vector<std::string> tempDirs_;
    int touchesBelow_ = 0;
    int backKeysBelow_ = 0;
    std::size_t baseline_ = 0;
};
