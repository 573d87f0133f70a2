#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture.h"
#include "engine/headless/headless_platform.h"

/// The headless backend at 60 frames a second with a running scene and the game's pictures.
/// No engine object a test made may still be alive afterwards.
class ObstaclesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(LL_SOURCE_DIR);
        files->setSearchPaths({"res/HD"});

        platform_ = std::make_unique<engine::HeadlessPlatform>();
        engine::Director* d = engine::Director::getInstance();
        d->createView("test");
        d->setAnimationInterval(1.0 / 60.0);
        baseline_ = engine::Ref::liveObjectCount();
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
    }
    void TearDown() override {
        scene_ = nullptr;
        platform_.reset();
        engine::AutoreleasePool::current().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
    }

    void seconds(double s) { platform_->stepSeconds(s); }

    /// The file name of a sprite's picture, empty for anything else.
    static std::string pictureOf(const engine::Node* node) {
        auto* s = dynamic_cast<const engine::Sprite*>(node);
        if (!s || !s->getTexture()) return {};
        return std::filesystem::path(s->getTexture()->getPath()).filename().string();
    }

    std::unique_ptr<engine::HeadlessPlatform> platform_;
    engine::Scene* scene_ = nullptr;

  private:
    std::size_t baseline_ = 0;
};
