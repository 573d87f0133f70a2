#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/texture.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/gl_view.h"
#include "engine/sdl_gl/screenshot.h"
#include "engine/text/ttf_text_rasterizer.h"

namespace gltest {

/// Whether a missing display is an error (the CI sets LL_REQUIRE_GL=1) or a reason to skip.
inline bool displayRequired() {
    const char* v = std::getenv("LL_REQUIRE_GL");
    return v && std::string(v) == "1";
}

#define LL_NO_DISPLAY(reason)                                                              \
    do {                                                                                   \
        if (gltest::displayRequired()) {                                                   \
            FAIL() << "no OpenGL display (LL_REQUIRE_GL=1): " << (reason);                 \
        } else {                                                                           \
            GTEST_SKIP() << "no OpenGL display: " << (reason)                              \
                         << " (run under xvfb-run; LL_REQUIRE_GL=1 makes this a failure)"; \
        }                                                                                  \
    } while (false)

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

/// Colours within `tolerance` per channel.
inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance &&
        std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

/// A picture made pixel by pixel, saved as a PNG for the texture loader to read.
using PixelFunction = std::function<engine::Color4B(int x, int y)>;  // y from the top

inline bool writePng(const std::string& path, int w, int h, const PixelFunction& f) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const engine::Color4B c = f(x, y);
            std::uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    const bool ok = engine::savePng(path, w, h, px) && s->pitch == w * 4;
    SDL_FreeSurface(s);
    return ok;
}

/// The one base of the rendering tests: a 1:1 window (design points = pixels) with the GL
/// backend installed on the director and an empty running scene; everything is torn down
/// after each test, with a check that no engine object outlives it. Without a display (or
/// when the window does not get the size asked for) the test is skipped, or fails under
/// LL_REQUIRE_GL=1.
///
/// Set-up, in this order: the leak baseline, the test's temporary directory, the window and
/// the backend, then `makeScene`'s scene is run (none: the test runs its own). Tear-down: the
/// scene goes, the GL objects are released, the director is reset, `tearDownWorld`, the pool
/// is drained, the window system goes, the directory is removed, then the leak check.
class GlFixture : public ::testing::Test {
  protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 300;

    GlFixture() = default;
    /// A window of `width` x `height` pixels; `checkLeaks` false for a test whose world makes
    /// singletons that outlive it.
    GlFixture(int width, int height, bool checkLeaks)
        : width_(width), height_(height), checkLeaks_(checkLeaks) {}

    void SetUp() override {
        baseline_ = engine::Ref::liveObjectCount();
        dir_ = std::filesystem::temp_directory_path() /
               ("ll_gl_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) LL_NO_DISPLAY(SDL_GetError());
        videoUp_ = true;
        // Design points are pixels, the design fitted as on a phone: no bars unless a test
        // asks for them.
        auto view = engine::SdlGlView::create(
            "gl test",
            {.width = width_, .height = height_, .fullscreen = false, .fitsDesignAspect = false});
        if (!view) LL_NO_DISPLAY("no OpenGL window with a stencil buffer");
        if (view->getFrameSize().width != static_cast<float>(width_) ||
            view->getFrameSize().height != static_cast<float>(height_)) {
            LL_NO_DISPLAY("the window did not get the size asked for");
        }
        view->setDesignResolutionSize(static_cast<float>(width_), static_cast<float>(height_),
                                      engine::ResolutionPolicy::NoBorder);
        view_ = view.get();
        engine::Director* d = engine::Director::getInstance();
        d->setView(std::move(view));
        d->setRenderer(&renderer_);
        d->setTextureFactory(&textures_);
        d->setTextRasterizer(&text_);
        scene_ = makeScene();
        if (scene_) d->runWithScene(scene_);
    }

    void TearDown() override {
        scene_ = nullptr;
        renderer_.releaseGl();
        engine::Director::getInstance()->reset();
        tearDownWorld();
        engine::AutoreleasePool::current().drain();
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        if (checkLeaks_) {
            EXPECT_EQ(engine::Ref::liveObjectCount(), baseline_) << "engine objects leaked";
        }
    }

    /// The scene the test runs in: an empty one here.
    virtual engine::Scene* makeScene() { return engine::Scene::create(); }
    /// Runs once the director is reset, before the pool is drained.
    virtual void tearDownWorld() {}

    /// Draws one frame (advancing actions by `dt`) and reads it back.
    engine::FrameImage render(float dt = 0.f) {
        renderer_.beginFrame(view_);
        engine::Director::getInstance()->drawFrame(dt);
        renderer_.endFrame();  // draws what is still batched
        return engine::readFramebuffer();
    }

  public:
    /// The colour at a design point (scale 1: the pixel whose square holds the point).
    static Rgb at(const engine::FrameImage& img, float x, float y) {
        const int col = static_cast<int>(std::floor(x));
        const int row = img.height - 1 - static_cast<int>(std::floor(y));
        const std::uint32_t p = img.at(col, row);
        return Rgb{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF),
                   static_cast<int>((p >> 8) & 0xFF)};
    }

  protected:
    /// A PNG in the test's directory, loaded through the texture cache.
    engine::Texture* picture(const std::string& name, int w, int h, const PixelFunction& f) {
        const std::string path = (dir_ / name).string();
        EXPECT_TRUE(writePng(path, w, h, f));
        return engine::Director::getInstance()->getTextureCache().addImage(path);
    }
    engine::Texture* solid(const std::string& name, int w, int h, engine::Color4B c) {
        return picture(name, w, h, [c](int, int) { return c; });
    }

    std::filesystem::path dir_;
    engine::GlRenderer renderer_;
    engine::GlTextureFactory textures_;
    engine::TtfTextRasterizer text_;
    engine::SdlGlView* view_ = nullptr;
    engine::Scene* scene_ = nullptr;

  private:
    int width_ = kWidth;
    int height_ = kHeight;
    bool checkLeaks_ = true;
    std::size_t baseline_ = 0;
    bool videoUp_ = false;
};

}  // namespace gltest
