#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {
class GlRenderer;
class Node;
class SdlGlView;
class Sprite;
class Texture;
}  // namespace engine

// One scene drawn twice in the same run, by the engine and by SDL's own 2D renderer
// (SDL_Renderer), with the same pictures, the same linear filtering and the same motion:
// 2,000 sprites of 5 pictures in runs of one picture, each turning at its own speed, and,
// when clipped, 1,000 of them in 20 upright rectangular regions (the one kind of clipping
// SDL_Renderer has). The two draw frame about frame, so that both see the same load of the
// machine, and each frame is timed the same way on both sides: from before its context is
// made current (SDL_Renderer makes its own current in its first call of the frame) to GL
// finished after the swap, with the CPU time the main thread spent in it. Drawn small (a
// tenth of the size), the scene is bound by the CPU rather than by the rasteriser.
namespace twin {

constexpr int kPictures = 5;
constexpr int kPictureSide = 64;  // pixels
constexpr int kSprites = 2000;
constexpr int kRegions = 20;
constexpr int kSpritesPerRegion = 50;
constexpr float kWidth = 640.f;  // design points, one a pixel
constexpr float kHeight = 960.f;
constexpr double kStep = 1.0 / 60.0;  // seconds a frame
constexpr float kSmall = 0.1f;        // the CPU-bound variant's sprites, of their usual size

/// What one frame cost: its wall time and the CPU time of the thread that drew it.
struct FrameCost {
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

/// A picture's straight RGBA8 pixels, row 0 at the top: a soft disc of its own colour.
std::vector<std::uint8_t> picturePixels(int index);

struct Sprite {
    engine::Vec2 centre;  // design points, y up
    float scale;
    float degreesPerSecond;  // clockwise
    int picture;
    int region;  // -1 when free
};

/// The sprites, in drawing order (a region's sprites one after another), `size` times their
/// usual scale.
std::vector<Sprite> sprites(float size);
/// The rectangle of a region, in design points, y up.
engine::Rect regionRect(int region);
/// A sprite's turn at a frame, in degrees.
float angleAt(const Sprite& s, int frame);

/// The scene in SDL_Renderer, in a window of its own.
class SdlTwin {
  public:
    /// Opens the window and makes the renderer and pictures; `ok` false when it cannot.
    explicit SdlTwin(float size = 1.f);
    ~SdlTwin();
    SdlTwin(const SdlTwin&) = delete;
    SdlTwin& operator=(const SdlTwin&) = delete;
    [[nodiscard]] bool ok() const { return renderer_ != nullptr; }
    /// The renderer's name (its GL backend, normally).
    [[nodiscard]] const char* name() const;
    /// Draws, presents and finishes frame `frame` (SDL's context made current on the way).
    FrameCost frame(int frame, bool clipped);

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<SDL_Texture*> textures_;
    std::vector<Sprite> sprites_;
};

/// The scene in the engine: a running scene of sprites (in clipping nodes with rectangular
/// stencils when clipped), drawn through `renderer` into `view`.
class EngineTwin {
  public:
    EngineTwin(engine::SdlGlView& view, engine::GlRenderer& renderer,
               const std::vector<engine::Texture*>& pictures, bool clipped, float size = 1.f);
    ~EngineTwin();
    EngineTwin(const EngineTwin&) = delete;
    EngineTwin& operator=(const EngineTwin&) = delete;
    /// Makes the view's context current, then turns the sprites, draws, presents and
    /// finishes frame `frame`.
    FrameCost frame(int frame);

  private:
    engine::SdlGlView& view_;
    engine::GlRenderer& renderer_;
    std::vector<Sprite> sprites_;
    std::vector<engine::Sprite*> nodes_;
};

}  // namespace twin
