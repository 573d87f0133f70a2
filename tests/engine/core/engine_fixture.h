#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/director.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "engine/headless/headless_platform.h"

/// A running scene on the headless backend, torn down after each test with a check that
/// nothing the test made is still alive.
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        baseline_ = engine::Ref::liveObjectCount();
        platform_ = std::make_unique<engine::HeadlessPlatform>();
        engine::Director* d = engine::Director::getInstance();
        d->createView("test");
        scene_ = engine::Scene::create();
        d->runWithScene(scene_);
    }
    void TearDown() override {
        scene_ = nullptr;
        platform_.reset();  // resets the director
        engine::AutoreleasePool::current().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
    }
    /// A texture of the given pixel size that nothing but the caller's sprites hold.
    static engine::Texture* texture(int w, int h) {
        auto* t = new engine::Texture(w, h, 1.f);
        t->autorelease();
        return t;
    }
    void frames(int n) { platform_->stepFrames(static_cast<std::uint64_t>(n)); }

    std::unique_ptr<engine::HeadlessPlatform> platform_;
    engine::Scene* scene_ = nullptr;

  private:
    std::size_t baseline_ = 0;
};
