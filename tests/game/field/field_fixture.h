#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "engine/core/user_defaults.h"
#include "engine/headless/headless_platform.h"
#include "game/services/audio_manager.h"
#include "game/state/game_manager.h"

/// The headless backend at 60 frames a second with a running scene, the game's pictures and
/// sounds and a fresh settings store. The game mode is back to none after each test, and no
/// engine object a test made may still be alive.
class FieldFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ll-field-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        engine::UserDefaults::setDataDirectory(dataDir_);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dataDir_);
        files->setResourceRoot(LL_SOURCE_DIR);
        files->setSearchPaths({"res/HD"});

        platform_ = std::make_unique<engine::HeadlessPlatform>();
        engine::Director* d = engine::Director::getInstance();
        d->createView("test");
        d->setAnimationInterval(1.0 / 60.0);
        // The singletons live on between tests; they are no leak of a test.
        AudioManager::getInstance()->enableAudio(true);
        GameManager::getInstance()->setGameMod(GAMEMODE_NONE);
        baseline_ = engine::Ref::liveObjectCount();
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
    }
    void TearDown() override {
        GameManager::getInstance()->setGameMod(GAMEMODE_NONE);
        scene_ = nullptr;
        platform_.reset();
        engine::AutoreleasePool::current().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void seconds(double s) { platform_->stepSeconds(s); }

    /// How many times the sound file `stem` (e.g. "spawn") was started.
    int plays(const std::string& stem) {
        int n = 0;
        for (const auto& r : platform_->audio().records)
            if (r.operation == engine::HeadlessAudioEngine::Operation::Play &&
                std::filesystem::path(r.path).stem() == stem)
                ++n;
        return n;
    }

    /// The file name of a sprite's picture, empty for anything else.
    static std::string pictureOf(const engine::Node* node) {
        auto* s = dynamic_cast<const engine::Sprite*>(node);
        if (!s || !s->getTexture()) return {};
        return std::filesystem::path(s->getTexture()->getPath()).filename().string();
    }

    std::unique_ptr<engine::HeadlessPlatform> platform_;
    engine::Scene* scene_ = nullptr;

  private:
    std::string dataDir_;
    std::size_t baseline_ = 0;
};
