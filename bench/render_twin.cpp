/*
 * Builds one fixed list of sprites and draws it through two back ends, SDL's renderer and the
 * engine, timing both alike. Layout, motion and pictures come from shared functions, so both sides
 * show the same image for a given frame number. The SDL twin walks the list and issues a copy for
 * each sprite, while the engine twin turns the list into a scene once and afterwards only changes
 * rotations. Each side has its own GL context, so whichever draws must first have its own made
 * current.
 */
#include "render_twin.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/clipping_node.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/sdl_gl/gl_functions.h"
#include "engine/sdl_gl/gl_renderer.h"
#include "engine/sdl_gl/gl_view.h"

namespace twin {

namespace {

using Clock = std::chrono::steady_clock;

// Counts the calling thread alone: time spent blocked, or work done on a driver's own threads,
// does not show here. 2 s and 500,000 ns give 2000.5 ms.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// Times a frame from its construction to `end`.
class FrameTimer {
  public:
    FrameTimer() : wall0_(Clock::now()), cpu0_(threadCpuMs()) {}
    [[nodiscard]] FrameCost end() const {
        return {std::chrono::duration<double, std::milli>(Clock::now() - wall0_).count(),
                threadCpuMs() - cpu0_};
    }

  private:
    Clock::time_point wall0_;
    double cpu0_;
};

}  // namespace

// Worked out from the frame number rather than accumulated, so the twins cannot drift apart. At
// 360 degrees a second, frame 75 is 1.25 s, or 450 degrees, which wraps to 90.
float angleAt(const Sprite& s, int frame) {
    return std::fmod(s.degreesPerSecond * static_cast<float>(frame * kStep), 360.f);
}

std::vector<std::uint8_t> picturePixels(int index) {
    const int n = kPictureSide;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The middle of 64 pixels numbered 0 to 63 lies at 31.5.
            const float dx = static_cast<float>(x) - 31.5f;
            const float dy = static_cast<float>(y) - 31.5f;
            // Opaque up to 30 pixels from the middle, clear from 31 on, with a one-pixel ramp
            // between: a distance of 30.5 gives 0.5, stored as 127.
            const float a = std::clamp(31.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            std::uint8_t* p = px.data() + (y * n + x) * 4;
            // The colour is written even where alpha is 0, so filtering at the rim blends in no
            // other colour. Indices 0 to 4 keep both sums within a byte.
            p[0] = static_cast<std::uint8_t>(60 + 40 * index);
            p[1] = static_cast<std::uint8_t>(220 - 35 * index);
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>(a * 255.f);
        }
    return px;
}

// Four columns by five rows, with gaps of 15 points. Region 19 is column 3, row 4: it starts at
// (485, 760) and ends at (625, 930), still inside the window.
engine::Rect regionRect(int region) {
    return {20.f + static_cast<float>(region % 4) * 155.f,
            20.f + static_cast<float>(region / 4) * 185.f, 140.f, 170.f};
}

std::vector<Sprite> sprites(float size) {
    std::vector<Sprite> out;
    out.reserve(kSprites);
    for (int i = 0; i < kSprites; ++i) {
        Sprite s{};
        s.picture = i / (kSprites / kPictures);  // five runs of one picture
        s.scale = (0.4f + 0.1f * static_cast<float>(i % 5)) * size;
        s.degreesPerSecond = 360.f / (1.f + 0.1f * static_cast<float>(i % 7));
        // Sprites 0 to 999 fill regions 0 to 19 in order and the rest are free. Both twins rely on
        // each region's sprites being consecutive.
        s.region = i < kRegions * kSpritesPerRegion ? i / kSpritesPerRegion : -1;
        if (s.region >= 0) {
            // A grid a little larger than the region, so that its edges cut sprites.
            const engine::Rect r = regionRect(s.region);
            // Five columns by ten rows: centres run from -10 to 150 across a width of 140, and
            // from -10 to 179 up a height of 170.
            const int k = i % kSpritesPerRegion;
            s.centre = {r.getMinX() - 10.f + static_cast<float>(k % 5) * 40.f,
                        r.getMinY() - 10.f + static_cast<float>(k / 5) * 21.f};
        } else {
            s.centre = {static_cast<float>((i * 37) % 640), static_cast<float>((i * 53) % 960)};
        }
        out.push_back(s);
    }
    return out;
}

// ----- SDL_Renderer -----

SdlTwin::SdlTwin(float size) : sprites_(sprites(size)) {
    // Must come before the textures, since SDL reads the hint when it creates each one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the engine filters
    window_ =
        SDL_CreateWindow("SDL_Renderer twin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(kWidth), static_cast<int>(kHeight), SDL_WINDOW_SHOWN);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer_) {
        std::fprintf(stderr, "no SDL_Renderer: %s\n", SDL_GetError());
        return;
    }
    for (int i = 0; i < kPictures; ++i) {
        // On a little-endian machine this format lies in memory as R, G, B, A, the byte order of
        // picturePixels.
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, kPictureSide, kPictureSide);
        const std::vector<std::uint8_t> px = picturePixels(i);
        SDL_UpdateTexture(t, nullptr, px.data(), kPictureSide * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        textures_.push_back(t);
    }
}

// Textures go before the renderer that owns them, and the renderer before its window. The null
// checks cover a constructor that stopped early.
SdlTwin::~SdlTwin() {
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

const char* SdlTwin::name() const {
    static SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return info.name;
}

FrameCost SdlTwin::frame(int frame, bool clipped) {
    const FrameTimer timer;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The free sprites end the list, so a clipped frame finishes with the clip removed and the
    // next one really does start at -1.
    int regionIndex = -1;
    for (const Sprite& s : sprites_) {
        const int wanted = clipped ? s.region : -1;
        if (wanted != regionIndex) {
            if (wanted >= 0) {
                const engine::Rect rc = regionRect(wanted);
                // SDL counts y downwards from the top, so the region's upper edge becomes the
                // clip's y: region 0 spans 20 to 190, giving 960 - 190 = 770.
                const SDL_Rect clip{
                    static_cast<int>(rc.getMinX()), static_cast<int>(kHeight - rc.getMaxY()),
                    static_cast<int>(rc.size.width), static_cast<int>(rc.size.height)};
                SDL_RenderSetClipRect(renderer_, &clip);
            } else {
                SDL_RenderSetClipRect(renderer_, nullptr);
            }
            regionIndex = wanted;
        }
        const float side = static_cast<float>(kPictureSide) * s.scale;
        const SDL_FRect dst{s.centre.x - side * 0.5f, kHeight - s.centre.y - side * 0.5f, side,
                            side};
        SDL_RenderCopyExF(renderer_, textures_[static_cast<std::size_t>(s.picture)], nullptr, &dst,
                          angleAt(s, frame), nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(renderer_);
    glFinish();  // SDL's GL context is the current one
    return timer.end();
}

// ----- the engine -----

EngineTwin::EngineTwin(engine::SdlGlView& view, engine::GlRenderer& renderer,
                       const std::vector<engine::Texture*>& pictures, bool clipped, float size)
    : view_(view), renderer_(renderer), sprites_(sprites(size)) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->replaceScene(scene);
    engine::ClippingNode* region = nullptr;
    int regionIndex = -1;
    for (const Sprite& s : sprites_) {
        engine::Node* parent = scene;
        if (clipped && s.region >= 0) {
            // A new clipping node starts only when the region number changes; a region split up in
            // the list would get several.
            if (s.region != regionIndex) {
                const engine::Rect r = regionRect(s.region);
                engine::LayerColor* stencil =
                    engine::LayerColor::create({255, 255, 255, 255}, r.size.width, r.size.height);
                stencil->setPosition(r.origin);
                region = engine::ClippingNode::create(stencil);
                scene->addChild(region);
                regionIndex = s.region;
            }
            parent = region;
        }
        engine::Sprite* node =
            engine::Sprite::createWithTexture(pictures[static_cast<std::size_t>(s.picture)]);
        node->setPosition(s.centre);
        node->setScale(s.scale);
        parent->addChild(node);
        // Kept in step with sprites_, so that index i means the same sprite in both; frame()
        // depends on it.
        nodes_.push_back(node);
    }
}

// The SDL twin may have left its own context current, so the view's is restored before the empty
// scene replaces this one and is stepped.
EngineTwin::~EngineTwin() {
    view_.makeCurrent();
    engine::Director* d = engine::Director::getInstance();
    d->replaceScene(engine::Scene::create());
    d->drawFrame(0.f);
}

FrameCost EngineTwin::frame(int frame) {
    const FrameTimer timer;
    view_.makeCurrent();
    for (std::size_t i = 0; i < sprites_.size(); ++i)
        nodes_[i]->setRotation(angleAt(sprites_[i], frame));
    renderer_.beginFrame(&view_);
    engine::Director::getInstance()->drawFrame(static_cast<float>(kStep));
    renderer_.endFrame();
    view_.swapBuffers();
    glFinish();
    return timer.end();
}

}  // namespace twin
