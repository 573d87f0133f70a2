// Frame time and draw calls of the OpenGL renderer. First the twin scene (render_twin.h),
// drawn by SDL_Renderer and by the engine in the same run, without and with 20 clipped
// regions and with small sprites (bound by the CPU), and the ratios of their frames' wall
// times and main-thread CPU times; then 2,000 sprites of 5 textures, half of
// them inside 20 clipping nodes whose stencils are the pictures themselves, turning every
// frame; then a frame of the game itself, the play field of a run begun at level 1 (its
// points, lines and labels, the gauge and the piece, the next levels built and hidden),
// advanced by the field each frame as in play; last the title screen after its entry, as the
// game starts it. For the game's frames also the heap allocations a frame (operator new: the
// game's and the engine's, and the driver's C++ if it made any). Needs a display (xvfb-run
// works).
//
//   bench_sdl_gl_render [--frames N] [--size WxH] [--interleaved]
//
// --interleaved orders the sprites so that no two neighbours share a texture (nothing can
// be batched), to compare with the ordinary grouping by texture; it leaves out the rest.
// --twin runs the twin scenes only.
#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/actions_basic.h"
#include "engine/core/actions_composite.h"
#include "engine/core/clipping_node.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/user_defaults.h"
#include "engine/sdl_gl/gl_functions.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/gl_texture_factory.h"
#include "engine/sdl_gl/gl_view.h"
#include "engine/text/ttf_text_rasterizer.h"
#include "game/field/ground_node.h"
#include "game/level/level_manager.h"
#include "game/shell/app_delegate.h"
#include "render_twin.h"
#include "support/counting_allocator.h"

namespace {

constexpr int kTextures = 5;
constexpr int kSprites = 2000;
constexpr int kClips = 20;
constexpr int kSpritesPerClip = 50;  // 1,000 clipped, 1,000 free

/// A 64 × 64 disc of one colour with a soft edge.
engine::Texture* disc(engine::GlTextureFactory& f, int index) {
    const int n = 64;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    const std::uint8_t r = static_cast<std::uint8_t>(60 + 40 * index);
    const std::uint8_t g = static_cast<std::uint8_t>(220 - 35 * index);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = static_cast<float>(x) - 31.5f;
            const float dy = static_cast<float>(y) - 31.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(31.f - d, 0.f, 1.f);
            std::uint8_t* p = px.data() + (y * n + x) * 4;
            p[0] = r;
            p[1] = g;
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>(a * 255.f);
        }
    return f.createFromPixels(n, n, px.data(), 1.f);
}

struct Result {
    double meanMs = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double cpuMeanMs = 0;
    double allocationsPerFrame = -1;  // not counted
    engine::GlRenderStats stats;
    float screenWidth = 0.f;  // pixels
    float screenHeight = 0.f;
    double screenPixels = 1.0;
};

/// Mean, median and 95th percentile of the frames (sorts `total`), with the last frame's
/// statistics.
Result summarise(std::vector<double>& total, const std::vector<double>& cpu,
                 engine::GlRenderer& renderer);

/// Frames of the director's scene: `settle` frames first, not measured, then `frames`
/// measured ones. Each frame `work` runs first (the game's own work before the engine's frame;
/// may be empty), then the director steps and draws into the renderer's frame. A frame's CPU
/// time ends once it is recorded, its whole time once GL has finished after the swap. With
/// `countAllocations`, the heap allocations of the measured frames too (the figures' own
/// memory is reserved before them).
Result timeFrames(engine::SdlGlView& view, engine::GlRenderer& renderer, int settle, int frames,
                  bool countAllocations, const std::function<void()>& work = {}) {
    engine::Director* d = engine::Director::getInstance();
    using Clock = std::chrono::steady_clock;
    std::vector<double> total;
    std::vector<double> cpu;
    total.reserve(static_cast<std::size_t>(frames));
    cpu.reserve(static_cast<std::size_t>(frames));
    std::uint64_t allocations = 0;
    for (int f = 0; f < settle + frames; ++f) {
        if (f == settle) allocations = bench::heapAllocations();
        const Clock::time_point t0 = Clock::now();
        if (work) work();
        renderer.beginFrame(&view);
        d->drawFrame(1.f / 60.f);
        renderer.endFrame();
        const Clock::time_point t1 = Clock::now();
        view.swapBuffers();
        glFinish();
        const Clock::time_point t2 = Clock::now();
        if (f < settle) continue;
        cpu.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        total.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    const std::uint64_t made = bench::heapAllocations() - allocations;
    Result r = summarise(total, cpu, renderer);
    r.screenWidth = view.getFrameSize().width;
    r.screenHeight = view.getFrameSize().height;
    r.screenPixels = std::max(1.0, static_cast<double>(r.screenWidth) * r.screenHeight);
    if (countAllocations)
        r.allocationsPerFrame = static_cast<double>(made) / static_cast<double>(frames);
    return r;
}

Result run(engine::SdlGlView& view, engine::GlRenderer& renderer, bool interleaved, int frames,
           std::vector<engine::Texture*>& textures) {
    engine::Director* d = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    d->replaceScene(scene);
    int placed = 0;
    // Grouped: runs of one texture, as a game's layers usually are; interleaved: each sprite
    // another texture than the one before.
    auto textureFor = [&](int i) {
        return textures[static_cast<std::size_t>(interleaved ? i % kTextures
                                                             : (i / 10) % kTextures)];
    };
    auto addSprite = [&](engine::Node* parent, float x, float y) {
        engine::Sprite* s = engine::Sprite::createWithTexture(textureFor(placed));
        s->setPosition(engine::Vec2(x, y));
        s->setScale(0.4f + 0.1f * static_cast<float>(placed % 5));
        s->runAction(engine::RepeatForever::create(
            engine::RotateBy::create(1.f + 0.1f * static_cast<float>(placed % 7), 360.f)));
        parent->addChild(s);
        ++placed;
    };
    for (int c = 0; c < kClips; ++c) {
        const float cx = 80.f + static_cast<float>(c % 4) * 160.f;
        const float cy = 96.f + static_cast<float>(c / 4) * 192.f;
        engine::Sprite* stencil = engine::Sprite::createWithTexture(textures[0]);
        stencil->setPosition(engine::Vec2(cx, cy));
        stencil->setScale(2.2f);
        engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
        clip->setAlphaThreshold(c % 2 ? 0.5f : 1.f);
        clip->setInverted(c % 5 == 4);
        scene->addChild(clip);
        for (int i = 0; i < kSpritesPerClip; ++i)
            addSprite(clip, cx - 70.f + static_cast<float>(i % 10) * 15.f,
                      cy - 70.f + static_cast<float>(i / 10) * 30.f);
    }
    while (placed < kSprites) {
        const int i = placed;
        addSprite(scene, static_cast<float>((i * 37) % 640), static_cast<float>((i * 53) % 960));
    }

    return timeFrames(view, renderer, 20, frames, false);
}

/// The game's play field as a run begun at level 1 shows it once the level is revealed and
/// the piece stands; each measured frame the field does its frame's work, then the frame is
/// drawn.
Result runGameplay(engine::SdlGlView& view, engine::GlRenderer& renderer, int frames) {
    engine::Director* d = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    d->replaceScene(scene);
    LevelManager::getInstance()->initManager();
    GroundNode* ground = GroundNode::create();
    ground->setAnchorPoint(engine::Vec2(0.f, 0.f));
    ground->setContentSize(engine::Size(640.f, 960.f));
    ground->initialize(1, 1, GAMEMODE_BASIC);
    scene->addChild(ground);
    ground->addLevelData(1);
    ground->addNextLevelData(2);
    ground->updateLevelNodes(1);
    // The view on the piece, at 22.5 % of the screen, as the play screen keeps it.
    ground->setPositionY(0.225f * 960.f - ground->getPlayerPosition().y);

    // The reveal and the piece's rise, two seconds, then play.
    return timeFrames(view, renderer, 120, frames, true,
                      [ground] { ground->updateTick(1.f / 60.f); });
}

/// The title screen as the game starts it (AppDelegate in this window), measured after its
/// entry animation: every frame drawn, nothing skipped.
Result runTitle(engine::SdlGlView& view, engine::GlRenderer& renderer, int frames) {
    engine::Director* d = engine::Director::getInstance();
    AppDelegate app;
    if (!app.applicationDidFinishLaunching()) return {};
    const Result r = timeFrames(view, renderer, 180, frames, true);  // after its 3 s entry
    d->replaceScene(engine::Scene::create());
    d->drawFrame(0.f);
    return r;
}

/// Mean and median of frame times (sorts them).
std::pair<double, double> meanAndMedian(std::vector<double>& ms) {
    double mean = 0.0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    return {mean, ms[ms.size() / 2]};
}

/// One side's frames of a twin run.
struct TwinSide {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
    void add(const twin::FrameCost& c) {
        wallMs.push_back(c.wallMs);
        cpuMs.push_back(c.cpuMs);
    }
};

void printTwin(const char* name, TwinSide& sdl, TwinSide& ours, int drawCalls) {
    const auto [sdlMean, sdlMedian] = meanAndMedian(sdl.wallMs);
    const auto [ourMean, ourMedian] = meanAndMedian(ours.wallMs);
    const auto [sdlCpu, sdlCpuMedian] = meanAndMedian(sdl.cpuMs);
    const auto [ourCpu, ourCpuMedian] = meanAndMedian(ours.cpuMs);
    std::printf(
        "%-20s wall: SDL_Renderer %6.2f ms (median %6.2f) | engine %6.2f ms (median %6.2f), "
        "%d draw calls | ratio %.2f (median %.2f)\n",
        name, sdlMean, sdlMedian, ourMean, ourMedian, drawCalls, ourMean / sdlMean,
        ourMedian / sdlMedian);
    std::printf(
        "%-20s main-thread CPU: SDL_Renderer %6.2f ms (median %6.2f) | engine %6.2f ms "
        "(median %6.2f) | ratio %.2f (median %.2f; goal: at most 1.0)\n",
        "", sdlCpu, sdlCpuMedian, ourCpu, ourCpuMedian, ourCpu / sdlCpu,
        ourCpuMedian / sdlCpuMedian);
}

Result summarise(std::vector<double>& total, const std::vector<double>& cpu,
                 engine::GlRenderer& renderer) {
    Result r;
    r.stats = renderer.getStatsLastFrame();
    for (double v : total) r.meanMs += v;
    r.meanMs /= static_cast<double>(total.size());
    for (double v : cpu) r.cpuMeanMs += v;
    r.cpuMeanMs /= static_cast<double>(cpu.size());
    std::sort(total.begin(), total.end());
    r.medianMs = total[total.size() / 2];
    r.p95Ms = total[std::min(total.size() - 1, total.size() * 95 / 100)];
    return r;
}

void print(const char* name, const Result& r) {
    std::printf(
        "%-12s frame %7.2f ms mean, %7.2f median, %7.2f p95 (%5.1f fps) | submit+batch %6.2f ms"
        " | draw calls %4d, vertices %6zu, clip regions %d, program switches %d, texture "
        "binds %d\n",
        name, r.meanMs, r.medianMs, r.p95Ms, 1000.0 / r.meanMs, r.cpuMeanMs, r.stats.drawCalls,
        r.stats.vertices, r.stats.clipRegions, r.stats.programChanges, r.stats.textureChanges);
    std::printf(
        "%-12s pixels a frame: %.0f blended, %.0f opaque (%.2f and %.2f screens of %.0f x "
        "%.0f)%s\n",
        "", r.stats.blendedPixels, r.stats.opaquePixels, r.stats.blendedPixels / r.screenPixels,
        r.stats.opaquePixels / r.screenPixels, r.screenWidth, r.screenHeight,
        r.stats.layerCleared ? ", a layer of one colour drawn by the clear" : "");
    if (r.allocationsPerFrame >= 0.0)
        std::printf("%-12s %.2f heap allocations a frame, %d stencil passes\n", "",
                    r.allocationsPerFrame, r.stats.stencilPasses);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300;
    int width = 640;
    int height = 960;
    bool onlyInterleaved = false;
    bool onlyTwin = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 ||
                height <= 0) {
                std::fprintf(stderr, "bench_sdl_gl_render: --size wants WxH, e.g. 640x960\n");
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--interleaved")) {
            onlyInterleaved = true;
        } else if (!std::strcmp(argv[i], "--twin")) {
            onlyTwin = true;
        } else {
            std::fprintf(stderr,
                         "usage: bench_sdl_gl_render [--frames N] [--size WxH] [--interleaved | "
                         "--twin]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_sdl_gl_render: no display (%s); run under xvfb-run\n",
                     SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        auto view = engine::SdlGlView::create("renderer benchmark", {width, height, false});
        if (!view) {
            SDL_Quit();
            return 1;
        }
        view->setDesignResolutionSize(640.f, 960.f, engine::ResolutionPolicy::NoBorder);
        engine::SdlGlView* v = view.get();
        engine::Director* d = engine::Director::getInstance();
        d->setView(std::move(view));
        engine::GlRenderer renderer;
        engine::GlTextureFactory factory;
        d->setRenderer(&renderer);
        d->setTextureFactory(&factory);
        std::vector<engine::Texture*> textures;
        for (int i = 0; i < kTextures; ++i) textures.push_back(disc(factory, i));
        if (!onlyInterleaved) {
            std::vector<engine::Texture*> pictures;
            for (int i = 0; i < twin::kPictures; ++i) {
                const std::vector<std::uint8_t> px = twin::picturePixels(i);
                pictures.push_back(factory.createFromPixels(twin::kPictureSide, twin::kPictureSide,
                                                            px.data(), 1.f));
            }
            std::printf(
                "twin scene: %d sprites of %d pictures, %d upright clipped regions; "
                "SDL_Renderer and the engine frame about frame, linear filtering, each frame "
                "timed from before its context switch to GL finished after the swap\n",
                twin::kSprites, twin::kPictures, twin::kRegions);
            struct Variant {
                const char* name;
                bool clipped;
                float size;
            };
            for (const Variant& variant :
                 {Variant{"no clipping", false, 1.f}, Variant{"20 clipped regions", true, 1.f},
                  Variant{"small (CPU-bound)", false, twin::kSmall}}) {
                twin::SdlTwin sdl(variant.size);
                if (!sdl.ok()) break;
                twin::EngineTwin ours(*v, renderer, pictures, variant.clipped, variant.size);
                TwinSide sdlSide;
                TwinSide ourSide;
                const int warmUp = 30;
                for (int f = 0; f < warmUp + frames; ++f) {
                    const twin::FrameCost a = sdl.frame(f, variant.clipped);
                    const twin::FrameCost b = ours.frame(f);
                    if (f < warmUp) continue;
                    sdlSide.add(a);
                    ourSide.add(b);
                }
                printTwin(variant.name, sdlSide, ourSide, renderer.getStatsLastFrame().drawCalls);
            }
            v->makeCurrent();  // SDL_Renderer's context went with it
            for (engine::Texture* t : pictures) t->release();
        }

        if (!onlyTwin) {
            // Not for the twin: counting is work SDL_Renderer does not do.
            renderer.setCountsPixels(true);
            std::printf(
                "%d sprites of %d textures, %d clipping nodes, frame %.0fx%.0f, driver %s, %s\n",
                kSprites, kTextures, kClips, v->getFrameSize().width, v->getFrameSize().height,
                SDL_GetCurrentVideoDriver(),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            if (!onlyInterleaved) print("grouped", run(*v, renderer, false, frames, textures));
            print("interleaved", run(*v, renderer, true, frames, textures));
            if (!onlyInterleaved) {
                // The game's pictures, texts and settings (a store of its own, thrown away).
                std::string store =
                    (std::filesystem::temp_directory_path() / "ll-bench-XXXXXX").string();
                if (::mkdtemp(store.data())) {
                    engine::UserDefaults::setDataDirectory(store);
                    engine::FileUtils::getInstance()->setResourceRoot(LL_SOURCE_DIR);
                    engine::FileUtils::getInstance()->setSearchPaths({"res/HD"});
                    engine::TtfTextRasterizer text;
                    d->setTextRasterizer(&text);
                    print("gameplay", runGameplay(*v, renderer, frames));
                    d->replaceScene(engine::Scene::create());
                    d->drawFrame(0.f);
                    AppDelegate::configureEngine();
                    print("title", runTitle(*v, renderer, frames));
                    d->setTextRasterizer(nullptr);
                    std::error_code ec;
                    std::filesystem::remove_all(store, ec);
                }
            }
        }

        for (engine::Texture* t : textures) t->release();
        renderer.releaseGl();
        d->reset();
    }
    SDL_Quit();
    return status;
}
